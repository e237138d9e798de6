// Row stores of write_imagef: four texels, eight texels and spans of a row,
// in both layouts. No coordinate or count is checked: the host keeps every
// stored texel inside row y.
#include "../codec/pixel_codec.hpp"
#include "../codec/sampler.hpp"

namespace RGX_NS::stores {
namespace {

inline uint8_t* rowTexel(const ImageDescriptor* image, int32_t x, int32_t y) {
  return static_cast<uint8_t*>(image->data) + texelOffset(x, y, image->rowPitch);
}

// Four texels from R and G planes (lane k = texel k): clamp to [0, 1], scale,
// round, then R and G of each texel to one lane and every half to a byte.
inline __m128i encodePlanes(__m128 r, __m128 g, EncodeConstants k) {
  return texelsFromPlanes(encodeLanesClamped(r, k), encodeLanesClamped(g, k));
}

// Four texels from four (R, G, B, A) colours, R and G of two colours paired in
// one vector and encoded lane by lane like a single texel.
inline __m128i encodeColours(__m128 c0, __m128 c1, __m128 c2, __m128 c3, EncodeConstants k) {
  return texelsFromPairs(encodeLanes(_mm_movelh_ps(c0, c1), k), encodeLanes(_mm_movelh_ps(c2, c3), k));
}

// Where a span store takes its colours from: R and G arrays, or (R, G, B, A)
// colours. encodeOne gives one texel, encodeFour the eight bytes of four.
struct PlanarColours {
  const float* r;
  const float* g;
  uint16_t encodeOne(uint64_t i, EncodeConstants k) const {
    return texelFromLanes(encodeLanes(_mm_setr_ps(r[i], g[i], 0.0f, 0.0f), k));
  }
  template <bool Aligned>
  __m128i encodeFour(uint64_t i, EncodeConstants k) const {
    if constexpr (Aligned) return encodePlanes(_mm_load_ps(r + i), _mm_load_ps(g + i), k);
    return encodePlanes(_mm_loadu_ps(r + i), _mm_loadu_ps(g + i), k);
  }
};
struct InterleavedColours {
  const float* rgba;
  uint16_t encodeOne(uint64_t i, EncodeConstants k) const {
    return texelFromLanes(encodeLanes(_mm_loadu_ps(rgba + 4 * i), k));
  }
  template <bool Aligned>
  __m128i encodeFour(uint64_t i, EncodeConstants k) const {
    const float* c = rgba + 4 * i;
    if constexpr (Aligned) {
      return encodeColours(_mm_load_ps(c), _mm_load_ps(c + 4), _mm_load_ps(c + 8), _mm_load_ps(c + 12), k);
    }
    return encodeColours(_mm_loadu_ps(c), _mm_loadu_ps(c + 4), _mm_loadu_ps(c + 8), _mm_loadu_ps(c + 12), k);
  }
};

// count texels of row y from x on. Groups of four are stored with one 8-byte
// store each, starting at a 16-byte boundary of the destination: single
// texels up to it (every texel when the row address is odd), groups, then
// the remaining texels singly. Exactly 2 * count bytes are written.
template <class Colours>
RGX_STAGE int32_t storeSpan(const ImageDescriptor* image, int64_t x, int64_t y, uint64_t count, Colours colours) {
  const EncodeConstants k = encodeConstants(image->writePool);
  uint8_t* dst = static_cast<uint8_t*>(image->data) + static_cast<uint64_t>(y) * image->rowPitch +
                 static_cast<uint64_t>(x) * 2u;
  uint64_t i = 0;
  if ((reinterpret_cast<uintptr_t>(dst) & 15u) == 0) {
    for (; i + 4 <= count; i += 4) storeFourTexels(dst + 2 * i, colours.template encodeFour<true>(i, k));
  } else {
    while (i < count) {
      storeTexel(dst + 2 * i, colours.encodeOne(i, k));
      ++i;
      if ((reinterpret_cast<uintptr_t>(dst + 2 * i) & 15u) == 0) break;
    }
    for (; i + 4 <= count; i += 4) storeFourTexels(dst + 2 * i, colours.template encodeFour<false>(i, k));
  }
  for (; i < count; ++i) storeTexel(dst + 2 * i, colours.encodeOne(i, k));
  return 1;
}

}  // namespace

extern "C" {

void RGX_ROUTINE(__write4_2d_fi_clamp_none_transposed)(const ImageDescriptor* image, __m128 r, __m128 g, __m128,
                                                       __m128, __m128i coord) {
  const EncodeConstants k = encodeConstants(image->writePool);
  storeFourTexels(rowTexel(image, lane32<0>(coord), lane32<1>(coord)), encodePlanes(r, g, k));
}

void RGX_ROUTINE(__write4_2d_fi_clamp_none)(const ImageDescriptor* image, __m128 c0, __m128 c1, __m128 c2, __m128 c3,
                                            __m128i coord) {
  const EncodeConstants k = encodeConstants(image->writePool);
  storeFourTexels(rowTexel(image, lane32<0>(coord), lane32<1>(coord)), encodeColours(c0, c1, c2, c3, k));
}

// Element k of R and G is texel x + k.
void RGX_ROUTINE(__write8_2d_fi_clamp_none_transposed)(const ImageDescriptor* image, __m256 r, __m256 g, __m256,
                                                       __m256, __m128i coord) {
  const EncodeConstants k = encodeConstants(image->writePool);
  const int32_t x = lane32<0>(coord), y = lane32<1>(coord);
  const Halves rh = splitHalves(r), gh = splitHalves(g);
  storeFourTexels(rowTexel(image, x, y), encodePlanes(rh.lo, gh.lo, k));
  storeFourTexels(rowTexel(image, static_cast<int32_t>(static_cast<uint32_t>(x) + 4u), y),
                  encodePlanes(rh.hi, gh.hi, k));
  leaveUpperClean();
}

// Value k holds texel x + k in its low four floats and texel x + 4 + k in its
// high four.
void RGX_ROUTINE(__write8_2d_fi_clamp_none)(const ImageDescriptor* image, __m256 v0, __m256 v1, __m256 v2, __m256 v3,
                                            __m128i coord) {
  const EncodeConstants k = encodeConstants(image->writePool);
  const int32_t x = lane32<0>(coord), y = lane32<1>(coord);
  const Halves h0 = splitHalves(v0), h1 = splitHalves(v1), h2 = splitHalves(v2), h3 = splitHalves(v3);
  storeFourTexels(rowTexel(image, x, y), encodeColours(h0.lo, h1.lo, h2.lo, h3.lo, k));
  storeFourTexels(rowTexel(image, static_cast<int32_t>(static_cast<uint32_t>(x) + 4u), y),
                  encodeColours(h0.hi, h1.hi, h2.hi, h3.hi, k));
  leaveUpperClean();
}

int32_t RGX_ROUTINE(__write_array_2d_fi_clamp_none_transposed)(const ImageDescriptor* image, int64_t x, int64_t y,
                                                               uint64_t count, const float* r, const float* g) {
  return storeSpan(image, x, y, count, PlanarColours{r, g});
}

int32_t RGX_ROUTINE(__write_array_2d_fi_clamp_none)(const ImageDescriptor* image, int64_t x, int64_t y,
                                                    uint64_t count, const float* rgba) {
  return storeSpan(image, x, y, count, InterleavedColours{rgba});
}

// The eight-texel span stores read none of their arguments, store nothing and
// return 1.
int32_t RGX_ROUTINE(__write8_array_2d_fi_clamp_none_transposed)(const ImageDescriptor*, int64_t, int64_t, uint64_t,
                                                                const float*, const float*) {
  return 1;
}
int32_t RGX_ROUTINE(__write8_array_2d_fi_clamp_none)(const ImageDescriptor*, int64_t, int64_t, uint64_t,
                                                     const float*) {
  return 1;
}

}  // extern "C"

}  // namespace RGX_NS::stores
