/*
 * unorm8_rgx: OpenCL C image built-ins (read_imagef/i/ui, write_imagef/i/ui)
 * for 8-bit unsigned normalized RG texels (UNORM_INT8, RGx), x86-64 hosts.
 *
 * This header is everything a host needs to use libunorm8_rgx.so:
 *   - ImageDescriptor, the record passed to every routine;
 *   - the byte offsets and values of the two constant pools;
 *   - the slot numbers of both table kinds and the sampler index;
 *   - one entry-pointer type per routine family (System V x86-64 ABI).
 *
 * The library exports six tables of routine addresses and nothing else:
 *   __FunctionTableTransposed_<build>  6155 slots (single-pixel routines, stores,
 *                                       convert_pixel, multi-pixel per-channel layout)
 *   __FunctionTable_<build>            1027 slots (multi-pixel per-pixel layout)
 * with <build> one of SSE3 (SSE2 code), SSE41 (SSE4.1) and AVX10 (AVX, no AVX2/FMA).
 * A slot is block base + sampler index, or a single slot; see TransposedSlot and
 * PlainSlot below. Slots of sampler combinations that OpenCL forbids hold trap
 * functions that stop the process.
 *
 * Calls that pass or return __m256 (eight-pixel reads, eight-texel stores, and
 * every AVX10 four-pixel read result) follow the ABI of the caller's instruction
 * set: an AVX10 routine must be called from code compiled with AVX enabled, an
 * SSE3/SSE41 routine from code compiled without it. Such code has no AVX
 * intrinsics: it fills each __m256 argument with memcpy from eight floats, and
 * GCC warns of the __m256 argument (-Wpsabi: "AVX vector argument without AVX
 * enabled changes the ABI"), a note that the call passes it in memory, as the
 * SSE builds expect; -Wno-psabi silences it.
 *
 * The six tables are found with dlsym by the names UNORM8_RGX_*_TABLE_*, or,
 * by a host that links the library, named directly (declared at the end).
 *
 * C11 and C++. In C++ everything lives in namespace unorm8_rgx.
 */
#ifndef UNORM8_RGX_H
#define UNORM8_RGX_H

/* The version of this header and of the library it describes. */
#define UNORM8_RGX_VERSION_MAJOR 0
#define UNORM8_RGX_VERSION_MINOR 1
#define UNORM8_RGX_VERSION_PATCH 0
/* The name to dlopen: the library's soname, which changes with the major
 * version only. */
#define UNORM8_RGX_SONAME "libunorm8_rgx.so.0"

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace unorm8_rgx {
extern "C" {
#define UNORM8_RGX_ALIGNAS(n) alignas(n)
#define UNORM8_RGX_STATIC_ASSERT(c, m) static_assert(c, m)
#define UNORM8_RGX_ALIGNOF(t) alignof(t)
#else
#define UNORM8_RGX_ALIGNOF(t) _Alignof(t)
#define UNORM8_RGX_ALIGNAS(n) _Alignas(n)
#define UNORM8_RGX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* ------------------------------------------------------------------------- */
/* Image record                                                              */
/* ------------------------------------------------------------------------- */

/*
 * One per image, prepared by the host; the library only reads it.
 * 72 bytes of fields, 16-byte aligned (maxIndex and sizeF are read as aligned
 * vectors), so sizeof is 80 with the tail padding.
 *
 * Host obligations (no routine checks them):
 *  - every axis the image has holds at least one texel, and sizeF equals
 *    maxIndex + 1 (as a float) in every such lane; lanes the image lacks hold
 *    a value not below 0 in sizeF;
 *  - rowPitch and slicePitch are below 2^32;
 *  - a 1D image or 1D array is one row: maxIndex[1] = 0, sizeF[1] = 1.0,
 *    rowPitch = 0, and every coordinate passed for it has 0 in lane 1;
 *    the layer of an array is lane 2;
 *  - readPool and writePool point into blocks laid out as below.
 */
typedef struct ImageDescriptor {
  UNORM8_RGX_ALIGNAS(16) int32_t maxIndex[4]; /* 0: largest texel index per axis (x, y, z or layer) */
  float sizeF[4];       /* 16: extent per axis, maxIndex + 1 */
  uint64_t rowPitch;    /* 32: bytes from one row to the next */
  uint64_t slicePitch;  /* 40: bytes from one 3D slice or array layer to the next */
  void* data;           /* 48: first byte of texel (0, 0, 0) */
  const void* readPool; /* 56: points into a ReadConstantPool block */
  const void* writePool;/* 64: points into a WriteConstantPool block */
} ImageDescriptor;

UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, maxIndex) == 0, "maxIndex offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, sizeF) == 16, "sizeF offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, rowPitch) == 32, "rowPitch offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, slicePitch) == 40, "slicePitch offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, data) == 48, "data offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, readPool) == 56, "readPool offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, writePool) == 64, "writePool offset");
UNORM8_RGX_STATIC_ASSERT(offsetof(ImageDescriptor, writePool) + 8 == 72, "72 bytes of fields");
UNORM8_RGX_STATIC_ASSERT(UNORM8_RGX_ALIGNOF(ImageDescriptor) == 16, "16-byte aligned record");
UNORM8_RGX_STATIC_ASSERT(sizeof(ImageDescriptor) == 80, "72 bytes of fields plus tail padding");

/* ------------------------------------------------------------------------- */
/* Constant pools                                                            */
/* ------------------------------------------------------------------------- */

/*
 * Each pool is a host-owned block of 16-byte, 16-byte-aligned entries, addressed
 * by a byte offset (negative or positive) from the pool pointer stored in the
 * record, so the block needs room below that pointer. Every entry holds its
 * value in all four lanes unless noted. The library reads only these entries.
 */
enum ReadConstantPoolEntry {
  ReadConstantPool_decodeScale = -112,       /* float 1/255 (bits 0x3B808081) */
  ReadConstantPool_byteMask = 32,            /* int32 0x000000FF */
  ReadConstantPool_halfTexel = 48,           /* float 0.5 */
  ReadConstantPool_one = 96,                 /* float 1.0 */
  ReadConstantPool_roundingThreshold = 112,  /* float 2^23 (bits 0x4B000000) */
  ReadConstantPool_laneIndex = 192,          /* int32 0, 1, 2, 3 in lanes 0..3 */
  ReadConstantPool_groupAdvance = 256        /* float 4.0 */
};
/* Bytes a read pool block needs below and from its pool pointer. */
enum { ReadConstantPool_bytesBelow = 112, ReadConstantPool_bytesAbove = 272 };

enum WriteConstantPoolEntry {
  WriteConstantPool_encodeScale = -112,  /* float 255.0 (bits 0x437F0000) */
  WriteConstantPool_encodeLimit = -32,   /* float 1.0 */
  WriteConstantPool_absMask = 160        /* int32 0x7FFFFFFF */
};
enum { WriteConstantPool_bytesBelow = 112, WriteConstantPool_bytesAbove = 176 };

/* Entry values as bit patterns. */
#define UNORM8_RGX_DECODE_SCALE_BITS 0x3B808081u
#define UNORM8_RGX_BYTE_MASK 0x000000FFu
#define UNORM8_RGX_HALF_TEXEL_BITS 0x3F000000u
#define UNORM8_RGX_ONE_BITS 0x3F800000u
#define UNORM8_RGX_ROUNDING_THRESHOLD_BITS 0x4B000000u
#define UNORM8_RGX_GROUP_ADVANCE_BITS 0x40800000u
#define UNORM8_RGX_ENCODE_SCALE_BITS 0x437F0000u
#define UNORM8_RGX_ENCODE_LIMIT_BITS 0x3F800000u
#define UNORM8_RGX_ABS_MASK 0x7FFFFFFFu

/* ------------------------------------------------------------------------- */
/* Sampler index                                                             */
/* ------------------------------------------------------------------------- */

/*
 * The offset of a slot inside a 256-slot sampler block:
 * bits 0-2 address mode, bit 3 normalized coordinates, bits 4-5 filter,
 * bits 6-7 mip mode. Example: normalized + linear + clamp_edge = 2 + 8 + 16 = 26.
 */
typedef uint8_t SamplerIndex;

enum SamplerAddressMode {
  SamplerAddress_clamp_none = 0,
  SamplerAddress_clamp = 1, /* clamp to border */
  SamplerAddress_clamp_edge = 2,
  SamplerAddress_clamp_repeat = 3,
  SamplerAddress_clamp_mirrored_repeat = 4
};
enum SamplerFilterMode { SamplerFilter_nearest = 0, SamplerFilter_linear = 1, SamplerFilter_anisotropic = 2 };
enum SamplerMipMode { SamplerMip_none = 0, SamplerMip_linear = 1, SamplerMip_anisotropic = 2 };

static inline SamplerIndex SamplerIndex_make(enum SamplerAddressMode mode, int normalized,
                                             enum SamplerFilterMode filter) {
  return (SamplerIndex)((unsigned)mode | (normalized ? 8u : 0u) | ((unsigned)filter << 4));
}
static inline unsigned SamplerIndex_addressMode(SamplerIndex s) { return s & 7u; }
static inline int SamplerIndex_normalized(SamplerIndex s) { return (s >> 3) & 1u; }
static inline unsigned SamplerIndex_filterMode(SamplerIndex s) { return (s >> 4) & 3u; }
static inline unsigned SamplerIndex_mipMode(SamplerIndex s) { return (s >> 6) & 3u; }

/* ------------------------------------------------------------------------- */
/* Table slots                                                               */
/* ------------------------------------------------------------------------- */

/*
 * Transposed table: sampler blocks (base + SamplerIndex) and single slots.
 * "_ff": float result, float coordinates; "_fi": float result, integer
 * coordinates; "_if"/"_uf": read_imagei/ui at float coordinates; "_ii"/"_ui":
 * read_imagei/ui at integer coordinates.
 */
enum TransposedSlot {
  Transposed_read_1d_ff = 0,          /* block: read_imagef, 1D image */
  Transposed_read_2d_fi = 256,        /* block: read_imagef, int coords, 2D */
  Transposed_read_2d_ff = 512,        /* block: read_imagef, 2D */
  Transposed_read4_2d_ff = 768,       /* block: four-pixel read, 2D */
  Transposed_read_3d_fi = 1024,       /* block: read_imagef, int coords, 3D */
  Transposed_read_3d_ff = 1280,       /* block: read_imagef, 3D */
  Transposed_read4_3d_ff = 1536,      /* block: four-pixel read, 3D */
  Transposed_read_1d_arr_ff = 1792,   /* block: read_imagef, 1D array */
  Transposed_read_2d_arr_fi = 2048,   /* block: read_imagef, int coords, 2D array */
  Transposed_read_2d_arr_ff = 2304,   /* block: read_imagef, 2D array */
  Transposed_write_2d_fi = 2560,      /* write_imagef, 2D */
  Transposed_write4_2d_fi = 2561,     /* four-texel store */
  Transposed_write_3d_fi = 2562,      /* write_imagef, 3D */
  Transposed_read_array_2d_ff = 2563, /* block: span read, 2D */
  Transposed_write_array_2d_fi = 2819,/* span store */
  Transposed_read_2d_ii = 2820,       /* block: read_imagei, int coords, 2D */
  Transposed_read_2d_if = 3076,       /* block: read_imagei, 2D */
  Transposed_read_3d_ii = 3332,       /* block: read_imagei, int coords, 3D */
  Transposed_read_3d_if = 3588,       /* block: read_imagei, 3D */
  Transposed_read_2d_arr_ii = 3844,   /* block: read_imagei, int coords, 2D array */
  Transposed_read_2d_arr_if = 4100,   /* block: read_imagei, 2D array */
  Transposed_write_2d_ii = 4356,      /* write_imagei, 2D */
  Transposed_write_3d_ii = 4357,      /* write_imagei, 3D */
  Transposed_read_2d_ui = 4358,       /* block: read_imageui, int coords, 2D */
  Transposed_read_2d_uf = 4614,       /* block: read_imageui, 2D */
  Transposed_read_3d_ui = 4870,       /* block: read_imageui, int coords, 3D */
  Transposed_read_3d_uf = 5126,       /* block: read_imageui, 3D */
  Transposed_read_2d_arr_ui = 5382,   /* block: read_imageui, int coords, 2D array */
  Transposed_read_2d_arr_uf = 5638,   /* block: read_imageui, 2D array */
  Transposed_write_2d_ui = 5894,      /* write_imageui, 2D */
  Transposed_write_3d_ui = 5895,      /* write_imageui, 3D */
  Transposed_convert_pixel = 5896,    /* convert_pixel */
  Transposed_read8_2d_ff = 5897,      /* block: eight-pixel read, 2D */
  Transposed_write8_2d_fi = 6153,     /* eight-texel store */
  Transposed_write8_array_2d_fi = 6154, /* eight-texel span store */
  Transposed_tableSize = 6155
};

/* Plain (interleaved) table: colours held one four-float value per pixel. */
enum PlainSlot {
  Plain_read4_2d_ff = 0,         /* block: four-pixel read, 2D */
  Plain_read4_3d_ff = 256,       /* block: four-pixel read, 3D */
  Plain_write4_2d_fi = 512,      /* four-texel store */
  Plain_read_array_2d_ff = 513,  /* block: span read, 2D */
  Plain_write_array_2d_fi = 769, /* span store */
  Plain_read8_2d_ff = 770,       /* block: eight-pixel read, 2D */
  Plain_write8_2d_fi = 1026,     /* eight-texel store */
  Plain_tableSize = 1027
};

/* ------------------------------------------------------------------------- */
/* Results of the multi-pixel reads                                          */
/* ------------------------------------------------------------------------- */

/* Four-pixel read, SSE3/SSE41: value 0..3 = R, G, B, A planes (transposed) or
 * pixel 0..3 as (R, G, B, A) (interleaved). */
typedef struct Float4x4 { __m128 v[4]; } Float4x4;
/* Four-pixel read, AVX10: the same sixteen floats in the same memory order;
 * v[0] = values 0 and 1, v[1] = values 2 and 3. */
typedef struct Float8x2 { __m256 v[2]; } Float8x2;
/* Eight-pixel read: R[8] G[8] B[8] A[8] (transposed) or eight (R, G, B, A)
 * (interleaved). Returned through the hidden result pointer; the result area
 * is 16-byte aligned in every build, as this type is (the AVX10 routines
 * store it with unaligned 32-byte stores, so 32 is not needed). */
typedef struct Float32 { UNORM8_RGX_ALIGNAS(16) float v[32]; } Float32;
UNORM8_RGX_STATIC_ASSERT(UNORM8_RGX_ALIGNOF(Float32) == 16 && sizeof(Float32) == 128, "16-byte aligned Float32");

/* ------------------------------------------------------------------------- */
/* Routine families                                                          */
/* ------------------------------------------------------------------------- */

/* Single-pixel reads. Coordinates: x lane 0, y lane 1, z or layer lane 2. */
typedef __m128 ReadImageFFn(const ImageDescriptor* image, __m128 coord);   /* read_imagef, float coords */
typedef __m128i ReadImageIFFn(const ImageDescriptor* image, __m128 coord); /* read_imagei/ui, float coords */
typedef __m128 ReadImageFIFn(const ImageDescriptor* image, __m128i coord); /* read_imagef, int coords */
typedef __m128i ReadImageIIFn(const ImageDescriptor* image, __m128i coord);/* read_imagei/ui, int coords */

/* Single-texel stores (x lane 0, y lane 1, z lane 2) and convert_pixel. */
typedef void WriteImageFFn(const ImageDescriptor* image, __m128 colour, __m128i coord);
typedef void WriteImageIFn(const ImageDescriptor* image, __m128i colour, __m128i coord);
typedef void ConvertPixelFn(const float* colour, uint8_t* texel, const void* writePool);

/* Four- and eight-pixel reads. */
typedef Float4x4 Read4Fn(const ImageDescriptor* image, __m128 x, __m128 y);            /* SSE3, SSE41 */
typedef Float8x2 Read4Avx10Fn(const ImageDescriptor* image, __m128 x, __m128 y);       /* AVX10 */
typedef Float4x4 Read4_3dFn(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z);
typedef Float8x2 Read4_3dAvx10Fn(const ImageDescriptor* image, __m128 x, __m128 y, __m128 z);
typedef Float32 Read8Fn(const ImageDescriptor* image, __m256 x, __m256 y);

/* Row stores of row y from column x on (coord lanes 0 and 1).
 * Four-texel: transposed (R, G, B, A planes), interleaved (four colours).
 * Eight-texel: transposed (R, G, B, A, eight floats each); interleaved value k
 * holds texel x+k in its low four floats and texel x+4+k in its high four. */
typedef void Write4Fn(const ImageDescriptor* image, __m128 v0, __m128 v1, __m128 v2, __m128 v3,
                      __m128i coord);
typedef void Write8Fn(const ImageDescriptor* image, __m256 v0, __m256 v1, __m256 v2, __m256 v3,
                      __m128i coord);
/* Span stores: count texels of row y from x on; return 1. The eight-texel span
 * store slot takes the same arguments, stores nothing and returns 1. */
typedef int32_t WriteSpanTransposedFn(const ImageDescriptor* image, int64_t x, int64_t y, uint64_t count,
                                      const float* r, const float* g);
typedef int32_t WriteSpanFn(const ImageDescriptor* image, int64_t x, int64_t y, uint64_t count,
                            const float* rgba);

/* Span reads: pixel m samples at step * float(firstIndex + m) + origin (x lane 0,
 * y lane 1); outputs are 16-byte aligned with room for ceil(count/4)*4 entries.
 * Return 0. */
typedef int32_t ReadSpanTransposedFn(const ImageDescriptor* image, __m128 origin, __m128 step,
                                     int32_t firstIndex, uint64_t count, float* r, float* g, float* b,
                                     float* a);
typedef int32_t ReadSpanFn(const ImageDescriptor* image, __m128 origin, __m128 step, int32_t firstIndex,
                           uint64_t count, float* rgba);

/* ------------------------------------------------------------------------- */
/* The six tables                                                            */
/* ------------------------------------------------------------------------- */

/* Their names, for dlsym. */
#define UNORM8_RGX_TRANSPOSED_TABLE_SSE3 "__FunctionTableTransposed_SSE3"
#define UNORM8_RGX_TRANSPOSED_TABLE_SSE41 "__FunctionTableTransposed_SSE41"
#define UNORM8_RGX_TRANSPOSED_TABLE_AVX10 "__FunctionTableTransposed_AVX10"
#define UNORM8_RGX_PLAIN_TABLE_SSE3 "__FunctionTable_SSE3"
#define UNORM8_RGX_PLAIN_TABLE_SSE41 "__FunctionTable_SSE41"
#define UNORM8_RGX_PLAIN_TABLE_AVX10 "__FunctionTable_AVX10"

/*
 * The tables themselves, for a host that links the library (CMake target
 * unorm8_rgx::unorm8_rgx) instead of loading it: slot k holds the routine's
 * address, to be converted to the family's entry type (C++: reinterpret_cast
 * of the const_cast slot; C: memcpy of the slot into an entry pointer, since
 * ISO C has no cast from an object pointer to a function pointer). A loading
 * host gets the same array from dlsym.
 *
 * The library's own sources define the tables with a type of their own (a
 * struct of one array of one-pointer unions: this array's size, alignment and
 * layout) and are compiled with RGX_BUILD_<build> defined: they do not see
 * these declarations.
 */
#if !defined(RGX_BUILD_SSE3) && !defined(RGX_BUILD_SSE41) && !defined(RGX_BUILD_AVX10)
extern const void* const __FunctionTableTransposed_SSE3[Transposed_tableSize];
extern const void* const __FunctionTableTransposed_SSE41[Transposed_tableSize];
extern const void* const __FunctionTableTransposed_AVX10[Transposed_tableSize];
extern const void* const __FunctionTable_SSE3[Plain_tableSize];
extern const void* const __FunctionTable_SSE41[Plain_tableSize];
extern const void* const __FunctionTable_AVX10[Plain_tableSize];
#endif

#ifdef __cplusplus
} /* extern "C" */
} /* namespace unorm8_rgx */
#endif

#endif /* UNORM8_RGX_H */
