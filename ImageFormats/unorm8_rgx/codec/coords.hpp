// Sampler coordinate rules: the nearest index, the linear taps and weights,
// and the array layer, one inline operation per address mode and coordinate
// kind, on four lanes at once.
//
// A single-pixel read maps its coordinate vector lane by lane (x, y, z) against
// the record's sizeF and maxIndex vectors; a four-pixel read maps one axis of
// four pixels against that axis' lane broadcast. Both get the same index for
// the same coordinate. Lanes an image lacks are computed and ignored.
//
// Every index and tap that reaches an address is bounded to [0, maxIndex]
// even for input outside the contract (negative coordinates under address
// mode none, NaN or infinities under the repeat modes, extents beyond 2^23),
// in a form that changes no in-contract result.
#pragma once

#include "primitives.hpp"
#include "sampler.hpp"

namespace RGX_NS {

// Mapped coordinate c in texel units: the normalization, the clamp of
// clamp_edge and the folds of the repeat modes (shared by nearest and linear).
template <AddressMode Mode, bool Normalized>
inline __m128 mappedCoord(__m128 s, __m128 size) {
  if constexpr (Mode == AddressMode::ClampEdge) {
    // The minimum first, coordinate first: NaN becomes the upper bound.
    if constexpr (Normalized) {
      return _mm_mul_ps(vmax(vmin(s, splat(1.0f)), zeroF()), size);
    } else {
      return vmax(vmin(s, size), zeroF());
    }
  } else if constexpr (Mode == AddressMode::Repeat) {
    static_assert(Normalized, "repeat needs normalized coordinates");
    return _mm_mul_ps(_mm_sub_ps(s, floorExact(s)), size);
  } else if constexpr (Mode == AddressMode::MirroredRepeat) {
    static_assert(Normalized, "mirrored repeat needs normalized coordinates");
    const __m128 r = rintExact(_mm_mul_ps(splat(0.5f), s));
    return _mm_mul_ps(absValue(_mm_sub_ps(s, _mm_add_ps(r, r))), size);
  } else if constexpr (Normalized) {
    return _mm_mul_ps(s, size);
  } else {
    return s;
  }
}

// ---------------------------------------------------------------------------
// Nearest index

struct NearestIndex {
  __m128i index;
  __m128 outside;  // clamp to border only: all ones where the axis is outside
};

template <AddressMode Mode, bool Normalized>
inline NearestIndex nearestIndex(__m128 s, __m128 size, __m128i maxIndex) {
  const __m128 c = mappedCoord<Mode, Normalized>(s, size);
  const __m128i t = truncToInt(c);
  if constexpr (Mode == AddressMode::None) {
    // Upper side bounded by size - 1 (NaN and +inf too). Out of contract below
    // -1, and past the end for extents whose size - 1 rounds up to size: both
    // bounded here so that no load leaves the image.
    const __m128i i = truncToInt(vmin(c, _mm_add_ps(size, splat(-1.0f))));
    return {vminI32(clearNegative(i), maxIndex), zeroF()};
  } else if constexpr (Mode == AddressMode::ClampEdge) {
    // c lies in [0, size]; only c == size needs the step back. Above 2^24
    // texels sizeF can round up past maxIndex + 1: bounded.
    return {vminI32(_mm_add_epi32(t, asInt(_mm_cmple_ps(size, c))), maxIndex), zeroF()};
  } else if constexpr (Mode == AddressMode::Clamp) {
    // trunc(c) < 0 adds exactly the NaN coordinates to the two compares.
    const __m128 outside =
        _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(c, zeroF()), _mm_cmple_ps(size, c)), asFloat(signLanes(t)));
    return {t, outside};
  } else if constexpr (Mode == AddressMode::Repeat) {
    // A fold that rounds up to the full extent wraps to texel 0; NaN (out of
    // contract) gives INT32_MIN, bounded to 0, and a sizeF rounded up past
    // maxIndex + 1 (above 2^24 texels) is bounded above.
    return {vminI32(clearNegative(_mm_andnot_si128(asInt(_mm_cmpeq_ps(c, size)), t)), maxIndex), zeroF()};
  } else {
    static_assert(Mode == AddressMode::MirroredRepeat);
    return {vminI32(clearNegative(_mm_add_epi32(t, asInt(_mm_cmpeq_ps(c, size)))), maxIndex), zeroF()};
  }
}

// ---------------------------------------------------------------------------
// Linear taps

struct LinearTaps {
  __m128i i0, i1;  // first and second tap (i1 == i0 when the taps coincide)
  __m128 w;        // weight of the second tap
};

// The tap rule on a coordinate c in texel units: u = c - 0.5, f = floor(u),
// w = u - f, i0 = f, i1 = i0 + 1 unless u is integral (a NaN u counts as not
// integral); the taps neither bounded nor marked.
inline LinearTaps tapsOf(__m128 c) {
  const __m128 u = _mm_add_ps(c, splat(-0.5f));
  const __m128 f = floorExact(u);
  const __m128i first = roundToInt(f);
  return {first, _mm_sub_epi32(first, asInt(_mm_cmpneq_ps(f, u))), _mm_sub_ps(u, f)};
}

// The taps of a coordinate: its mapping, the tap rule, then each mode
// bounds, wraps or leaves the taps; clamp to border leaves them for
// markOutside.
template <AddressMode Mode, bool Normalized>
inline LinearTaps linearTaps(__m128 s, __m128 size, __m128i maxIndex) {
  const LinearTaps raw = tapsOf(mappedCoord<Mode, Normalized>(s, size));
  const __m128i first = raw.i0, second = raw.i1;
  const __m128 w = raw.w;
  if constexpr (Mode == AddressMode::Clamp) {
    return raw;
  } else if constexpr (Mode == AddressMode::Repeat) {
    // Wrap by the width W = max + 1, each test on the value before wrapping.
    const __m128i width = _mm_add_epi32(maxIndex, splat(1));
    const __m128i i0 = _mm_add_epi32(first, _mm_and_si128(signLanes(first), width));
    const __m128i i1 = _mm_sub_epi32(_mm_add_epi32(second, _mm_and_si128(signLanes(second), width)),
                                     _mm_and_si128(_mm_cmpgt_epi32(second, maxIndex), width));
    // Finite coordinates wrap inside already; NaN and huge extents are bounded.
    return {vminI32(clearNegative(i0), maxIndex), vminI32(clearNegative(i1), maxIndex), w};
  } else {
    // clamp_edge and mirrored repeat bound i0 below and i1 above; address mode
    // none keeps its taps inside for in-contract input. The other two bounds
    // only act outside the contract or beyond 2^23 texels.
    return {vminI32(clearNegative(first), maxIndex), vminI32(clearNegative(second), maxIndex), w};
  }
}

// A clamp-to-border tap with its sign bit set when it lies outside the image:
// (tap > max ? all ones : 0) | tap.
inline __m128i markOutside(__m128i tap, __m128i maxIndex) {
  return _mm_or_si128(_mm_cmpgt_epi32(tap, maxIndex), tap);
}

// ---------------------------------------------------------------------------
// Array layer

// rint(s) in every build. The SSE3 build has no rounding instruction: it
// rounds through an integer conversion below the pool's roundingThreshold
// (2^23) and keeps zeros, larger magnitudes, infinities and NaN unchanged.
inline __m128 roundLayerCoord(__m128 s, const void* readPool) {
#if defined(RGX_BUILD_SSE3)
  const __m128 threshold = poolFloat(readPool, unorm8_rgx::ReadConstantPool_roundingThreshold);
  const __m128 convert = _mm_and_ps(_mm_cmpneq_ps(s, zeroF()), _mm_cmplt_ps(absValue(s), threshold));
  const __m128 rounded = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvtps_epi32(s)), signBits(s));
  return select(convert, rounded, s);
#else
  (void)readPool;
  return rintExact(s);
#endif
}

// layer = clamp(rint(s), 0, layers - 1); NaN and +inf give the last layer.
// Never normalized, wrapped or filtered. Above 2^24 layers the float count
// can round up, and layers - 1.0 with it, past the last layer (to 2^31 near
// the int32 limit, which converts to INT32_MIN): the index is bounded by
// lastLayer (maxIndex), unsigned, so that INT32_MIN gives the last layer too.
inline __m128i layerIndex(__m128 s, __m128 layerCount, __m128i lastLayer, const void* readPool) {
  const __m128 r = roundLayerCoord(s, readPool);
  const __m128 last = _mm_add_ps(layerCount, splat(-1.0f));
  return vminU32(roundToInt(vmax(vmin(r, last), zeroF())), lastLayer);
}

}  // namespace RGX_NS
