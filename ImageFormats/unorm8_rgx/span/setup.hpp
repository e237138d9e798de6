// What the bilinear span reads (clamp to edge, clamp to border) form once on
// entry and hand to the path they choose: the origin they sample from, per
// axis whether the step is a whole number of texels that lets every pixel
// take the origin's weight (the qualified axis), the origin's taps, weight and
// tap spread, and the start taps of the span's first pixel, all taps exact in
// 64-bit arithmetic.
//
// An axis qualifies when its step is integral, the fraction of o - 0.5 lies
// below 1 - |float(last index) * 2^-23| (strict, ordered), and, so that its
// whole-texel taps are the pixels' own and no walk over them can wrap:
//  - |o| < 2^23 (then floor(o - 0.5) is an exact int32 and o - 0.5 exact);
//  - every pixel index firstIndex + m, m < 4G, lies within -2^24..2^24;
//  - the taps of all 4G pixels, second taps included, fit in int32;
//  - with a step other than 0, every pixel's float position lies on the
//    texels of its exact one (positionsKeepTheirTexel): the fraction also
//    lies below 1 - Pm * 2^-23, Pm bounding the positions. Then a run's
//    weight, the origin's, lies within Pm * 2^-24 of the pixel's own.
// Spans that fail take the paths that work from each pixel's own position.
#pragma once

#include "../codec/coords.hpp"
#include "frame.hpp"

namespace RGX_NS::span {

// Clamp to edge limits the origin to at most 2^30 (NaN to 2^30) and samples
// from the limited origin; clamp to border samples from the origin as passed
// (and tests first whether the span misses the image, bilinear_border.hpp).
enum class EdgeRule : uint8_t { ClampToEdge, ClampToBorder };

// The samplers of the two bilinear span reads (unnormalized coordinates).
inline constexpr unsigned kBilinearEdgeSampler = 18;
inline constexpr unsigned kBilinearBorderSampler = 17;
template <EdgeRule Rule>
inline constexpr unsigned kSamplerOf = Rule == EdgeRule::ClampToEdge ? kBilinearEdgeSampler : kBilinearBorderSampler;

inline constexpr float kOriginLimit = 0x1p30f;

struct Axis {
  bool qualified;
  bool zeroStep;     // the float step equals 0.0 (-0.0 too)
  int32_t step;      // the step rounded to an integer
  int64_t tap;       // floor(o - 0.5), exact when qualified
  int32_t spread;    // 1 when o - 0.5 is not integral (two taps), else 0
  int64_t startTap;  // tap + step * firstIndex, the first tap of pixel 0 (qualified axes)
};

struct SpanSetup {
  __m128 origin;  // the origin the paths sample from, four lanes
  __m128 ox, oy;  // its x and y, broadcast
  Axis x, y;
  __m128 wx, wy;  // the origin's weights, broadcast
  int64_t width, height;
};

inline bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The taps tap + step * m (+ spread) of pixels m = 0 and 4G - 1 (indices
// firstIndex + m) within int32; taps move monotonically, so then all do.
// Formed only for spans whose indices are exact, where the products stay
// below 2^56.
inline bool tapsFitInt32(const Span& span, int64_t tap, int32_t step, int32_t spread) {
  if (span.groups == 0) return true;
  const int64_t first = tap + int64_t{step} * span.firstIndex;
  const int64_t last = tap + int64_t{step} * (span.firstIndex + 4 * static_cast<int64_t>(span.groups) - 1);
  return fitsInt32(first) && fitsInt32(last) && fitsInt32(first + spread) && fitsInt32(last + spread);
}

template <EdgeRule Rule>
RGX_STAGE SpanSetup spanSetup(const Span& span) {
  const ImageDescriptor* image = span.image;
  const __m128 o = Rule == EdgeRule::ClampToEdge ? vmin(span.origin, splat(kOriginLimit)) : span.origin;
  const __m128 step = _mm_unpacklo_ps(span.dx, span.dy);  // lanes 0 and 1 are x and y

  // Integral steps: rounded to int32 and back unchanged (NaN, infinities and
  // 2^31 or more are not).
  const __m128i steps = roundToInt(step);
  const __m128 integral = _mm_cmpeq_ps(toFloat(steps), step);

  // The bound, from the last pixel index formed from the low 32 bits of count.
  const int32_t last = static_cast<int32_t>(static_cast<uint32_t>(span.firstIndex) +
                                            static_cast<uint32_t>(span.count) - 1u);
  const __m128 one = poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_one);
  const __m128 absMask = poolFloat(image->writePool, unorm8_rgx::WriteConstantPool_absMask);
  const __m128 bound = _mm_sub_ps(one, _mm_and_ps(_mm_mul_ps(toFloat(splat(last)), splat(0x1p-23f)), absMask));
  const __m128 v = _mm_sub_ps(o, poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_halfTexel));
  const __m128 fraction = _mm_sub_ps(v, floorExact(v));
  const __m128 nearOrigin = _mm_cmplt_ps(absValue(o), splat(0x1p23f));
  const int passes = signMask(_mm_and_ps(_mm_and_ps(integral, _mm_cmplt_ps(fraction, bound)), nearOrigin));

  // The origin's taps and weights (the literal -0.5, the same value as o - 0.5).
  const LinearTaps origin = tapsOf(o);
  const __m128i taps = origin.i0;
  const __m128 w = origin.w;
  const int spreads = ~signMask(_mm_cmpeq_epi32(origin.i1, origin.i0)) & 15;
  const int zeros = signMask(_mm_cmpeq_ps(step, zeroF()));

  const bool exactIndices = indicesExact(span);
  const auto axis = [&](int lane, int32_t s, int32_t tap, float origin, float originFraction) {
    Axis a{};
    a.zeroStep = (zeros >> lane) & 1;
    a.step = s;
    a.tap = tap;
    a.spread = (spreads >> lane) & 1;
    a.qualified = ((passes >> lane) & 1) && exactIndices && tapsFitInt32(span, a.tap, s, a.spread) &&
                  (s == 0 || positionsKeepTheirTexel(origin, originFraction, s, span));
    a.startTap = a.tap + int64_t{s} * span.firstIndex;
    return a;
  };
  const __m128i maxIndex = maxIndexOf(image);
  return {o,
          broadcastLane<0>(o),
          broadcastLane<1>(o),
          axis(0, lane32<0>(steps), lane32<0>(taps), laneFloat<0>(o), laneFloat<0>(fraction)),
          axis(1, lane32<1>(steps), lane32<1>(taps), laneFloat<1>(o), laneFloat<1>(fraction)),
          broadcastLane<0>(w),
          broadcastLane<1>(w),
          int64_t{lane32<0>(maxIndex)} + 1,
          int64_t{lane32<1>(maxIndex)} + 1};
}

// The paths of the bilinear span reads, chosen once per span, first match:
// y not qualified; x not qualified (the constant row when dy is 0 and the
// origin's rows lie inside, leftward for dx < 0 or NaN, else the general
// path); dy not 0 (a diagonal); then by the sign of sx (a row run either
// way, or the constant span at sx = 0).
enum class BilinearPath : uint8_t {
  General,
  ConstantSpan,
  ConstantRowRightward,
  ConstantRowLeftward,
  RowRightward,
  RowLeftward,
  Diagonal,
};

inline BilinearPath bilinearPathOf(const Span& span, const SpanSetup& s) {
  if (!s.y.qualified) return BilinearPath::General;
  if (!s.x.qualified) {
    const bool rowsInside = s.y.tap >= 0 && s.y.tap + s.y.spread <= s.height - 1;
    if (!s.y.zeroStep || !rowsInside) return BilinearPath::General;
    const bool rightward = (signMask(_mm_cmpge_ps(span.dx, zeroF())) & 1) != 0;
    return rightward ? BilinearPath::ConstantRowRightward : BilinearPath::ConstantRowLeftward;
  }
  if (!s.y.zeroStep) return BilinearPath::Diagonal;
  if (s.x.step > 0) return BilinearPath::RowRightward;
  if (s.x.step < 0) return BilinearPath::RowLeftward;
  return BilinearPath::ConstantSpan;
}

// How many of the groups j = 0, 1, ... (at most `groups`) have
// v0 + perGroup * j <= limit, for perGroup >= 0: the test holds for a first
// stretch of groups and for none after it. Every walk of the bilinear span
// reads counts its stretches with it, on exact taps.
inline uint64_t groupsWithin(int64_t v0, int64_t perGroup, int64_t limit, uint64_t groups) {
  RGX_EXPECTS(perGroup >= 0);
  if (v0 > limit) return 0;
  if (perGroup == 0) return groups;
  const uint64_t n = static_cast<uint64_t>((limit - v0) / perGroup) + 1;
  return n < groups ? n : groups;
}

// Groups j = 0, 1, ... whose lane-0 first tap is c = tap + 4 * step * j,
// lane k's taps c + k * step and c + k * step + spread: how many from the
// first have their leading tap (lane 3's outer one) at most rightLimit when
// step >= 0, at least leftLimit when step < 0.
inline uint64_t leadingTapWithin(int64_t tap, int32_t step, int32_t spread, int64_t rightLimit, int64_t leftLimit,
                                 uint64_t groups) {
  const int64_t perGroup = 4 * int64_t{step}, lane3 = tap + 3 * int64_t{step};
  return step >= 0 ? groupsWithin(lane3 + spread, perGroup, rightLimit, groups)
                   : groupsWithin(-lane3, -perGroup, -leftLimit, groups);
}

}  // namespace RGX_NS::span
