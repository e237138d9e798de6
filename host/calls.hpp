// Calling the multi-pixel routines of any build from ordinary host code.
//
// Routines that pass or return __m256 follow the ABI of their build: the SSE
// builds take __m256 in memory, the AVX10 build in YMM registers, and the
// AVX10 four-pixel reads return two __m256. These helpers take and give plain
// float arrays and make each call from code compiled for the routine's build
// (the AVX10 calls live in a source compiled with AVX).
#pragma once

#include <cstdint>

#include "cpu.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace unorm8_rgx::host {

// Sixteen result floats in the routines' memory order: R[4] G[4] B[4] A[4]
// (transposed) or four (R, G, B, A) pixels (interleaved).
struct Floats16 {
  alignas(32) float v[16];
};

Floats16 callRead4(Build build, const void* routine, const ImageDescriptor* image, const float (&x)[4],
                   const float (&y)[4]);
Floats16 callRead4_3d(Build build, const void* routine, const ImageDescriptor* image, const float (&x)[4],
                      const float (&y)[4], const float (&z)[4]);

// The eight-pixel read returns its Float32 through the hidden result pointer,
// which the ABI passes like a first argument and returns in RAX; declaring it
// explicitly lets the caller choose the (aligned) result area.
using Read8ExplicitFn = Float32*(Float32* result, const ImageDescriptor* image, __m256 x, __m256 y);

// Writes the 128-byte result area, which must be 16-byte aligned (in every
// build, as Float32 is), and returns the pointer the routine returned.
float* callRead8(Build build, const void* routine, float* result, const ImageDescriptor* image,
                 const float (&x)[8], const float (&y)[8]);

// Eight-texel store: four eight-float values, then the coordinate.
void callWrite8(Build build, const void* routine, const ImageDescriptor* image, const float (&values)[4][8],
                const int32_t (&coord)[4]);

namespace detail {
// Defined in avx_calls.cpp, compiled with AVX.
Floats16 callRead4Avx10(const void* routine, const ImageDescriptor* image, const float* x, const float* y);
Floats16 callRead4_3dAvx10(const void* routine, const ImageDescriptor* image, const float* x, const float* y,
                           const float* z);
float* callRead8Avx10(const void* routine, float* result, const ImageDescriptor* image, const float* x,
                      const float* y);
void callWrite8Avx10(const void* routine, const ImageDescriptor* image, const float* values, const int32_t* coord);
}  // namespace detail

}  // namespace unorm8_rgx::host
