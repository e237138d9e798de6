// The span reads: one routine per sampler and layout. readSpan picks the
// fast path of its sampler, if it has one, and else the generic loop.
#include "bilinear_border.hpp"
#include "bilinear_edge.hpp"
#include "generic.hpp"
#include "nearest_border.hpp"

namespace RGX_NS::span {

// Turns the flat arguments of an exported read into one Span and hands it, with the output, to a
// single span routine. S and L are compile-time constants, so the choice is settled per
// instantiation and costs nothing at run time. The exported functions at the end differ only in
// the S, L and output pointers they pass.
template <unsigned S, Layout L>
RGX_STAGE int32_t readSpan(const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex, uint64_t count,
                           const OutputOf<L>& out) {
  const Span span = spanOf(image, origin, step, firstIndex, count);
  constexpr Sampler sampler = samplerFromIndex(S);
  // Matched by the sampler's properties, so every index that decodes to nearest with Clamp lands
  // here, whereas the bilinear branches match one index each.
  if constexpr (sampler.filter == Filter::Nearest && sampler.mode == AddressMode::Clamp) {
    nearestBorderSpan<S, L>(span, out);
  } else if constexpr (S == kBilinearBorderSampler) {
    // Chosen by number alone (17 here, 18 below): if the sampler numbering changes, the constants
    // in setup.hpp must change with it.
    bilinearBorderSpan<L>(span, out);
  } else if constexpr (S == kBilinearEdgeSampler) {
    bilinearEdgeSpan<L>(span, out);
  } else {
    genericSpan<S, L>(span, out);
  }
  // Every path ends in 0; no status comes back from the span routines.
  return 0;
}

}  // namespace RGX_NS::span

namespace RGX_NS {

// __read_array_2d_ff_<coords>_<filter>_<mode>_transposed_unorm8_rgx_<BUILD>
// __read_array_2d_ff_<coords>_<filter>_<mode>_unorm8_rgx_<BUILD>
#define RGX_DEFINE_READ_SPAN(s, coords, filter, mode, ...)                                                       \
  int32_t RGX_ROUTINE(__read_array_2d_ff_##coords##_##filter##_##mode##_transposed)(                            \
      const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex, uint64_t count, float* r,   \
      float* g, float* b, float* a) {                                                                            \
    return span::readSpan<s, Layout::Transposed>(image, origin, step, firstIndex, count, {r, g, b, a});         \
  }                                                                                                              \
  int32_t RGX_ROUTINE(__read_array_2d_ff_##coords##_##filter##_##mode)(const ImageDescriptor* image, __m128 origin, \
                                                                        __m128 step, int32_t firstIndex,         \
                                                                        uint64_t count, float* rgba) {          \
    return span::readSpan<s, Layout::Interleaved>(image, origin, step, firstIndex, count, {rgba});              \
  }

extern "C" {
// Each list entry defines two functions, transposed and interleaved. Only the index s selects
// behaviour; coords, filter and mode merely form the symbol name, so they must agree with s.
RGX_SPAN_READ_SAMPLERS(RGX_DEFINE_READ_SPAN)
}

}  // namespace RGX_NS
