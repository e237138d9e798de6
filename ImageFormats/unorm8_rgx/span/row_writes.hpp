// How the bilinear span reads write a group from the values they compute
// on image rows: R and G of the four pixels, B and A constants, stored as
// they stand or blended with a border row of clamp to border, in either
// layout.
#pragma once

#include "frame.hpp"

namespace RGX_NS::span {

// Row values: what the inside runs of the bilinear span reads compute for a
// group from one image row, R and G of its four pixels, as planes (lane k =
// pixel k) or as pixel pairs (R0, G0, R1, G1) and (R2, G2, R3, G3), the form
// each layout stores. B is 0.0 in every pixel and A 1.0, but in the one
// transposed group whose last pixel blends a tap of the border colour (its
// alpha plane is handed to the writer with it).
struct RowValues {
  __m128 r, g;
};
struct RowPairs {
  __m128 p01, p23;
};
inline RowPairs pairsOf(const RowValues& v) { return {_mm_unpacklo_ps(v.r, v.g), _mm_unpackhi_ps(v.r, v.g)}; }

using RGX_NS::lerp;
inline RowValues lerp(const RowValues& a, const RowValues& b, __m128 t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t)}; }
inline RowPairs lerp(const RowPairs& a, const RowPairs& b, __m128 t) {
  return {lerp(a.p01, b.p01, t), lerp(a.p23, b.p23, t)};
}

// How a row pass writes a group's row values v (those of its one row, or of
// its two rows blended, first + (second - first) * wy per channel):
//  - Store: v itself, B 0.0 and A 1.0 (or the alpha given);
//  - FromBorder: a run whose first row lies above the image (clamp to
//    border) and v its second: the border colour blended towards v,
//    0 + (v - 0) * wy in every channel;
//  - ToBorder: a run whose second row lies below the image and v its first:
//    v blended towards the border colour, v - wy * v in every channel.
// The border forms give the bits of a pass over the border row, whose values
// are 0 in every channel, followed by the blend with the inside one.
enum class RowWrite : uint8_t { Store, FromBorder, ToBorder };

template <RowWrite W>
inline __m128 formed(__m128 v, __m128 wy) {
  if constexpr (W == RowWrite::FromBorder) {
    return lerp(zeroF(), v, wy);
  } else if constexpr (W == RowWrite::ToBorder) {
    return _mm_sub_ps(v, _mm_mul_ps(wy, v));
  } else {
    return v;
  }
}

// B is 0.0 in every form ((0 - 0) * wy + 0 and 0 - wy * 0 are 0.0).
template <RowWrite W>
inline void writeRow(const PlanarOutput& out, uint64_t g, const RowValues& v, __m128 alpha, __m128 wy) {
  _mm_store_ps(out.r + 4 * g, formed<W>(v.r, wy));
  _mm_store_ps(out.g + 4 * g, formed<W>(v.g, wy));
  _mm_store_ps(out.b + 4 * g, zeroF());
  _mm_store_ps(out.a + 4 * g, formed<W>(alpha, wy));
}
// Every pixel's alpha 1.0: all but one transposed group of the runs.
template <RowWrite W>
inline void writeRow(const PlanarOutput& out, uint64_t g, const RowValues& v, __m128 wy) {
  writeRow<W>(out, g, v, splat(1.0f), wy);
}
// The colours from the pixel pairs (R, G) and (B, A) of each pixel, alpha
// 1.0 in every pixel.
template <RowWrite W>
inline void writeRow(const PixelOutput& out, uint64_t g, const RowPairs& v, __m128 wy) {
  float* group = out.rgba + 16 * g;
  const __m128 p01 = formed<W>(v.p01, wy), p23 = formed<W>(v.p23, wy);
  const __m128 ba = formed<W>(_mm_setr_ps(0.0f, 1.0f, 0.0f, 1.0f), wy);
  _mm_store_ps(group, _mm_movelh_ps(p01, ba));
  _mm_store_ps(group + 4, _mm_movehl_ps(ba, p01));
  _mm_store_ps(group + 8, _mm_movelh_ps(p23, ba));
  _mm_store_ps(group + 12, _mm_movehl_ps(ba, p23));
}
template <RowWrite W>
inline void writeRow(const PixelOutput& out, uint64_t g, const RowValues& v, __m128 wy) {
  writeRow<W>(out, g, pairsOf(v), wy);
}

// Group g from its row values: B 0.0 and A 1.0 in every pixel.
template <class Output>
RGX_STAGE void storeGroup(const Output& out, uint64_t g, const RowValues& v) {
  writeRow<RowWrite::Store>(out, g, v, zeroF());
}

}  // namespace RGX_NS::span
