// read_imagef of four pixels of a 3D image at float coordinates, nearest and
// trilinear, every legal sampler, in the transposed layout (R, G, B, A planes)
// and the interleaved one (four pixel colours).
//
// Lane k of x, y and z is pixel k throughout: indices, taps and weights are
// four-lane vectors, one axis at a time. Texels are gathered with one 16-bit
// load per pixel and position, widened to the word (R, G, 0, 255) and decoded
// to R, G, B and A planes; the trilinear reads then blend all eight corners
// of every pixel along x, then y, then z, on every channel. The interleaved
// layout rearranges the planes into four pixel colours at the end.
//
// The trilinear reads never merge or skip coincident taps (32 loads, seven
// lerps a channel): under clamp to border an infinite coordinate gives
// coincident outside taps with a NaN weight, and blending them anyway is
// what makes that pixel NaN.
#include "../codec/coords.hpp"
#include "../codec/multi_pixel.hpp"

namespace RGX_NS::gather3d {
namespace {

// ---------------------------------------------------------------------------
// Nearest

template <AddressMode Mode, bool Normalized, Layout L>
RGX_STAGE Read4Result read4Nearest3d(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  const __m128 sizes = sizeOf(image);
  // Indices are bounded by maxIndex, not by a bound formed from sizeF: above
  // 2^24 texels sizeF can round up past the extent, and trunc(sizeF) - 1 is
  // then one past the last texel.
  const __m128i maxIndex = maxIndexOf(image);
  const NearestIndex i = nearestIndex<Mode, Normalized>(x, broadcastLane<0>(sizes), broadcastLane<0>(maxIndex));
  const NearestIndex j = nearestIndex<Mode, Normalized>(y, broadcastLane<1>(sizes), broadcastLane<1>(maxIndex));
  const NearestIndex k = nearestIndex<Mode, Normalized>(z, broadcastLane<2>(sizes), broadcastLane<2>(maxIndex));
  const OffsetPairs offsets = addOffsets(
      columnOffsets(i.index), addOffsets(pitchOffsets(j.index, image->rowPitch), pitchOffsets(k.index, image->slicePitch)));
  const __m128 scale = decodeScale(image);
  const __m128i byteMask = byteMaskOf<L>(image);
  if constexpr (Mode == AddressMode::Clamp) {
    // A pixel outside on any axis is the border colour, word 0, never loaded.
    // One test of the four pixels keeps the common all-inside call free of
    // per-pixel branches.
    const int outside = signMask(_mm_or_ps(_mm_or_ps(i.outside, j.outside), k.outside));
    if (outside != 0) {
      return decodeNearestWords<L>(gatherWordsMasked(texelsOf(image), offsets, outside), scale, byteMask);
    }
  }
  return nearestGather<L>(texelsOf(image), offsets, scale, byteMask);
}

// ---------------------------------------------------------------------------
// Trilinear

// What every corner of the four footprints is formed from: one address part
// per tap, and under clamp to border each tap with its sign bit set where it
// lies outside the image.
struct CornerAddresses {
  OffsetPairs column[2], row[2], slice[2];
  __m128i outX[2], outY[2], outZ[2];
  const uint8_t* data;
  __m128 scale;
  __m128i byteMask;
};

// Corner (cx, cy, cz) of the four pixels, decoded: x tap cx, y tap cy, z tap
// cz. Masked (clamp to border with a tap outside), a corner with an outside
// tap is word 0, the border colour, and is never loaded. Inlined so that the
// taps are chosen at compile time.
template <class Colours, bool Masked>
RGX_STAGE Colours corner(const CornerAddresses& f, int cx, int cy, int cz) {
  const OffsetPairs offsets = addOffsets(f.column[cx], addOffsets(f.row[cy], f.slice[cz]));
  if constexpr (Masked) {
    const int outside = signMask(_mm_or_si128(_mm_or_si128(f.outX[cx], f.outY[cy]), f.outZ[cz]));
    return Colours::decodeWords(widenWordsTransposed(gatherWordsMasked(f.data, offsets, outside), f.byteMask),
                                f.scale);
  } else {
    return gatherColours<Colours>(f.data, offsets, f.scale, f.byteMask);
  }
}

// The eight corners blended along x (tap 0 the first operand), then y, then
// z, every channel alike.
template <class Colours, bool Masked, class Weight>
RGX_STAGE Colours blendCorners(const CornerAddresses& f, Weight wx, Weight wy, Weight wz) {
  const Colours x00 = lerp(corner<Colours, Masked>(f, 0, 0, 0), corner<Colours, Masked>(f, 1, 0, 0), wx);
  const Colours x10 = lerp(corner<Colours, Masked>(f, 0, 1, 0), corner<Colours, Masked>(f, 1, 1, 0), wx);
  const Colours x01 = lerp(corner<Colours, Masked>(f, 0, 0, 1), corner<Colours, Masked>(f, 1, 0, 1), wx);
  const Colours x11 = lerp(corner<Colours, Masked>(f, 0, 1, 1), corner<Colours, Masked>(f, 1, 1, 1), wx);
  return lerp(lerp(x00, x10, wy), lerp(x01, x11, wy), wz);
}

template <AddressMode Mode, bool Normalized, Layout L>
RGX_STAGE Read4Result read4Trilinear3d(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  using Colours = ColoursOf<L>;
  const __m128 sizes = sizeOf(image);
  const __m128i maxIndex = maxIndexOf(image);
  const __m128i maxX = broadcastLane<0>(maxIndex), maxY = broadcastLane<1>(maxIndex), maxZ = broadcastLane<2>(maxIndex);
  const LinearTaps tx = linearTaps<Mode, Normalized>(x, broadcastLane<0>(sizes), maxX);
  const LinearTaps ty = linearTaps<Mode, Normalized>(y, broadcastLane<1>(sizes), maxY);
  const LinearTaps tz = linearTaps<Mode, Normalized>(z, broadcastLane<2>(sizes), maxZ);

  CornerAddresses f;
  f.column[0] = columnOffsets(tx.i0), f.column[1] = columnOffsets(tx.i1);
  f.row[0] = pitchOffsets(ty.i0, image->rowPitch), f.row[1] = pitchOffsets(ty.i1, image->rowPitch);
  f.slice[0] = pitchOffsets(tz.i0, image->slicePitch), f.slice[1] = pitchOffsets(tz.i1, image->slicePitch);
  if constexpr (Mode == AddressMode::Clamp) {
    // Each tap tested once; a corner is outside where any of its taps is.
    f.outX[0] = markOutside(tx.i0, maxX), f.outX[1] = markOutside(tx.i1, maxX);
    f.outY[0] = markOutside(ty.i0, maxY), f.outY[1] = markOutside(ty.i1, maxY);
    f.outZ[0] = markOutside(tz.i0, maxZ), f.outZ[1] = markOutside(tz.i1, maxZ);
  }
  f.data = texelsOf(image);
  f.scale = decodeScale(image);
  f.byteMask = byteMaskOf<L>(image);

  const auto wx = Colours::weight(tx.w), wy = Colours::weight(ty.w), wz = Colours::weight(tz.w);
  if constexpr (Mode == AddressMode::Clamp) {
    // With a tap outside in some pixel every corner gathers masked. With all
    // taps inside, as in most calls, the corners gather as in the other
    // modes: the same texel words, so the same bits, without per-lane tests.
    const __m128i taps = _mm_or_si128(_mm_or_si128(_mm_or_si128(f.outX[0], f.outX[1]), _mm_or_si128(f.outY[0], f.outY[1])),
                                      _mm_or_si128(f.outZ[0], f.outZ[1]));
    if (anyLane(taps)) return arrange<L>(blendCorners<Colours, true>(f, wx, wy, wz));
  }
  return arrange<L>(blendCorners<Colours, false>(f, wx, wy, wz));
}

template <unsigned S, Layout L>
RGX_STAGE Read4Result read4_3d(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {
  constexpr Sampler sampler = samplerFromIndex(S);
  if constexpr (sampler.filter == Filter::Nearest) {
    return read4Nearest3d<sampler.mode, sampler.normalized, L>(image, x, y, z);
  } else {
    return read4Trilinear3d<sampler.mode, sampler.normalized, L>(image, x, y, z);
  }
}

}  // namespace

// __read4_3d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read4_3d_ff_<coords>_<filter>_<mode>_unorm8_rgx_<BUILD>
#define RGX_DEFINE_READ4_3D(s, coords, filter, mode, ...)                                                     \
  Read4Result RGX_ROUTINE(__read4_3d_ff_##coords##_##filter##_##mode##_transposed)(                           \
      const ImageDescriptor* image, __m128 x, __m128 y, __m128 z) {                                           \
    return read4_3d<s, Layout::Transposed>(image, x, y, z);                                                   \
  }                                                                                                           \
  Read4Result RGX_ROUTINE(__read4_3d_ff_##coords##_##filter##_##mode)(const ImageDescriptor* image, __m128 x, \
                                                                     __m128 y, __m128 z) {                    \
    return read4_3d<s, Layout::Interleaved>(image, x, y, z);                                                  \
  }

extern "C" {
RGX_FLOAT_RESULT_SAMPLERS(RGX_DEFINE_READ4_3D)
}

}  // namespace RGX_NS::gather3d
