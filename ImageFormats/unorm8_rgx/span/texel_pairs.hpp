// Bilinear footprints read as texel pairs: for each pixel and row one 4-byte
// load that brings both column taps, decoded texel by texel and blended as
// decoded lerps, x first, then y. The bilinear span reads' general paths read
// their groups whose every tap lies inside the image so, and the constant-row
// path its inside groups; the values are those of loading every corner alone:
//  - a pair starts at the first tap i0, or at i0 - 1 where i0 is the last
//    column (the pair would pass the row's end); i0 is then its second
//    texel and is moved down into the first before decoding;
//  - where the two taps coincide (i1 = i0) the pair's other texel stands in
//    for the second tap with weight 0: a + (b - a) * 0 is a for every finite
//    decoded a and b.
// B is 0.0 and A 1.0 in every pixel: every corner is a loaded texel and
// every weight finite (the writers of row_writes.hpp add them).
//
// Rows need two texels or more (maxX >= 1); the paths read one-texel rows
// texel by texel.
#pragma once

#include "../gather2d/read4_2d.hpp"
#include "row_writes.hpp"

namespace RGX_NS::span {

// The column taps of four pixels as pairs.
struct PairColumns {
  __m128i start;   // the pair's first column
  __m128i second;  // all ones where i0 is the pair's second texel (i0 = maxX)
  __m128 w;        // the x weight, 0 where the taps coincide
};

// From taps i0 <= i1 <= i0 + 1 in [0, maxX], maxX >= 1, and their weight.
inline PairColumns pairColumns(__m128i i0, __m128i i1, __m128 w, __m128i maxX) {
  RGX_EXPECTS(lane32<0>(maxX) >= 1);
  const __m128i start = vminI32(i0, _mm_add_epi32(maxX, splat(-1)));
  return {start, _mm_cmpgt_epi32(i0, start), _mm_andnot_ps(asFloat(_mm_cmpeq_epi32(i0, i1)), w)};
}

// Row values are the R and the G plane of the four pixels, as two halves
// that take the same operations (FloatHalves: one 256-bit value in AVX10).
struct PairDecode {
  FloatHalves scale;
  __m128i byteMask;  // the SSE3 transposed byte split
};
template <Layout L>
RGX_STAGE PairDecode pairDecodeOf(const ImageDescriptor* image) {
  const __m128 scale = decodeScale(image);
  return {halvesOf(scale, scale), byteMaskOf<L>(image)};
}
// A weight of the four pixels, for both planes.
inline FloatHalves planeWeights(__m128 w) { return halvesOf(w, w); }

// The four pixels on one row from pairs whose first texel is each pixel's
// first tap, w each pixel's weight (0 where the taps coincide): decoded
// texels, blended.
RGX_STAGE FloatHalves pairRowFromFirstTaps(__m128i words, const FloatHalves& w, const PairDecode& d) {
  const RunPlanes b = widenRun8Transposed(words, d.byteMask);
  return lerp(decodeHalves(b.rLeft, b.gLeft, d.scale), decodeHalves(b.rRight, b.gRight, d.scale), w);
}

// Pairs' words with each pixel's first tap as the first texel: moved down
// where it is the pair's second (a pixel on the last column; rare, so
// tested for first).
inline __m128i firstTapsFirst(__m128i words, const PairColumns& c) {
  return anyLane(c.second) ? select(c.second, _mm_srli_epi32(words, 16), words) : words;
}

// Group g from its planes: B 0.0 and A 1.0 in every pixel.
template <class Output>
RGX_STAGE void storeGroup(const Output& out, uint64_t g, const FloatHalves& planes) {
  storeGroup(out, g, RowValues{planes.lo(), planes.hi()});
}

// The four pixels of footprints whose every tap lies in the image (bounded
// clamp-to-edge taps, or the clamp-to-border taps of a group with no tap
// outside), rows j0 and j1 of each pixel blended by wy; in two stages, the
// loads and the blends.
struct FootprintTexels {
  __m128i first, second;  // the pairs' words on rows j0 and j1, each pixel's first tap first
  __m128 wx, wy;          // wx 0 where the taps coincide
};
// A group whose four pixels share their two rows and take consecutive first
// columns, the last pair before the row's last texel, loads each row as two
// 8-byte runs of four texels, one texel apart, and pairs them up; any other
// group gathers a pair per pixel and row.
RGX_STAGE FootprintTexels footprintTexels(const ImageDescriptor* image, const gather2d::Footprints& f, __m128i maxX) {
  const PairColumns c = pairColumns(f.i0, f.i1, f.wx, maxX);
  const uint8_t* data = texelsOf(image);
  const __m128i first0 = broadcastLane<0>(f.i0);
  const __m128i sameRows =
      _mm_and_si128(_mm_cmpeq_epi32(f.j0, broadcastLane<0>(f.j0)), _mm_cmpeq_epi32(f.j1, broadcastLane<0>(f.j1)));
  const __m128i consecutive = _mm_cmpeq_epi32(_mm_sub_epi32(f.i0, _mm_setr_epi32(0, 1, 2, 3)), first0);
  const __m128i beforeEnd = _mm_cmpgt_epi32(_mm_sub_epi32(maxX, splat(4)), _mm_sub_epi32(first0, splat(1)));
  if (allLanes(_mm_and_si128(_mm_and_si128(sameRows, consecutive), beforeEnd))) {
    const int32_t column = lane32<0>(f.i0);
    const auto row = [&](__m128i j) __attribute__((always_inline)) {
      const uint8_t* p = data + texelOffset(column, lane32<0>(j), image->rowPitch);
      return _mm_unpacklo_epi16(loadFourTexels(p), loadFourTexels(p + 2));  // (T0, T1), (T1, T2), ...
    };
    return {row(f.j0), row(f.j1), c.w, f.wy};
  }
  const OffsetPairs columns = columnOffsets(c.start);
  const __m128i first = gatherPairs(data, addOffsets(columns, pitchOffsets(f.j0, image->rowPitch)));
  const __m128i second = gatherPairs(data, addOffsets(columns, pitchOffsets(f.j1, image->rowPitch)));
  return {firstTapsFirst(first, c), firstTapsFirst(second, c), c.w, f.wy};
}
RGX_STAGE FloatHalves footprintValues(const FootprintTexels& t, const PairDecode& d) {
  const FloatHalves wx = planeWeights(t.wx);
  const FloatHalves first = pairRowFromFirstTaps(t.first, wx, d);
  return lerp(first, pairRowFromFirstTaps(t.second, wx, d), planeWeights(t.wy));
}

// Pixels that lie inside the image before its last column, 0.5 <= x,
// x - 0.5 < the largest float not above maxIndex.x, 0.5 <= y and y - 0.5 <=
// the same of maxIndex.y (ordered: NaN never does): their taps are the tap
// rule's own, with no clamp or bound, each pixel's pair starting at its
// first tap.
struct InteriorBounds {
  __m128 half, maxX, maxY;
};
inline InteriorBounds interiorBoundsOf(const ImageDescriptor* image) {
  return {poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_halfTexel),
          splat(largestFloatAtMost(image->maxIndex[0])), splat(largestFloatAtMost(image->maxIndex[1]))};
}
inline bool interior(__m128 x, __m128 y, const InteriorBounds& b) {
  const __m128 alongX = _mm_and_ps(_mm_cmple_ps(b.half, x), _mm_cmplt_ps(_mm_sub_ps(x, b.half), b.maxX));
  const __m128 alongY = _mm_and_ps(_mm_cmple_ps(b.half, y), _mm_cmple_ps(_mm_sub_ps(y, b.half), b.maxY));
  return signMask(_mm_and_ps(alongX, alongY)) == 15;
}
RGX_STAGE gather2d::Footprints interiorFootprints(__m128 x, __m128 y) {
  const LinearTaps tx = tapsOf(x), ty = tapsOf(y);
  return {tx.i0, tx.i1, ty.i0, ty.i1, tx.w, ty.w};
}

// The constant-row path's rows: one or two, formed once per span.
struct PairRows {
  const uint8_t* first;   // texel (0, j0)
  const uint8_t* second;  // texel (0, j0 + 1), or the first with one row
  FloatHalves wy;
  PairDecode decode;
};

// Four pixels wholly inside the row before its last column (0.5 <= x and
// x - 0.5 < maxIndex.x) at their own x positions on the rows: each pixel's
// pair starts at its first tap (u = x - 0.5, floor, weight u - floor; the
// weight is 0 where u is integral and the taps coincide), the rows' wy. In
// two stages, the loads and the blends, so that a loop can load the next
// group's texels while it blends the last one's.
struct ConstantRowTexels {
  __m128i first, second;  // the pairs' words on each row (second: two rows only)
  __m128 w;
};
template <bool TwoRows>
RGX_STAGE ConstantRowTexels constantRowTexels(__m128 x, const PairRows& rows) {
  const LinearTaps t = tapsOf(x);
  const __m128i offsets = _mm_add_epi32(t.i0, t.i0);
  return {gatherPairs(rows.first, offsets), TwoRows ? gatherPairs(rows.second, offsets) : zeroI(), t.w};
}
template <bool TwoRows>
RGX_STAGE FloatHalves constantRowValues(const ConstantRowTexels& t, const PairRows& rows) {
  const FloatHalves w = planeWeights(t.w);
  const FloatHalves first = pairRowFromFirstTaps(t.first, w, rows.decode);
  if constexpr (!TwoRows) {
    return first;
  } else {
    return lerp(first, pairRowFromFirstTaps(t.second, w, rows.decode), rows.wy);
  }
}

}  // namespace RGX_NS::span
