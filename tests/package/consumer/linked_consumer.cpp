// A host that links the installed library (unorm8_rgx::unorm8_rgx) instead of
// loading it: it names a table the header declares, takes a routine from its
// slot and reads a colour through it, checked against the value the README
// states. The SSE3 build: SSE2 code, every x86-64 processor runs it.
#include <cstdio>

#include "consumer_support.hpp"

int main() {
  using namespace unorm8_rgx;
  const unsigned slot =
      Transposed_read_2d_ff + SamplerIndex_make(SamplerAddress_clamp_edge, 1, SamplerFilter_linear);  // 538
  auto* read = reinterpret_cast<ReadImageFFn*>(const_cast<void*>(__FunctionTableTransposed_SSE3[slot]));
  const bool right = consumer::readsTheRightColour(
      "read_imagef through __FunctionTableTransposed_SSE3",
      [read](const ImageDescriptor& image, float u, float v) { return read(&image, _mm_setr_ps(u, v, 0.0f, 0.0f)); });
  return right ? 0 : 1;
}
