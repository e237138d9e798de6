// What the four- and eight-pixel reads of 2D and 3D images share: where B, A
// and the byte mask come from in each layout, the colour form they blend in,
// and the arrangement of their results.
#pragma once

#include "pixel_codec.hpp"
#include "sampler.hpp"

namespace RGX_NS {

// The SSE3 build splits texel bytes with the pool's byteMask in the transposed
// layout; the interleaved layout reads no mask (the other builds shuffle
// bytes and never use it).
template <Layout L>
RGX_STAGE __m128i byteMaskOf(const ImageDescriptor* image) {
  if constexpr (L == Layout::Transposed) {
    return poolInt(image->readPool, unorm8_rgx::ReadConstantPool_byteMask);
  } else {
    return splat(0xFF);
  }
}

// Alpha of the run paths: the pool's `one` in the transposed layout, the
// constant 1.0 in the interleaved one.
template <Layout L>
RGX_STAGE __m128 runAlphaOf(const ImageDescriptor* image) {
  if constexpr (L == Layout::Transposed) {
    return poolFloat(image->readPool, unorm8_rgx::ReadConstantPool_one);
  } else {
    return splat(1.0f);
  }
}

// Colours are decoded and blended in the form of the transposed result
// (planes, or plane pairs in AVX10) and rearranged per pixel at the end for
// the interleaved layout.
template <Layout L>
using ColoursOf = ColoursFor<L == Layout::Transposed>;

// The form the bilinear 2D reads of both layouts decode and blend in: that of
// the transposed result. In AVX10 the plane pairs convert, scale and blend
// two planes with one operation; every lane gets the same operations as in
// planes, so an interleaved result keeps its bits with half the arithmetic,
// for eight shuffles at the end. (Measured: faster for the bilinear reads,
// not for the nearest and trilinear ones, which keep ColoursOf.)
using BlendColours = ColoursFor<true>;

// A of a loaded texel: its alpha byte, 255, decoded.
inline __m128 loadedAlpha(__m128 scale) { return _mm_mul_ps(splat(255.0f), scale); }

// The gather of four texels that are all loaded (no alpha byte needed in the
// words: A is that of every loaded texel).
template <class Colours>
RGX_STAGE Colours gatherColours(const uint8_t* data, const OffsetPairs& offsets, __m128 scale, __m128i byteMask) {
  return Colours::decodeTexels(widenWordsTransposed(gatherTexels(data, offsets, zeroI()), byteMask), scale,
                               loadedAlpha(scale));
}

// The nearest reads' texel words of four pixels (the alpha byte set where a
// texel was loaded, word 0 for a border pixel), decoded into the layout's
// result. The interleaved layout decodes each pixel's word on its own: its
// four bytes converted and scaled are the (R, G, B, A) the planes would give
// (B's byte is 0, and 0 times decodeScale the planes' +0.0), without the
// shuffles that arrange planes per pixel.
template <Layout L>
RGX_STAGE Read4Result decodeNearestWords(__m128i words, __m128 scale, __m128i byteMask) {
  if constexpr (L == Layout::Transposed) {
    return planesResult(ColoursOf<L>::decodeWords(widenWordsTransposed(words, byteMask), scale));
  } else {
    return decodePixels(widenWordsPixels(words), scale);
  }
}

// The nearest reads' gather of four texels that are all loaded.
template <Layout L>
RGX_STAGE Read4Result nearestGather(const uint8_t* data, const OffsetPairs& offsets, __m128 scale, __m128i byteMask) {
  if constexpr (L == Layout::Transposed) {
    return planesResult(gatherColours<ColoursOf<L>>(data, offsets, scale, byteMask));
  } else {
    return decodePixels(widenWordsPixels(gatherTexels(data, offsets, splat(static_cast<int32_t>(kAlphaByte)))), scale);
  }
}

template <Layout L, class Colours>
RGX_STAGE Read4Result arrange(const Colours& c) {
  if constexpr (L == Layout::Transposed) {
    return planesResult(c);
  } else {
    return pixelsResult(c);
  }
}

}  // namespace RGX_NS
