// The generic span loop: one four-pixel read of the routine's own sampler and
// layout per group, at the running pixel index, stored as it comes back.
// Every span read that has no fast path is this loop; the fast paths fall
// back to it for spans they do not take.
//
// Address handling, filtering and border rules all belong to the four-pixel
// read, which loads only texels inside the image for any coordinate.
#pragma once

#include "../gather2d/read4_2d.hpp"
#include "frame.hpp"

namespace RGX_NS::span {

template <unsigned S, Layout L>
RGX_STAGE void genericSpan(const Span& span, const OutputOf<L>& out) {
  if (span.groups == 0) return;  // nothing read, not even the record
  RunningIndex index = runningIndex(span);
  for (uint64_t g = 0; g < span.groups; ++g) {
    const __m128 x = position(span.dx, index.t, span.x0), y = position(span.dy, index.t, span.y0);
    storeGroup(out, g, read4_2d<S, L>(span.image, x, y));
    nextGroup(index);
  }
}

}  // namespace RGX_NS::span
