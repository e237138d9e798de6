// The frame every span read shares: its arguments as one record, the two
// forms of the pixel index, the positions, and one output writer per layout.
//
// A span read samples pixel m at step * index(m) + origin (x lane 0, y lane 1)
// and works in groups of four pixels; group g is pixels 4g to 4g + 3 and is
// always written whole, so each output array receives exactly entries 0 to
// 4G - 1. Outputs are 16-byte aligned, never assumed 32-byte aligned.
#pragma once

#include <type_traits>

#include "../codec/pixel_codec.hpp"
#include "../codec/sampler.hpp"

namespace RGX_NS::span {

// ---------------------------------------------------------------------------
// The arguments

struct Span {
  const ImageDescriptor* image;
  __m128 x0, y0, dx, dy;  // lanes 0 and 1 of origin and step, broadcast
  int32_t firstIndex;
  uint64_t count;
  uint64_t groups;  // G = (count + 3) >> 2 in unsigned 64-bit arithmetic
};

inline Span spanOf(const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex, uint64_t count) {
  return {image,      broadcastLane<0>(origin), broadcastLane<1>(origin), broadcastLane<0>(step),
          broadcastLane<1>(step), firstIndex, count, (count + 3) >> 2};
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
