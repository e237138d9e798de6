// The bilinear clamp-to-edge span read (s = 18, unnormalized coordinates).
//
// It limits the origin to at most 2^30 (NaN to 2^30), looks at the whole span
// once and fills it by one path (this file: the general and the diagonal
// path; bilinear_paths.hpp: the paths both edge rules share):
//   - General: each group at its own positions (the running index), its taps
//     bounded to the image, every corner read (as texel pairs), decoded
//     blends;
//   - ConstantRow (rightward, leftward): y qualified with step 0 and its rows
//     inside, x not qualified: the groups wholly inside from their texel
//     pairs, the others by the four-pixel read; the values are the general
//     path's;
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
// found inside; the general path bounds its taps and starts a pair on the
// last column one texel back; the constant-row path keeps its pairs before
// the row's last column by its inside test; everything else goes through
// the four- and single-pixel reads, which never load outside.
#pragma once

#include "bilinear_paths.hpp"

namespace RGX_NS::span {

// The paths, one function each.
namespace clamp_edge {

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
RGX_STAGE void diagonalPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const DiagonalRun run = diagonalRun(s, span.groups);
  for (uint64_t g = 0; g < run.first; ++g) edgeGroupAt<kBilinearEdgeSampler, L, false>(span, s, out, g);
  if (run.first < run.end) diagonalRunPasses<L>(span, s, out, run.first, run.end);
  for (uint64_t g = run.end; g < span.groups; ++g) edgeGroupAt<kBilinearEdgeSampler, L, false>(span, s, out, g);
}

}  // namespace clamp_edge

template <Layout L>
RGX_STAGE void bilinearEdgeSpan(const Span& span, const OutputOf<L>& out) {
  const SpanSetup s = spanSetup<EdgeRule::ClampToEdge>(span);
  switch (bilinearPathOf(span, s)) {
    case BilinearPath::General: return clamp_edge::generalPath<L>(span, s, out);
    case BilinearPath::ConstantSpan: return constantSpanPath<EdgeRule::ClampToEdge, L>(span, s, out);
    case BilinearPath::ConstantRowRightward: return constantRowPath<EdgeRule::ClampToEdge, L>(span, s, out, false);
    case BilinearPath::ConstantRowLeftward: return constantRowPath<EdgeRule::ClampToEdge, L>(span, s, out, true);
    case BilinearPath::RowRightward:
    case BilinearPath::RowLeftward: return rowPath<EdgeRule::ClampToEdge, L>(span, s, out);
    case BilinearPath::Diagonal: return clamp_edge::diagonalPath<L>(span, s, out);
  }
}

}  // namespace RGX_NS::span
