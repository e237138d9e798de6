// The frame every span read shares: its arguments as one record, the two
// forms of the pixel index, the positions, and one output writer per layout.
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
  __m128 origin;          // as passed, four lanes
  __m128 x0, y0, dx, dy;  // lanes 0 and 1 of origin and step, broadcast
  int32_t firstIndex;
  uint64_t count;
  uint64_t groups;  // G = (count + 3) >> 2 in unsigned 64-bit arithmetic
};

inline Span spanOf(const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex, uint64_t count) {
  return {image,
          origin,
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

// ---------------------------------------------------------------------------
// Row values: what the inside runs of the bilinear span reads compute for a
// group from one image row, R and G of its four pixels (lane k = pixel k);
// B is 0.0 and A 1.0 in every pixel.
struct RowValues {
  __m128 r, g;
};

// (R, G, 0.0, 1.0) of pixels 0 to 3.
struct RowPixels {
  __m128 p0, p1, p2, p3;
};
inline RowPixels rowPixels(const RowValues& v) {
  const __m128 rg01 = _mm_unpacklo_ps(v.r, v.g), rg23 = _mm_unpackhi_ps(v.r, v.g);  // R0 G0 R1 G1, R2 G2 R3 G3
  const __m128 ba = _mm_setr_ps(0.0f, 1.0f, 0.0f, 1.0f);
  return {_mm_movelh_ps(rg01, ba), _mm_movehl_ps(ba, rg01), _mm_movelh_ps(rg23, ba), _mm_movehl_ps(ba, rg23)};
}

// Pass 1 stores a group's row values.
inline void storeRow(const PlanarOutput& out, uint64_t g, const RowValues& v) {
  _mm_store_ps(out.r + 4 * g, v.r);
  _mm_store_ps(out.g + 4 * g, v.g);
  _mm_store_ps(out.b + 4 * g, zeroF());
  _mm_store_ps(out.a + 4 * g, splat(1.0f));
}
inline void storeRow(const PixelOutput& out, uint64_t g, const RowValues& v) {
  const RowPixels p = rowPixels(v);
  float* group = out.rgba + 16 * g;
  _mm_store_ps(group, p.p0);
  _mm_store_ps(group + 4, p.p1);
  _mm_store_ps(group + 8, p.p2);
  _mm_store_ps(group + 12, p.p3);
}

// Pass 2 blends the second row's values v into what pass 1 stored, out +
// (v - out) * wy per channel, reading each entry back. B and A stay 0.0 and
// 1.0 exactly ((0 - 0) * wy + 0, (1 - 1) * wy + 1), so the transposed pass
// leaves those planes as pass 1 wrote them.
inline void blendRow(const PlanarOutput& out, uint64_t g, const RowValues& v, __m128 wy) {
  float* r = out.r + 4 * g;
  float* gr = out.g + 4 * g;
  _mm_store_ps(r, lerp(_mm_load_ps(r), v.r, wy));
  _mm_store_ps(gr, lerp(_mm_load_ps(gr), v.g, wy));
}
inline void blendRow(const PixelOutput& out, uint64_t g, const RowValues& v, __m128 wy) {
  const RowPixels p = rowPixels(v);
  float* group = out.rgba + 16 * g;
  _mm_store_ps(group, lerp(_mm_load_ps(group), p.p0, wy));
  _mm_store_ps(group + 4, lerp(_mm_load_ps(group + 4), p.p1, wy));
  _mm_store_ps(group + 8, lerp(_mm_load_ps(group + 8), p.p2, wy));
  _mm_store_ps(group + 12, lerp(_mm_load_ps(group + 12), p.p3, wy));
}

template <bool SecondRow, class Output>
RGX_STAGE void writeRow(const Output& out, uint64_t g, const RowValues& v, __m128 wy) {
  if constexpr (SecondRow) {
    blendRow(out, g, v, wy);
  } else {
    storeRow(out, g, v);
  }
}

}  // namespace RGX_NS::span
