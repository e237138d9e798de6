// The sampler coordinate rules, per axis, as written: the mapped coordinate,
// the nearest index, the linear taps and weight, and the array layer.
//
// These follow the rules exactly and add no bounds of their own but one: an
// index never passes the last texel of its axis (maxIndex), nor a layer the
// last layer. For input outside a sampler's contract (address mode none
// beyond the image, NaN or infinite coordinates under the repeat modes) they
// give what the rule gives, which may lie outside the image. Tests compare
// the library with them only inside the contract.
#pragma once

#include <cstdint>

#include "processor.hpp"

namespace model {

enum class AddressMode { None = 0, Clamp = 1, ClampEdge = 2, Repeat = 3, MirroredRepeat = 4 };

struct Sampler {
  AddressMode mode;
  bool normalized;
  bool linear;
};
// Bits 0-2 address mode, bit 3 normalized, bits 4-5 filter (legal indices).
inline Sampler samplerFromIndex(unsigned s) {
  return {static_cast<AddressMode>(s & 7u), ((s >> 3) & 1u) != 0, ((s >> 4) & 3u) == 1};
}
// The sixteen legal sampler indices of a float-result block, in slot order,
// and the first eight (nearest only) of an integer-result block.
inline constexpr unsigned kFloatResultSamplers[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 17, 18, 24, 25, 26, 27, 28};
inline constexpr unsigned kIntegerResultSamplers[] = {0, 1, 2, 8, 9, 10, 11, 12};

// c in texel units: normalization, the clamp of clamp_edge (coordinate first,
// so NaN takes the bound), the folds of repeat and mirrored repeat.
float mappedCoord(AddressMode mode, bool normalized, float s, float size);

struct NearestAxis {
  int32_t index;
  bool outside;  // clamp to border: the pixel takes the border colour
};
// The rule's index, and never above maxIndex: the rules bound the upper side
// by size (sizeF), which lies above the extent where the extent has no float
// of its own (above 2^24 texels, rounded up); the last texel is read then,
// as for every coordinate at or beyond the upper edge.
NearestAxis nearestIndex(AddressMode mode, bool normalized, float s, float size, int32_t maxIndex);

struct LinearAxis {
  float u;         // c - 0.5
  float w;         // u - floor(u): weight of the second tap
  int32_t i0, i1;  // after the mode's bounding or wrapping
  bool outside0, outside1;  // clamp to border: tap outside the image
  bool coincident() const { return i0 == i1; }
};
LinearAxis linearTaps(AddressMode mode, bool normalized, float s, float size, int32_t maxIndex);

// Whether one axis coordinate lies inside the sampler's contract: finite
// under the repeat modes; under address mode none, a nearest mapped coordinate
// above -1 and a linear one in [0.5, size - 0.5], except on the one row of a
// 1D image or 1D array (oneRowAxis: rowPitch 0), which takes 0 as its y.
// Linear taps of extents above 2^23 + 1 texels are left undefined, bar clamp
// to border.
bool axisInContract(Sampler sampler, float s, float size, bool oneRowAxis = false);
inline bool axisInContract(unsigned samplerIndex, float s, float size, bool oneRowAxis = false) {
  return axisInContract(samplerFromIndex(samplerIndex), s, size, oneRowAxis);
}

// layer = clamp(rint(s), 0, layers - 1), NaN and +inf the last layer; a
// float layer count rounded up past the count (above 2^24 layers) still
// gives no layer past lastLayer (maxIndex).
int32_t layerIndex(float s, float layerCount, int32_t lastLayer);

// a + (b - a) * t: subtract, multiply, add, each rounded.
inline float lerp(float a, float b, float t) {
  const float d = b - a;
  const float p = d * t;
  return a + p;
}

}  // namespace model
