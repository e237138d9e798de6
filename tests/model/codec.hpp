// The pixel codec of UNORM_INT8 / RGx, as the rules state it.
#pragma once

#include <cstdint>

#include "processor.hpp"

namespace model {

// 1/255 rounded to single precision; 255 * kDecodeScale is exactly 1.0.
inline const float kDecodeScale = fromBits(0x3B808081u);
inline const float kEncodeScale = 255.0f;
inline const float kEncodeLimit = 1.0f;

struct Colour {
  float v[4];  // R, G, B, A
};
struct IntColour {
  int32_t v[4];
};

struct Texel {
  uint8_t r, g;
};

inline Texel loadTexel(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return {b[0], b[1]};
}

// A byte to its channel: one rounded multiply, never a division.
inline float decodeByte(uint8_t b) { return static_cast<float>(b) * kDecodeScale; }
inline Colour decode(Texel t) { return {{decodeByte(t.r), decodeByte(t.g), 0.0f, 1.0f}}; }
inline IntColour rawDecode(Texel t) { return {{t.r, t.g, 0, 255}}; }
inline Colour borderColour() { return {{0.0f, 0.0f, 0.0f, 0.0f}}; }
inline IntColour borderColourInt() { return {{0, 0, 0, 0}}; }

// write_imagef / convert_pixel: a NaN channel stores 0, everything at or
// below 0 stores 0, at or above 1 stores 255, else round(v * 255) to even.
uint8_t encodeChannel(float v);
inline Texel encode(const Colour& c) { return {encodeChannel(c.v[0]), encodeChannel(c.v[1])}; }

// write_imagei: clamp to 0..255; write_imageui: min(unsigned v, 255).
inline uint8_t encodeSigned(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
inline uint8_t encodeUnsigned(uint32_t v) { return static_cast<uint8_t>(v > 255u ? 255u : v); }

}  // namespace model
