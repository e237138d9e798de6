// write_imagef / write_imagei / write_imageui of one texel of a 2D or 3D image,
// and convert_pixel. Stores check no coordinate: the host keeps them inside.
#include "../codec/pixel_codec.hpp"

namespace RGX_NS::stores {
namespace {

// Gives the address of the texel at coord. Axes chooses the offset formula at compile time, so
// each store carries only its own branch.
template <int Axes>
RGX_STAGE uint8_t* texelToStore(const ImageDescriptor* image, __m128i coord) {
  const int32_t x = lane32<0>(coord), y = lane32<1>(coord);
  int64_t offset;
  if constexpr (Axes == 3) {
    // Only this branch reads lane 2 and slicePitch; a 2D store ignores whatever the caller left in
    // the lanes after y.
    offset = texelOffset(x, y, lane32<2>(coord), image->rowPitch, image->slicePitch);
  } else {
    offset = texelOffset(x, y, image->rowPitch);
  }
  // The offset counts bytes, so data is cast to a byte pointer before the addition.
  return static_cast<uint8_t*>(image->data) + offset;
}

// Shared by the float stores and convert_pixel, so the same colour and pool give the same 16 bits
// through either.
inline uint16_t encodeTexel(__m128 colour, const void* writePool) {
  return texelFromLanes(encodeLanes(colour, encodeConstants(writePool)));
}

}  // namespace

extern "C" {

void RGX_ROUTINE(__write_2d_fi_clamp_none_transposed)(const ImageDescriptor* image, __m128 colour, __m128i coord) {
  storeTexel(texelToStore<2>(image, coord), encodeTexel(colour, image->writePool));
}
void RGX_ROUTINE(__write_3d_fi_clamp_none_transposed)(const ImageDescriptor* image, __m128 colour, __m128i coord) {
  storeTexel(texelToStore<3>(image, coord), encodeTexel(colour, image->writePool));
}
// Integer colours are encoded without constants, so writePool is not read here.
void RGX_ROUTINE(__write_2d_ii_clamp_none_transposed)(const ImageDescriptor* image, __m128i colour, __m128i coord) {
  storeTexel(texelToStore<2>(image, coord), encodeSignedTexel(colour));
}
void RGX_ROUTINE(__write_3d_ii_clamp_none_transposed)(const ImageDescriptor* image, __m128i colour, __m128i coord) {
  storeTexel(texelToStore<3>(image, coord), encodeSignedTexel(colour));
}
// The argument type matches the signed store's; only the encoder called decides how the lanes'
// bits are interpreted.
void RGX_ROUTINE(__write_2d_ui_clamp_none_transposed)(const ImageDescriptor* image, __m128i colour, __m128i coord) {
  storeTexel(texelToStore<2>(image, coord), encodeUnsignedTexel(colour));
}
void RGX_ROUTINE(__write_3d_ui_clamp_none_transposed)(const ImageDescriptor* image, __m128i colour, __m128i coord) {
  storeTexel(texelToStore<3>(image, coord), encodeUnsignedTexel(colour));
}

// The colour needs no alignment; the pool is the record's writePool.
void RGX_ROUTINE(__convert_pixel_transposed)(const float* colour, uint8_t* texel, const void* writePool) {
  // The load reads four floats, so colour must have all four readable.
  storeTexel(texel, encodeTexel(_mm_loadu_ps(colour), writePool));
}

}  // extern "C"

}  // namespace RGX_NS::stores
