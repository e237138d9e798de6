// The nearest clamp-to-border span read (s = 1, 9).
//
// A span along one row with an x step of exactly 1.0 (the unit-step test) is
// walked from left to right: zeros left of the image, the left edge group
// through the four-pixel read, the groups wholly inside the row from one
// 8-byte load each (the row run), the right edge group through the
// four-pixel read, zeros after it; a row outside the image is all zeros.
// The test also asks that every pixel's float position lie on its exact
// position's texel, so the run reads the pixels' own texels and every entry
// is the generic loop's. Every other span takes the generic loop, whose
// four-pixel read is this sampler's own arithmetic.
//
// Two walks of a row inside: the transposed unnormalized member counts its
// run in advance from the least position of its first group and moves the
// positions by adding 4.0; every other member forms positions from the
// running index, and its run ends at the first group with a lane at or right
// of the right edge (the tested run). A run's columns follow its load
// address, not the positions. The normalized members never run: four
// positions one image width apart never all lie inside.
//
// Safety: a run loads columns col0 + 4j to col0 + 4j + 3 only while the last
// is at most maxIndex.x (exact 64-bit), whatever the positions say. Spans
// with a pixel index beyond -2^24..2^24 take the generic loop: there the
// running index rounds or stalls, so positions and run columns part ways.
#pragma once

#include "generic.hpp"

namespace RGX_NS::span {

// The pieces of the walk.
namespace nearest {

// dy = 0, dx = 1.0 and frac(x0) < 1.0 - |float(q)| * 2^-23, q the low 32 bits
// of count less 1 as a signed integer; and every pixel's float position on
// the texel of its exact one (positionsKeepTheirTexel), so that the run's
// texels are the pixels' own and every entry is the generic loop's. Ordered
// comparisons: a NaN step or frac (x0 infinite or NaN) fails. frac rounds
// to 1.0 for x0 just below 0 and then fails even for count 1.
inline bool unitStep(const Span& span) {
  const __m128 one = poolFloat(span.image->readPool, unorm8_rgx::ReadConstantPool_one);
  const __m128 absMask = poolFloat(span.image->writePool, unorm8_rgx::WriteConstantPool_absMask);
  const int32_t q = static_cast<int32_t>(static_cast<uint32_t>(span.count) - 1u);
  const __m128 bound = _mm_add_ps(_mm_mul_ps(_mm_and_ps(toFloat(splat(q)), absMask), splat(-0x1p-23f)), one);
  const __m128 frac = _mm_sub_ps(span.x0, floorExact(span.x0));
  const __m128 pass = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(span.dy, zeroF()), _mm_cmpeq_ps(span.dx, one)),
                                 _mm_cmplt_ps(frac, bound));
  return (signMask(pass) & 1) != 0 && positionsKeepTheirTexel(laneFloat<0>(span.x0), laneFloat<0>(frac), 1, span);
}

// 0 <= y0 < height on y0 as passed (NaN is outside, -0.0 is row 0).
inline bool rowInside(const Span& span) {
  const __m128 height = broadcastLane<1>(sizeOf(span.image));
  return (signMask(_mm_and_ps(_mm_cmple_ps(zeroF(), span.y0), _mm_cmplt_ps(span.y0, height))) & 1) != 0;
}

// Lanes at or right of the left edge, 0 <= x (never a NaN lane).
inline int fromLeftEdge(__m128 x) { return signMask(_mm_cmple_ps(zeroF(), x)); }

// A row run from the group whose lane 0 is at x: the offset of texel
// (trunc(x lane 0), trunc(y0)), and how many whole groups of four texels the
// row holds from there (none when that column lies outside the row).
struct NearestRowRun {
  int64_t offset;
  uint64_t groups;
};
inline NearestRowRun rowRunFrom(const ImageDescriptor* image, __m128 x, __m128 y0) {
  const int32_t col0 = lane32<0>(truncToInt(x));
  const int64_t texelsToEnd = int64_t{image->maxIndex[0]} - col0 + 1;
  if (col0 < 0 || texelsToEnd <= 0) return {0, 0};
  return {texelOffset(col0, lane32<0>(truncToInt(y0)), image->rowPitch), static_cast<uint64_t>(texelsToEnd) / 4};
}

// What a run group needs besides its texels, fetched once.
struct NearestRunDecode {
  __m128 scale;
  __m128i byteMask;
  __m128 alpha;
};
template <Layout L>
RGX_STAGE NearestRunDecode nearestRunDecodeOf(const ImageDescriptor* image) {
  return {decodeScale(image), byteMaskOf<L>(image), runAlphaOf<L>(image)};
}
template <Layout L>
RGX_STAGE Read4Result runGroup(const uint8_t* texels, const NearestRunDecode& d) {
  return fourTexelRun<L>(texels, d.scale, d.byteMask, d.alpha);
}

// How many groups from the one at pixel index t the tested run reads, at
// most limit: it ends at the first group with a lane at or right of the
// right edge. Positions only rise with the index (exact within +-2^24), so
// lane 3 decides and the first such group is found from an estimate, settled
// by the test itself; running t on by 4j gives that group's index exactly.
inline uint64_t testedRunLength(__m128 t, __m128 dx, __m128 x0, __m128 width, uint64_t limit) {
  const auto inside = [&](uint64_t j) {
    const __m128 tj = _mm_add_ps(t, splat(static_cast<float>(4 * j)));
    return signMask(_mm_cmplt_ps(position(dx, tj, x0), width)) == 15;
  };
  const double room = (static_cast<double>(_mm_cvtss_f32(width)) - static_cast<double>(_mm_cvtss_f32(x0)) -
                       static_cast<double>(_mm_cvtss_f32(broadcastLane<3>(t)))) / 4.0;
  uint64_t j = room <= 0.0 ? 0 : room >= static_cast<double>(limit) ? limit : static_cast<uint64_t>(room);
  while (j > 0 && !inside(j - 1)) --j;
  while (j < limit && inside(j)) ++j;
  return j;
}

// The walk with the tested run: positions dx * t + x0 from the running index;
// a run group is read while all four lanes lie left of the right edge. The
// run's groups carry no test of their own: its length is found first.
template <unsigned S, Layout L>
RGX_STAGE void testedWalk(const Span& span, const OutputOf<L>& out) {
  constexpr bool normalized = samplerFromIndex(S).normalized;
  const ImageDescriptor* image = span.image;
  const uint64_t groups = span.groups;
  const __m128 width = broadcastLane<0>(sizeOf(image));
  RunningIndex index = runningIndex(span);
  __m128 x = position(span.dx, index.t, span.x0);
  uint64_t g = 0;
  const auto advance = [&] {
    ++g;
    nextGroup(index);
    x = position(span.dx, index.t, span.x0);
  };
  // Lanes inside the row's columns: 0 <= x and cx < width, cx in texels.
  const auto insideLanes = [&] {
    const __m128 cx = normalized ? _mm_mul_ps(x, width) : x;
    return signMask(_mm_and_ps(_mm_cmple_ps(zeroF(), x), _mm_cmplt_ps(cx, width)));
  };

  while (g < groups && fromLeftEdge(x) == 0) advance();
  zeroGroups(out, 0, g);
  if (g < groups && fromLeftEdge(x) != 15) {
    storeGroup(out, g, read4_2d<S, L>(image, x, span.y0));
    advance();
  }
  if constexpr (!normalized) {
    if (g < groups && insideLanes() == 15) {
      const NearestRowRun run = rowRunFrom(image, x, span.y0);
      const NearestRunDecode decode = nearestRunDecodeOf<L>(image);
      const uint8_t* texels = texelsOf(image) + run.offset;
      const uint64_t limit = run.groups < groups - g ? run.groups : groups - g;
      const uint64_t length = testedRunLength(index.t, span.dx, span.x0, width, limit);
      for (uint64_t j = 0; j < length; ++j) storeGroup(out, g + j, runGroup<L>(texels + 8 * j, decode));
      g += length;
      index.t = _mm_add_ps(index.t, splat(static_cast<float>(4 * length)));
      x = position(span.dx, index.t, span.x0);
    }
  }
  if (g < groups && insideLanes() != 0) {
    storeGroup(out, g, read4_2d<S, L>(image, x, span.y0));
    ++g;
  }
  zeroGroups(out, g, groups);
}

// The walk with the counted run (transposed unnormalized): positions x0 + t,
// then plus 4.0 per group; the run's length is counted once from the least
// position of its first group.
template <unsigned S>
RGX_STAGE void countedWalk(const Span& span, const PlanarOutput& out) {
  constexpr Layout L = Layout::Transposed;
  const ImageDescriptor* image = span.image;
  const uint64_t groups = span.groups;
  const __m128 width = broadcastLane<0>(sizeOf(image));
  const __m128 four = splat(4.0f);
  __m128 x = _mm_add_ps(span.x0, runningIndex(span).t);  // dx is 1.0
  uint64_t g = 0;

  while (g < groups && fromLeftEdge(x) == 0) {
    ++g;
    x = _mm_add_ps(x, four);
  }
  zeroGroups(out, 0, g);
  if (g < groups && fromLeftEdge(x) != 15) {
    storeGroup(out, g, read4_2d<S, L>(image, x, span.y0));
    ++g;
    x = _mm_add_ps(x, four);
  }

  // n = trunc(((width + 0.5) - xmin) * 0.25), 0 when not above 0 (NaN and
  // beyond int32 too), at most the groups the row holds from lane 0's column.
  const __m128 pairMin = _mm_min_ps(x, _mm_movehl_ps(x, x));
  const __m128 xmin = _mm_min_ps(pairMin, broadcastLane<1>(pairMin));
  const __m128 v = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(width, splat(0.5f)), xmin), splat(0.25f));
  const int32_t counted = lane32<0>(truncToInt(v));
  const NearestRowRun run = rowRunFrom(image, x, span.y0);
  const uint64_t fits = counted > 0 ? static_cast<uint64_t>(counted) : 0;
  const uint64_t n = fits < run.groups ? fits : run.groups;

  // The run covers the remaining groups when it can; otherwise n groups, and
  // the group after it is at x + float(n) * 4.0.
  const uint64_t remaining = groups - g;
  uint64_t covered = remaining;
  int beforeRightEdge = 0;
  if (remaining > n) {
    covered = n;
    x = _mm_add_ps(x, splat(static_cast<float>(static_cast<int32_t>(n)) * 4.0f));
    beforeRightEdge = signMask(_mm_cmplt_ps(x, width));
  }
  const NearestRunDecode decode = nearestRunDecodeOf<L>(image);
  const uint8_t* texels = texelsOf(image) + run.offset;
  for (const uint64_t end = g + covered; g < end; ++g, texels += 8) storeGroup(out, g, runGroup<L>(texels, decode));

  if (beforeRightEdge != 0 && g < groups) {
    storeGroup(out, g, read4_2d<S, L>(image, x, span.y0));
    ++g;
  }
  zeroGroups(out, g, groups);
}

}  // namespace nearest

template <unsigned S, Layout L>
RGX_STAGE void nearestBorderSpan(const Span& span, const OutputOf<L>& out) {
  if (!nearest::unitStep(span) || !indicesExact(span)) return genericSpan<S, L>(span, out);  // the per-group path
  if (!nearest::rowInside(span)) return zeroGroups(out, 0, span.groups);
  if constexpr (L == Layout::Transposed && !samplerFromIndex(S).normalized) {
    nearest::countedWalk<S>(span, out);
  } else {
    nearest::testedWalk<S, L>(span, out);
  }
}

}  // namespace RGX_NS::span
