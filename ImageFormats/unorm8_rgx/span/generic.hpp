// The generic span loop: one four-pixel read of the routine's own sampler and
// layout per group, at the running pixel index, stored as it comes back.
// Every span read that has no fast path is this loop; the fast paths fall
// back to it for spans they do not take.
//
// Address handling, filtering and border rules all belong to the four-pixel
// read, which loads only texels inside the image for any coordinate.
#pragma once

#include "../gather2d/read4_2d.hpp"
#include "../single/pixel_reads.hpp"
#include "frame.hpp"

namespace RGX_NS::span {

// What the span reads take from the four-pixel 2D read: the read itself, for
// the groups no fast path reads, and its pieces for the row runs, the
// bilinear general paths and the constant-row groups.
using gather2d::footprintsOf;
using gather2d::Footprints;
using gather2d::fourTexelRun;
using gather2d::gatherEveryCorner;
using gather2d::gatherFootprints;
using gather2d::read4_2d;
using gather2d::read4LinearGather;
using gather2d::Skips;

// Every group read by readGroup(x, y) at the running index, positions step *
// t + (x0, y0): the loop of the generic span and of the bilinear general paths.
// The outputs are copied in, so that the loop keeps them in registers (its
// stores could otherwise alias them).
template <Layout L, class ReadGroup>
RGX_STAGE void eachGroupAtRunningIndex(const Span& span, __m128 x0, __m128 y0, const OutputOf<L>& outIn,
                                       ReadGroup readGroup) {
  if (span.groups == 0) return;  // nothing read, not even the record
  const OutputOf<L> out = outIn;
  RunningIndex index = runningIndex(span);
  for (uint64_t g = 0; g < span.groups; ++g) {
    storeGroup(out, g, readGroup(position(span.dx, index.t, x0), position(span.dy, index.t, y0)));
    nextGroup(index);
  }
}

// The same loop in two stages: fetch(x, y) loads a group's texels and
// blend(texels) gives its values; the next group's texels are loaded before
// the last one's are blended, so that the loads of one group overlap the
// arithmetic of the other.
template <Layout L, class Fetch, class Blend>
RGX_STAGE void eachGroupFetchedAhead(const Span& span, __m128 x0, __m128 y0, const OutputOf<L>& outIn, Fetch fetch,
                                     Blend blend) {
  const uint64_t groups = span.groups;
  if (groups == 0) return;  // nothing read, not even the record
  const OutputOf<L> out = outIn;
  const __m128 dx = span.dx, dy = span.dy;
  RunningIndex index = runningIndex(span);
  auto texels = fetch(position(dx, index.t, x0), position(dy, index.t, y0));
  for (uint64_t g = 0;; ++g) {
    nextGroup(index);
    const bool more = g + 1 < groups;
    const auto next = more ? fetch(position(dx, index.t, x0), position(dy, index.t, y0)) : texels;
    storeGroup(out, g, blend(texels));
    if (!more) return;
    texels = next;
  }
}

// One group by the four-pixel read of sampler S: the fast paths' edge groups
// and the groups they do not read themselves. Out of line, so that each path
// that hands groups over carries one call, not a copy of the read.
template <unsigned S, Layout L>
__attribute__((noinline)) void readGroupInto(const ImageDescriptor* image, __m128 x, __m128 y, const OutputOf<L>& out,
                                             uint64_t g) {
  storeGroup(out, g, read4_2d<S, L>(image, x, y));
}

// One pixel by the single-pixel bilinear read of address mode Mode at
// unnormalized coordinates: the constant spans and the row paths' fills.
// Out of line like readGroupInto: a fill needs one sample, not a copy of
// the read in every path.
template <AddressMode Mode>
__attribute__((noinline)) __m128 readSinglePixel(const ImageDescriptor* image, __m128 coord) {
  return single::readLinear2D<Mode, false>(image, coord);
}

// The reads take a copy of the record, which the loop's stores cannot
// alias, so that its fields stay in registers (the host keeps the record
// unchanged during the call; a span without groups reads none of it).
template <unsigned S, Layout L>
RGX_STAGE void genericSpan(const Span& span, const OutputOf<L>& out) {
  if (span.groups == 0) return;
  const ImageDescriptor record = *span.image;
  eachGroupAtRunningIndex<L>(span, span.x0, span.y0, out, [&](__m128 x, __m128 y) __attribute__((always_inline)) {
    return read4_2d<S, L>(&record, x, y);
  });
}

}  // namespace RGX_NS::span
