// Which of the three builds a translation unit belongs to.
//
// Every library source is compiled three times, each time with exactly one of
// RGX_BUILD_SSE3, RGX_BUILD_SSE41 or RGX_BUILD_AVX10 defined and that build's
// instruction-set flags. All code of a build lives in its own namespace
// (RGX_NS), so the linker can never merge an AVX copy of an inline helper into
// an SSE build, and every extern "C" routine gets the build's name suffix
// through RGX_ROUTINE.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "unorm8_rgx/unorm8_rgx.h"

#if defined(RGX_BUILD_SSE3) + defined(RGX_BUILD_SSE41) + defined(RGX_BUILD_AVX10) != 1
#error "define exactly one of RGX_BUILD_SSE3, RGX_BUILD_SSE41, RGX_BUILD_AVX10"
#endif

#if defined(RGX_BUILD_SSE3)
#define RGX_NS rgx::sse3
#define RGX_SUFFIX SSE3
#if defined(__SSE3__) || defined(__SSSE3__) || defined(__SSE4_1__) || defined(__AVX__)
#error "the SSE3 build must be compiled for SSE2 only"
#endif
#elif defined(RGX_BUILD_SSE41)
#define RGX_NS rgx::sse41
#define RGX_SUFFIX SSE41
#if !defined(__SSE4_1__) || defined(__AVX__)
#error "the SSE41 build must be compiled with SSE4.1 and without AVX"
#endif
#else
#define RGX_NS rgx::avx10
#define RGX_SUFFIX AVX10
#if !defined(__AVX__) || defined(__AVX2__) || defined(__FMA__)
#error "the AVX10 build must be compiled with AVX, without AVX2 and FMA"
#endif
#endif

#define RGX_PASTE3_(a, b, c) a##b##c
#define RGX_PASTE3(a, b, c) RGX_PASTE3_(a, b, c)
// The build's symbol of a routine: RGX_ROUTINE(__read_2d_fi_clamp_transposed)
// is __read_2d_fi_clamp_transposed_unorm8_rgx_SSE41 in the SSE41 build.
#define RGX_ROUTINE(stem) RGX_PASTE3(stem, _unorm8_rgx_, RGX_SUFFIX)
// A table's exported symbol: RGX_TABLE(__FunctionTable_) is __FunctionTable_SSE41.
#define RGX_TABLE(stem) RGX_PASTE3(stem, , RGX_SUFFIX)

// The stages of every family (the templates a routine's body is made of,
// codec/multi_pixel.hpp's shared ones among them) are inlined into the
// routine, so that taps, weights and colours stay in registers from one
// stage to the next. Helpers that are not stages (the primitives, the
// coordinate rules, small tests and output writers) are plain inline, left
// to the compiler; a path that should stay out of line says so (noinline).
#define RGX_STAGE inline __attribute__((always_inline))

// A precondition of a stage that its callers keep: checked where the build
// asks for it (UNORM8_RGX_CHECKS: the debug and sanitize presets), where a
// broken one stops the process at once; compiled out otherwise.
#if defined(UNORM8_RGX_CHECKS)
#define RGX_EXPECTS(condition) ((condition) ? void(0) : __builtin_trap())
#else
#define RGX_EXPECTS(condition) ((void)0)
#endif

namespace RGX_NS {

using unorm8_rgx::Float32;
using unorm8_rgx::Float4x4;
using unorm8_rgx::Float8x2;
using unorm8_rgx::ImageDescriptor;

// The routine types of the public header, the one list of them:
// X(function type, member of the tables' Slot union). The using-list below,
// the Slot union and its slotOf overloads (tables/routine_slots.hpp) are
// made from it.
#define RGX_ROUTINE_TYPES(X)                      \
  X(ReadImageFFn, readF)                          \
  X(ReadImageIFFn, readIF)                        \
  X(ReadImageFIFn, readFI)                        \
  X(ReadImageIIFn, readII)                        \
  X(WriteImageFFn, writeF)                        \
  X(WriteImageIFn, writeI)                        \
  X(ConvertPixelFn, convertPixel)                 \
  X(Read4Fn, read4)                               \
  X(Read4Avx10Fn, read4Avx10)                     \
  X(Read4_3dFn, read4_3d)                         \
  X(Read4_3dAvx10Fn, read4_3dAvx10)               \
  X(Read8Fn, read8)                               \
  X(Write4Fn, write4)                             \
  X(Write8Fn, write8)                             \
  X(WriteSpanTransposedFn, writeSpanTransposed)   \
  X(WriteSpanFn, writeSpan)                       \
  X(ReadSpanTransposedFn, readSpanTransposed)     \
  X(ReadSpanFn, readSpan)

#define RGX_USE_ROUTINE_TYPE(Type, member) using unorm8_rgx::Type;
RGX_ROUTINE_TYPES(RGX_USE_ROUTINE_TYPE)
#undef RGX_USE_ROUTINE_TYPE

// The four-pixel reads return their sixteen floats as four __m128 in the SSE
// builds and as two __m256 in the AVX10 build (same memory order).
#if defined(RGX_BUILD_AVX10)
using Read4Result = Float8x2;
using Read4EntryFn = Read4Avx10Fn;
using Read4_3dEntryFn = Read4_3dAvx10Fn;
#else
using Read4Result = Float4x4;
using Read4EntryFn = Read4Fn;
using Read4_3dEntryFn = Read4_3dFn;
#endif

}  // namespace RGX_NS
