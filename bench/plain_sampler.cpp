/*
 * Blends the four two-byte texels around a point: plainBilinear picks the taps and weights,
 * texelAt resolves each tap to a pointer or null, and channel and alpha read null as zero.
 */
#include "plain_sampler.hpp"

#include <algorithm>
#include <cmath>

namespace rgx::bench {
namespace {

// Texel (x, y) under the edge rule, or null for a texel of the border.
const uint8_t* texelAt(const PlainImage& image, PlainEdge edge, int x, int y) {
  if (edge == PlainEdge::Border) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return nullptr;
  } else {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
  }
  // rowPitch counts bytes, and both products are taken in 64 bits.
  return image.data + 2 * static_cast<int64_t>(x) + y * static_cast<int64_t>(image.rowPitch);
}

float channel(const uint8_t* texel, int c) { return texel != nullptr ? texel[c] * (1.0f / 255.0f) : 0.0f; }
float alpha(const uint8_t* texel) { return texel != nullptr ? 1.0f : 0.0f; }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void plainBilinear(const PlainImage& image, PlainEdge edge, float x, float y, float* rgba) {
  const float u = x - 0.5f, v = y - 0.5f;
  // Floor rather than truncation keeps the weights non-negative left of the first texel centre: x
  // = 0.25 gives u = -0.25, i = -1, a = 0.75.
  const float fu = std::floor(u), fv = std::floor(v);
  const int i = static_cast<int>(fu), j = static_cast<int>(fv);
  const float a = u - fu, b = v - fv;
  const uint8_t* t00 = texelAt(image, edge, i, j);
  const uint8_t* t10 = texelAt(image, edge, i + 1, j);
  const uint8_t* t01 = texelAt(image, edge, i, j + 1);
  const uint8_t* t11 = texelAt(image, edge, i + 1, j + 1);
  for (int c = 0; c < 2; ++c) {
    rgba[c] = lerp(lerp(channel(t00, c), channel(t10, c), a), lerp(channel(t01, c), channel(t11, c), a), b);
  }
  rgba[2] = 0.0f;
  // Alpha blends coverage: under Border, x = 0.25 and y = 0.5 give 0.75, as t00 is null and t10 is
  // texel (0, 0).
  rgba[3] = lerp(lerp(alpha(t00), alpha(t10), a), lerp(alpha(t01), alpha(t11), a), b);
}

}  // namespace rgx::bench
