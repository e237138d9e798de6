// The eight-pixel reads of 2D images: two four-pixel reads of the same
// sampler and layout. The SSE builds take x and y in memory (no YMM
// registers), the AVX10 build in YMM registers; both return the 128-byte
// result through the hidden result pointer.
#include "read4_2d.hpp"

namespace RGX_NS::gather2d {

// __read8_2d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read8_2d_ff_<coords>_<filter>_<mode>_unorm8_rgx_<BUILD>
#define RGX_DEFINE_READ8_2D(s, coords, filter, mode, ...)                                                    \
  Float32 RGX_ROUTINE(__read8_2d_ff_##coords##_##filter##_##mode##_transposed)(const ImageDescriptor* image, \
                                                                               __m256 x, __m256 y) {        \
    return read8_2d<s, Layout::Transposed>(image, x, y);                                                     \
  }                                                                                                          \
  Float32 RGX_ROUTINE(__read8_2d_ff_##coords##_##filter##_##mode)(const ImageDescriptor* image, __m256 x,    \
                                                                   __m256 y) {                               \
    return read8_2d<s, Layout::Interleaved>(image, x, y);                                                    \
  }

extern "C" {
RGX_FLOAT_RESULT_SAMPLERS(RGX_DEFINE_READ8_2D)
}

}  // namespace RGX_NS::gather2d
