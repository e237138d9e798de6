// The pixel codec of UNORM_INT8 / RGx: a texel is two bytes, R then G.
//
// Reads decode a texel to (R*decodeScale, G*decodeScale, 0.0, 1.0), or raw to
// the integers (R, G, 0, 255); stores encode R and G to bytes and drop B and A.
// The scale factors come from the record's constant pools, never from
// constants of our own.
#pragma once

#include "primitives.hpp"

namespace RGX_NS {

// ---------------------------------------------------------------------------
// The record

inline __m128 sizeOf(const ImageDescriptor* image) { return _mm_load_ps(image->sizeF); }
inline __m128i maxIndexOf(const ImageDescriptor* image) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(image->maxIndex));
}
inline const uint8_t* texelsOf(const ImageDescriptor* image) { return static_cast<const uint8_t*>(image->data); }

// ---------------------------------------------------------------------------
// Decode

inline __m128 decodeScale(const ImageDescriptor* image) {
  return poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_decodeScale);
}

// Widened bytes to channels: one exact conversion and one rounded multiply.
inline __m128 decodeBytes(__m128i bytes, __m128 scale) { return _mm_mul_ps(toFloat(bytes), scale); }

inline __m128 decodeTexel(uint32_t texel, __m128 scale) { return decodeBytes(widenWord(texelWord(texel)), scale); }
inline __m128i rawDecodeTexel(uint32_t texel) { return widenWord(texelWord(texel)); }

// (0, 0, 0, 0), alpha included, for float and integer results.
inline __m128 borderColour() { return zeroF(); }
inline __m128i borderColourInt() { return zeroI(); }

// ---------------------------------------------------------------------------
// Encode

struct EncodeConstants {
  __m128 scale;  // 255.0
  __m128 limit;  // 1.0
};
inline EncodeConstants encodeConstants(const void* writePool) {
  return {poolFloat(writePool, unorm8_rgx::WriteConstantPool_encodeScale),
          poolFloat(writePool, unorm8_rgx::WriteConstantPool_encodeLimit)};
}

// Channel values to rounded integers, lane by lane: min with the limit, scale,
// convert to nearest even. The limit is the first operand of the minimum so
// that a NaN channel passes through, converts to INT32_MIN and saturates to 0.
inline __m128i encodeLanes(__m128 v, EncodeConstants k) {
  return _mm_cvtps_epi32(_mm_mul_ps(vmin(k.limit, v), k.scale));
}

// The form the row stores use: clamp to [0, limit] first (NaN -> 0), then scale
// and round. Gives the same bytes as encodeLanes for every input.
inline __m128i encodeLanesClamped(__m128 v, EncodeConstants k) {
  return _mm_cvtps_epi32(_mm_mul_ps(vmin(vmax(v, zeroF()), k.limit), k.scale));
}

// Lanes 0 and 1 (R and G) saturated to bytes, as one 16-bit texel.
inline uint16_t texelFromLanes(__m128i lanes) {
  const __m128i s16 = _mm_packs_epi32(lanes, lanes);
  return static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s16, s16)));
}

// Four texels from (R0, G0, R1, G1) and (R2, G2, R3, G3) integer lanes.
inline __m128i texelsFromPairs(__m128i pixels01, __m128i pixels23) {
  const __m128i s16 = _mm_packs_epi32(pixels01, pixels23);
  return _mm_packus_epi16(s16, s16);
}

// Four texels from R and G planes whose lanes are already in 0..255: R in the
// low and G in the high 16 bits of each lane, then every half to a byte.
inline __m128i texelsFromPlanes(__m128i r, __m128i g) {
  const __m128i rg = _mm_or_si128(r, _mm_slli_epi32(g, 16));
  return _mm_packus_epi16(rg, rg);
}

// write_imagei: each of R and G clamped to 0..255 (signed saturation to 16
// bits, then unsigned to 8).
inline uint16_t encodeSignedTexel(__m128i colour) { return texelFromLanes(colour); }
// write_imageui: each of R and G as unsigned, min(v, 255).
inline uint16_t encodeUnsignedTexel(__m128i colour) { return texelFromLanes(vminU32(colour, splat(255))); }

inline void storeTexel(uint8_t* p, uint16_t texel) { std::memcpy(p, &texel, sizeof texel); }
inline void storeFourTexels(uint8_t* p, __m128i texels) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), texels); }

}  // namespace RGX_NS
