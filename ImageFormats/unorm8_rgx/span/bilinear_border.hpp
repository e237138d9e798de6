// The bilinear clamp-to-border span read (s = 17, unnormalized coordinates).
//
// It samples from the origin as passed. A span that no pixel of which can
// touch the image, by its two ends, is written as zeros without a load; any
// other span is looked at once and filled by one path (this file: the test,
// the general and the diagonal path; bilinear_paths.hpp: the paths both edge
// rules share):
//   - General: group by group at the running index, in stages: zeros while
//     every pixel lies wholly outside, blends that load only the corners
//     inside while some corner is outside, blends of all sixteen corners (as
//     texel pairs) while none is, masked blends again until a group lies
//     wholly outside, then zeros to the end;
//   - ConstantRow (rightward, leftward): y qualified with step 0 and its rows
//     inside, x not qualified: zeros beyond the edge the span starts from,
//     the groups wholly inside from their texel pairs, the others by the
//     masked blend, zeros once every pixel lies wholly outside; the values
//     are the general path's;
//   - Row (rightward, leftward): both qualified, y step 0: zeros beyond the
//     edges, the edge groups by the four-pixel read, the inside run row by
//     row with the loop kinds, blended towards the border colour when one of
//     its two rows lies outside the image;
//   - Diagonal: both qualified, y step not 0: zeros beyond the near edges and
//     past the far ones, the inside run by gathers, the groups between by
//     the four-pixel read;
//   - ConstantSpan: both qualified, step (0, 0): the single-pixel read at the
//     origin, copied to every entry.
// The run paths give every pixel the origin's weights, which may differ in
// the last bits from those of its own position, and their raw-blend kinds
// the rounding of byte blends; the constant span the single-pixel read's.
//
// Safety: a texel is loaded only for a corner whose taps are inside: the
// general path's and the edge groups' masked blends test every corner, its
// full blends and the constant row's inside groups run only where every tap
// is, the run paths only where the walks' exact taps are, and a run's row
// outside the image is never addressed.
#pragma once

#include "bilinear_paths.hpp"

namespace RGX_NS::span {

// The test before the paths, and the paths, one function each.
namespace clamp_border {

// Whether no pixel can touch the image: in some lane (all four take part),
// both ends of the span, P = step * float(index) + origin at the first and
// the last index, lie at or below -halfTexel or at or past sizeF +
// halfTexel (max and min give their second operand on NaN). Only while the
// indices firstIndex .. firstIndex + count - 1 do not wrap in int32: the
// two ends bound every position then, and spans beyond go on to paths that
// sample each pixel.
inline bool missesImage(const Span& span) {
  const auto room = static_cast<uint64_t>((int64_t{1} << 31) - span.firstIndex);  // count may be at most this
  if (span.count > room) return false;
  const ImageDescriptor* image = span.image;
  const int32_t last = static_cast<int32_t>(static_cast<uint32_t>(span.firstIndex) +
                                            static_cast<uint32_t>(span.count) - 1u);
  const __m128 first = position(span.step, toFloat(splat(span.firstIndex)), span.origin);
  const __m128 end = position(span.step, toFloat(splat(last)), span.origin);
  const __m128 hi = _mm_max_ps(first, end), lo = _mm_min_ps(first, end);
  const __m128 half = poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_halfTexel);
  const __m128 below = _mm_cmple_ps(hi, _mm_xor_ps(half, splat(-0.0f)));
  const __m128 beyond = _mm_cmple_ps(sizeOf(image), _mm_sub_ps(lo, half));
  return signMask(_mm_or_ps(below, beyond)) != 0;
}

// ---------------------------------------------------------------------------
// General path

// A group with no tap outside (inside), or whose every pixel has both taps
// of an axis outside (outside): from the footprints, outside taps negative.
struct GroupCover {
  bool inside, outside;
};
inline GroupCover coverOf(const Footprints& f) {
  const __m128i anyOutside = _mm_or_si128(_mm_or_si128(f.i0, f.i1), _mm_or_si128(f.j0, f.j1));
  const __m128i whollyOutside = _mm_or_si128(_mm_and_si128(f.i0, f.i1), _mm_and_si128(f.j0, f.j1));
  return {signMask(anyOutside) == 0, signMask(whollyOutside) == 15};
}

// The stages in their order; none is entered again. A group outside among
// the leading masked ones, or inside among the trailing ones, is blended
// like the others of its stage.
enum class GeneralStage : uint8_t { LeadingZeros, LeadingMasked, Full, TrailingMasked, TrailingZeros };

inline GeneralStage stageOf(GeneralStage stage, GroupCover c) {
  switch (stage) {
    case GeneralStage::LeadingZeros:
      if (c.outside) return stage;
      return c.inside ? GeneralStage::Full : GeneralStage::LeadingMasked;
    case GeneralStage::LeadingMasked: return c.inside ? GeneralStage::Full : stage;
    case GeneralStage::Full:
      if (c.inside) return stage;
      return c.outside ? GeneralStage::TrailingZeros : GeneralStage::TrailingMasked;
    case GeneralStage::TrailingMasked: return c.outside ? GeneralStage::TrailingZeros : stage;
    case GeneralStage::TrailingZeros: break;
  }
  return GeneralStage::TrailingZeros;
}

// Zeros are zeros whatever the positions; a masked blend of a pixel at an
// infinite or NaN position is NaN (its weight is). The full blends read
// texel pairs (rows of one texel texel by texel), each group's loaded once
// it is found inside, before the last one's are blended. The loop reads a
// copy of the record and of the outputs, which its stores cannot alias.
template <Layout L>
RGX_STAGE void generalPath(const Span& span, const OutputOf<L>& outIn) {
  const uint64_t groups = span.groups;
  if (groups == 0) return;
  const ImageDescriptor record = *span.image;
  const ImageDescriptor* image = &record;
  const OutputOf<L> out = outIn;
  const bool pairs = image->maxIndex[0] >= 1;
  const __m128i maxX = broadcastLane<0>(maxIndexOf(image));
  const PairDecode decode = pairDecodeOf<L>(image);
  const InteriorBounds bounds = interiorBoundsOf(image);
  RunningIndex index = runningIndex(span);
  const auto footprintsHere = [&]() __attribute__((always_inline)) {
    return footprintsOf<AddressMode::Clamp, false>(image, position(span.dx, index.t, span.x0),
                                                   position(span.dy, index.t, span.y0));
  };
  GeneralStage stage = GeneralStage::LeadingZeros;
  uint64_t g = 0;
  Footprints f = footprintsHere();
  const auto next = [&]() __attribute__((always_inline)) {
    ++g;
    nextGroup(index);
    if (g < groups) f = footprintsHere();
  };
  while (g < groups) {
    stage = stageOf(stage, coverOf(f));
    switch (stage) {
      case GeneralStage::LeadingZeros: storeGroup(out, g, makeRead4Result(zeroF(), zeroF(), zeroF(), zeroF())); break;
      case GeneralStage::Full:
        if (!pairs) {
          storeGroup(out, g, gatherEveryCorner<false, L>(image, f));
          break;
        }
        // The inside groups from g; f ends as the first group's after them.
        // A group inside before the last column and row needs no outside
        // marks: its taps are the rule's own.
        for (FootprintTexels texels = footprintTexels(image, f, maxX);;) {
          const uint64_t current = g++;
          nextGroup(index);
          bool inside = false;
          FootprintTexels following = texels;
          if (g < groups) {
            const __m128 x = position(span.dx, index.t, span.x0), y = position(span.dy, index.t, span.y0);
            if (interior(x, y, bounds)) {
              inside = true;
              following = footprintTexels(image, interiorFootprints(x, y), maxX);
            } else {
              f = footprintsOf<AddressMode::Clamp, false>(image, x, y);
              inside = coverOf(f).inside;
              if (inside) following = footprintTexels(image, f, maxX);
            }
          }
          storeGroup(out, current, footprintValues(texels, decode));
          if (!inside) break;
          texels = following;
        }
        continue;
      case GeneralStage::LeadingMasked:
      case GeneralStage::TrailingMasked: storeGroup(out, g, gatherEveryCorner<true, L>(image, f)); break;
      case GeneralStage::TrailingZeros: return zeroGroups(out, g, groups);
    }
    next();
  }
}

// ---------------------------------------------------------------------------
// Diagonals

// In order: zeros while the group lies wholly beyond the near edge in y,
// then in x; edge groups up to the inside run (at most one when sx < 0);
// the run; edge groups until the first pixel of a group lies beyond the far
// edges of both axes (at most one when sx < 0: the group after it lies
// wholly beyond a far edge); zeros. The four-pixel read gives zeros for the
// groups it is handed that lie wholly outside on one axis.
template <Layout L>
RGX_STAGE void diagonalPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const uint64_t groups = span.groups;
  const DiagonalRun run = diagonalRun(s, groups);
  const bool oneEdgeGroupEach = s.x.step < 0;
  const bool columns = s.width > 0;  // else (out of contract) every group is zeros
  const auto edgeGroup = [&](uint64_t g) { edgeGroupAt<kBilinearBorderSampler, L, false>(span, s, out, g); };

  const uint64_t nearY = nearOutside(s.y, s.height, groups), nearX = nearOutside(s.x, s.width, groups);
  uint64_t g = nearY > nearX ? nearY : nearX;
  zeroGroups(out, 0, g);
  // The groups from g to run.first fail the near test (and no earlier one passes it).
  const uint64_t leading = !columns ? g : oneEdgeGroupEach && g + 1 < run.first ? g + 1 : run.first;
  for (; g < leading; ++g) edgeGroup(g);
  if (g == run.first && run.first < run.end) {
    diagonalRunPasses<L>(span, s, out, run.first, run.end);
    g = run.end;
  }
  const uint64_t farX = beforeFarOutside(s.x, s.width, groups), farY = beforeFarOutside(s.y, s.height, groups);
  const uint64_t beyondFar = farX > farY ? farX : farY;  // the first group beyond both far edges
  const uint64_t trailing = !columns || g >= beyondFar ? g : oneEdgeGroupEach ? g + 1 : beyondFar;
  for (; g < trailing; ++g) edgeGroup(g);
  zeroGroups(out, g, groups);
}

}  // namespace clamp_border

template <Layout L>
RGX_STAGE void bilinearBorderSpan(const Span& span, const OutputOf<L>& out) {
  if (clamp_border::missesImage(span)) return zeroGroups(out, 0, span.groups);
  const SpanSetup s = spanSetup<EdgeRule::ClampToBorder>(span);
  switch (bilinearPathOf(span, s)) {
    case BilinearPath::General: return clamp_border::generalPath<L>(span, out);
    case BilinearPath::ConstantSpan: return constantSpanPath<EdgeRule::ClampToBorder, L>(span, s, out);
    case BilinearPath::ConstantRowRightward: return constantRowPath<EdgeRule::ClampToBorder, L>(span, s, out, false);
    case BilinearPath::ConstantRowLeftward: return constantRowPath<EdgeRule::ClampToBorder, L>(span, s, out, true);
    case BilinearPath::RowRightward:
    case BilinearPath::RowLeftward: return rowPath<EdgeRule::ClampToBorder, L>(span, s, out);
    case BilinearPath::Diagonal: return clamp_border::diagonalPath<L>(span, s, out);
  }
}

}  // namespace RGX_NS::span
