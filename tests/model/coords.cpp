/*
 * Turns a sampler coordinate into texel indices along one axis, and a layer coordinate into a
 * layer number. Nearest and linear lookups both start from mappedCoord, which applies the address
 * mode and yields texel units; one then truncates, the other derives two taps and a weight.
 * Neither lookup calls axisInContract, which separately reports whether a coordinate meets its
 * mode's limits.
 */
#include "coords.hpp"

namespace model {

float mappedCoord(AddressMode mode, bool normalized, float s, float size) {
  switch (mode) {
    case AddressMode::None:
    case AddressMode::Clamp:
      return normalized ? s * size : s;
    case AddressMode::ClampEdge:
      return normalized ? maxOf(minOf(s, 1.0f), 0.0f) * size : maxOf(minOf(s, size), 0.0f);
    case AddressMode::Repeat: {
      const float t = s - floorExact(s);
      return t * size;
    }
    case AddressMode::MirroredRepeat: {
      // r + r is the even integer nearest s, so t is the distance to it, in 0..1: s = 1.25 gives m
      // = 2 and t = 0.75.
      const float h = 0.5f * s;
      const float r = rintExact(h);
      const float m = r + r;
      const float t = absOf(s - m);
      return t * size;
    }
  }
  return s;
}

namespace {

NearestAxis ruleIndex(AddressMode mode, bool normalized, float s, float size) {
  const float c = mappedCoord(mode, normalized, s, size);
  switch (mode) {
    case AddressMode::None:
      return {truncToInt(minOf(c, size + -1.0f)), false};
    case AddressMode::ClampEdge: {
      const int32_t i = truncToInt(c);
      return {size <= c ? i - 1 : i, false};
    }
    case AddressMode::Clamp: {
      const int32_t i = truncToInt(c);
      // -0.5 truncates to 0, so c itself is tested too; a NaN c fails both comparisons, leaving
      // only the index test.
      return {i, c < 0.0f || size <= c || i < 0};
    }
    case AddressMode::Repeat:
      // A tiny negative s can make s - floor(s) round up to 1, so c equals size and wraps to texel
      // 0.
      return {c == size ? 0 : truncToInt(c), false};
    case AddressMode::MirroredRepeat: {
      const int32_t i = truncToInt(c);
      return {c == size ? i - 1 : i, false};
    }
  }
  return {0, false};
}

}  // namespace

NearestAxis nearestIndex(AddressMode mode, bool normalized, float s, float size, int32_t maxIndex) {
  NearestAxis n = ruleIndex(mode, normalized, s, size);
  if (n.index > maxIndex) n.index = maxIndex;
  return n;
}

LinearAxis linearTaps(AddressMode mode, bool normalized, float s, float size, int32_t maxIndex) {
  const float c = mappedCoord(mode, normalized, s, size);
  LinearAxis a{};
  // Texel centres lie at half units: c = 2.25 gives u = 1.75, taps 1 and 2, weight 0.75.
  a.u = c + -0.5f;
  const float f = floorExact(a.u);
  a.w = a.u - f;
  a.i0 = roundToInt(f);
  // Unordered compare: a NaN u counts as not integral.
  a.i1 = (a.u != f) ? static_cast<int32_t>(static_cast<uint32_t>(a.i0) + 1u) : a.i0;
  switch (mode) {
    case AddressMode::None:
      break;
    case AddressMode::Clamp:
      a.outside0 = a.i0 < 0 || a.i0 > maxIndex;
      a.outside1 = a.i1 < 0 || a.i1 > maxIndex;
      break;
    case AddressMode::ClampEdge:
    case AddressMode::MirroredRepeat:
      a.i0 = maxOf(a.i0, 0);
      a.i1 = minOf(a.i1, maxIndex);
      break;
    case AddressMode::Repeat: {
      // One width is enough to wrap: with maxIndex 3, taps -1 and 0 become 3 and 0, and taps 3 and
      // 4 become 3 and 0.
      const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(maxIndex) + 1u);
      const int32_t i0 = a.i0, i1 = a.i1;
      if (i0 < 0) a.i0 = i0 + width;
      if (i1 < 0) a.i1 = i1 + width;
      if (i1 > maxIndex) a.i1 = i1 - width;
      break;
    }
  }
  return a;
}

bool axisInContract(Sampler sampler, float s, float size, bool oneRowAxis) {
  const bool finite = absOf(s) <= 3.4028234663852886e38f;
  if ((sampler.mode == AddressMode::Repeat || sampler.mode == AddressMode::MirroredRepeat) && !finite) return false;
  if (sampler.linear && size > 8388609.0f && sampler.mode != AddressMode::Clamp) return false;
  if (sampler.mode != AddressMode::None) return true;
  const float c = sampler.normalized ? s * size : s;
  // The negated comparison lets a NaN c pass.
  if (!sampler.linear) return !(c <= -1.0f);
  if (oneRowAxis && s == 0.0f) return true;
  // Mode None leaves linear taps unclamped; for size 4, c in 0.5..3.5 keeps both within 0..3.
  return c >= 0.5f && c <= size - 0.5f;
}

int32_t layerIndex(float s, float layerCount, int32_t lastLayer) {
  float r = rintExact(s);
  const float last = layerCount - 1.0f;
  r = minOf(r, last);
  r = maxOf(r, 0.0f);
  // r is integral and at least 0; one at or beyond 2^31 converts to INT32_MIN.
  // Either way a layer above the last is the last layer.
  const int32_t layer = roundToInt(r);
  return layer < 0 || layer > lastLayer ? lastLayer : layer;
}

}  // namespace model
