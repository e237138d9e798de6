// The vector primitives of the three builds.
//
// Everything above this header is written once; the differences between the
// builds (rounding without a rounding instruction in SSE3, byte widening,
// signed min/max, lane extraction, 256-bit pairs in AVX10) live here, one
// #if branch per build. Each primitive yields the same value in every build.
//
// Conventions that the coordinate rules rely on:
//  - vmin(a, b) is a < b ? a : b and vmax(a, b) is a > b ? a : b, so a NaN in
//    either operand, or two zeros, give b. Callers pass the coordinate first
//    and the bound second: a NaN coordinate takes the bound.
//  - float -> int32 conversions give INT32_MIN for NaN, infinities and values
//    outside the int32 range (the processor's "integer indefinite").
//  - lane selects use AND/ANDNOT/OR only (no SSE4.1 blends).
#pragma once

#include <type_traits>

#include "../build.hpp"

namespace RGX_NS {

// ---------------------------------------------------------------------------
// Constants and pool entries

inline __m128 splat(float v) { return _mm_set1_ps(v); }
inline __m128i splat(int32_t v) { return _mm_set1_epi32(v); }
inline __m128 zeroF() { return _mm_setzero_ps(); }
inline __m128i zeroI() { return _mm_setzero_si128(); }

// A 16-byte pool entry at a byte offset from a pool pointer (always aligned).
inline __m128 poolFloat(const void* pool, int offset) {
  return _mm_load_ps(reinterpret_cast<const float*>(static_cast<const char*>(pool) + offset));
}
inline __m128i poolInt(const void* pool, int offset) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(static_cast<const char*>(pool) + offset));
}

inline __m128 asFloat(__m128i v) { return _mm_castsi128_ps(v); }
inline __m128i asInt(__m128 v) { return _mm_castps_si128(v); }

// ---------------------------------------------------------------------------
// Lane selects, masks and tests

// whenSet where mask lanes are all ones, whenClear where they are zero.
inline __m128 select(__m128 mask, __m128 whenSet, __m128 whenClear) {
  return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, whenClear));
}
inline __m128i select(__m128i mask, __m128i whenSet, __m128i whenClear) {
  return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, whenClear));
}

// The four sign bits as a 4-bit number (bit k = lane k).
inline int signMask(__m128 v) { return _mm_movemask_ps(v); }
inline int signMask(__m128i v) { return _mm_movemask_ps(_mm_castsi128_ps(v)); }

// All ones in every lane whose int32 is negative.
inline __m128i signLanes(__m128i v) { return _mm_srai_epi32(v, 31); }

inline __m128 absValue(__m128 v) { return _mm_and_ps(v, asFloat(_mm_set1_epi32(0x7FFFFFFF))); }
inline __m128 signBits(__m128 v) { return _mm_and_ps(v, asFloat(_mm_set1_epi32(INT32_MIN))); }

template <int Lane>
inline __m128 broadcastLane(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}
template <int Lane>
inline __m128i broadcastLane(__m128i v) {
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// ---------------------------------------------------------------------------
// Float arithmetic

inline __m128 vmin(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m128 vmax(__m128 a, __m128 b) { return _mm_max_ps(a, b); }

// lerp(a, b, t) = a + (b - a) * t: subtract, multiply, add, each rounded.
inline __m128 lerp(__m128 a, __m128 b, __m128 t) {
  return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
}

// Lanes that need no rounding: magnitude 2^23 or more (already integral),
// infinities and NaN (the ordered compare is false for NaN).
inline __m128 alreadyIntegral(__m128 x) {
  return _mm_cmpnlt_ps(absValue(x), splat(8388608.0f));
}

// floor(x), exact for every float; infinities, NaN and |x| >= 2^23 unchanged.
inline __m128 floorExact(__m128 x) {
#if defined(RGX_BUILD_SSE3)
  const __m128i t = _mm_cvttps_epi32(x);
  const __m128 ft = _mm_cvtepi32_ps(t);
  const __m128i below = asInt(_mm_cmplt_ps(x, ft));  // negative, not integral
  const __m128 f = _mm_cvtepi32_ps(_mm_add_epi32(t, below));
  // The conversion loses the sign of -0.0; every other negative result keeps
  // its sign bit, so OR-ing in x's sign restores floor(-0.0) = -0.0 only.
  return select(alreadyIntegral(x), x, _mm_or_ps(f, signBits(x)));
#else
  return _mm_round_ps(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
#endif
}

// Round to nearest integral float, ties to even; exact for every float.
inline __m128 rintExact(__m128 x) {
#if defined(RGX_BUILD_SSE3)
  const __m128 r = _mm_cvtepi32_ps(_mm_cvtps_epi32(x));
  // rint of a negative x is negative or -0.0: x's sign is the result's sign.
  return select(alreadyIntegral(x), x, _mm_or_ps(r, signBits(x)));
#else
  return _mm_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#endif
}

// Toward zero / by the default rounding mode; INT32_MIN for NaN and out of range.
inline __m128i truncToInt(__m128 x) { return _mm_cvttps_epi32(x); }
inline __m128i roundToInt(__m128 x) { return _mm_cvtps_epi32(x); }
inline __m128 toFloat(__m128i v) { return _mm_cvtepi32_ps(v); }

// ---------------------------------------------------------------------------
// Integer arithmetic

inline __m128i vminI32(__m128i a, __m128i b) {
#if defined(RGX_BUILD_SSE3)
  return select(_mm_cmpgt_epi32(a, b), b, a);
#else
  return _mm_min_epi32(a, b);
#endif
}
inline __m128i vmaxI32(__m128i a, __m128i b) {
#if defined(RGX_BUILD_SSE3)
  return select(_mm_cmpgt_epi32(a, b), a, b);
#else
  return _mm_max_epi32(a, b);
#endif
}
// max(v, 0) without a compare: clear the lanes whose sign is set.
inline __m128i clearNegative(__m128i v) { return _mm_andnot_si128(signLanes(v), v); }

// Unsigned 32-bit minimum.
inline __m128i vminU32(__m128i a, __m128i b) {
#if defined(RGX_BUILD_SSE3)
  const __m128i bias = _mm_set1_epi32(INT32_MIN);
  return select(_mm_cmpgt_epi32(_mm_xor_si128(a, bias), _mm_xor_si128(b, bias)), b, a);
#else
  return _mm_min_epu32(a, b);
#endif
}

// ---------------------------------------------------------------------------
// Lane extraction

template <int Lane>
inline int32_t lane32(__m128i v) {
  if constexpr (Lane == 0) {
    return _mm_cvtsi128_si32(v);
  } else {
#if defined(RGX_BUILD_SSE3)
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(Lane, Lane, Lane, Lane)));
#else
    return _mm_extract_epi32(v, Lane);
#endif
  }
}

template <int Lane>
inline float laneFloat(__m128 v) {
  return _mm_cvtss_f32(Lane == 0 ? v : _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane)));
}

template <int Lane>
inline int64_t lane64(__m128i v) {
  static_assert(Lane == 0 || Lane == 1);
  if constexpr (Lane == 0) {
    return _mm_cvtsi128_si64(v);
  } else {
#if defined(RGX_BUILD_SSE3)
    return _mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v));
#else
    return _mm_extract_epi64(v, 1);
#endif
  }
}

// ---------------------------------------------------------------------------
// Texel addressing and loads

// Byte offsets 2*x + y*pitch of four texels as two pairs of 64-bit lanes
// (pixels 0, 1 and pixels 2, 3): x sign-extended, y taken as unsigned 32-bit
// and multiplied by the low 32 bits of the row pitch. Exact for every texel a
// read loads (y >= 0, or rowPitch 0, and rowPitch < 2^32).
struct OffsetPairs {
  __m128i pixels01;
  __m128i pixels23;
};
inline OffsetPairs texelOffsets(__m128i x, __m128i y, uint64_t rowPitch) {
  const __m128i xSign = signLanes(x);
  const __m128i x01 = _mm_unpacklo_epi32(x, xSign);
  const __m128i x23 = _mm_unpackhi_epi32(x, xSign);
  const __m128i pitch = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(rowPitch)));
  const __m128i y01 = _mm_mul_epu32(_mm_unpacklo_epi32(y, zeroI()), pitch);
  const __m128i y23 = _mm_mul_epu32(_mm_unpackhi_epi32(y, zeroI()), pitch);
  return {_mm_add_epi64(_mm_add_epi64(x01, x01), y01), _mm_add_epi64(_mm_add_epi64(x23, x23), y23)};
}

// Byte offset of one texel in full signed 64-bit arithmetic.
inline int64_t texelOffset(int32_t x, int32_t y, uint64_t rowPitch) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(x)) * 2u +
                              static_cast<uint64_t>(static_cast<int64_t>(y)) * rowPitch);
}
inline int64_t texelOffset(int32_t x, int32_t y, int32_t z, uint64_t rowPitch, uint64_t slicePitch) {
  return static_cast<int64_t>(static_cast<uint64_t>(texelOffset(x, y, rowPitch)) +
                              static_cast<uint64_t>(static_cast<int64_t>(z)) * slicePitch);
}

inline const uint8_t* texelAt(const void* data, int64_t offset) {
  return static_cast<const uint8_t*>(data) + offset;
}

// 16-bit load of one texel; 64-bit load of four; 128-bit load of eight.
inline uint32_t loadTexel(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline __m128i loadFourTexels(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i loadEightTexels(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A texel as its 32-bit word: bytes R, G, 0, 255 from the lowest.
inline constexpr uint32_t kAlphaByte = 0xFF000000u;
inline uint32_t texelWord(uint32_t texel) { return texel | kAlphaByte; }

// ---------------------------------------------------------------------------
// Byte widening: each needed byte to the low byte of a 32-bit lane, zero above.

// One texel word to (R, G, 0, 255) in four int32 lanes.
inline __m128i widenWord(uint32_t word) {
  const __m128i v = _mm_cvtsi32_si128(static_cast<int32_t>(word));
#if defined(RGX_BUILD_SSE3)
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, zeroI()), zeroI());
#else
  return _mm_cvtepu8_epi32(v);
#endif
}

struct Planes {
  __m128i r, g, b, a;
};

// Four texel words in pixel order -> R, G, B, A planes (lane k = pixel k).
// The SSE3 build isolates bytes with the pool's byteMask; the others shuffle
// and give B as a constant zero.
inline Planes widenWordsTransposed(__m128i words, __m128i byteMask) {
#if defined(RGX_BUILD_SSE3)
  return {_mm_and_si128(words, byteMask), _mm_and_si128(_mm_srli_epi32(words, 8), byteMask),
          _mm_and_si128(_mm_srli_epi32(words, 16), byteMask), _mm_srli_epi32(words, 24)};
#else
  (void)byteMask;
  return {_mm_shuffle_epi8(words, _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1)),
          _mm_shuffle_epi8(words, _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1)),
          zeroI(),
          _mm_shuffle_epi8(words, _mm_setr_epi8(3, -1, -1, -1, 7, -1, -1, -1, 11, -1, -1, -1, 15, -1, -1, -1))};
#endif
}

// Four texel words -> the four bytes of each, pixel by pixel (pixel k in
// four int32 lanes: R, G, B, A).
struct PixelBytes {
  __m128i pixel[4];
};
inline PixelBytes widenWordsPixels(__m128i words) {
#if defined(RGX_BUILD_SSE3)
  const __m128i low = _mm_unpacklo_epi8(words, zeroI()), high = _mm_unpackhi_epi8(words, zeroI());
  return {{_mm_unpacklo_epi16(low, zeroI()), _mm_unpackhi_epi16(low, zeroI()), _mm_unpacklo_epi16(high, zeroI()),
           _mm_unpackhi_epi16(high, zeroI())}};
#else
  return {{_mm_cvtepu8_epi32(words), _mm_cvtepu8_epi32(_mm_srli_si128(words, 4)),
           _mm_cvtepu8_epi32(_mm_srli_si128(words, 8)), _mm_cvtepu8_epi32(_mm_srli_si128(words, 12))}};
#endif
}

// Four-texel run (8 bytes R0 G0 .. R3 G3) -> R and G planes.
struct PlanesRG {
  __m128i r, g;
};
inline PlanesRG widenRun4Transposed(__m128i run, __m128i byteMask) {
#if defined(RGX_BUILD_SSE3)
  const __m128i v = _mm_unpacklo_epi8(run, zeroI());  // lanes: R_k | G_k << 16
  return {_mm_and_si128(v, byteMask), _mm_and_si128(_mm_srli_epi32(v, 16), byteMask)};
#else
  (void)byteMask;
  return {_mm_shuffle_epi8(run, _mm_setr_epi8(0, -1, -1, -1, 2, -1, -1, -1, 4, -1, -1, -1, 6, -1, -1, -1)),
          _mm_shuffle_epi8(run, _mm_setr_epi8(1, -1, -1, -1, 3, -1, -1, -1, 5, -1, -1, -1, 7, -1, -1, -1))};
#endif
}

// Four-texel run at p -> (R0, G0, R1, G1) and (R2, G2, R3, G3): the bytes in
// pixel order, for results that are one (R, G, B, A) per pixel.
struct PixelPairs {
  __m128i pixels01, pixels23;
};
inline PixelPairs widenRun4Pixels(const uint8_t* p) {
#if defined(RGX_BUILD_SSE3)
  const __m128i words = _mm_unpacklo_epi8(loadFourTexels(p), zeroI());
  return {_mm_unpacklo_epi16(words, zeroI()), _mm_unpackhi_epi16(words, zeroI())};
#else
  return {_mm_cvtepu8_epi32(_mm_loadu_si32(p)), _mm_cvtepu8_epi32(_mm_loadu_si32(p + 4))};
#endif
}

// Eight-texel run (pixel k's left tap is texel 2k, its right tap 2k + 1)
// -> left R, right R, left G, right G planes.
struct RunPlanes {
  __m128i rLeft, rRight, gLeft, gRight;
};
inline RunPlanes widenRun8Transposed(__m128i run, __m128i byteMask) {
#if defined(RGX_BUILD_SSE3)
  return {_mm_and_si128(run, byteMask), _mm_and_si128(_mm_srli_epi32(run, 16), byteMask),
          _mm_and_si128(_mm_srli_epi32(run, 8), byteMask), _mm_and_si128(_mm_srli_epi32(run, 24), byteMask)};
#else
  (void)byteMask;
  return {_mm_shuffle_epi8(run, _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1)),
          _mm_shuffle_epi8(run, _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1)),
          _mm_shuffle_epi8(run, _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1)),
          _mm_shuffle_epi8(run, _mm_setr_epi8(3, -1, -1, -1, 7, -1, -1, -1, 11, -1, -1, -1, 15, -1, -1, -1))};
#endif
}

// ---------------------------------------------------------------------------
// Row runs and strided gathers of the span reads

// A leftward run loads its texels in rising address order and hands them to
// the lanes from the last: the four 32-bit lanes reversed (texel pairs), or
// the four texels of an 8-byte run.
inline __m128i reverseLanes(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }
inline __m128i reverseTexels(__m128i run) { return _mm_shufflelo_epi16(run, _MM_SHUFFLE(0, 1, 2, 3)); }

// A four-texel run (8 bytes R0 G0 .. R3 G3 in a register) -> (R0, G0, R1, G1)
// and (R2, G2, R3, G3): pixel pairs, the form of interleaved results.
inline PixelPairs widenRun4Pairs(__m128i run) {
#if defined(RGX_BUILD_SSE3)
  const __m128i words = _mm_unpacklo_epi8(run, zeroI());
  return {_mm_unpacklo_epi16(words, zeroI()), _mm_unpackhi_epi16(words, zeroI())};
#else
  return {_mm_cvtepu8_epi32(run), _mm_cvtepu8_epi32(_mm_srli_si128(run, 4))};
#endif
}

// Lanes 1 to 3 of `window`, then lane 0 of `next`: a sliding window moved on
// by one texel. SSE3 rotates the new lane in with two shuffles.
inline __m128 shiftWindow(__m128 window, __m128 next) {
#if defined(RGX_BUILD_SSE3)
  const __m128 t = _mm_shuffle_ps(window, next, _MM_SHUFFLE(0, 0, 3, 3));  // w3 w3 n0 n0
  return _mm_shuffle_ps(window, t, _MM_SHUFFLE(2, 0, 2, 1));              // w1 w2 w3 n0
#else
  return asFloat(_mm_alignr_epi8(asInt(next), asInt(window), 4));
#endif
}

// Texels c, c + 2, c + 4 and c + 6 from two 8-byte loads at texels c and
// c + 3, so that nothing past texel c + 6 is read: the words (c, c + 1),
// (c + 2, c + 3), (c + 4, c + 5), (c + 6, 0), whose left texels
// widenRun8Transposed splits out.
inline __m128i sevenTexelRun(const uint8_t* c) {
  return _mm_unpacklo_epi64(loadFourTexels(c), _mm_srli_si128(loadFourTexels(c + 6), 2));
}

inline uint32_t loadTexelPair(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Lane k = the texel at p + k * stride bytes, in its low 16 bits.
inline __m128i gatherTexelsStrided(const uint8_t* p, int64_t stride) {
  __m128i w = _mm_cvtsi32_si128(static_cast<int32_t>(loadTexel(p)));
  w = _mm_insert_epi16(w, static_cast<int>(loadTexel(p + stride)), 2);
  w = _mm_insert_epi16(w, static_cast<int>(loadTexel(p + 2 * stride)), 4);
  return _mm_insert_epi16(w, static_cast<int>(loadTexel(p + 3 * stride)), 6);
}

// Lane k = the texel pair (two neighbours of a row, 4 bytes) at p + k * stride.
inline __m128i gatherPairsStrided(const uint8_t* p, int64_t stride) {
  const auto pair = [&](int k) { return static_cast<int32_t>(loadTexelPair(p + k * stride)); };
#if defined(RGX_BUILD_SSE3)
  const __m128i p01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pair(0)), _mm_cvtsi32_si128(pair(1)));
  const __m128i p23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pair(2)), _mm_cvtsi32_si128(pair(3)));
  return _mm_unpacklo_epi64(p01, p23);
#else
  __m128i w = _mm_cvtsi32_si128(pair(0));
  w = _mm_insert_epi32(w, pair(1), 1);
  w = _mm_insert_epi32(w, pair(2), 2);
  return _mm_insert_epi32(w, pair(3), 3);
#endif
}

// Lane k = the texel pair at p + offset k, the offsets unsigned 32-bit byte
// offsets (within one row: rows are below 2^32 bytes).
inline __m128i gatherPairs(const uint8_t* p, __m128i offsets) {
  const auto pair = [&](uint32_t offset) { return _mm_cvtsi32_si128(static_cast<int32_t>(loadTexelPair(p + offset))); };
#if defined(RGX_BUILD_SSE3)
  const auto offset = [&](int k) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(k == 0 ? offsets : _mm_shuffle_epi32(offsets, k)));
  };
#else
  const auto offset = [&](int k) {
    return static_cast<uint32_t>(k == 0 ? _mm_cvtsi128_si32(offsets) : _mm_extract_epi32(offsets, k & 3));
  };
#endif
  // Four independent loads joined by unpacks: a shorter chain than inserts.
  const __m128i p01 = _mm_unpacklo_epi32(pair(offset(0)), pair(offset(1)));
  const __m128i p23 = _mm_unpacklo_epi32(pair(offset(2)), pair(offset(3)));
  return _mm_unpacklo_epi64(p01, p23);
}

// Lane k = the texel pair at data + pixel k's signed 64-bit byte offset.
inline __m128i gatherPairs(const uint8_t* data, const OffsetPairs& off) {
  const auto pair = [&](int64_t offset) { return static_cast<int32_t>(loadTexelPair(data + offset)); };
#if defined(RGX_BUILD_SSE3)
  const __m128i p01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pair(lane64<0>(off.pixels01))),
                                         _mm_cvtsi32_si128(pair(lane64<1>(off.pixels01))));
  const __m128i p23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pair(lane64<0>(off.pixels23))),
                                         _mm_cvtsi32_si128(pair(lane64<1>(off.pixels23))));
  return _mm_unpacklo_epi64(p01, p23);
#else
  __m128i w = _mm_cvtsi32_si128(pair(lane64<0>(off.pixels01)));
  w = _mm_insert_epi32(w, pair(lane64<1>(off.pixels01)), 1);
  w = _mm_insert_epi32(w, pair(lane64<0>(off.pixels23)), 2);
  return _mm_insert_epi32(w, pair(lane64<1>(off.pixels23)), 3);
#endif
}

// ---------------------------------------------------------------------------
// 256-bit values
//
// The eight-pixel reads and eight-texel stores take __m256 arguments in every
// build (in memory in the SSE builds, in YMM registers in AVX10); the AVX10
// build also blends on eight-float pairs: a 256-bit operation on two pairs is
// the 128-bit operation on both halves, lane for lane.

struct Halves {
  __m128 lo, hi;
};
inline Halves splitHalves(__m256 v) {
#if defined(RGX_BUILD_AVX10)
  return {_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)};
#else
  Halves h;
  std::memcpy(&h.lo, &v, 16);
  std::memcpy(&h.hi, reinterpret_cast<const char*>(&v) + 16, 16);
  return h;
#endif
}

#if defined(RGX_BUILD_AVX10)
inline __m256 pairOf(__m128 lo, __m128 hi) { return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1); }
inline __m256 bothHalves(__m128 v) { return pairOf(v, v); }
inline __m256 lerp(__m256 a, __m256 b, __m256 t) {
  return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
}
#endif

// Two four-float halves that take the same operations: one 256-bit value in
// AVX10, which does each operation on both at once, two __m128 elsewhere.
// Each lane gets the same arithmetic in either form.
#if defined(RGX_BUILD_AVX10)
struct FloatHalves {
  __m256 v;
  __m128 lo() const { return _mm256_castps256_ps128(v); }
  __m128 hi() const { return _mm256_extractf128_ps(v, 1); }
};
inline FloatHalves halvesOf(__m128 lo, __m128 hi) { return {pairOf(lo, hi)}; }
// Two halves of int32 converted and scaled.
inline FloatHalves decodeHalves(__m128i lo, __m128i hi, const FloatHalves& scale) {
  return {_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1)), scale.v)};
}
inline FloatHalves lerp(const FloatHalves& a, const FloatHalves& b, const FloatHalves& t) { return {lerp(a.v, b.v, t.v)}; }
#else
struct FloatHalves {
  __m128 l, h;
  __m128 lo() const { return l; }
  __m128 hi() const { return h; }
};
inline FloatHalves halvesOf(__m128 lo, __m128 hi) { return {lo, hi}; }
inline FloatHalves decodeHalves(__m128i lo, __m128i hi, const FloatHalves& scale) {
  return {_mm_mul_ps(toFloat(lo), scale.l), _mm_mul_ps(toFloat(hi), scale.h)};
}
inline FloatHalves lerp(const FloatHalves& a, const FloatHalves& b, const FloatHalves& t) {
  return {lerp(a.l, b.l, t.l), lerp(a.h, b.h, t.h)};
}
#endif

// Four result values (R, G, B, A planes or four pixels) in the build's result
// convention: four __m128, or two pairs in AVX10.
inline Read4Result makeRead4Result(__m128 v0, __m128 v1, __m128 v2, __m128 v3) {
#if defined(RGX_BUILD_AVX10)
  return {{pairOf(v0, v1), pairOf(v2, v3)}};
#else
  return {{v0, v1, v2, v3}};
#endif
}

// The four values of a four-pixel result, each to its own 16-byte-aligned
// place. AVX10 stores each pair as two halves: the places are 16-byte
// aligned only, and need not be 32 bytes apart.
inline void storeRead4Values(const Read4Result& result, float* v0, float* v1, float* v2, float* v3) {
#if defined(RGX_BUILD_AVX10)
  const Halves first = splitHalves(result.v[0]), second = splitHalves(result.v[1]);
  _mm_store_ps(v0, first.lo);
  _mm_store_ps(v1, first.hi);
  _mm_store_ps(v2, second.lo);
  _mm_store_ps(v3, second.hi);
#else
  _mm_store_ps(v0, result.v[0]);
  _mm_store_ps(v1, result.v[1]);
  _mm_store_ps(v2, result.v[2]);
  _mm_store_ps(v3, result.v[3]);
#endif
}

// Zero bytes from p on: the fill that stands in for the platform's __bzero
// and memset_pattern4 (with the pattern 0), which Linux does not have.
inline void fillZeroBytes(float* p, uint64_t bytes) { std::memset(p, 0, bytes); }

// ---------------------------------------------------------------------------
// Lane tests

inline bool allLanes(__m128i mask) { return signMask(mask) == 15; }
inline bool anyLane(__m128i mask) { return signMask(mask) != 0; }

// ---------------------------------------------------------------------------
// Gathers: texel offsets in parts, so that the corners of a footprint share
// their column and row parts, and the four 2-byte loads of a gather.

// 2*x of four columns, x sign-extended to 64 bits, in the lanes of texelOffsets.
inline OffsetPairs columnOffsets(__m128i x) {
  const __m128i xSign = signLanes(x);
  const __m128i x01 = _mm_unpacklo_epi32(x, xSign);
  const __m128i x23 = _mm_unpackhi_epi32(x, xSign);
  return {_mm_add_epi64(x01, x01), _mm_add_epi64(x23, x23)};
}
// Four rows (or slices), taken as unsigned 32-bit, times the low 32 bits of
// their pitch.
inline OffsetPairs pitchOffsets(__m128i index, uint64_t pitch) {
  const __m128i p = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(pitch)));
  return {_mm_mul_epu32(_mm_unpacklo_epi32(index, zeroI()), p), _mm_mul_epu32(_mm_unpackhi_epi32(index, zeroI()), p)};
}
inline OffsetPairs addOffsets(const OffsetPairs& a, const OffsetPairs& b) {
  return {_mm_add_epi64(a.pixels01, b.pixels01), _mm_add_epi64(a.pixels23, b.pixels23)};
}

// Four texels at their offsets from data, each inserted into the low 16 bits
// of its 32-bit lane of `words` (whose low halves are zero).
inline __m128i gatherTexels(const uint8_t* data, const OffsetPairs& off, __m128i words) {
  words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<0>(off.pixels01))), 0);
  words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<1>(off.pixels01))), 2);
  words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<0>(off.pixels23))), 4);
  return _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<1>(off.pixels23))), 6);
}

// The texel words (alpha byte set) of four texels at their offsets from data;
// lane k loads nothing and keeps the word 0 when bit k of `skipped` is set
// (a texel outside the image under clamp to border).
inline __m128i gatherWordsMasked(const uint8_t* data, const OffsetPairs& off, int skipped) {
  const __m128i loadedLanes = _mm_cmpeq_epi32(_mm_and_si128(splat(skipped), _mm_setr_epi32(1, 2, 4, 8)), zeroI());
  __m128i words = _mm_and_si128(loadedLanes, splat(static_cast<int32_t>(kAlphaByte)));
  if (!(skipped & 1)) words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<0>(off.pixels01))), 0);
  if (!(skipped & 2)) words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<1>(off.pixels01))), 2);
  if (!(skipped & 4)) words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<0>(off.pixels23))), 4);
  if (!(skipped & 8)) words = _mm_insert_epi16(words, static_cast<int>(loadTexel(data + lane64<1>(off.pixels23))), 6);
  return words;
}

// ---------------------------------------------------------------------------
// Colours of four pixels, the form in which the multi-pixel reads decode and
// blend them: R, G, B and A planes (lane k = pixel k). AVX10 also has the
// form of eight-float pairs (R, G) and (B, A), which converts, scales and
// blends both planes of a pair with one 256-bit operation; it uses that form
// where its result is those pairs (the transposed layout). Each lane gets the
// same operations in either form.
//
// Both forms offer: weight(w), the per-pixel weight as the blends take it;
// decodeWords, gathered texel words (widened) to colours, B being the widened
// third byte in the SSE3 build and the constant +0.0 elsewhere (the same
// value: that byte is always 0); decodeTexels, the same with a given A plane
// (the decoded alpha byte 255 of texels that are all loaded); decodeRun, R
// and G bytes of a run with the run's constant B and A; rawBlend, the
// eight-texel run's x blend on byte values, ((right - left) * w + left) *
// scale per channel (the difference of two converted bytes is exact); lerp.

struct ColourPlanes {
  __m128 r, g, b, a;

  using Weight = __m128;
  static Weight weight(__m128 w) { return w; }

  static ColourPlanes decodeWords(const Planes& bytes, __m128 scale) {
    return decodeTexels(bytes, scale, _mm_mul_ps(toFloat(bytes.a), scale));
  }
  static ColourPlanes decodeTexels(const Planes& bytes, __m128 scale, __m128 aPlane) {
#if defined(RGX_BUILD_SSE3)
    const __m128 bPlane = _mm_mul_ps(toFloat(bytes.b), scale);
#else
    const __m128 bPlane = zeroF();
#endif
    return {_mm_mul_ps(toFloat(bytes.r), scale), _mm_mul_ps(toFloat(bytes.g), scale), bPlane, aPlane};
  }
  static ColourPlanes decodeRun(const PlanesRG& bytes, __m128 scale, __m128 bPlane, __m128 aPlane) {
    return {_mm_mul_ps(toFloat(bytes.r), scale), _mm_mul_ps(toFloat(bytes.g), scale), bPlane, aPlane};
  }
  static ColourPlanes rawBlend(const RunPlanes& bytes, __m128 w, __m128 scale, __m128 bPlane, __m128 aPlane) {
    const __m128 rLeft = toFloat(bytes.rLeft), gLeft = toFloat(bytes.gLeft);
    const __m128 rBlend = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(bytes.rRight), rLeft), w), rLeft);
    const __m128 gBlend = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(bytes.gRight), gLeft), w), gLeft);
    return {_mm_mul_ps(rBlend, scale), _mm_mul_ps(gBlend, scale), bPlane, aPlane};
  }
};

inline ColourPlanes lerp(const ColourPlanes& a, const ColourPlanes& b, __m128 t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// The four planes, in the build's result convention.
inline Read4Result planesResult(const ColourPlanes& c) { return makeRead4Result(c.r, c.g, c.b, c.a); }

// The four pixels' (R, G, B, A) colours, in the build's result convention.
inline Read4Result pixelsResult(const ColourPlanes& c) {
  const __m128 rg01 = _mm_unpacklo_ps(c.r, c.g), rg23 = _mm_unpackhi_ps(c.r, c.g);  // R0 G0 R1 G1, R2 G2 R3 G3
  const __m128 ba01 = _mm_unpacklo_ps(c.b, c.a), ba23 = _mm_unpackhi_ps(c.b, c.a);
  return makeRead4Result(_mm_movelh_ps(rg01, ba01), _mm_movehl_ps(ba01, rg01), _mm_movelh_ps(rg23, ba23),
                         _mm_movehl_ps(ba23, rg23));
}

#if !defined(RGX_BUILD_AVX10)
// Each pixel's bytes converted and scaled, in the build's result convention.
inline Read4Result decodePixels(const PixelBytes& bytes, __m128 scale) {
  return makeRead4Result(_mm_mul_ps(toFloat(bytes.pixel[0]), scale), _mm_mul_ps(toFloat(bytes.pixel[1]), scale),
                         _mm_mul_ps(toFloat(bytes.pixel[2]), scale), _mm_mul_ps(toFloat(bytes.pixel[3]), scale));
}
#endif

#if defined(RGX_BUILD_AVX10)
inline __m256 pairToFloat(__m128i lo, __m128i hi) {
  return _mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1));
}

// Each pixel's bytes converted and scaled, in the build's result convention
// (AVX10: two pixels a 256-bit operation).
inline Read4Result decodePixels(const PixelBytes& bytes, __m128 scale) {
  const __m256 s = bothHalves(scale);
  return {{_mm256_mul_ps(pairToFloat(bytes.pixel[0], bytes.pixel[1]), s),
           _mm256_mul_ps(pairToFloat(bytes.pixel[2], bytes.pixel[3]), s)}};
}

struct ColourPairs {
  __m256 rg, ba;

  using Weight = __m256;
  static Weight weight(__m128 w) { return bothHalves(w); }

  static ColourPairs decodeWords(const Planes& bytes, __m128 scale) {
    return decodeTexels(bytes, scale, _mm_mul_ps(toFloat(bytes.a), scale));
  }
  static ColourPairs decodeTexels(const Planes& bytes, __m128 scale, __m128 aPlane) {
    return {_mm256_mul_ps(pairToFloat(bytes.r, bytes.g), bothHalves(scale)), pairOf(zeroF(), aPlane)};
  }
  static ColourPairs decodeRun(const PlanesRG& bytes, __m128 scale, __m128 bPlane, __m128 aPlane) {
    return {_mm256_mul_ps(pairToFloat(bytes.r, bytes.g), bothHalves(scale)), pairOf(bPlane, aPlane)};
  }
  static ColourPairs rawBlend(const RunPlanes& bytes, __m128 w, __m128 scale, __m128 bPlane, __m128 aPlane) {
    const __m256 left = pairToFloat(bytes.rLeft, bytes.gLeft);
    const __m256 right = pairToFloat(bytes.rRight, bytes.gRight);
    const __m256 blend = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(right, left), bothHalves(w)), left);
    return {_mm256_mul_ps(blend, bothHalves(scale)), pairOf(bPlane, aPlane)};
  }
};

inline ColourPairs lerp(const ColourPairs& a, const ColourPairs& b, __m256 t) {
  return {lerp(a.rg, b.rg, t), lerp(a.ba, b.ba, t)};
}
inline Read4Result planesResult(const ColourPairs& c) { return {{c.rg, c.ba}}; }
// The pairs (R | G) and (B | A) to the pixels (0 | 1) and (2 | 3).
inline Read4Result pixelsResult(const ColourPairs& c) {
  const __m256 low = _mm256_unpacklo_ps(c.rg, c.ba);                 // R0 B0 R1 B1 | G0 A0 G1 A1
  const __m256 high = _mm256_unpackhi_ps(c.rg, c.ba);                // R2 B2 R3 B3 | G2 A2 G3 A3
  const __m256 rb = _mm256_permute2f128_ps(low, high, 0x20);         // R0 B0 R1 B1 | R2 B2 R3 B3
  const __m256 ga = _mm256_permute2f128_ps(low, high, 0x31);         // G0 A0 G1 A1 | G2 A2 G3 A3
  const __m256 even = _mm256_unpacklo_ps(rb, ga), odd = _mm256_unpackhi_ps(rb, ga);  // P0 | P2, P1 | P3
  return {{_mm256_permute2f128_ps(even, odd, 0x20), _mm256_permute2f128_ps(even, odd, 0x31)}};
}

template <bool ResultIsPlanePairs>
using ColoursFor = std::conditional_t<ResultIsPlanePairs, ColourPairs, ColourPlanes>;
#else
template <bool ResultIsPlanePairs>
using ColoursFor = ColourPlanes;
#endif

// ---------------------------------------------------------------------------
// Eight-pixel results from the four-pixel results of pixels 0-3 and 4-7.

// GCC leaves the upper halves of the YMM registers dirty on return from a
// function that takes YMM arguments; a caller that goes on with SSE code
// would pay for that on many processors. Routines that take 256-bit values
// call this last, once their results are stored; the SSE builds take them
// in memory and have nothing to clean.
inline void leaveUpperClean() {
#if defined(RGX_BUILD_AVX10)
  _mm256_zeroupper();
#endif
}

// R, G, B and A planes of eight floats each.
inline Float32 joinPlanes(const Read4Result& first, const Read4Result& second) {
  Float32 out;
#if defined(RGX_BUILD_AVX10)
  // (R, G) | (R, G) -> R of eight, G of eight; likewise (B, A).
  _mm256_storeu_ps(out.v + 0, _mm256_permute2f128_ps(first.v[0], second.v[0], 0x20));
  _mm256_storeu_ps(out.v + 8, _mm256_permute2f128_ps(first.v[0], second.v[0], 0x31));
  _mm256_storeu_ps(out.v + 16, _mm256_permute2f128_ps(first.v[1], second.v[1], 0x20));
  _mm256_storeu_ps(out.v + 24, _mm256_permute2f128_ps(first.v[1], second.v[1], 0x31));
  leaveUpperClean();
#else
  for (int plane = 0; plane < 4; ++plane) {
    _mm_store_ps(out.v + 8 * plane, first.v[plane]);
    _mm_store_ps(out.v + 8 * plane + 4, second.v[plane]);
  }
#endif
  return out;
}

// Eight (R, G, B, A) colours in pixel order.
inline Float32 joinPixels(const Read4Result& first, const Read4Result& second) {
  Float32 out;
#if defined(RGX_BUILD_AVX10)
  _mm256_storeu_ps(out.v + 0, first.v[0]);
  _mm256_storeu_ps(out.v + 8, first.v[1]);
  _mm256_storeu_ps(out.v + 16, second.v[0]);
  _mm256_storeu_ps(out.v + 24, second.v[1]);
  leaveUpperClean();
#else
  for (int pixel = 0; pixel < 4; ++pixel) {
    _mm_store_ps(out.v + 4 * pixel, first.v[pixel]);
    _mm_store_ps(out.v + 16 + 4 * pixel, second.v[pixel]);
  }
#endif
  return out;
}

}  // namespace RGX_NS
