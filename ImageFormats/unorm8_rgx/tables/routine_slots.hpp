// The one list of routine families, and what each table slot holds.
//
// Included only by the two table sources. Every routine is declared here from
// the family lists (never typed out), and the tables are computed from these
// declarations and the trap rule at compile time.
//
// ---------------------------------------------------------------------------
// From a name to its code
//
// Routine names (symbols of the library, local; the tables are its only
// exports):
//   <stem>_<coords>_<filter>_<mode>[_transposed]_unorm8_rgx_<BUILD>  a routine of a sampler block
//   <stem>_<mode>_transposed_unorm8_rgx_<BUILD>                       an integer-coordinate read
//   <name>_unorm8_rgx_<BUILD>                                         a single routine: stores, convert_pixel
//   __illegal_sampler_mode__<reason>                                  a trap (no suffix; one copy per table)
//   __FunctionTableTransposed_<BUILD>, __FunctionTable_<BUILD>        the tables
// where
//   stem     __<op>_<image>_<types>: op read, read4, read8, read_array (span read),
//            write, write4, write8, write_array (span store), write8_array;
//            image 1d, 2d, 3d, 1d_arr, 2d_arr; types the result then the
//            coordinates, f float, i int, u uint (ff: read_imagef at float
//            coordinates, fi: at integer ones, if/uf: read_imagei/ui)
//   coords   unnormalized | normalized                          sampler index bit 3
//   filter   nearest | linear                                   bits 4-5
//   mode     clamp_none | clamp | clamp_edge | clamp_repeat
//            | clamp_mirrored_repeat                            bits 0-2
//   _transposed  colours one vector or array per channel (the transposed
//            table); without it one (R, G, B, A) per pixel (the plain table)
//   BUILD    SSE3 | SSE41 | AVX10 (RGX_ROUTINE appends the suffix)
// Slot k of a table lies in the block whose base is at most k (the block
// bases and single slots are the public header's Transposed_* and Plain_*),
// and k - base is the sampler index. Example: slot 538 of the transposed
// table is block read_2d_ff (base 512) at s = 26 (normalized, linear,
// clamp_edge): __read_2d_ff_normalized_linear_clamp_edge_transposed_unorm8_rgx_SSE41,
// made in single/float_coord_reads.cpp by RGX_DEFINE_FLOAT_RESULT_READS as
// single::readPixel<ImageKind::D2, 26>. The tool slot-names prints this for
// any slot: slot-names SSE41 transposed 538.
//
// Family             source                        template (namespace RGX_NS::...)
//   __read_2d_ff, __read_3d_ff, __read_2d_arr_ff
//                    single/float_coord_reads.cpp  single::readPixel<ImageKind, S> (single/pixel_reads.hpp)
//   __read_1d_ff, __read_1d_arr_ff (s = 17, 25; the 1D blocks' other slots hold the 2D routines)
//                    single/float_coord_reads.cpp  single::readLinear1DClamp<Normalized, Array>
//   __read_{2d,3d,2d_arr}_{if,uf}
//                    single/float_coord_reads.cpp  single::readPixelRaw<ImageKind, S>
//   __read_{2d,3d,2d_arr}_fi
//                    single/int_coord_reads.cpp    single::readDecoded<ImageKind, Mode>
//   __read_{2d,3d,2d_arr}_{ii,ui}
//                    single/int_coord_reads.cpp    single::readRaw<ImageKind, Mode>
//   __read4_2d_ff    gather2d/read4_2d.cpp         gather2d::read4_2d<S, L> (gather2d/read4_2d.hpp)
//   __read8_2d_ff    gather2d/read8_2d.cpp         gather2d::read8_2d<S, L>: two read4_2d
//   __read4_3d_ff    gather3d/read4_3d.cpp         gather3d::read4_3d<S, L>
//   __read_array_2d_ff
//                    span/span_reads.cpp           span::readSpan<S, L>, which takes the path
//     s = 1, 9       span/nearest_border.hpp       span::nearestBorderSpan<S, L>
//     s = 17         span/bilinear_border.hpp      span::bilinearBorderSpan<L> (paths in span::border)
//     s = 18         span/bilinear_edge.hpp        span::bilinearEdgeSpan<L> (paths in span::edge)
//     other s        span/generic.hpp              span::genericSpan<S, L>: read4_2d per group
//   __write_{2d,3d}_{fi,ii,ui}_clamp_none_transposed, __convert_pixel_transposed
//                    stores/pixel_stores.cpp       one function each (stores::texelToStore<Axes>)
//   __write4_2d_fi_clamp_none[_transposed], __write8_2d_fi_clamp_none[_transposed]
//                    stores/row_stores.cpp         one function each
//   __write_array_2d_fi_clamp_none[_transposed]
//                    stores/row_stores.cpp         stores::storeSpan<Colours>
//   __write8_array_2d_fi_clamp_none[_transposed]
//                    stores/row_stores.cpp         returns 1
//   traps            this file, RGX_TRAP_FUNCTIONS; which trap fills a slot: tables/trap_rule.hpp
//   the tables       tables/transposed_table.cpp, tables/plain_table.cpp: makeTable over the layouts below
// Two routines stand in no table: __read_2d_ff_unnormalized_linear_clamp_edge
// (single/float_coord_reads.cpp) and __write8_array_2d_fi_clamp_none.
#pragma once

#include "../build.hpp"
#include "../codec/sampler.hpp"
#include "trap_rule.hpp"

namespace RGX_NS::tables {

// One table entry: the address of a routine of any type (RGX_ROUTINE_TYPES),
// or of a trap; slotOf(f) makes the entry of routine f.
#define RGX_SLOT_MEMBER(Type, member) Type* member;
union Slot {
  const void* none;  // null: no slot of a block or single routine
  RGX_ROUTINE_TYPES(RGX_SLOT_MEMBER)
  void (*trap)();
};
#undef RGX_SLOT_MEMBER
static_assert(sizeof(Slot) == 8);

#define RGX_SLOT_OF(Type, member) \
  constexpr Slot slotOf(Type* f) { return Slot{.member = f}; }
RGX_ROUTINE_TYPES(RGX_SLOT_OF)
#undef RGX_SLOT_OF

// ---------------------------------------------------------------------------
// The families.
//
// Sampled: F(family, sampler list, function type, name stem, layout suffix).
// The routine of sampler s is stem_<coords>_<filter>_<mode><layout>.
#define RGX_SAMPLED_FAMILIES(F)                                                                   \
  F(read_1d_ff, RGX_1D_LINEAR_CLAMP_SAMPLERS, ReadImageFFn, __read_1d_ff, _transposed)            \
  F(read_2d_ff, RGX_FLOAT_RESULT_SAMPLERS, ReadImageFFn, __read_2d_ff, _transposed)               \
  F(read_3d_ff, RGX_FLOAT_RESULT_SAMPLERS, ReadImageFFn, __read_3d_ff, _transposed)               \
  F(read_1d_arr_ff, RGX_1D_LINEAR_CLAMP_SAMPLERS, ReadImageFFn, __read_1d_arr_ff, _transposed)    \
  F(read_2d_arr_ff, RGX_FLOAT_RESULT_SAMPLERS, ReadImageFFn, __read_2d_arr_ff, _transposed)       \
  F(read_2d_if, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_2d_if, _transposed)            \
  F(read_3d_if, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_3d_if, _transposed)            \
  F(read_2d_arr_if, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_2d_arr_if, _transposed)    \
  F(read_2d_uf, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_2d_uf, _transposed)            \
  F(read_3d_uf, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_3d_uf, _transposed)            \
  F(read_2d_arr_uf, RGX_INTEGER_RESULT_SAMPLERS, ReadImageIFFn, __read_2d_arr_uf, _transposed)    \
  F(read4_2d_ff_transposed, RGX_FLOAT_RESULT_SAMPLERS, Read4EntryFn, __read4_2d_ff, _transposed)  \
  F(read4_2d_ff, RGX_FLOAT_RESULT_SAMPLERS, Read4EntryFn, __read4_2d_ff, )                        \
  F(read4_3d_ff_transposed, RGX_FLOAT_RESULT_SAMPLERS, Read4_3dEntryFn, __read4_3d_ff, _transposed) \
  F(read4_3d_ff, RGX_FLOAT_RESULT_SAMPLERS, Read4_3dEntryFn, __read4_3d_ff, )                     \
  F(read8_2d_ff_transposed, RGX_FLOAT_RESULT_SAMPLERS, Read8Fn, __read8_2d_ff, _transposed)       \
  F(read8_2d_ff, RGX_FLOAT_RESULT_SAMPLERS, Read8Fn, __read8_2d_ff, )                             \
  F(read_array_2d_ff_transposed, RGX_FLOAT_RESULT_SAMPLERS, ReadSpanTransposedFn, __read_array_2d_ff, _transposed) \
  F(read_array_2d_ff, RGX_FLOAT_RESULT_SAMPLERS, ReadSpanFn, __read_array_2d_ff, )

// Integer coordinates: F(family, function type, name stem); the routine of
// sampler s is stem_<mode>_transposed.
#define RGX_INTEGER_COORD_FAMILIES(F)            \
  F(read_2d_fi, ReadImageFIFn, __read_2d_fi)     \
  F(read_3d_fi, ReadImageFIFn, __read_3d_fi)     \
  F(read_2d_arr_fi, ReadImageFIFn, __read_2d_arr_fi) \
  F(read_2d_ii, ReadImageIIFn, __read_2d_ii)     \
  F(read_3d_ii, ReadImageIIFn, __read_3d_ii)     \
  F(read_2d_arr_ii, ReadImageIIFn, __read_2d_arr_ii) \
  F(read_2d_ui, ReadImageIIFn, __read_2d_ui)     \
  F(read_3d_ui, ReadImageIIFn, __read_3d_ui)     \
  F(read_2d_arr_ui, ReadImageIIFn, __read_2d_arr_ui)

// Single slots: F(function type, full name stem).
#define RGX_SINGLE_ROUTINES(F)                                           \
  F(WriteImageFFn, __write_2d_fi_clamp_none_transposed)                  \
  F(WriteImageFFn, __write_3d_fi_clamp_none_transposed)                  \
  F(WriteImageIFn, __write_2d_ii_clamp_none_transposed)                  \
  F(WriteImageIFn, __write_3d_ii_clamp_none_transposed)                  \
  F(WriteImageIFn, __write_2d_ui_clamp_none_transposed)                  \
  F(WriteImageIFn, __write_3d_ui_clamp_none_transposed)                  \
  F(ConvertPixelFn, __convert_pixel_transposed)                          \
  F(Write4Fn, __write4_2d_fi_clamp_none_transposed)                      \
  F(Write4Fn, __write4_2d_fi_clamp_none)                                 \
  F(Write8Fn, __write8_2d_fi_clamp_none_transposed)                      \
  F(Write8Fn, __write8_2d_fi_clamp_none)                                 \
  F(WriteSpanTransposedFn, __write_array_2d_fi_clamp_none_transposed)    \
  F(WriteSpanFn, __write_array_2d_fi_clamp_none)                         \
  F(WriteSpanTransposedFn, __write8_array_2d_fi_clamp_none_transposed)

// ---------------------------------------------------------------------------
// Declarations: every routine of the lists is defined by some source (a
// missing one fails the link).
#define RGX_DECLARED __attribute__((visibility("hidden")))

#define RGX_SAMPLED_NAME(stem, layout, coords, filter, mode) stem##_##coords##_##filter##_##mode##layout
#define RGX_DECLARE_SAMPLED(s, coords, filter, mode, Type, stem, layout) \
  RGX_DECLARED Type RGX_ROUTINE(RGX_SAMPLED_NAME(stem, layout, coords, filter, mode));
#define RGX_DECLARE_SAMPLED_FAMILY(family, LIST, Type, stem, layout) LIST(RGX_DECLARE_SAMPLED, Type, stem, layout)
#define RGX_DECLARE_INTEGER_COORD(s, mode, Type, stem) RGX_DECLARED Type RGX_ROUTINE(stem##_##mode##_transposed);
#define RGX_DECLARE_INTEGER_COORD_FAMILY(family, Type, stem) \
  RGX_INTEGER_COORD_SAMPLERS(RGX_DECLARE_INTEGER_COORD, Type, stem)
#define RGX_DECLARE_SINGLE(Type, stem) RGX_DECLARED Type RGX_ROUTINE(stem);

extern "C" {
RGX_SAMPLED_FAMILIES(RGX_DECLARE_SAMPLED_FAMILY)
RGX_INTEGER_COORD_FAMILIES(RGX_DECLARE_INTEGER_COORD_FAMILY)
RGX_SINGLE_ROUTINES(RGX_DECLARE_SINGLE)
}

// ---------------------------------------------------------------------------
// Per family, the slot of each legal sampler index: family_<name>(s).
#define RGX_CASE_SAMPLED(s, coords, filter, mode, Type, stem, layout) \
  case s:                                                             \
    return slotOf(&RGX_ROUTINE(RGX_SAMPLED_NAME(stem, layout, coords, filter, mode)));
#define RGX_RESOLVE_SAMPLED_FAMILY(family, LIST, Type, stem, layout) \
  constexpr Slot family_##family(unsigned s) {                       \
    switch (s) {                                                     \
      LIST(RGX_CASE_SAMPLED, Type, stem, layout)                     \
      default:                                                       \
        return Slot{};                                               \
    }                                                                \
  }
#define RGX_CASE_INTEGER_COORD(s, mode, Type, stem) \
  case s:                                           \
    return slotOf(&RGX_ROUTINE(stem##_##mode##_transposed));
#define RGX_RESOLVE_INTEGER_COORD_FAMILY(family, Type, stem)  \
  constexpr Slot family_##family(unsigned s) {                \
    switch (s) {                                              \
      RGX_INTEGER_COORD_SAMPLERS(RGX_CASE_INTEGER_COORD, Type, stem) \
      default:                                                \
        return Slot{};                                        \
    }                                                         \
  }

RGX_SAMPLED_FAMILIES(RGX_RESOLVE_SAMPLED_FAMILY)
RGX_INTEGER_COORD_FAMILIES(RGX_RESOLVE_INTEGER_COORD_FAMILY)

// The 1D blocks hold the 2D (2D-array) routines but for linear clamp to border.
constexpr Slot family_read_1d_block(unsigned s) {
  return (s == 17 || s == 25) ? family_read_1d_ff(s) : family_read_2d_ff(s);
}
constexpr Slot family_read_1d_arr_block(unsigned s) {
  return (s == 17 || s == 25) ? family_read_1d_arr_ff(s) : family_read_2d_arr_ff(s);
}

// ---------------------------------------------------------------------------
// Table layouts.

struct SamplerBlock {
  unsigned base;
  BlockKind kind;
  Slot (*routine)(unsigned s);
  bool mirroredTrapAt20 = false;  // read_imagei of 3D images and 2D arrays
};
struct SingleSlot {
  unsigned slot;
  Slot routine;
};

inline constexpr unsigned kTransposedSlots = unorm8_rgx::Transposed_tableSize;
inline constexpr unsigned kPlainSlots = unorm8_rgx::Plain_tableSize;

inline constexpr SamplerBlock kTransposedBlocks[] = {
    {unorm8_rgx::Transposed_read_1d_ff, BlockKind::FloatResult, family_read_1d_block},
    {unorm8_rgx::Transposed_read_2d_fi, BlockKind::IntegerCoord, family_read_2d_fi},
    {unorm8_rgx::Transposed_read_2d_ff, BlockKind::FloatResult, family_read_2d_ff},
    {unorm8_rgx::Transposed_read4_2d_ff, BlockKind::FloatResult, family_read4_2d_ff_transposed},
    {unorm8_rgx::Transposed_read_3d_fi, BlockKind::IntegerCoord, family_read_3d_fi},
    {unorm8_rgx::Transposed_read_3d_ff, BlockKind::FloatResult, family_read_3d_ff},
    {unorm8_rgx::Transposed_read4_3d_ff, BlockKind::FloatResult, family_read4_3d_ff_transposed},
    {unorm8_rgx::Transposed_read_1d_arr_ff, BlockKind::FloatResult, family_read_1d_arr_block},
    {unorm8_rgx::Transposed_read_2d_arr_fi, BlockKind::IntegerCoord, family_read_2d_arr_fi},
    {unorm8_rgx::Transposed_read_2d_arr_ff, BlockKind::FloatResult, family_read_2d_arr_ff},
    {unorm8_rgx::Transposed_read_array_2d_ff, BlockKind::FloatResult, family_read_array_2d_ff_transposed},
    {unorm8_rgx::Transposed_read_2d_ii, BlockKind::IntegerCoord, family_read_2d_ii},
    {unorm8_rgx::Transposed_read_2d_if, BlockKind::IntegerResult, family_read_2d_if},
    {unorm8_rgx::Transposed_read_3d_ii, BlockKind::IntegerCoord, family_read_3d_ii},
    {unorm8_rgx::Transposed_read_3d_if, BlockKind::IntegerResult, family_read_3d_if, true},
    {unorm8_rgx::Transposed_read_2d_arr_ii, BlockKind::IntegerCoord, family_read_2d_arr_ii},
    {unorm8_rgx::Transposed_read_2d_arr_if, BlockKind::IntegerResult, family_read_2d_arr_if, true},
    {unorm8_rgx::Transposed_read_2d_ui, BlockKind::IntegerCoord, family_read_2d_ui},
    {unorm8_rgx::Transposed_read_2d_uf, BlockKind::IntegerResult, family_read_2d_uf},
    {unorm8_rgx::Transposed_read_3d_ui, BlockKind::IntegerCoord, family_read_3d_ui},
    {unorm8_rgx::Transposed_read_3d_uf, BlockKind::IntegerResult, family_read_3d_uf},
    {unorm8_rgx::Transposed_read_2d_arr_ui, BlockKind::IntegerCoord, family_read_2d_arr_ui},
    {unorm8_rgx::Transposed_read_2d_arr_uf, BlockKind::IntegerResult, family_read_2d_arr_uf},
    {unorm8_rgx::Transposed_read8_2d_ff, BlockKind::FloatResult, family_read8_2d_ff_transposed},
};

inline constexpr SingleSlot kTransposedSingles[] = {
    {unorm8_rgx::Transposed_write_2d_fi, slotOf(&RGX_ROUTINE(__write_2d_fi_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write4_2d_fi, slotOf(&RGX_ROUTINE(__write4_2d_fi_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_3d_fi, slotOf(&RGX_ROUTINE(__write_3d_fi_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_array_2d_fi, slotOf(&RGX_ROUTINE(__write_array_2d_fi_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_2d_ii, slotOf(&RGX_ROUTINE(__write_2d_ii_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_3d_ii, slotOf(&RGX_ROUTINE(__write_3d_ii_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_2d_ui, slotOf(&RGX_ROUTINE(__write_2d_ui_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write_3d_ui, slotOf(&RGX_ROUTINE(__write_3d_ui_clamp_none_transposed))},
    {unorm8_rgx::Transposed_convert_pixel, slotOf(&RGX_ROUTINE(__convert_pixel_transposed))},
    {unorm8_rgx::Transposed_write8_2d_fi, slotOf(&RGX_ROUTINE(__write8_2d_fi_clamp_none_transposed))},
    {unorm8_rgx::Transposed_write8_array_2d_fi, slotOf(&RGX_ROUTINE(__write8_array_2d_fi_clamp_none_transposed))},
};

inline constexpr SamplerBlock kPlainBlocks[] = {
    {unorm8_rgx::Plain_read4_2d_ff, BlockKind::FloatResult, family_read4_2d_ff},
    {unorm8_rgx::Plain_read4_3d_ff, BlockKind::FloatResult, family_read4_3d_ff},
    {unorm8_rgx::Plain_read_array_2d_ff, BlockKind::FloatResult, family_read_array_2d_ff},
    {unorm8_rgx::Plain_read8_2d_ff, BlockKind::FloatResult, family_read8_2d_ff},
};

inline constexpr SingleSlot kPlainSingles[] = {
    {unorm8_rgx::Plain_write4_2d_fi, slotOf(&RGX_ROUTINE(__write4_2d_fi_clamp_none))},
    {unorm8_rgx::Plain_write_array_2d_fi, slotOf(&RGX_ROUTINE(__write_array_2d_fi_clamp_none))},
    {unorm8_rgx::Plain_write8_2d_fi, slotOf(&RGX_ROUTINE(__write8_2d_fi_clamp_none))},
};

// Slot k of a table: its block's routine or trap, or its single routine.
// trapSlot maps a trap to the table's own copy of the trap function.
template <std::size_t NBlocks, std::size_t NSingles>
constexpr Slot slotAt(unsigned k, const SamplerBlock (&blocks)[NBlocks], const SingleSlot (&singles)[NSingles],
                      Slot (*trapSlot)(Trap)) {
  for (const SamplerBlock& block : blocks) {
    if (k >= block.base && k < block.base + 256) {
      const unsigned s = k - block.base;
      const Trap trap = trapFor(block.kind, s, block.mirroredTrapAt20);
      return trap == Trap::None ? block.routine(s) : trapSlot(trap);
    }
  }
  for (const SingleSlot& single : singles) {
    if (single.slot == k) return single.routine;
  }
  return Slot{};
}

// A whole table, slot by slot, computed at compile time.
template <unsigned N>
struct Table {
  Slot slot[N];
};
template <unsigned N, std::size_t NBlocks, std::size_t NSingles>
constexpr Table<N> makeTable(const SamplerBlock (&blocks)[NBlocks], const SingleSlot (&singles)[NSingles],
                             Slot (*trapSlot)(Trap)) {
  Table<N> table{};
  for (unsigned k = 0; k < N; ++k) table.slot[k] = slotAt(k, blocks, singles, trapSlot);
  return table;
}

// The trap functions, in table order: X(trap, name).
#define RGX_TRAP_FUNCTIONS(X)                                                                              \
  X(RepeatNeedsNormalized, __illegal_sampler_mode__clamp_repeat_must_use_normalized_coords)                \
  X(MirroredRepeatNeedsNormalized, __illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords) \
  X(UnknownAddressMode, __illegal_sampler_mode__unknown_address_mode)                                      \
  X(AnisotropicFiltering, __illegal_sampler_mode__anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0)    \
  X(UnknownFilterMode, __illegal_sampler_mode__unknown_filter_mode)                                        \
  X(LinearMipFiltering, __illegal_sampler_mode__linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0)       \
  X(AnisotropicMipFiltering, __illegal_sampler_mode__anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0) \
  X(UnknownMipMode, __illegal_sampler_mode__unknown_mip_mode)                                              \
  X(IntegerCoordsRepeat, __illegal_sampler_mode__integer_coords_may_not_use_clamp_repeat)                  \
  X(IntegerCoordsMirroredRepeat, __illegal_sampler_mode__integer_coords_may_not_use_clamp_mirrored_repeat) \
  X(IntegerCoordsNormalized, __illegal_sampler_mode__integer_coords_may_not_use_normalized_coords)         \
  X(IntegerCoordsNeedNearest, __illegal_sampler_mode__integer_coords_must_use_nearest_filter_mode)         \
  X(IntegerResultNeedsNearest, __illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode)

// Defines this translation unit's own copies of the trap functions (internal
// linkage, C names, no build suffix) and trapSlot(). Each stops the process
// at once; none reads its arguments.
#define RGX_DEFINE_TRAP(id, name) \
  [[noreturn, maybe_unused]] static void name() { __builtin_trap(); }
#define RGX_CASE_TRAP(id, name) \
  case Trap::id:                \
    return Slot{.trap = &name};
#define RGX_DEFINE_TRAP_FUNCTIONS()                      \
  extern "C" {                                           \
  RGX_TRAP_FUNCTIONS(RGX_DEFINE_TRAP)                    \
  }                                                      \
  constexpr Slot trapSlot(Trap trap) {                   \
    switch (trap) {                                      \
      RGX_TRAP_FUNCTIONS(RGX_CASE_TRAP)                  \
      case Trap::None:                                   \
        break;                                           \
    }                                                    \
    return Slot{};                                       \
  }

}  // namespace RGX_NS::tables
