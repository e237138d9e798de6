// read_imagef / read_imagei / read_imageui at float coordinates, one pixel per
// call: 2D images (and 1D images through them), 3D images, 2D arrays (and 1D
// arrays through them), every legal sampler; the linear clamp-to-border
// routines of 1D images and 1D arrays; and the interleaved copy of the
// unnormalized bilinear clamp-to-edge read that only the span reads call.
#include "pixel_reads.hpp"

namespace RGX_NS::single {

// __read_2d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
#define RGX_DEFINE_FLOAT_RESULT_READS(s, coords, filter, mode, ...)                                            \
  __m128 RGX_ROUTINE(__read_2d_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image,     \
                                                                             __m128 coord) {                   \
    return readPixel<ImageKind::D2, s>(image, coord);                                                          \
  }                                                                                                            \
  __m128 RGX_ROUTINE(__read_3d_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image,     \
                                                                             __m128 coord) {                   \
    return readPixel<ImageKind::D3, s>(image, coord);                                                          \
  }                                                                                                            \
  __m128 RGX_ROUTINE(__read_2d_arr_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image, \
                                                                                 __m128 coord) {               \
    return readPixel<ImageKind::Array2D, s>(image, coord);                                                     \
  }

// __read_2d_if_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_uf_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_if_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_3d_uf_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_if_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_2d_arr_uf_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// read_imagei and read_imageui of one sampler have the same body.
#define RGX_DEFINE_INTEGER_RESULT_READS(s, coords, filter, mode, types, Kind)                                   \
  __m128i RGX_ROUTINE(__read_##types##_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image, \
                                                                                  __m128 coord) {               \
    return readPixelRaw<ImageKind::Kind, s>(image, coord);                                                      \
  }

// __read_1d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_1d_arr_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
#define RGX_DEFINE_1D_LINEAR_CLAMP_READS(s, coords, filter, mode, ...)                                         \
  __m128 RGX_ROUTINE(__read_1d_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image,     \
                                                                             __m128 coord) {                   \
    return readLinear1DClamp<samplerFromIndex(s).normalized, false>(image, coord);                             \
  }                                                                                                            \
  __m128 RGX_ROUTINE(__read_1d_arr_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image, \
                                                                                 __m128 coord) {               \
    return readLinear1DClamp<samplerFromIndex(s).normalized, true>(image, coord);                              \
  }

extern "C" {

RGX_FLOAT_RESULT_SAMPLERS(RGX_DEFINE_FLOAT_RESULT_READS)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 2d_if, D2)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 2d_uf, D2)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 3d_if, D3)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 3d_uf, D3)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 2d_arr_if, Array2D)
RGX_INTEGER_RESULT_SAMPLERS(RGX_DEFINE_INTEGER_RESULT_READS, 2d_arr_uf, Array2D)
RGX_1D_LINEAR_CLAMP_SAMPLERS(RGX_DEFINE_1D_LINEAR_CLAMP_READS)

// In no table: the unnormalized bilinear clamp-to-edge 2D read under a name
// without the layout, the same read as the table's routine. (The span reads
// take their single samples from readLinear2D directly.)
__m128 RGX_ROUTINE(__read_2d_ff_unnormalized_linear_clamp_edge)(const ImageDescriptor* image, __m128 coord) {
  return readLinear2D<AddressMode::ClampEdge, false>(image, coord);
}

}  // extern "C"

}  // namespace RGX_NS::single
