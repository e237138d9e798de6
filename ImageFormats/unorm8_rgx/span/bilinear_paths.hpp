// The paths of the bilinear span reads that both edge rules share, each one
// template over the rule (clamp to edge, clamp to border); what the rules
// change in them is said where it is chosen.
#pragma once

#include "generic.hpp"
#include "row_kinds.hpp"
#include "texel_pairs.hpp"
#include "zones.hpp"

namespace RGX_NS::span {

// ---------------------------------------------------------------------------
// Constant row: y qualified with step 0 and its rows inside, x from each
// pixel's own position. The values are the general path's.

// A group not wholly inside the row, at (x, o.y): the four-pixel read under
// clamp to edge; under clamp to border the general path's masked blend,
// which gives the four-pixel read's values but NaN, not zeros, for an
// infinite x.
template <EdgeRule Rule, Layout L>
RGX_STAGE void constantRowEdgeGroup(const ImageDescriptor* image, __m128 x, __m128 oy, const OutputOf<L>& out,
                                    uint64_t g) {
  if constexpr (Rule == EdgeRule::ClampToEdge) {
    readGroupInto<kBilinearEdgeSampler, L>(image, x, oy, out, g);
  } else {
    storeGroup(out, g, read4LinearGather<AddressMode::Clamp, L>(image, x, oy));
  }
}

// The n inside groups of a constant row from g, texel pairs from the rows.
// A group's texels are loaded before the last group's are blended. The
// outputs and the rows are copied in, so that the loop keeps them in
// registers (the stores could otherwise alias them).
template <Layout L, bool TwoRows>
RGX_STAGE void constantRowRun(const Span& span, __m128 x0, const PairRows& rowsIn, const OutputOf<L>& outIn, uint64_t g,
                              RunningIndex& indexInOut, uint64_t n) {
  RGX_EXPECTS(n >= 1);
  const OutputOf<L> out = outIn;
  const PairRows rows = rowsIn;
  RunningIndex index = indexInOut;
  const __m128 dx = span.dx;
  const uint64_t end = g + n;
  ConstantRowTexels texels = constantRowTexels<TwoRows>(position(dx, index.t, x0), rows);
  for (;;) {
    nextGroup(index);
    const bool more = g + 1 < end;
    const ConstantRowTexels next = more ? constantRowTexels<TwoRows>(position(dx, index.t, x0), rows) : texels;
    storeGroup(out, g, constantRowValues<TwoRows>(texels, rows));
    if (!more) break;
    texels = next;
    ++g;
  }
  indexInOut = index;
}

// The groups wholly inside as texel pairs from the origin's one or two rows
// (the choice made once), the others by the edge-group read; clamp to
// border also writes zeros for the groups wholly outside. A row of one
// texel has no pairs: its groups all take the edge-group read, which gives
// an inside group's values too.
template <EdgeRule Rule, Layout L>
RGX_STAGE void constantRowPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out, bool leftward) {
  const ImageDescriptor* image = span.image;
  const auto zeros = [&](uint64_t first, uint64_t end) {
    if constexpr (Rule == EdgeRule::ClampToBorder) zeroGroups(out, first, end);
  };
  const auto edgeGroup = [&](uint64_t g, __m128 x) { constantRowEdgeGroup<Rule, L>(image, x, s.oy, out, g); };
  if (image->maxIndex[0] < 1) {
    const auto throughEdgeGroups = [&](uint64_t g, RunningIndex& index, uint64_t n) {
      for (const uint64_t end = g + n; g < end; ++g, nextGroup(index)) edgeGroup(g, position(span.dx, index.t, s.ox));
    };
    return walkConstantRow<Rule>(span, s.ox, leftward, zeros, edgeGroup, throughEdgeGroups);
  }
  const auto pitch = static_cast<int64_t>(image->rowPitch);
  const uint8_t* first = texelsOf(image) + s.y.tap * pitch;
  const bool twoRows = s.y.spread != 0;  // else no second row is addressed: it may not exist
  const PairRows rows{first, twoRows ? first + pitch : first, planeWeights(s.wy), pairDecodeOf<L>(image)};
  const auto walk = [&](auto twoRows) __attribute__((always_inline)) {
    walkConstantRow<Rule>(span, s.ox, leftward, zeros, edgeGroup,
                          [&](uint64_t g, RunningIndex& index, uint64_t n) __attribute__((always_inline)) {
                            constantRowRun<L, decltype(twoRows)::value>(span, s.ox, rows, out, g, index, n);
                          });
  };
  if (twoRows) return walk(std::true_type{});
  walk(std::false_type{});
}

// ---------------------------------------------------------------------------
// Constant span: both axes qualified, step (0, 0). The single-pixel read of
// the rule at the origin the span samples from (taken also for count 0),
// copied to every entry.

template <EdgeRule Rule>
inline constexpr AddressMode kModeOf = Rule == EdgeRule::ClampToEdge ? AddressMode::ClampEdge : AddressMode::Clamp;

template <EdgeRule Rule, Layout L>
RGX_STAGE void constantSpanPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  fillGroups(out, 0, span.groups, readSinglePixel<kModeOf<Rule>>(span.image, s.origin));
}

// ---------------------------------------------------------------------------
// Row: both axes qualified, y step 0. The stretches beyond the row's ends,
// the edge groups by the four-pixel read at (x, o.y), the inside run row by
// row with the loop kinds.

// The rows a row run reads and how its pass writes:
//  - clamp to edge: the origin's rows bounded to the image, one row when the
//    first row tap lies above it (row 0), at or below its last row, or when
//    the taps coincide, else both, blended by wy; always stored;
//  - clamp to border: both rows inside (or the one row), stored; or one of
//    them outside, whose border colour the inside row is blended with (the
//    row above the image, j0 = -1: FromBorder on row 0; the row below it,
//    j1 = height: ToBorder on the last row). The whole-span-outside test
//    leaves no other case; a run with no row inside, out of contract, is
//    zeros (no pass).
enum class RunPass : uint8_t { Store, FromBorder, ToBorder, None };
struct RunRows {
  int64_t loaded;  // the row the pass reads (the first when it reads two)
  bool two;
  RunPass pass;
};
template <EdgeRule Rule>
inline RunRows runRowsOf(const Axis& y, int64_t lastRow) {
  if constexpr (Rule == EdgeRule::ClampToEdge) {
    if (y.tap < 0) return {0, false, RunPass::Store};
    if (y.tap >= lastRow) return {lastRow, false, RunPass::Store};
    return {y.tap, y.spread != 0, RunPass::Store};
  } else {
    const int64_t first = y.tap, second = y.tap + y.spread;
    const bool firstInside = first >= 0 && first <= lastRow, secondInside = second >= 0 && second <= lastRow;
    if (firstInside && secondInside) return {first, y.spread != 0, RunPass::Store};
    if (firstInside) return {first, false, RunPass::ToBorder};
    if (secondInside) return {second, false, RunPass::FromBorder};
    return {0, false, RunPass::None};
  }
}

// The groups beyond the row's ends: under clamp to edge one constant each
// stretch, the single-pixel read at its first group's first pixel, (dx *
// float(firstIndex + 4g) + o.x, o.y) with lanes 2 and 3 of o; under clamp to
// border zeros.
template <EdgeRule Rule, Layout L>
RGX_STAGE void beyondRowEnds(const Span& span, const SpanSetup& s, const OutputOf<L>& out, uint64_t first,
                             uint64_t end) {
  if constexpr (Rule == EdgeRule::ClampToEdge) {
    const __m128 x = position(span.dx, freshIndex(span, first), s.ox);
    fillGroups(out, first, end, readSinglePixel<AddressMode::ClampEdge>(span.image, _mm_move_ss(s.origin, x)));
  } else {
    zeroGroups(out, first, end);
  }
}

// The run's extent is its last pass's: the transposed sliding window's one
// group more when its pass reads an inside row, the groups inside only when
// the only pass blends towards the row below (the group more is then the
// far edge group, read by the four-pixel read).
template <EdgeRule Rule, Layout L>
RGX_STAGE void rowPath(const Span& span, const SpanSetup& s, const OutputOf<L>& out) {
  const ImageDescriptor* image = span.image;
  const RunRows rows = runRowsOf<Rule>(s.y, s.height - 1);
  const auto beyond = [&](uint64_t first, uint64_t end) { beyondRowEnds<Rule, L>(span, s, out, first, end); };
  const auto edgeGroup = [&](uint64_t g) { edgeGroupAt<kSamplerOf<Rule>, L, true>(span, s, out, g); };
  const auto insideRun = [&](uint64_t g, int64_t tap) {
    const RunStart run = runStartOf(span, s, tap, g);
    if (rows.pass == RunPass::None) {
      const uint64_t n = insideGroups(run);
      zeroGroups(out, g, g + n);
      return n;
    }
    const auto pitch = static_cast<int64_t>(image->rowPitch);
    const uint8_t* first = texelsOf(image) + rows.loaded * pitch + 2 * tap;
    uint64_t n = 0;
    const auto passes = [&](const auto& kind) __attribute__((always_inline)) {
      if constexpr (Rule == EdgeRule::ClampToBorder) {
        if (rows.pass == RunPass::FromBorder) {
          n = runGroups(kind, run);
          return rowPasses<RowWrite::FromBorder>(kind, first, false, 0, run, n, out, s.wy);
        }
        if (rows.pass == RunPass::ToBorder) {
          n = insideGroups(run);
          return rowPasses<RowWrite::ToBorder>(kind, first, false, 0, run, n, out, s.wy);
        }
      }
      n = runGroups(kind, run);
      rowPasses<RowWrite::Store>(kind, first, rows.two, pitch, run, n, out, s.wy);
    };
    withRunKind<L, Rule>(run, rowDecodeOf<L>(image, s.wx), passes);
    return n;
  };
  walkRow(rowWalkOf(span, s), beyond, edgeGroup, insideRun);
}

}  // namespace RGX_NS::span
