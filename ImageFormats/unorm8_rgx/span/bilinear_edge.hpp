// The bilinear clamp-to-edge span read (s = 18, unnormalized coordinates).
//
// It limits the origin to at most 2^30 (NaN to 2^30), looks at the whole span
// once and fills it by one path:
//   - General: each group texel by texel at its own positions (the running
//     index), every corner loaded, decoded blends;
//   - ConstantRow (rightward, leftward): y qualified with step 0 and its rows
//     inside, x not qualified: the groups wholly inside from their texels,
//     the others by the four-pixel read; the values are the general path's;
//   - Row (rightward, leftward): both qualified, y step 0: constant fills
//     beyond the edges (one single-pixel read each), the edge groups by the
//     four-pixel read, the inside run row by row with the loop kinds;
//   - Diagonal: both qualified, y step not 0: the inside run by gathers
//     with the origin's weights, every other group by the four-pixel read;
//   - ConstantSpan: both qualified, step (0, 0): one single-pixel read at the
//     origin, copied to every entry.
// The run paths give every pixel the origin's weights, which may differ in
// the last bits from those of its own position, and their raw-blend kinds
// the rounding of byte blends; the constant span the single-pixel read's.
//
// Safety: the run paths load only texels whose exact taps the walks have
// found inside; the general path bounds its taps; the constant-row path
// keeps its columns to the row by its inside test and bounds them by
// maxIndex.x as well; everything else goes through the four- and
// single-pixel reads, which never load outside.
#pragma once

#include "bilinear_paths.hpp"

namespace RGX_NS::span {

// The paths, one function each.
namespace edge {

// Every group at its own positions, its taps bounded to the image, as texel
// pairs (rows of one texel texel by texel). The loop reads a copy of the
// record, which its stores cannot alias, so that the record's fields stay
// in registers (the host keeps the record unchanged during the call).
template <Layout L>
RGX_STAGE void generalPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const ImageDescriptor record = *span.image;
  const ImageDescriptor* image = &record;
  if (image->maxIndex[0] < 1) {
    return eachGroupAtRunningIndex<L>(span, s.ox, s.oy, out, [&](__m128 x, __m128 y) __attribute__((always_inline)) {
      return read4LinearGather<AddressMode::ClampEdge, L>(image, x, y);
    });
  }
  const __m128i maxX = broadcastLane<0>(maxIndexOf(image));
  const PairDecode decode = pairDecodeOf<L>(image);
  const InteriorBounds bounds = interiorBoundsOf(image);
  eachGroupFetchedAhead<L>(
      span, s.ox, s.oy, out,
      [&](__m128 x, __m128 y) __attribute__((always_inline)) {
        // Inside the image the clamps and bounds change no tap: skipped.
        if (interior(x, y, bounds)) return footprintTexels(image, interiorFootprints(x, y), maxX);
        return footprintTexels(image, footprintsOf<AddressMode::ClampEdge, false>(image, x, y), maxX);
      },
      [&](const FootprintTexels& t) __attribute__((always_inline)) { return footprintValues(t, decode); });
}

template <Layout L>
RGX_STAGE void constantSpanPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const __m128 colour = readSinglePixel<AddressMode::ClampEdge>(span.image, s.origin);  // also for count 0
  fillGroups(out, 0, span.groups, colour);
}

// The rows of a row run, bounded to the image: one row when the origin's
// first row tap lies above it (row 0), at or below its last row, or when the
// taps coincide; else the two rows, blended by wy.
struct RunRows {
  int64_t first;
  bool two;
};
inline RunRows runRowsOf(const Axis& y, int64_t lastRow) {
  if (y.tap < 0) return {0, false};
  if (y.tap >= lastRow) return {lastRow, false};
  return {y.tap, y.spread != 0};
}

template <Layout L>
RGX_STAGE void rowPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const ImageDescriptor* image = span.image;
  const RowWalk walk{s.x.startTap, s.x.step, s.x.spread, s.width, span.groups};
  // A fill samples its first group's first pixel: (dx * float(firstIndex +
  // 4g) + o.x, o.y) with lanes 2 and 3 of o.
  const auto fill = [&](uint64_t first, uint64_t end) {
    const __m128 x = position(span.dx, freshIndex(span, first), s.ox);
    fillGroups(out, first, end, readSinglePixel<AddressMode::ClampEdge>(image, _mm_move_ss(s.origin, x)));
  };
  const auto edgeGroup = [&](uint64_t g) { edgeGroupAt<kBilinearEdgeSampler, L, true>(span, s, out, g); };
  const auto insideRun = [&](uint64_t g, int64_t tap) {
    const RunRows rows = runRowsOf(s.y, s.height - 1);
    const auto pitch = static_cast<int64_t>(image->rowPitch);
    const uint8_t* first = texelsOf(image) + rows.first * pitch + 2 * tap;
    const RunStart run{tap, s.x.step, s.x.spread, s.width, g, span.groups - g};
    const RowDecode decode = rowDecodeOf<L>(image, s.wx);
    uint64_t n = 0;
    const auto passes = [&](const auto& kind) __attribute__((always_inline)) {
      n = runGroups(kind, run);
      rowPasses<RowWrite::Store>(kind, first, rows.two, pitch, run, n, out, s.wy);
    };
    withRunKind<L, EdgeRule::ClampToEdge>(run, decode, passes);
    return n;
  };
  walkRow(walk, fill, edgeGroup, insideRun);
}

template <Layout L>
RGX_STAGE void diagonalPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const DiagonalRun run = diagonalRun(s, span.groups);
  for (uint64_t g = 0; g < run.first; ++g) edgeGroupAt<kBilinearEdgeSampler, L, false>(span, s, out, g);
  if (run.first < run.end) diagonalRunPasses<L>(span, s, out, run.first, run.end);
  for (uint64_t g = run.end; g < span.groups; ++g) edgeGroupAt<kBilinearEdgeSampler, L, false>(span, s, out, g);
}

}  // namespace edge

template <Layout L>
RGX_STAGE void bilinearEdgeSpan(const Span& span, const OutputOf<L>& out) {
  const SpanSetup s = spanSetup<EdgeRule::ClampToEdge>(span);
  switch (bilinearPathOf(span, s)) {
    case BilinearPath::General: return edge::generalPath<L>(span, s, out);
    case BilinearPath::ConstantSpan: return edge::constantSpanPath<L>(span, s, out);
    case BilinearPath::ConstantRowRightward: return constantRowPath<EdgeRule::ClampToEdge, L>(span, s, out, false);
    case BilinearPath::ConstantRowLeftward: return constantRowPath<EdgeRule::ClampToEdge, L>(span, s, out, true);
    case BilinearPath::RowRightward:
    case BilinearPath::RowLeftward: return edge::rowPath<L>(span, s, out);
    case BilinearPath::Diagonal: return edge::diagonalPath<L>(span, s, out);
  }
}

}  // namespace RGX_NS::span
