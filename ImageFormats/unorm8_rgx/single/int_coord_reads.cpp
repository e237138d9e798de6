// read_imagef / read_imagei / read_imageui at integer coordinates: 2D and 3D
// images and 2D arrays, address modes none, clamp to border and clamp to edge.
// The coordinate names a texel directly; x and y never pass through float.
#include "pixel_reads.hpp"

namespace RGX_NS::single {
namespace {

constexpr int filteredAxes(ImageKind image) { return image == ImageKind::D3 ? 3 : 2; }

// The array layer: clamped to [0, layers - 1] under every address mode. Clamp
// to border and clamp to edge take it through the float layer rule, which
// gives the same layer for every int32.
template <AddressMode Mode>
RGX_STAGE int32_t arrayLayer(const ImageDescriptor* image, __m128i coord, __m128i maxIndex) {
  if constexpr (Mode == AddressMode::None) {
    return lane32<2>(vmaxI32(vminI32(coord, maxIndex), zeroI()));
  } else {
    return lane32<2>(layerIndex(toFloat(coord), sizeOf(image), maxIndex, image->readPool));
  }
}

// The texel to load, or null for a pixel outside the image under clamp to
// border (nothing is loaded then).
template <ImageKind Kind, AddressMode Mode>
RGX_STAGE const uint8_t* texelAtIntCoord(const ImageDescriptor* image, __m128i coord) {
  const __m128i maxIndex = maxIndexOf(image);
  int32_t layer = 0;
  if constexpr (Kind == ImageKind::Array2D) layer = arrayLayer<Mode>(image, coord, maxIndex);
  __m128i xyz = coord;
  if constexpr (Mode == AddressMode::Clamp) {
    // One signed compare of all lanes; only the filtered axes decide.
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(coord, maxIndex), _mm_cmplt_epi32(coord, zeroI()));
    if (signMask(outside) & ((1 << filteredAxes(Kind)) - 1)) return nullptr;
  } else if constexpr (Mode == AddressMode::ClampEdge) {
    xyz = vmaxI32(vminI32(coord, maxIndex), zeroI());
  }
  const int32_t x = lane32<0>(xyz), y = lane32<1>(xyz);
  if constexpr (Kind == ImageKind::D2) {
    return texelAt(image->data, texelOffset(x, y, image->rowPitch));
  } else {
    const int32_t z = Kind == ImageKind::D3 ? lane32<2>(xyz) : layer;
    return texelAt(image->data, texelOffset(x, y, z, image->rowPitch, image->slicePitch));
  }
}

template <ImageKind Kind, AddressMode Mode>
RGX_STAGE __m128 readDecoded(const ImageDescriptor* image, __m128i coord) {
  const uint8_t* texel = texelAtIntCoord<Kind, Mode>(image, coord);
  if (Mode == AddressMode::Clamp && texel == nullptr) return borderColour();
  return decodeTexel(loadTexel(texel), decodeScale(image));
}

// read_imagei and read_imageui return the same bits.
template <ImageKind Kind, AddressMode Mode>
RGX_STAGE __m128i readRaw(const ImageDescriptor* image, __m128i coord) {
  const uint8_t* texel = texelAtIntCoord<Kind, Mode>(image, coord);
  if (Mode == AddressMode::Clamp && texel == nullptr) return borderColourInt();
  return rawDecodeTexel(loadTexel(texel));
}

}  // namespace

// __read_2d_fi_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_fi_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_fi_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_ii_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_ui_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_ii_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_ui_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_ii_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_ui_<mode>_transposed_unorm8_rgx_<BUILD>
#define RGX_DEFINE_INTEGER_COORD_READS(s, mode, ...)                                                       \
  __m128 RGX_ROUTINE(__read_2d_fi_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {      \
    return readDecoded<ImageKind::D2, addressModeOf(s)>(image, coord);                                     \
  }                                                                                                        \
  __m128 RGX_ROUTINE(__read_3d_fi_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {      \
    return readDecoded<ImageKind::D3, addressModeOf(s)>(image, coord);                                     \
  }                                                                                                        \
  __m128 RGX_ROUTINE(__read_2d_arr_fi_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {  \
    return readDecoded<ImageKind::Array2D, addressModeOf(s)>(image, coord);                                \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_2d_ii_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {     \
    return readRaw<ImageKind::D2, addressModeOf(s)>(image, coord);                                         \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_2d_ui_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {     \
    return readRaw<ImageKind::D2, addressModeOf(s)>(image, coord);                                         \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_3d_ii_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {     \
    return readRaw<ImageKind::D3, addressModeOf(s)>(image, coord);                                         \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_3d_ui_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) {     \
    return readRaw<ImageKind::D3, addressModeOf(s)>(image, coord);                                         \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_2d_arr_ii_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) { \
    return readRaw<ImageKind::Array2D, addressModeOf(s)>(image, coord);                                    \
  }                                                                                                        \
  __m128i RGX_ROUTINE(__read_2d_arr_ui_##mode##_transposed)(const ImageDescriptor* image, __m128i coord) { \
    return readRaw<ImageKind::Array2D, addressModeOf(s)>(image, coord);                                    \
  }

extern "C" {
RGX_INTEGER_COORD_SAMPLERS(RGX_DEFINE_INTEGER_COORD_READS)
}

}  // namespace RGX_NS::single
