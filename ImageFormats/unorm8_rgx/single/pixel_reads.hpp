// Single-pixel reads at float coordinates: nearest reads of 2D and 3D images
// and 2D arrays, bilinear reads of 2D images and 2D arrays, trilinear reads of
// 3D images, and the linear clamp-to-border reads of 1D images and 1D arrays.
//
// Inline templates over the sampler, so that the span reads can call the same
// code for their single samples. Coordinates are mapped in one four-lane
// vector (x, y, z); lanes an image lacks are computed and ignored. Every path
// choice is a test of per-axis bits (lane k = axis k).
//
// Safety: every texel loaded lies inside the image for any coordinate. The
// coordinate rules bound indices and taps that the contract would leave
// outside (codec/coords.hpp), a texel pair is loaded only when its second
// texel is a tap inside the image, and every corner is addressed from its own
// bounded indices.
#pragma once

#include "../codec/coords.hpp"
#include "../codec/pixel_codec.hpp"

namespace RGX_NS::single {

// The image a single-pixel read addresses: 2D (and 1D through it), 3D, or a
// 2D array (and 1D arrays through it).
enum class ImageKind { D2, D3, Array2D };

// Byte offset of the array layer that lane 2 selects.
inline int64_t layerOffset(const ImageDescriptor* image, __m128 coord) {
  const int32_t layer = lane32<2>(layerIndex(coord, sizeOf(image), maxIndexOf(image), image->readPool));
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(layer)) * image->slicePitch);
}

// Byte offset of index i along an axis whose stride is pitch (64-bit, modulo 2^64).
inline int64_t strideOffset(int32_t i, uint64_t pitch) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(i)) * pitch);
}

// ---------------------------------------------------------------------------
// Nearest reads

// The texel of the pixel, or null when it takes the border colour (clamp to
// border), in which case nothing is loaded.
template <ImageKind Kind, AddressMode Mode, bool Normalized>
RGX_STAGE const uint8_t* nearestTexel(const ImageDescriptor* image, __m128 coord) {
  const NearestIndex n = nearestIndex<Mode, Normalized>(coord, sizeOf(image), maxIndexOf(image));
  if constexpr (Mode == AddressMode::Clamp) {
    constexpr int axes = Kind == ImageKind::D3 ? 0b111 : 0b011;
    if (signMask(n.outside) & axes) return nullptr;
  }
  const int32_t x = lane32<0>(n.index), y = lane32<1>(n.index);
  int64_t offset = texelOffset(x, y, image->rowPitch);
  if constexpr (Kind == ImageKind::D3) {
    offset += strideOffset(lane32<2>(n.index), image->slicePitch);
  } else if constexpr (Kind == ImageKind::Array2D) {
    offset += layerOffset(image, coord);
  }
  return texelAt(image->data, offset);
}

template <ImageKind Kind, AddressMode Mode, bool Normalized>
RGX_STAGE __m128 readNearest(const ImageDescriptor* image, __m128 coord) {
  const uint8_t* texel = nearestTexel<Kind, Mode, Normalized>(image, coord);
  if (Mode == AddressMode::Clamp && texel == nullptr) return borderColour();
  return decodeTexel(loadTexel(texel), decodeScale(image));
}

// read_imagei and read_imageui: the same bits.
template <ImageKind Kind, AddressMode Mode, bool Normalized>
RGX_STAGE __m128i readNearestRaw(const ImageDescriptor* image, __m128 coord) {
  const uint8_t* texel = nearestTexel<Kind, Mode, Normalized>(image, coord);
  if (Mode == AddressMode::Clamp && texel == nullptr) return borderColourInt();
  return rawDecodeTexel(loadTexel(texel));
}

// ---------------------------------------------------------------------------
// Linear footprint: taps and weights of all axes, and the path bits.

struct PixelFootprint {
  int32_t x0, x1, y0, y1, z0, z1;  // taps; bounded or wrapped, clamp to border excepted
  __m128 wx, wy, wz;               // weights, broadcast
  int coincident;                  // i1 == i0
  int wrapped;                     // repeat: the pair (max, 0)
  int outside0, outside1;          // clamp to border: tap outside the image
};

template <AddressMode Mode, bool Normalized>
RGX_STAGE PixelFootprint linearFootprint(const ImageDescriptor* image, __m128 coord) {
  const __m128i maxIndex = maxIndexOf(image);
  const LinearTaps t = linearTaps<Mode, Normalized>(coord, sizeOf(image), maxIndex);
  PixelFootprint f;
  f.x0 = lane32<0>(t.i0), f.x1 = lane32<0>(t.i1);
  f.y0 = lane32<1>(t.i0), f.y1 = lane32<1>(t.i1);
  f.z0 = lane32<2>(t.i0), f.z1 = lane32<2>(t.i1);
  f.wx = broadcastLane<0>(t.w), f.wy = broadcastLane<1>(t.w), f.wz = broadcastLane<2>(t.w);
  f.coincident = signMask(_mm_cmpeq_epi32(t.i0, t.i1));
  f.wrapped = Mode == AddressMode::Repeat ? signMask(_mm_cmpgt_epi32(t.i0, t.i1)) : 0;
  f.outside0 = Mode == AddressMode::Clamp ? signMask(markOutside(t.i0, maxIndex)) : 0;
  f.outside1 = Mode == AddressMode::Clamp ? signMask(markOutside(t.i1, maxIndex)) : 0;
  return f;
}

// ---------------------------------------------------------------------------
// Corners and rows

inline __m128 decodedAt(const uint8_t* texel, __m128 scale) { return decodeTexel(loadTexel(texel), scale); }

// Two horizontally adjacent texels, one 4-byte load, blended on their byte
// values and then scaled; B and A are the constants 0 and 1.
inline __m128 rawPairAt(const uint8_t* pair, __m128 wx, __m128 scale) {
  uint32_t bytes;
  std::memcpy(&bytes, pair, sizeof bytes);
  const __m128 first = toFloat(widenWord(bytes));       // R0 G0 R1 G1
  const __m128 second = _mm_movehl_ps(first, first);    // R1 G1 R1 G1
  const __m128 rg = _mm_mul_ps(lerp(first, second, wx), scale);
  return _mm_movelh_ps(rg, _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f));
}

inline const uint8_t* columnAt(const uint8_t* row, int32_t x) { return row + 2 * static_cast<int64_t>(x); }

// A row of the inside path: one decoded texel when the x taps coincide, the
// decoded blend of the wrapped pair of repeat, else the raw-blended pair.
template <AddressMode Mode>
RGX_STAGE __m128 insideRow(const uint8_t* row, const PixelFootprint& f, __m128 scale) {
  if (f.coincident & 1) return decodedAt(columnAt(row, f.x0), scale);
  if constexpr (Mode == AddressMode::Repeat) {
    if (f.wrapped & 1) return lerp(decodedAt(columnAt(row, f.x0), scale), decodedAt(columnAt(row, f.x1), scale), f.wx);
  }
  return rawPairAt(columnAt(row, f.x0), f.wx, scale);
}

// A row of the border path (clamp to border, some tap outside): every inside
// corner decoded on its own, outside corners the border colour, never loaded.
inline __m128 borderRow(const uint8_t* row, const PixelFootprint& f, __m128 scale) {
  const __m128 first = (f.outside0 & 1) ? borderColour() : decodedAt(columnAt(row, f.x0), scale);
  if (f.coincident & 1) return first;
  const __m128 second = (f.outside1 & 1) ? borderColour() : decodedAt(columnAt(row, f.x1), scale);
  return lerp(first, second, f.wx);
}

template <AddressMode Mode, bool Border>
RGX_STAGE __m128 rowValue(const uint8_t* slice, int32_t y, bool rowOutside, const PixelFootprint& f, uint64_t rowPitch,
                       __m128 scale) {
  // A row whose y tap is outside is the border colour whole: no x blend.
  if (Border && rowOutside) return borderColour();
  const uint8_t* row = slice + strideOffset(y, rowPitch);
  if constexpr (Border) {
    return borderRow(row, f, scale);
  } else {
    return insideRow<Mode>(row, f, scale);
  }
}

// The 2D footprint of one slice or layer: rows i0y and i1y blended along y,
// the second row neither loaded nor blended when the y taps coincide.
template <AddressMode Mode, bool Border>
RGX_STAGE __m128 sliceValue(const uint8_t* slice, const PixelFootprint& f, uint64_t rowPitch, __m128 scale) {
  const __m128 top = rowValue<Mode, Border>(slice, f.y0, f.outside0 & 2, f, rowPitch, scale);
  if (f.coincident & 2) return top;
  return lerp(top, rowValue<Mode, Border>(slice, f.y1, f.outside1 & 2, f, rowPitch, scale), f.wy);
}

// ---------------------------------------------------------------------------
// Linear reads

// Bilinear read of a 2D image, or of the layer at layerBytes of a 2D array.
template <AddressMode Mode, bool Normalized>
RGX_STAGE __m128 readBilinear(const ImageDescriptor* image, __m128 coord, int64_t layerBytes) {
  const PixelFootprint f = linearFootprint<Mode, Normalized>(image, coord);
  const uint8_t* slice = static_cast<const uint8_t*>(image->data) + layerBytes;
  const __m128 scale = decodeScale(image);
  if constexpr (Mode == AddressMode::Clamp) {
    if ((f.outside0 | f.outside1) & 0b011) return sliceValue<Mode, true>(slice, f, image->rowPitch, scale);
  }
  return sliceValue<Mode, false>(slice, f, image->rowPitch, scale);
}

template <AddressMode Mode, bool Normalized>
RGX_STAGE __m128 readLinear2D(const ImageDescriptor* image, __m128 coord) {
  return readBilinear<Mode, Normalized>(image, coord, 0);
}

template <AddressMode Mode, bool Normalized>
RGX_STAGE __m128 readLinear2DArray(const ImageDescriptor* image, __m128 coord) {
  return readBilinear<Mode, Normalized>(image, coord, layerOffset(image, coord));
}

template <AddressMode Mode, bool Border>
RGX_STAGE __m128 volumeValue(const ImageDescriptor* image, const PixelFootprint& f, __m128 scale) {
  const auto* data = static_cast<const uint8_t*>(image->data);
  const auto slice = [&](int32_t z, bool sliceOutside) __attribute__((always_inline)) {
    // A slice whose z tap is outside is the border colour whole.
    if (Border && sliceOutside) return borderColour();
    return sliceValue<Mode, Border>(data + strideOffset(z, image->slicePitch), f, image->rowPitch, scale);
  };
  const __m128 front = slice(f.z0, f.outside0 & 4);
  if (f.coincident & 4) return front;
  return lerp(front, slice(f.z1, f.outside1 & 4), f.wz);
}

// Trilinear read of a 3D image: slices i0z and i1z blended along z.
template <AddressMode Mode, bool Normalized>
RGX_STAGE __m128 readLinear3D(const ImageDescriptor* image, __m128 coord) {
  const PixelFootprint f = linearFootprint<Mode, Normalized>(image, coord);
  const __m128 scale = decodeScale(image);
  if constexpr (Mode == AddressMode::Clamp) {
    if ((f.outside0 | f.outside1) & 0b111) return volumeValue<Mode, true>(image, f, scale);
  }
  return volumeValue<Mode, false>(image, f, scale);
}

// Linear clamp to border along x of one row: of a 1D image (Array false) or of
// the selected layer of a 1D array. Only the x taps are tested.
template <bool Normalized, bool Array>
RGX_STAGE __m128 readLinear1DClamp(const ImageDescriptor* image, __m128 coord) {
  const __m128i maxIndex = maxIndexOf(image);
  const LinearTaps t = linearTaps<AddressMode::Clamp, Normalized>(coord, sizeOf(image), maxIndex);
  int64_t rowBytes;
  if constexpr (Array) {
    rowBytes = layerOffset(image, coord);
  } else {
    // The row of the first y tap, bounded to the image: row 0 of a 1D image.
    rowBytes = strideOffset(lane32<1>(vminI32(clearNegative(t.i0), maxIndex)), image->rowPitch);
  }
  const uint8_t* row = static_cast<const uint8_t*>(image->data) + rowBytes;
  const int outside0 = signMask(markOutside(t.i0, maxIndex)) & 1;
  const int outside1 = signMask(markOutside(t.i1, maxIndex)) & 1;
  const int32_t x0 = lane32<0>(t.i0), x1 = lane32<0>(t.i1);
  const __m128 wx = broadcastLane<0>(t.w);
  const __m128 scale = decodeScale(image);
  if (!(outside0 | outside1)) {
    if (x0 == x1) return decodedAt(columnAt(row, x0), scale);
    return rawPairAt(columnAt(row, x0), wx, scale);
  }
  if (outside0 & outside1) return borderColour();
  if (outside1) return lerp(decodedAt(columnAt(row, x0), scale), borderColour(), wx);
  return lerp(borderColour(), decodedAt(columnAt(row, x1), scale), wx);
}

// ---------------------------------------------------------------------------
// One entry per image kind and sampler index.

template <ImageKind Kind, unsigned S>
RGX_STAGE __m128 readPixel(const ImageDescriptor* image, __m128 coord) {
  constexpr Sampler sampler = samplerFromIndex(S);
  constexpr AddressMode mode = sampler.mode;
  constexpr bool normalized = sampler.normalized;
  if constexpr (sampler.filter == Filter::Nearest) {
    return readNearest<Kind, mode, normalized>(image, coord);
  } else if constexpr (Kind == ImageKind::D2) {
    return readLinear2D<mode, normalized>(image, coord);
  } else if constexpr (Kind == ImageKind::D3) {
    return readLinear3D<mode, normalized>(image, coord);
  } else {
    return readLinear2DArray<mode, normalized>(image, coord);
  }
}

template <ImageKind Kind, unsigned S>
RGX_STAGE __m128i readPixelRaw(const ImageDescriptor* image, __m128 coord) {
  constexpr Sampler sampler = samplerFromIndex(S);
  static_assert(sampler.filter == Filter::Nearest, "integer results are read with nearest filtering");
  return readNearestRaw<Kind, sampler.mode, sampler.normalized>(image, coord);
}

}  // namespace RGX_NS::single
