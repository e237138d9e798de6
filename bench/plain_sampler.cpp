#include "plain_sampler.hpp"

#include <algorithm>
#include <cmath>

namespace rgx::bench {
namespace {

struct Tap {
  float r, g, a;
};

Tap tap(const PlainImage& image, PlainEdge edge, int x, int y) {
  if (edge == PlainEdge::Border) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {0.0f, 0.0f, 0.0f};
  } else {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
  }
  const uint8_t* texel = image.data + 2 * static_cast<int64_t>(x) + y * static_cast<int64_t>(image.rowPitch);
  return {texel[0] / 255.0f, texel[1] / 255.0f, 1.0f};
}

Tap lerp(const Tap& a, const Tap& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void plainBilinear(const PlainImage& image, PlainEdge edge, float x, float y, float* rgba) {
  const float u = x - 0.5f, v = y - 0.5f;
  const float fu = std::floor(u), fv = std::floor(v);
  const int i = static_cast<int>(fu), j = static_cast<int>(fv);
  const float a = u - fu, b = v - fv;
  const Tap top = lerp(tap(image, edge, i, j), tap(image, edge, i + 1, j), a);
  const Tap bottom = lerp(tap(image, edge, i, j + 1), tap(image, edge, i + 1, j + 1), a);
  const Tap c = lerp(top, bottom, b);
  rgba[0] = c.r;
  rgba[1] = c.g;
  rgba[2] = 0.0f;
  rgba[3] = c.a;
}

}  // namespace rgx::bench
