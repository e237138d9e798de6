// The frame every span read shares: its arguments as one record, the two
// forms of the pixel index, the positions and the bounds on them that the
// fast paths ask, and the output writers of each layout (a group, a fill,
// zeros).
//
// A span read samples pixel m at step * index(m) + origin (x lane 0, y lane 1)
// and works in groups of four pixels; group g is pixels 4g to 4g + 3 and is
// always written whole, so each output array receives exactly entries 0 to
// 4G - 1. Outputs are 16-byte aligned, never assumed 32-byte aligned.
#pragma once

#include <type_traits>

#include "../codec/multi_pixel.hpp"

namespace RGX_NS::span {

// ---------------------------------------------------------------------------
// The arguments

struct Span {
  const ImageDescriptor* image;
  __m128 origin, step;    // as passed, four lanes
  __m128 x0, y0, dx, dy;  // lanes 0 and 1 of origin and step, broadcast
  int32_t firstIndex;
  uint64_t count;
  uint64_t groups;  // G = (count + 3) >> 2 in unsigned 64-bit arithmetic
};

inline Span spanOf(const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex, uint64_t count) {
  return {image,
          origin,
          step,
          broadcastLane<0>(origin),
          broadcastLane<1>(origin),
          broadcastLane<0>(step),
          broadcastLane<1>(step),
          firstIndex,
          count,
          (count + 3) >> 2};
}

inline constexpr int64_t kExactIndexLimit = int64_t{1} << 24;

// Every pixel index firstIndex + m, m < 4G, within -2^24..2^24 (exact 64-bit):
// then the running and the fresh index hold each exactly, the running
// index's lanes one apart. The fast paths take no span beyond.
inline bool indicesExact(const Span& span) {
  if (span.groups == 0) return true;
  const int64_t first = span.firstIndex;
  const int64_t room = kExactIndexLimit + 1 - first;  // 4G may be at most this
  return first >= -kExactIndexLimit && room >= 4 && span.groups <= static_cast<uint64_t>(room) / 4;
}

// Whether every pixel's float position o + step * index lands on the texel
// of its exact position, so that a run that steps whole texels from the
// origin's tap reads each pixel's own texel: for a whole step (not 0) and
// the origin's fraction as the path tests it (frac(o), or frac(o - 0.5) for
// bilinear taps). Pm = ceil(|o|) + |step| * M bounds every |o + step *
// index|, M the largest |index| of the span's 4G pixels (entries past count
// included). Below 2^23 a float position is the exact value rounded once,
// at most Pm * 2^-24 away, and rounding to nearest never falls below an
// integer under the exact value; so with the fraction below 1 - Pm * 2^-23
// (in floats, strict and ordered) no position reaches the next integer. A
// span without groups has no position to check.
inline bool positionsKeepTheirTexel(float o, float fraction, int32_t step, const Span& span) {
  if (span.groups == 0) return true;
  constexpr int64_t kLimit = int64_t{1} << 23;
  const float magnitude = o < 0.0f ? -o : o;
  if (!(magnitude < 0x1p23f)) return false;  // NaN too
  const auto whole = static_cast<int64_t>(magnitude);
  const int64_t originCeil = whole + (static_cast<float>(whole) < magnitude ? 1 : 0);
  if (span.groups > static_cast<uint64_t>(kLimit)) return false;  // M alone passes 2^23
  const int64_t first = span.firstIndex, last = first + 4 * static_cast<int64_t>(span.groups) - 1;
  const int64_t firstMagnitude = first < 0 ? -first : first, lastMagnitude = last < 0 ? -last : last;
  const int64_t m = firstMagnitude > lastMagnitude ? firstMagnitude : lastMagnitude;
  const int64_t stepMagnitude = step < 0 ? -int64_t{step} : int64_t{step};
  const int64_t largest = originCeil + stepMagnitude * m;  // Pm, below 2^62
  if (largest >= kLimit) return false;
  return fraction < 1.0f - static_cast<float>(largest) * 0x1p-23f;
}

// ---------------------------------------------------------------------------
// Pixel indices and positions

inline __m128i laneIndexOf(const ImageDescriptor* image) {
  return poolInt(image->readPool, unorm8_rgx::ReadConstantPool_laneIndex);
}

// The running index: float(firstIndex + laneIndex), the sum wrapping in 32
// bits, then plus groupAdvance (4.0) after every group, never formed anew.
// Beyond +-2^24 it rounds and can stall; that is its rule.
struct RunningIndex {
  __m128 t;
  __m128 advance;
};
inline RunningIndex runningIndex(const Span& span) {
  const ImageDescriptor* image = span.image;
  return {toFloat(_mm_add_epi32(splat(span.firstIndex), laneIndexOf(image))),
          poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_groupAdvance)};
}
inline void nextGroup(RunningIndex& index) { index.t = _mm_add_ps(index.t, index.advance); }

// The fresh index of group g: float(firstIndex + 4g + laneIndex), the sums
// wrapping in 32 bits. Equal to the running index while every pixel index
// lies within +-2^24.
inline __m128 freshIndex(const Span& span, uint64_t g) {
  const uint32_t first = static_cast<uint32_t>(span.firstIndex) + static_cast<uint32_t>(g) * 4u;
  return toFloat(_mm_add_epi32(splat(static_cast<int32_t>(first)), laneIndexOf(span.image)));
}

// The largest float not above n >= 0: float(n) where it is exact or rounds
// down, else one below. Up to 2^24 + 1 that is float(n); past it float(n)
// can round up, and x - 0.5 <= float(maxIndex.x) would pass a column past the
// row.
inline float largestFloatAtMost(int32_t n) {
  float f = static_cast<float>(n);
  if (static_cast<int64_t>(f) > n) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    --bits;  // f > n >= 0: the next float towards 0
    std::memcpy(&f, &bits, sizeof f);
  }
  return f;
}

// One axis of a group's positions: step * index + origin, multiply then add.
inline __m128 position(__m128 step, __m128 index, __m128 origin) {
  return _mm_add_ps(_mm_mul_ps(step, index), origin);
}

// ---------------------------------------------------------------------------
// Outputs

// Transposed: one float array per channel; group g is entries 4g to 4g + 3
// of each (16 bytes at byte offset 16g).
struct PlanarOutput {
  float* r;
  float* g;
  float* b;
  float* a;
};
// Interleaved: one (R, G, B, A) per pixel; group g is the 64 bytes at byte
// offset 64g.
struct PixelOutput {
  float* rgba;
};

template <Layout L>
using OutputOf = std::conditional_t<L == Layout::Transposed, PlanarOutput, PixelOutput>;

// Group g from a four-pixel result in the layout's order.
inline void storeGroup(const PlanarOutput& out, uint64_t g, const Read4Result& result) {
  storeRead4Values(result, out.r + 4 * g, out.g + 4 * g, out.b + 4 * g, out.a + 4 * g);
}
inline void storeGroup(const PixelOutput& out, uint64_t g, const Read4Result& result) {
  float* group = out.rgba + 16 * g;
  storeRead4Values(result, group, group + 4, group + 8, group + 12);
}

// Groups first to end - 1 in the border colour (0, 0, 0, 0): zero bytes.
inline void zeroGroups(const PlanarOutput& out, uint64_t first, uint64_t end) {
  if (first >= end) return;
  const uint64_t bytes = 16 * (end - first);
  fillZeroBytes(out.r + 4 * first, bytes);
  fillZeroBytes(out.g + 4 * first, bytes);
  fillZeroBytes(out.b + 4 * first, bytes);
  fillZeroBytes(out.a + 4 * first, bytes);
}
inline void zeroGroups(const PixelOutput& out, uint64_t first, uint64_t end) {
  if (first >= end) return;
  fillZeroBytes(out.rgba + 16 * first, 64 * (end - first));
}

// Groups first to end - 1 in one colour (R, G, B, A).
inline void fillGroups(const PlanarOutput& out, uint64_t first, uint64_t end, __m128 colour) {
  const __m128 r = broadcastLane<0>(colour), g = broadcastLane<1>(colour);
  const __m128 b = broadcastLane<2>(colour), a = broadcastLane<3>(colour);
  for (uint64_t i = 4 * first; i < 4 * end; i += 4) {
    _mm_store_ps(out.r + i, r);
    _mm_store_ps(out.g + i, g);
    _mm_store_ps(out.b + i, b);
    _mm_store_ps(out.a + i, a);
  }
}
inline void fillGroups(const PixelOutput& out, uint64_t first, uint64_t end, __m128 colour) {
  for (uint64_t i = 4 * first; i < 4 * end; ++i) _mm_store_ps(out.rgba + 4 * i, colour);
}

}  // namespace RGX_NS::span
