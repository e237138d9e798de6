// The AVX10 calls, from code compiled with AVX: __m256 arguments and results
// travel in YMM registers as that build expects.
#include <cstring>

#include "calls.hpp"
#include "library.hpp"

#if !defined(__AVX__)
#error "avx_calls.cpp must be compiled with -mavx"
#endif

namespace unorm8_rgx::host::detail {

namespace {
Floats16 toFloats(const Float8x2& r) {
  Floats16 out;
  // Unaligned stores: GCC does not always honour the 32-byte alignment of a
  // returned temporary.
  _mm256_storeu_ps(out.v, r.v[0]);
  _mm256_storeu_ps(out.v + 8, r.v[1]);
  return out;
}
}  // namespace

Floats16 callRead4Avx10(const void* routine, const ImageDescriptor* image, const float* x, const float* y) {
  return toFloats(routineAs<Read4Avx10Fn>(routine)(image, _mm_loadu_ps(x), _mm_loadu_ps(y)));
}

Floats16 callRead4_3dAvx10(const void* routine, const ImageDescriptor* image, const float* x, const float* y,
                           const float* z) {
  return toFloats(routineAs<Read4_3dAvx10Fn>(routine)(image, _mm_loadu_ps(x), _mm_loadu_ps(y), _mm_loadu_ps(z)));
}

float* callRead8Avx10(const void* routine, float* result, const ImageDescriptor* image, const float* x,
                      const float* y) {
  auto* fn = routineAs<Read8ExplicitFn>(routine);
  return fn(reinterpret_cast<Float32*>(result), image, _mm256_loadu_ps(x), _mm256_loadu_ps(y))->v;
}

void callWrite8Avx10(const void* routine, const ImageDescriptor* image, const float* values, const int32_t* coord) {
  routineAs<Write8Fn>(routine)(image, _mm256_loadu_ps(values), _mm256_loadu_ps(values + 8),
                               _mm256_loadu_ps(values + 16), _mm256_loadu_ps(values + 24),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord)));
}

}  // namespace unorm8_rgx::host::detail
