// read_imagef of four pixels of a 3D image at float coordinates, nearest and
// trilinear, every legal sampler, in the transposed layout (R, G, B, A planes)
// and the interleaved one (four pixel colours).
//
// Lane k of x, y and z is pixel k throughout: indices, taps and weights are
// four-lane vectors, one axis at a time. Texels are gathered with one 16-bit
// load per pixel and position, widened to the word (R, G, 0, 255) and decoded
// in the layout's arrangement; the trilinear reads then blend all eight
// corners of every pixel along x, then y, then z, on every channel.
//
// The trilinear reads never merge or skip coincident taps (32 loads, seven
// lerps a channel): under clamp to border an infinite coordinate gives
// coincident outside taps with a NaN weight, and blending them anyway is
// what makes that pixel NaN.
#include "../codec/coords.hpp"
#include "../codec/pixel_codec.hpp"

namespace RGX_NS {
namespace {

inline __m128 sizesOf(const ImageDescriptor* image) { return _mm_load_ps(image->sizeF); }
inline __m128i maxIndicesOf(const ImageDescriptor* image) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(image->maxIndex));
}

inline __m128i alphaBytes() { return splat(static_cast<int32_t>(kAlphaByte)); }

// Texel words (lane k = pixel k) decoded into the layout's four values.
template <Layout L>
inline FourValues decodeWords(__m128i words, __m128 scale, __m128i byteMask) {
  if constexpr (L == Layout::Transposed) {
    const Planes p = widenWordsTransposed(words, byteMask);
    return decodeFourValues(p.r, p.g, p.b, p.a, scale);
  } else {
    const PixelsI p = widenWordsInterleaved(words);
    return decodeFourValues(p.p0, p.p1, p.p2, p.p3, scale);
  }
}

// A per-pixel vector (a weight) in the layout's arrangement: the same vector
// for every plane, or pixel k's lane in all four channels of pixel k.
template <Layout L>
inline FourValues perPixel(__m128 v) {
  if constexpr (L == Layout::Transposed) {
    return fourValues(v, v, v, v);
  } else {
    return fourValues(broadcastLane<0>(v), broadcastLane<1>(v), broadcastLane<2>(v), broadcastLane<3>(v));
  }
}

// ---------------------------------------------------------------------------
// Nearest

template <AddressMode Mode, bool Normalized, Layout L>
inline Read4Result readNearest(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  const __m128 sizes = sizesOf(image);
  // Nearest reads bound their indices by sizeF alone; the largest index is
  // formed from it (it only bounds address mode none below -1 and beyond 2^24).
  const __m128i last = _mm_sub_epi32(truncToInt(sizes), splat(1));
  const NearestIndex i = nearestIndex<Mode, Normalized>(x, broadcastLane<0>(sizes), broadcastLane<0>(last));
  const NearestIndex j = nearestIndex<Mode, Normalized>(y, broadcastLane<1>(sizes), broadcastLane<1>(last));
  const NearestIndex k = nearestIndex<Mode, Normalized>(z, broadcastLane<2>(sizes), broadcastLane<2>(last));
  const OffsetPairs offsets =
      addOffsets(columnTerms(i.index), addOffsets(pitchTerms(j.index, image->rowPitch),
                                                  pitchTerms(k.index, image->slicePitch)));
  __m128i words;
  if constexpr (Mode == AddressMode::Clamp) {
    // A pixel outside on any axis is the border colour, word 0, never loaded.
    // One test of the four pixels keeps the common all-inside call free of
    // per-pixel branches.
    const __m128i outside = asInt(_mm_or_ps(_mm_or_ps(i.outside, j.outside), k.outside));
    const int outsidePixels = signMask(outside);
    const __m128i texels = outsidePixels == 0 ? gatherTexels(image->data, offsets)
                                              : gatherTexelsMasked(image->data, offsets, outsidePixels);
    words = _mm_or_si128(texels, _mm_andnot_si128(outside, alphaBytes()));
  } else {
    words = _mm_or_si128(gatherTexels(image->data, offsets), alphaBytes());
  }
  const __m128i byteMask = poolInt(image->readPool, unorm8_rgx::ReadConstantPool_byteMask);
  return toRead4Result(decodeWords<L>(words, decodeScale(image), byteMask));
}

// ---------------------------------------------------------------------------
// Trilinear

// What every corner of the four footprints is formed from: one address term
// per tap, and under clamp to border each tap with its sign bit set where it
// lies outside the image.
struct Footprint {
  OffsetPairs column[2], row[2], slice[2];
  __m128i outX[2], outY[2], outZ[2];
  const void* data;
  __m128 scale;
  __m128i byteMask;
};

// Corner (cx, cy, cz) of the four pixels, decoded: x tap cx, y tap cy, z tap
// cz. Under clamp to border a corner with an outside tap is word 0, the
// border colour, and is never loaded. Inlined so that the taps are chosen at
// compile time.
template <AddressMode Mode, Layout L>
[[gnu::always_inline]] inline FourValues corner(const Footprint& f, int cx, int cy, int cz) {
  const OffsetPairs offsets = addOffsets(f.column[cx], addOffsets(f.row[cy], f.slice[cz]));
  __m128i words;
  if constexpr (Mode == AddressMode::Clamp) {
    const __m128i outside = signLanes(_mm_or_si128(_mm_or_si128(f.outX[cx], f.outY[cy]), f.outZ[cz]));
    words = _mm_or_si128(gatherTexelsMasked(f.data, offsets, signMask(outside)),
                         _mm_andnot_si128(outside, alphaBytes()));
  } else {
    words = _mm_or_si128(gatherTexels(f.data, offsets), alphaBytes());
  }
  return decodeWords<L>(words, f.scale, f.byteMask);
}

template <AddressMode Mode, bool Normalized, Layout L>
inline Read4Result readTrilinear(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  const __m128 sizes = sizesOf(image);
  const __m128i maxIndex = maxIndicesOf(image);
  const __m128i maxX = broadcastLane<0>(maxIndex), maxY = broadcastLane<1>(maxIndex), maxZ = broadcastLane<2>(maxIndex);
  const LinearTaps tx = linearTaps<Mode, Normalized>(x, broadcastLane<0>(sizes), maxX);
  const LinearTaps ty = linearTaps<Mode, Normalized>(y, broadcastLane<1>(sizes), maxY);
  const LinearTaps tz = linearTaps<Mode, Normalized>(z, broadcastLane<2>(sizes), maxZ);

  Footprint f;
  f.column[0] = columnTerms(tx.i0), f.column[1] = columnTerms(tx.i1);
  f.row[0] = pitchTerms(ty.i0, image->rowPitch), f.row[1] = pitchTerms(ty.i1, image->rowPitch);
  f.slice[0] = pitchTerms(tz.i0, image->slicePitch), f.slice[1] = pitchTerms(tz.i1, image->slicePitch);
  if constexpr (Mode == AddressMode::Clamp) {
    // Each tap tested once; a corner is outside where any of its taps is.
    f.outX[0] = markOutside(tx.i0, maxX), f.outX[1] = markOutside(tx.i1, maxX);
    f.outY[0] = markOutside(ty.i0, maxY), f.outY[1] = markOutside(ty.i1, maxY);
    f.outZ[0] = markOutside(tz.i0, maxZ), f.outZ[1] = markOutside(tz.i1, maxZ);
  }
  f.data = image->data;
  f.scale = decodeScale(image);
  f.byteMask = poolInt(image->readPool, unorm8_rgx::ReadConstantPool_byteMask);

  // Along x (tap 0 the first operand), then y, then z, every channel alike.
  const FourValues wx = perPixel<L>(tx.w), wy = perPixel<L>(ty.w), wz = perPixel<L>(tz.w);
  const FourValues x00 = lerp(corner<Mode, L>(f, 0, 0, 0), corner<Mode, L>(f, 1, 0, 0), wx);
  const FourValues x10 = lerp(corner<Mode, L>(f, 0, 1, 0), corner<Mode, L>(f, 1, 1, 0), wx);
  const FourValues x01 = lerp(corner<Mode, L>(f, 0, 0, 1), corner<Mode, L>(f, 1, 0, 1), wx);
  const FourValues x11 = lerp(corner<Mode, L>(f, 0, 1, 1), corner<Mode, L>(f, 1, 1, 1), wx);
  const FourValues y0 = lerp(x00, x10, wy);
  const FourValues y1 = lerp(x01, x11, wy);
  return toRead4Result(lerp(y0, y1, wz));
}

template <Sampler S, Layout L>
inline Read4Result read4_3d(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  if constexpr (S.filter == Filter::Nearest) {
    return readNearest<S.mode, S.normalized, L>(image, x, y, z);
  } else {
    return readTrilinear<S.mode, S.normalized, L>(image, x, y, z);
  }
}

}  // namespace

#define RGX_DEFINE_READ4_3D(s, coords, filter, mode, ...)                                                   \
  Read4Result RGX_ROUTINE(__read4_3d_ff_##coords##_##filter##_##mode##_transposed)(                          \
      const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {                                          \
    return read4_3d<samplerFromIndex(s), Layout::Transposed>(image, x, y, z);                                \
  }                                                                                                          \
  Read4Result RGX_ROUTINE(__read4_3d_ff_##coords##_##filter##_##mode)(const ImageDescriptor* image, __m128 x, \
                                                                     __m128 y, __m128 z) {                   \
    return read4_3d<samplerFromIndex(s), Layout::Interleaved>(image, x, y, z);                               \
  }

extern "C" {
RGX_FLOAT_RESULT_SAMPLERS(RGX_DEFINE_READ4_3D)
}

}  // namespace RGX_NS
