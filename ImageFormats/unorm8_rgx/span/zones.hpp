// The walks of the bilinear span reads: how a span's groups fall into
// stretches against the image's edges, written once for both edge rules.
// Each walk finds its stretches and hands them to the path's handlers, which
// decide what a stretch gets (a constant fill or zeros, a four-pixel read,
// the row passes).
//
//  - walkRow: a span along one row whose x taps advance by a whole step:
//    the outside stretch before the near edge, at most one near edge group,
//    the inside run, at most one far edge group, the outside stretch after.
//  - diagonalRun: the inside run of a span whose taps advance by whole steps
//    on both axes; nearOutside and beforeFarOutside count the stretches
//    beside it that clamp to border fills with zeros.
//  - walkConstantRow: a span on fixed rows whose x is each pixel's own
//    position: (under clamp to border, the groups wholly beyond the edge it
//    starts from,) groups not wholly inside, the inside run, the rest
//    (under clamp to border, up to the first group wholly outside, then
//    zeros).
//
// Taps and their tests are exact 64-bit integers; the stretches are counted,
// not searched, since every test moves monotonically with the group.
#pragma once

#include "generic.hpp"
#include "setup.hpp"

namespace RGX_NS::span {

// ---------------------------------------------------------------------------
// A span along a row

// Group g's lane-0 first tap is c(g) = startTap + 4 * step * g; lane k's
// taps are c + k * step and c + k * step + spread. Rightward lane 0 holds
// the lowest tap and lane 3 the highest; leftward the other way round.
struct RowWalk {
  int64_t startTap;
  int32_t step;  // not 0
  int32_t spread;
  int64_t width;
  uint64_t groups;

  int64_t tapOf(uint64_t g) const { return startTap + 4 * int64_t{step} * static_cast<int64_t>(g); }
  int64_t lowest(uint64_t g) const { return step > 0 ? tapOf(g) : tapOf(g) + 3 * int64_t{step}; }
  int64_t highest(uint64_t g) const { return step > 0 ? tapOf(g) + 3 * int64_t{step} + spread : tapOf(g) + spread; }
};

inline RowWalk rowWalkOf(const Span& span, const SpanSetup& s) {
  return {s.x.startTap, s.x.step, s.x.spread, s.width, span.groups};
}

// outside(first, end): groups first to end - 1, wholly beyond one edge;
// edgeGroup(g): a group with taps on both sides of an edge;
// insideRun(g, tap): the run from group g, whose taps all lie in the row,
// c(g) = tap; returns how many groups it wrote (at least 1).
template <class Outside, class EdgeGroup, class InsideRun>
RGX_STAGE void walkRow(const RowWalk& w, Outside outside, EdgeGroup edgeGroup, InsideRun insideRun) {
  const uint64_t groups = w.groups;
  if (groups == 0) return;
  const bool rightward = w.step > 0;
  // Beyond the near edge: rightward every tap < 0, leftward every tap >= width.
  uint64_t g = leadingTapWithin(w.startTap, w.step, w.spread, -1, w.width, groups);
  if (g > 0) outside(0, g);
  // An image without columns (out of contract) has no edge group and no run.
  const bool columns = w.width > 0;
  if (g < groups && columns && (rightward ? w.tapOf(g) < 0 : w.highest(g) >= w.width)) edgeGroup(g++);
  // Now the group's near side lies inside: its far side decides.
  if (g < groups && (rightward ? w.highest(g) < w.width : w.lowest(g) >= 0)) {
    const uint64_t n = insideRun(g, w.tapOf(g));
    RGX_EXPECTS(n >= 1 && n <= groups - g);
    g += n;
  }
  if (g < groups && columns && (rightward ? w.tapOf(g) < w.width : w.highest(g) >= 0)) edgeGroup(g++);
  if (g < groups) outside(g, groups);
}

// Group g by the four-pixel read of sampler S at the fresh index: x = dx * t
// + o.x, and y = dy * t + o.y on a diagonal, o.y itself along a row; o is the
// origin the span samples from.
template <unsigned S, Layout L, bool AlongRow>
RGX_STAGE void edgeGroupAt(const Span& span, const SpanSetup& s, const OutputOf<L>& out, uint64_t g) {
  const __m128 t = freshIndex(span, g);
  const __m128 y = AlongRow ? s.oy : position(span.dy, t, s.oy);
  readGroupInto<S, L>(span.image, position(span.dx, t, s.ox), y, out, g);
}

// ---------------------------------------------------------------------------
// A diagonal span

// Pixel m's column tap is x.startTap + x.step * m, its row tap likewise; its
// footprint spreads by x.spread and y.spread. A group passes the near test
// when its first pixel (m = 4g) lies inside towards the edges the span moves
// away from, the far test when its last pixel (m = 4g + 3) lies inside
// towards the others. The inside run is the groups that pass both.
struct DiagonalRun {
  uint64_t first, end;  // the run is groups first to end - 1; first is also where the leading groups end
};

// Groups from the first that fail the near test on one axis (last = the
// axis' largest index).
inline uint64_t nearFailing(const Axis& a, int64_t last, uint64_t groups) {
  const int64_t perGroup = 4 * int64_t{a.step};
  return a.step >= 0 ? groupsWithin(a.startTap, perGroup, -1, groups)
                     : groupsWithin(-(a.startTap + a.spread), -perGroup, -(last + 1), groups);
}
// Groups from the first that pass the far test on one axis.
inline uint64_t farPassing(const Axis& a, int64_t last, uint64_t groups) {
  return leadingTapWithin(a.startTap, a.step, a.spread, last, 0, groups);
}

inline DiagonalRun diagonalRun(const SpanSetup& s, uint64_t groups) {
  const uint64_t nx = nearFailing(s.x, s.width - 1, groups), ny = nearFailing(s.y, s.height - 1, groups);
  const uint64_t fx = farPassing(s.x, s.width - 1, groups), fy = farPassing(s.y, s.height - 1, groups);
  const uint64_t first = nx > ny ? nx : ny;
  const uint64_t end = fx < fy ? fx : fy;
  return {first, end > first ? end : first};
}

// Groups from the first that lie wholly beyond the near edge on one axis:
// their last pixel's far-side tap (and so every tap of the group) outside.
inline uint64_t nearOutside(const Axis& a, int64_t size, uint64_t groups) {
  return leadingTapWithin(a.startTap, a.step, a.spread, -1, size, groups);
}
// Groups from the first whose first pixel does not lie wholly beyond the far
// edge on one axis; every later group's first pixel does.
inline uint64_t beforeFarOutside(const Axis& a, int64_t size, uint64_t groups) {
  const int64_t perGroup = 4 * int64_t{a.step};
  return a.step >= 0 ? groupsWithin(a.startTap, perGroup, size - 1, groups)
                     : groupsWithin(-(a.startTap + a.spread), -perGroup, 0, groups);
}

// ---------------------------------------------------------------------------
// A span on fixed rows, x from each pixel's position

// Positions dx * t + x0 at the running index, advanced after every group.
// A pixel lies wholly inside when halfTexel <= x and x - halfTexel < maxX,
// maxX the largest float not above maxIndex.x (ordered: NaN never does):
// both its x taps lie in the row, the first before the last column, so that
// its taps are one texel pair. (A pixel at x = maxIndex.x + 0.5 exactly has
// both taps on the last column: its group is an edge group, whose reads give
// the same values.) edgeGroup(g, x) writes group g at positions x,
// zeros(first, end) groups first to end - 1 in the border colour, and
// insideRun(g, index, n) the n inside groups from g, whose running index is
// `index`, advancing the index past them.
//
// The groups not wholly inside go to edgeGroup; then the inside groups,
// while every pixel passes the test towards the edge the span moves to; the
// rest go to edgeGroup again. Clamp to border first writes zeros while
// every pixel lies wholly beyond the edge the span starts from (x <=
// -halfTexel rightward, sizeF.x <= x - halfTexel leftward), and after the
// inside groups sends groups to edgeGroup only until every pixel lies
// wholly beyond either edge: the rest are zeros, untested.
// How many groups from the one at the running index `index` (which passes)
// pass stays(x), at most limit; the test moves monotonically with the group,
// so the passing groups come first, and the count is bisected. The indices
// are exact (the constant row needs its y axis qualified, which asks it):
// group j's running index is t + 4j, formed in one step.
template <class Stays>
inline uint64_t insideStretch(const Span& span, RunningIndex index, __m128 x0, uint64_t limit, Stays stays) {
  RGX_EXPECTS(indicesExact(span));
  const auto passes = [&](uint64_t j) {
    return stays(position(span.dx, _mm_add_ps(index.t, splat(static_cast<float>(4 * j))), x0));
  };
  uint64_t lo = 1, hi = limit;  // group lo - 1 passes; the first that fails lies in [lo, hi], hi meaning none
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (passes(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

template <EdgeRule Rule, class Zeros, class EdgeGroup, class InsideRun>
RGX_STAGE void walkConstantRow(const Span& span, __m128 x0, bool leftward, Zeros zeros, EdgeGroup edgeGroup,
                               InsideRun insideRun) {
  const uint64_t groups = span.groups;
  if (groups == 0) return;
  const ImageDescriptor* image = span.image;
  const __m128 half = poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_halfTexel);
  const __m128 maxX = splat(largestFloatAtMost(image->maxIndex[0]));
  RunningIndex index = runningIndex(span);
  __m128 x = position(span.dx, index.t, x0);
  uint64_t g = 0;
  const auto advance = [&] {
    ++g;
    nextGroup(index);
    x = position(span.dx, index.t, x0);
  };
  const auto fromLeft = [half](__m128 v) { return _mm_cmple_ps(half, v); };
  const auto toRight = [half, maxX](__m128 v) { return _mm_cmplt_ps(_mm_sub_ps(v, half), maxX); };
  // Both taps outside: x <= -halfTexel, or sizeF.x <= x - halfTexel.
  const __m128 width = broadcastLane<0>(sizeOf(image));
  const auto beyondLeft = [&] { return _mm_cmple_ps(x, _mm_xor_ps(half, splat(-0.0f))); };
  const auto beyondRight = [&] { return _mm_cmple_ps(width, _mm_sub_ps(x, half)); };

  if constexpr (Rule == EdgeRule::ClampToBorder) {
    while (g < groups && signMask(leftward ? beyondRight() : beyondLeft()) == 15) advance();
    zeros(0, g);
  }
  while (g < groups && signMask(_mm_and_ps(fromLeft(x), toRight(x))) != 15) {
    edgeGroup(g, x);
    advance();
  }
  if (g < groups) {
    const uint64_t n =
        leftward ? insideStretch(span, index, x0, groups - g, [fromLeft](__m128 v) { return signMask(fromLeft(v)) == 15; })
                 : insideStretch(span, index, x0, groups - g, [toRight](__m128 v) { return signMask(toRight(v)) == 15; });
    insideRun(g, index, n);
    g += n;
    x = position(span.dx, index.t, x0);
  }
  if constexpr (Rule == EdgeRule::ClampToBorder) {
    while (g < groups && signMask(_mm_or_ps(beyondLeft(), beyondRight())) != 15) {
      edgeGroup(g, x);
      advance();
    }
    zeros(g, groups);
  } else {
    while (g < groups) {
      edgeGroup(g, x);
      advance();
    }
  }
}

}  // namespace RGX_NS::span
