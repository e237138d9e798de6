// The SSE3 and SSE41 calls, from code compiled without AVX: __m256 arguments
// travel in memory, as those builds expect.
#include "calls.hpp"

#include <cstring>

#include "library.hpp"

namespace unorm8_rgx::host {

namespace {
// Copies 32 bytes with memcpy, so p needs no alignment and no AVX intrinsic is called, which this
// source, built without AVX, could not use.
__m256 load256(const float* p) {
  __m256 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

Floats16 callRead4(Build build, const void* routine, const ImageDescriptor* image, const float (&x)[4],
                   const float (&y)[4]) {
  // This has to come before the cast below: Read4Fn describes a Float4x4 result, while the AVX10
  // routine hands its values back in YMM registers.
  if (build == Build::AVX10) return detail::callRead4Avx10(routine, image, x, y);
  const Float4x4 r = routineAs<Read4Fn>(routine)(image, _mm_loadu_ps(x), _mm_loadu_ps(y));
  Floats16 out;
  std::memcpy(out.v, &r, sizeof out.v);
  return out;
}

Floats16 callRead4_3d(Build build, const void* routine, const ImageDescriptor* image, const float (&x)[4],
                      const float (&y)[4], const float (&z)[4]) {
  if (build == Build::AVX10) return detail::callRead4_3dAvx10(routine, image, x, y, z);
  const Float4x4 r = routineAs<Read4_3dFn>(routine)(image, _mm_loadu_ps(x), _mm_loadu_ps(y), _mm_loadu_ps(z));
  Floats16 out;
  std::memcpy(out.v, &r, sizeof out.v);
  return out;
}

float* callRead8(Build build, const void* routine, float* result, const ImageDescriptor* image,
                 const float (&x)[8], const float (&y)[8]) {
  if (build == Build::AVX10) return detail::callRead8Avx10(routine, result, image, x, y);
  auto* fn = routineAs<Read8ExplicitFn>(routine);
  // The pointer handed back is the one the routine returned, not result itself, so a caller can
  // compare the two.
  return fn(reinterpret_cast<Float32*>(result), image, load256(x), load256(y))->v;
}

void callWrite8(Build build, const void* routine, const ImageDescriptor* image, const float (&values)[4][8],
                const int32_t (&coord)[4]) {
  // The four rows go over as one flat run of 32 floats: values[2] starts at float 16, the offset
  // the AVX side loads from.
  if (build == Build::AVX10) return detail::callWrite8Avx10(routine, image, &values[0][0], coord);
  // The load is unaligned, so coord needs no special alignment.
  routineAs<Write8Fn>(routine)(image, load256(values[0]), load256(values[1]), load256(values[2]), load256(values[3]),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord)));
}

}  // namespace unorm8_rgx::host
