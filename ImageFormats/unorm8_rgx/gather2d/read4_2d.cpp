// The four-pixel reads of 2D images: one routine per legal sampler and layout.
#include "read4_2d.hpp"

namespace RGX_NS::gather2d {

// __read4_2d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read4_2d_ff_<coords>_<filter>_<mode>_unorm8_rgx_<BUILD>
#define RGX_DEFINE_READ4_2D(s, coords, filter, mode, ...)                                                   \
  Read4Result RGX_ROUTINE(__read4_2d_ff_##coords##_##filter##_##mode##_transposed)(                        \
      const ImageDescriptor* image, __m128 x, __m128 y) {                                                   \
    return read4_2d<s, Layout::Transposed>(image, x, y);                                                    \
  }                                                                                                         \
  Read4Result RGX_ROUTINE(__read4_2d_ff_##coords##_##filter##_##mode)(const ImageDescriptor* image, __m128 x, \
                                                                       __m128 y) {                            \
    return read4_2d<s, Layout::Interleaved>(image, x, y);                                                   \
  }

extern "C" {
// Expands to 32 functions, two for each of the sixteen list entries. Only the index selects
// behaviour, while the other fields just build the name, so the two must agree in the list. Entry
// 25, for example, is binary 011001: mode 1 (clamp), bit 3 set (normalized), filter 1 (linear). C
// linkage ignores the namespace, so every generated name must be unique across the program.
RGX_FLOAT_RESULT_SAMPLERS(RGX_DEFINE_READ4_2D)
}

}  // namespace RGX_NS::gather2d
