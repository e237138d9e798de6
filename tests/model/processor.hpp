// What the processor does, spelt out for a scalar model.
//
// The model is plain C++ on floats, one IEEE operation at a time (compiled
// with -ffp-contract=off). These helpers give the processor's own answers
// where C++ leaves them undefined or the compiler would fold them wrongly:
// float -> int32 conversions of NaN, infinities and out-of-range values give
// INT32_MIN (GCC folds constant cases to other numbers, so the conversions
// are inline asm the compiler cannot see through), and min/max return the
// second operand when either is NaN or both are zeros.
#pragma once

#include <bit>
#include <cstdint>

namespace model {

inline uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
inline float fromBits(uint32_t u) { return std::bit_cast<float>(u); }

// cvttss2si: toward zero.
inline int32_t truncToInt(float v) {
  int32_t r;
  __asm__("cvttss2si %1, %0" : "=r"(r) : "x"(v));
  return r;
}
// cvtss2si: by the current rounding mode, to nearest even (never changed).
inline int32_t roundToInt(float v) {
  int32_t r;
  __asm__("cvtss2si %1, %0" : "=r"(r) : "x"(v));
  return r;
}

// minss / maxss semantics: a < b ? a : b, a > b ? a : b.
inline float minOf(float a, float b) { return a < b ? a : b; }
inline float maxOf(float a, float b) { return a > b ? a : b; }

inline int32_t minOf(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }

inline bool isNaN(float v) { return v != v; }
inline float absOf(float v) { return fromBits(bitsOf(v) & 0x7FFFFFFFu); }

// Exact floor and round-to-nearest-even for every float, the sign of zero
// kept; NaN, infinities and magnitudes of 2^23 or more come back unchanged.
float floorExact(float v);
float rintExact(float v);

}  // namespace model
