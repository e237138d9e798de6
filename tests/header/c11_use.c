/* A C11 translation unit using the public header: its types, macros, enums,
 * inline functions, entry types and declared tables. Compiled by the header_as_c11_* tests
 * with -std=c11 -pedantic -Werror; EXPECTED_VERSION_* come from the CMake
 * project. */
#include <unorm8_rgx/unorm8_rgx.h>

#include <stddef.h>
#include <string.h>

#if UNORM8_RGX_VERSION_MAJOR != EXPECTED_VERSION_MAJOR || UNORM8_RGX_VERSION_MINOR != EXPECTED_VERSION_MINOR || \
    UNORM8_RGX_VERSION_PATCH != EXPECTED_VERSION_PATCH
#error "the header's version is not the project's"
#endif

/* sizeof counts the terminating null, so an empty string literal would give 1; more than 1 means
   the macro names something. */
_Static_assert(sizeof(UNORM8_RGX_SONAME) > 1, "the soname to dlopen");
/* 80 is five times the 16-byte alignment, so the descriptors of an array stay aligned with no
   padding between them. */
_Static_assert(sizeof(ImageDescriptor) == 80 && _Alignof(ImageDescriptor) == 16, "record");
_Static_assert(offsetof(ImageDescriptor, writePool) == 64, "record layout");
/* In floats these are 16, 16 and 32: Float32 is eight pixels of four channels, 8 * 4 * 4 = 128
   bytes, not one 32-bit float. */
_Static_assert(sizeof(Float4x4) == 64 && sizeof(Float8x2) == 64 && sizeof(Float32) == 128, "results");
_Static_assert(_Alignof(Float32) == 16, "eight-pixel result alignment");
/* Both sizes count slots, not bytes; the checks of the declared tables below multiply them by the
   pointer size. */
_Static_assert(Transposed_tableSize == 6155 && Plain_tableSize == 1027, "table sizes");
/* A slot is its block's base plus the sampler index, so the 2D float read block starts at 512 and
   sampler 26 is at 538. */
_Static_assert(Transposed_read_2d_ff + 26 == 538, "slot arithmetic");
/* Pool offsets are signed: constants lie on both sides of the address a pool pointer holds. */
_Static_assert(ReadConstantPool_decodeScale == -112 && WriteConstantPool_absMask == 160, "pool offsets");

/* One pointer of every entry type, filled from a table as a host does (ISO C
 * has no cast from an object pointer to a function pointer: the slot's bytes
 * are copied, as POSIX allows for dlsym's results). */
#define TAKE(entry, slot) memcpy(&(entry), &(slot), sizeof(entry))

/* The Fn names are function types, not pointer types, so each member adds its own star. */
struct Entries {
  ReadImageFFn* readF;
  ReadImageIFFn* readIF;
  ReadImageFIFn* readFI;
  ReadImageIIFn* readII;
  WriteImageFFn* writeF;
  WriteImageIFn* writeI;
  ConvertPixelFn* convertPixel;
  Read4Fn* read4;
  Read4Avx10Fn* read4Avx10;
  Read4_3dFn* read4_3d;
  Read4_3dAvx10Fn* read4_3dAvx10;
  Read8Fn* read8;
  Write4Fn* write4;
  Write8Fn* write8;
  WriteSpanTransposedFn* writeSpanTransposed;
  WriteSpanFn* writeSpan;
  ReadSpanTransposedFn* readSpanTransposed;
  ReadSpanFn* readSpan;
};

struct Entries entriesOf(const void* const* transposed, const void* const* plain);
/* Slots are copied as they are, with no test for null, so a caller has to check an entry before
   calling through it. Both arguments must point at the first slot of a full table of their kind. */
struct Entries entriesOf(const void* const* transposed, const void* const* plain) {
  const SamplerIndex s = SamplerIndex_make(SamplerAddress_clamp_edge, 1, SamplerFilter_linear);
  struct Entries e;
  /* memcpy checks no types: a slot with another signature would compile just as well, so each
     entry type has to be paired with its block by hand. */
  TAKE(e.readF, transposed[Transposed_read_2d_ff + s]);
  /* Integer results go with nearest filtering only, so this block is not indexed with the linear
     sampler s. */
  TAKE(e.readIF, transposed[Transposed_read_2d_if + SamplerIndex_make(SamplerAddress_clamp, 0, SamplerFilter_nearest)]);
  /* A bare block base is the slot of sampler index 0. */
  TAKE(e.readFI, transposed[Transposed_read_2d_fi]);
  TAKE(e.readII, transposed[Transposed_read_2d_ii]);
  TAKE(e.writeF, transposed[Transposed_write_2d_fi]);
  TAKE(e.writeI, transposed[Transposed_write_2d_ii]);
  TAKE(e.convertPixel, transposed[Transposed_convert_pixel]);
  TAKE(e.read4, transposed[Transposed_read4_2d_ff + s]);
  TAKE(e.read4Avx10, plain[Plain_read4_2d_ff + s]);
  TAKE(e.read4_3d, transposed[Transposed_read4_3d_ff + s]);
  TAKE(e.read4_3dAvx10, plain[Plain_read4_3d_ff + s]);
  TAKE(e.read8, transposed[Transposed_read8_2d_ff + s]);
  TAKE(e.write4, transposed[Transposed_write4_2d_fi]);
  TAKE(e.write8, plain[Plain_write8_2d_fi]);
  TAKE(e.writeSpanTransposed, transposed[Transposed_write_array_2d_fi]);
  TAKE(e.writeSpan, plain[Plain_write_array_2d_fi]);
  TAKE(e.readSpanTransposed, transposed[Transposed_read_array_2d_ff + s]);
  TAKE(e.readSpan, plain[Plain_read_array_2d_ff + s]);
  return e;
}

/* The declared tables, as a host that links the library names them. */
_Static_assert(sizeof __FunctionTableTransposed_SSE3 == Transposed_tableSize * sizeof(const void*), "declared table");
/* sizeof needs a complete array type, so this also fails if the header declares the table without
   its bound. */
_Static_assert(sizeof __FunctionTable_AVX10 == Plain_tableSize * sizeof(const void*), "declared table");
struct Entries linkedEntries(void);
struct Entries linkedEntries(void) {
  return entriesOf(__FunctionTableTransposed_SSE41, __FunctionTable_SSE41);
}
/* Static initializers must be constant, which the address of a declared array is. The order,
   transposed then plain and SSE3, SSE41, AVX10 within each, is that of tableNames, so one index
   means the same table in both. */
const void* const* const linkedTables[6] = {__FunctionTableTransposed_SSE3, __FunctionTableTransposed_SSE41,
                                            __FunctionTableTransposed_AVX10, __FunctionTable_SSE3,
                                            __FunctionTable_SSE41, __FunctionTable_AVX10};

/* A single-pixel read through an entry, and the sampler index helpers. */
__m128 readOne(const struct Entries* e, const ImageDescriptor* image, float x, float y);
/* The sampler built here only exercises the index helpers. The read itself uses the sampler whose
   slot filled e->readF, which entriesOf makes clamp to edge, normalized and linear. */
__m128 readOne(const struct Entries* e, const ImageDescriptor* image, float x, float y) {
  const SamplerIndex s = SamplerIndex_make(SamplerAddress_clamp_mirrored_repeat, 1, SamplerFilter_nearest);
  /* Each field packed by SamplerIndex_make must come back unchanged; the mip mode, which is not
     passed in, must read as 0. */
  if (SamplerIndex_addressMode(s) != 4u || !SamplerIndex_normalized(s) || SamplerIndex_filterMode(s) != 0u ||
      SamplerIndex_mipMode(s) != 0u) {
    return _mm_setzero_ps();
  }
  /* _mm_setr_ps takes lane 0 first, so x lands in lane 0 and y in lane 1. */
  return e->readF(image, _mm_setr_ps(x, y, 0.0f, 0.0f));
}

const char* tableNames[6] = {UNORM8_RGX_TRANSPOSED_TABLE_SSE3, UNORM8_RGX_TRANSPOSED_TABLE_SSE41,
                             UNORM8_RGX_TRANSPOSED_TABLE_AVX10, UNORM8_RGX_PLAIN_TABLE_SSE3,
                             UNORM8_RGX_PLAIN_TABLE_SSE41, UNORM8_RGX_PLAIN_TABLE_AVX10};
/* These are bit patterns held as integers, so they go into unsigned and not into float, which
   would convert their values. */
const unsigned poolBits[9] = {UNORM8_RGX_DECODE_SCALE_BITS, UNORM8_RGX_BYTE_MASK, UNORM8_RGX_HALF_TEXEL_BITS,
                              UNORM8_RGX_ONE_BITS, UNORM8_RGX_ROUNDING_THRESHOLD_BITS, UNORM8_RGX_GROUP_ADVANCE_BITS,
                              UNORM8_RGX_ENCODE_SCALE_BITS, UNORM8_RGX_ENCODE_LIMIT_BITS, UNORM8_RGX_ABS_MASK};
/* Signed like the offsets themselves. A pool needs room on both sides of its pointer: decodeScale
   at -112 takes at least 112 bytes below it. */
const int poolRoom[4] = {ReadConstantPool_bytesBelow, ReadConstantPool_bytesAbove, WriteConstantPool_bytesBelow,
                         WriteConstantPool_bytesAbove};
