#include "processor.hpp"

namespace model {

namespace {
// Magnitudes of 2^23 or more, infinities and NaN are already integral.
bool integralAlready(float v) { return !(absOf(v) < 8388608.0f); }
}  // namespace

float floorExact(float v) {
  if (integralAlready(v)) return v;
  // |v| < 2^23: the truncation is exact, and one less when v was below it.
  const float t = static_cast<float>(static_cast<int32_t>(v));
  const float f = v < t ? t - 1.0f : t;
  return f == 0.0f ? fromBits(bitsOf(v) & 0x80000000u) : f;  // floor(-0.0) = -0.0
}

float rintExact(float v) {
  if (integralAlready(v)) return v;
  const float t = static_cast<float>(static_cast<int32_t>(v));  // toward zero
  const float rest = v - t;                                      // exact, |rest| < 1
  float r = t;
  if (absOf(rest) > 0.5f || (absOf(rest) == 0.5f && (static_cast<int32_t>(t) & 1) != 0)) {
    r = v < 0.0f ? t - 1.0f : t + 1.0f;
  }
  return r == 0.0f ? fromBits(bitsOf(v) & 0x80000000u) : r;  // keeps -0.0 for v in [-0.5, -0]
}

}  // namespace model
