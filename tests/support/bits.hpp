// Comparing results bit for bit.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace rgx::test {

inline uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
inline float fromBits(uint32_t u) { return std::bit_cast<float>(u); }

// Equal bits, or NaN on both sides (the payload of a NaN is not compared).
inline bool sameFloat(float a, float b) { return bitsOf(a) == bitsOf(b) || (a != a && b != b); }

std::string describeFloat(float f);  // "0x3b808081 (0.00392157)"

struct Floats4 {
  float v[4];
};
inline Floats4 toFloats(__m128 v) {
  Floats4 f;
  std::memcpy(f.v, &v, 16);
  return f;
}
struct Ints4 {
  int32_t v[4];
};
inline Ints4 toInts(__m128i v) {
  Ints4 i;
  std::memcpy(i.v, &v, 16);
  return i;
}
inline __m128 vec(float x, float y = 0.0f, float z = 0.0f, float w = 0.0f) { return _mm_setr_ps(x, y, z, w); }
inline __m128i ivec(int32_t x, int32_t y = 0, int32_t z = 0, int32_t w = 0) { return _mm_setr_epi32(x, y, z, w); }

}  // namespace rgx::test
