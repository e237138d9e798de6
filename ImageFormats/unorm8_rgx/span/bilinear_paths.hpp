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
  const PairRows rows{first, first + pitch, planeWeights(s.wy), pairDecodeOf<L>(image)};
  const auto walk = [&](auto twoRows) __attribute__((always_inline)) {
    walkConstantRow<Rule>(span, s.ox, leftward, zeros, edgeGroup,
                          [&](uint64_t g, RunningIndex& index, uint64_t n) __attribute__((always_inline)) {
                            constantRowRun<L, decltype(twoRows)::value>(span, s.ox, rows, out, g, index, n);
                          });
  };
  if (s.y.spread != 0) return walk(std::true_type{});
  walk(std::false_type{});
}

}  // namespace RGX_NS::span
