/*
 * Works out, from written-out rules, which name belongs in each slot of the two table layouts and
 * where that routine is defined. A layout lists blocks of 256 sampler indices and single slots;
 * slotContents expands it into one record per slot, asking trapFor whether a sampler is forbidden
 * and otherwise building the stem from the naming grammar. nameOf, namePatternOf and sourceOf then
 * read those records. The build enters only in nameOf, so one expanded layout serves all builds.
 * The layouts, the forbidden rows and the family list are function-local or file-level constants
 * that are not changed after they are built.
 */
#include "routine_names.hpp"

namespace unorm8_rgx::host {

namespace {
const std::string kInfix = "_unorm8_rgx_";
}

// ---------------------------------------------------------------------------
// The naming grammar

const char* addressModeName(unsigned s) {
  static const char* const kNames[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat", "clamp_mirrored_repeat"};
  // Masking lets callers pass the whole sampler index: 20 & 7 is 4, clamp_mirrored_repeat. Modes 5
  // to 7 have no name and give "?" instead of reading past the array.
  const unsigned mode = s & 7u;
  return mode < 5 ? kNames[mode] : "?";
}

std::string samplerFields(unsigned s) {
  // Index 25 is 16 + 8 + 1: bit 3 set, filter 1, mode 1, so "normalized_linear_clamp". Filters 2
  // and 3 would read as nearest and the mip bits are ignored, so trapped indices must be sorted
  // out before this is called.
  const bool normalized = ((s >> 3) & 1u) != 0;
  const bool linear = ((s >> 4) & 3u) == 1;
  return std::string(normalized ? "normalized" : "unnormalized") + (linear ? "_linear_" : "_nearest_") +
         addressModeName(s);
}

std::string withBuild(const std::string& stem, Build build) { return stem + kInfix + buildName(build); }

std::string sampledStem(const std::string& family, unsigned s, bool transposed) {
  return family + "_" + samplerFields(s) + (transposed ? "_transposed" : "");
}

std::string intCoordStem(const std::string& family, unsigned s) {
  // The suffix is fixed because integer-coordinate blocks occur only in the transposed layout.
  return family + "_" + addressModeName(s) + "_transposed";
}

std::string buildSuffixOf(const std::string& name) {
  // The search runs from the end, so the last infix splits the name. Trap names do not contain it
  // and give an empty suffix here, while withoutBuild returns them unchanged.
  const std::size_t at = name.rfind(kInfix);
  return at == std::string::npos ? std::string() : name.substr(at + kInfix.size());
}

std::string withoutBuild(const std::string& name) {
  const std::size_t at = name.rfind(kInfix);
  return at == std::string::npos ? name : name.substr(0, at);
}

// ---------------------------------------------------------------------------
// The table layouts

const TableLayout& transposedLayout() {
  // Blocks and singles together must name each slot exactly once. The 24 blocks of 256 and the 11
  // singles make 6144 + 11 = 6155, the size given here. Singles sit in the gaps between blocks:
  // the block at 2304 ends at 2559, singles take 2560 to 2562, and the next block starts at 2563.
  // Moving one base therefore shifts what follows it. A family may fill two blocks, as
  // __read_2d_ff does at 0 and 512, where only the first switches to the 1D family for linear
  // clamp.
  static const TableLayout layout{
      "__FunctionTableTransposed_",
      true,
      6155,
      {
          {0, BlockKind::FloatResult, "__read_2d_ff", "__read_1d_ff"},
          {256, BlockKind::IntegerCoord, "__read_2d_fi"},
          {512, BlockKind::FloatResult, "__read_2d_ff"},
          {768, BlockKind::FloatResult, "__read4_2d_ff"},
          {1024, BlockKind::IntegerCoord, "__read_3d_fi"},
          {1280, BlockKind::FloatResult, "__read_3d_ff"},
          {1536, BlockKind::FloatResult, "__read4_3d_ff"},
          {1792, BlockKind::FloatResult, "__read_2d_arr_ff", "__read_1d_arr_ff"},
          {2048, BlockKind::IntegerCoord, "__read_2d_arr_fi"},
          {2304, BlockKind::FloatResult, "__read_2d_arr_ff"},
          {2563, BlockKind::FloatResult, "__read_array_2d_ff"},
          {2820, BlockKind::IntegerCoord, "__read_2d_ii"},
          {3076, BlockKind::IntegerResult, "__read_2d_if"},
          {3332, BlockKind::IntegerCoord, "__read_3d_ii"},
          {3588, BlockKind::IntegerResult, "__read_3d_if", nullptr, true},
          {3844, BlockKind::IntegerCoord, "__read_2d_arr_ii"},
          {4100, BlockKind::IntegerResult, "__read_2d_arr_if", nullptr, true},
          {4358, BlockKind::IntegerCoord, "__read_2d_ui"},
          {4614, BlockKind::IntegerResult, "__read_2d_uf"},
          {4870, BlockKind::IntegerCoord, "__read_3d_ui"},
          {5126, BlockKind::IntegerResult, "__read_3d_uf"},
          {5382, BlockKind::IntegerCoord, "__read_2d_arr_ui"},
          {5638, BlockKind::IntegerResult, "__read_2d_arr_uf"},
          {5897, BlockKind::FloatResult, "__read8_2d_ff"},
      },
      {
          {2560, "__write_2d_fi_clamp_none_transposed"},
          {2561, "__write4_2d_fi_clamp_none_transposed"},
          {2562, "__write_3d_fi_clamp_none_transposed"},
          {2819, "__write_array_2d_fi_clamp_none_transposed"},
          {4356, "__write_2d_ii_clamp_none_transposed"},
          {4357, "__write_3d_ii_clamp_none_transposed"},
          {5894, "__write_2d_ui_clamp_none_transposed"},
          {5895, "__write_3d_ui_clamp_none_transposed"},
          {5896, "__convert_pixel_transposed"},
          {6153, "__write8_2d_fi_clamp_none_transposed"},
          {6154, "__write8_array_2d_fi_clamp_none_transposed"},
      }};
  return layout;
}

const TableLayout& plainLayout() {
  // Here 4 blocks of 256 and 3 singles make 1027 slots. The block families also occur in the
  // transposed layout, at other bases, so a slot number means nothing without its table.
  static const TableLayout layout{"__FunctionTable_",
                                  false,
                                  1027,
                                  {
                                      {0, BlockKind::FloatResult, "__read4_2d_ff"},
                                      {256, BlockKind::FloatResult, "__read4_3d_ff"},
                                      {513, BlockKind::FloatResult, "__read_array_2d_ff"},
                                      {770, BlockKind::FloatResult, "__read8_2d_ff"},
                                  },
                                  {
                                      {512, "__write4_2d_fi_clamp_none"},
                                      {769, "__write_array_2d_fi_clamp_none"},
                                      {1026, "__write8_2d_fi_clamp_none"},
                                  }};
  return layout;
}

// ---------------------------------------------------------------------------
// The trap rule

unsigned blockClass(BlockKind kind, bool mirroredTrapAt20) {
  switch (kind) {
    case BlockKind::FloatResult: return kFloatBlocks;
    // The flag matters only for integer results; the other kinds ignore it.
    case BlockKind::IntegerResult: return mirroredTrapAt20 ? kIntegerResultMirroredBlocks : kIntegerResultBlocks;
    case BlockKind::IntegerCoord: return kIntegerCoordBlocks;
  }
  // Reached only by a value outside the enum. Class 0 shares no bit with a row, so such a block
  // would get no traps.
  return 0;
}

namespace {

// A set of field values as bits: bit v = value v.
template <class... V>
constexpr unsigned oneOf(V... values) {
  // oneOf(0, 1) is 3 and oneOf(5, 6, 7) is 0xE0. Values must stay below 32, the width of the mask.
  return ((1u << values) | ...);
}
// All bits set, so the field's value never rules a row out.
constexpr unsigned kAny = ~0u;

}  // namespace

const std::vector<Forbidden>& forbiddenSamplers() {
  // Columns run block classes, mip, filter, mode, normalized. The rows stay disjoint by narrowing:
  // once a mip mode, filter or address mode has its own trap, later rows name only the remaining
  // values of that field. A new row must keep to this. What no row names is legal: 16 indices in a
  // float block, 8 in an integer-result block, and only 0, 1 and 2 in an integer-coordinate block.
  // Index 20 (linear, unnormalized, mirrored repeat) shows the exception: ordinary integer-result
  // blocks get the nearest-filter trap, mirrored ones the normalized-coordinates trap.
  static const std::vector<Forbidden> rows = {
      // Mip modes other than none, anywhere.
      {kEveryBlock, oneOf(1), kAny, kAny, kAny, "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {kEveryBlock, oneOf(2), kAny, kAny, kAny, "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {kEveryBlock, oneOf(3), kAny, kAny, kAny, "unknown_mip_mode"},
      // Filters other than nearest and linear.
      {kEveryBlock, oneOf(0), oneOf(2), kAny, kAny, "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {kEveryBlock, oneOf(0), oneOf(3), kAny, kAny, "unknown_filter_mode"},
      // Address modes beyond mirrored repeat.
      {kEveryBlock, oneOf(0), oneOf(0, 1), oneOf(5, 6, 7), kAny, "unknown_address_mode"},
      // Integer coordinates: no repeat modes (whatever else), then no normalized
      // coordinates, then no linear filtering.
      {kIntegerCoordBlocks, oneOf(0), oneOf(0, 1), oneOf(3), kAny, "integer_coords_may_not_use_clamp_repeat"},
      {kIntegerCoordBlocks, oneOf(0), oneOf(0, 1), oneOf(4), kAny, "integer_coords_may_not_use_clamp_mirrored_repeat"},
      {kIntegerCoordBlocks, oneOf(0), oneOf(0, 1), oneOf(0, 1, 2), oneOf(1),
       "integer_coords_may_not_use_normalized_coords"},
      {kIntegerCoordBlocks, oneOf(0), oneOf(1), oneOf(0, 1, 2), oneOf(0),
       "integer_coords_must_use_nearest_filter_mode"},
      // Float coordinates: the repeat modes need normalized coordinates.
      {kFloatBlocks, oneOf(0), oneOf(0, 1), oneOf(3), oneOf(0), "clamp_repeat_must_use_normalized_coords"},
      {kFloatBlocks, oneOf(0), oneOf(0, 1), oneOf(4), oneOf(0), "clamp_mirrored_repeat_must_use_normalized_coords"},
      {kBothIntegerResultBlocks, oneOf(0), oneOf(0), oneOf(3), oneOf(0), "clamp_repeat_must_use_normalized_coords"},
      {kBothIntegerResultBlocks, oneOf(0), oneOf(0), oneOf(4), oneOf(0),
       "clamp_mirrored_repeat_must_use_normalized_coords"},
      // Integer results need nearest filtering, bar the mirrored exception.
      {kIntegerResultBlocks, oneOf(0), oneOf(1), oneOf(0, 1, 2, 3, 4), kAny,
       "read_imagei_and_read_imageu_must_use_nearest_filter_mode"},
      {kIntegerResultMirroredBlocks, oneOf(0), oneOf(1), oneOf(0, 1, 2, 3), kAny,
       "read_imagei_and_read_imageu_must_use_nearest_filter_mode"},
      {kIntegerResultMirroredBlocks, oneOf(0), oneOf(1), oneOf(4), oneOf(1),
       "read_imagei_and_read_imageu_must_use_nearest_filter_mode"},
      {kIntegerResultMirroredBlocks, oneOf(0), oneOf(1), oneOf(4), oneOf(0),
       "clamp_mirrored_repeat_must_use_normalized_coords"},
  };
  return rows;
}

bool forbids(const Forbidden& row, unsigned blockClass, unsigned s) {
  // Index 20 splits into a = 4, n = 0, f = 1, m = 0. Each field value then picks one bit of the
  // row's set for that field, and the row applies only when all four bits and the block class
  // match.
  const unsigned a = s & 7u, n = (s >> 3) & 1u, f = (s >> 4) & 3u, m = (s >> 6) & 3u;
  return (row.blocks & blockClass) != 0 && (row.mip >> m & 1u) != 0 && (row.filter >> f & 1u) != 0 &&
         (row.mode >> a & 1u) != 0 && (row.normalized >> n & 1u) != 0;
}

std::string trapFor(BlockKind kind, unsigned s, bool mirroredTrapAt20) {
  for (const Forbidden& row : forbiddenSamplers()) {
    // The rows store just the reason, so the prefix is joined here to give the whole symbol name.
    if (forbids(row, blockClass(kind, mirroredTrapAt20), s)) return kTrapPrefix + std::string(row.trap);
  }
  return "";
}

// ---------------------------------------------------------------------------
// What a slot holds

std::vector<SlotContent> slotContents(const TableLayout& layout) {
  std::vector<SlotContent> slots(layout.size);
  for (const SlotBlock& block : layout.blocks) {
    for (unsigned s = 0; s < 256; ++s) {
      // at() throws std::out_of_range if a block runs past the layout's size, so a wrong base or
      // size cannot write outside the vector.
      SlotContent& e = slots.at(block.base + s);
      // Counted rather than set, so a mistake in the layout stays visible: a gap leaves 0 and an
      // overlap gives 2 or more.
      ++e.covered;
      e.sampler = s;
      e.kind = block.kind;
      e.transposed = layout.transposed;
      const std::string trap = trapFor(block.kind, s, block.mirroredTrapAt20);
      if (!trap.empty()) {
        // The family stays empty for a trap, which is why the functions below test the trap flag
        // before they use the family.
        e.stem = trap;
        e.trap = true;
      } else if (block.kind == BlockKind::IntegerCoord) {
        e.family = block.family;
        e.stem = intCoordStem(e.family, s);
      } else {
        // 17 is 16 + 1 and 25 is 16 + 8 + 1: linear clamp, unnormalized and normalized. With the
        // block at base 0, slot 17 becomes __read_1d_ff_unnormalized_linear_clamp_transposed,
        // while slot 18 keeps __read_2d_ff.
        e.family = (block.linearClampFamily != nullptr && (s == 17 || s == 25)) ? block.linearClampFamily : block.family;
        e.stem = sampledStem(e.family, s, layout.transposed);
      }
    }
  }
  for (const SingleSlot& single : layout.singles) {
    SlotContent& e = slots.at(single.slot);
    ++e.covered;
    e.stem = single.stem;
    // A single's stem doubles as its family, the key sourceOf looks up. Its kind and sampler keep
    // their defaults, FloatResult and 0, and carry no meaning.
    e.family = single.stem;
    e.single = true;
    e.transposed = layout.transposed;
  }
  return slots;
}

// Trap names carry no build, so the same slot has the same trap name in each build's table.
std::string nameOf(const SlotContent& slot, Build build) { return slot.trap ? slot.stem : withBuild(slot.stem, build); }

std::string namePatternOf(const SlotContent& slot) {
  // This test must come first: a single has the default kind and would otherwise be given sampler
  // placeholders after its already complete name.
  if (slot.trap || slot.single) return slot.stem;
  if (slot.kind == BlockKind::IntegerCoord) return slot.family + "_<mode>_transposed";
  return slot.family + "_<coords>_<filter>_<mode>" + (slot.transposed ? "_transposed" : "");
}

// ---------------------------------------------------------------------------
// Where a routine is defined

namespace {

const std::string kLibraryFolder = "ImageFormats/unorm8_rgx/";

// Family (or single routine) -> source that defines it -> what its body is.
struct FamilySource {
  const char* family;
  const char* file;
  const char* definition;
  bool layouts = false;  // one routine per layout: the template's L
};
// Sampler families that occur in both tables have one entry with layouts set, and sourceOf adds
// the layout. Singles are keyed by their whole stem, so the transposed and plain forms of a store
// need an entry each. A family added to a layout needs an entry here too, or its source comes back
// empty.
const FamilySource kFamilySources[] = {
    {"__read_2d_ff", "single/float_coord_reads.cpp", "single::readPixel<ImageKind::D2, S> (single/pixel_reads.hpp)"},
    {"__read_3d_ff", "single/float_coord_reads.cpp", "single::readPixel<ImageKind::D3, S> (single/pixel_reads.hpp)"},
    {"__read_2d_arr_ff", "single/float_coord_reads.cpp",
     "single::readPixel<ImageKind::Array2D, S> (single/pixel_reads.hpp)"},
    {"__read_1d_ff", "single/float_coord_reads.cpp",
     "single::readLinear1DClamp<Normalized, false> (single/pixel_reads.hpp)"},
    {"__read_1d_arr_ff", "single/float_coord_reads.cpp",
     "single::readLinear1DClamp<Normalized, true> (single/pixel_reads.hpp)"},
    {"__read_2d_if", "single/float_coord_reads.cpp", "single::readPixelRaw<ImageKind::D2, S> (single/pixel_reads.hpp)"},
    {"__read_2d_uf", "single/float_coord_reads.cpp", "single::readPixelRaw<ImageKind::D2, S> (single/pixel_reads.hpp)"},
    {"__read_3d_if", "single/float_coord_reads.cpp", "single::readPixelRaw<ImageKind::D3, S> (single/pixel_reads.hpp)"},
    {"__read_3d_uf", "single/float_coord_reads.cpp", "single::readPixelRaw<ImageKind::D3, S> (single/pixel_reads.hpp)"},
    {"__read_2d_arr_if", "single/float_coord_reads.cpp",
     "single::readPixelRaw<ImageKind::Array2D, S> (single/pixel_reads.hpp)"},
    {"__read_2d_arr_uf", "single/float_coord_reads.cpp",
     "single::readPixelRaw<ImageKind::Array2D, S> (single/pixel_reads.hpp)"},
    {"__read_2d_fi", "single/int_coord_reads.cpp", "single::readDecoded<ImageKind::D2, addressModeOf(S)>"},
    {"__read_3d_fi", "single/int_coord_reads.cpp", "single::readDecoded<ImageKind::D3, addressModeOf(S)>"},
    {"__read_2d_arr_fi", "single/int_coord_reads.cpp", "single::readDecoded<ImageKind::Array2D, addressModeOf(S)>"},
    {"__read_2d_ii", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::D2, addressModeOf(S)>"},
    {"__read_2d_ui", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::D2, addressModeOf(S)>"},
    {"__read_3d_ii", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::D3, addressModeOf(S)>"},
    {"__read_3d_ui", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::D3, addressModeOf(S)>"},
    {"__read_2d_arr_ii", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::Array2D, addressModeOf(S)>"},
    {"__read_2d_arr_ui", "single/int_coord_reads.cpp", "single::readRaw<ImageKind::Array2D, addressModeOf(S)>"},
    {"__read4_2d_ff", "gather2d/read4_2d.cpp", "gather2d::read4_2d<S, L> (gather2d/read4_2d.hpp)", true},
    {"__read8_2d_ff", "gather2d/read8_2d.cpp", "gather2d::read8_2d<S, L> (gather2d/read4_2d.hpp)", true},
    {"__read4_3d_ff", "gather3d/read4_3d.cpp", "gather3d::read4_3d<S, L>", true},
    {"__read_array_2d_ff", "span/span_reads.cpp", "span::readSpan<S, L>", true},
    {"__write_2d_fi_clamp_none_transposed", "stores/pixel_stores.cpp", "stores::texelToStore<2>, encodeLanes"},
    {"__write_3d_fi_clamp_none_transposed", "stores/pixel_stores.cpp", "stores::texelToStore<3>, encodeLanes"},
    {"__write_2d_ii_clamp_none_transposed", "stores/pixel_stores.cpp", "stores::texelToStore<2>, encodeSignedTexel"},
    {"__write_3d_ii_clamp_none_transposed", "stores/pixel_stores.cpp", "stores::texelToStore<3>, encodeSignedTexel"},
    {"__write_2d_ui_clamp_none_transposed", "stores/pixel_stores.cpp",
     "stores::texelToStore<2>, encodeUnsignedTexel"},
    {"__write_3d_ui_clamp_none_transposed", "stores/pixel_stores.cpp",
     "stores::texelToStore<3>, encodeUnsignedTexel"},
    {"__convert_pixel_transposed", "stores/pixel_stores.cpp", "encodeLanes"},
    {"__write4_2d_fi_clamp_none_transposed", "stores/row_stores.cpp", "stores::encodePlanes"},
    {"__write4_2d_fi_clamp_none", "stores/row_stores.cpp", "stores::encodeColours"},
    {"__write8_2d_fi_clamp_none_transposed", "stores/row_stores.cpp", "stores::encodePlanes, twice"},
    {"__write8_2d_fi_clamp_none", "stores/row_stores.cpp", "stores::encodeColours, twice"},
    {"__write_array_2d_fi_clamp_none_transposed", "stores/row_stores.cpp", "stores::storeSpan<PlanarColours>"},
    {"__write_array_2d_fi_clamp_none", "stores/row_stores.cpp", "stores::storeSpan<InterleavedColours>"},
    {"__write8_array_2d_fi_clamp_none_transposed", "stores/row_stores.cpp", "returns 1, stores nothing"},
};

// The path a span read of sampler s takes (span::readSpan picks it).
std::string spanPathOf(unsigned s) {
  // 1 and 9 are nearest clamp, unnormalized and normalized; 17 and 18 are unnormalized linear
  // clamp and clamp_edge. Their normalized counterparts, 25 and 26, take the generic path. This
  // choice is a hand-written copy of the one in span::readSpan and has to change with it.
  if (s == 1 || s == 9) return "span::nearestBorderSpan<S, L> (span/nearest_border.hpp)";
  if (s == 17) return "span::bilinearBorderSpan<L> (span/bilinear_border.hpp, paths in span::border)";
  if (s == 18) return "span::bilinearEdgeSpan<L> (span/bilinear_edge.hpp, paths in span::edge)";
  return "span::genericSpan<S, L> (span/generic.hpp)";
}

}  // namespace

RoutineSource sourceOf(const SlotContent& slot) {
  // Traps are settled first, since their empty family matches no entry below.
  if (slot.trap) {
    return {kLibraryFolder + "tables/routine_slots.hpp",
            "RGX_TRAP_FUNCTIONS, one copy per table (RGX_DEFINE_TRAP_FUNCTIONS in tables/" +
                std::string(slot.transposed ? "transposed" : "plain") + "_table.cpp)"};
  }
  for (const FamilySource& f : kFamilySources) {
    // The whole family string is compared, so __write4_2d_fi_clamp_none does not match its
    // _transposed form.
    if (slot.family != f.family) continue;
    std::string definition = f.definition;
    // Transposed slot 2580 is 2563 + 17, a __read_array_2d_ff read. Its text grows from
    // "span::readSpan<S, L>" by ", S = 17", then ", L = Layout::Transposed", then the
    // bilinearBorderSpan path. A single has no sampler, so S is left out.
    if (!slot.single) definition += ", S = " + std::to_string(slot.sampler);
    if (f.layouts) definition += std::string(", L = Layout::") + (slot.transposed ? "Transposed" : "Interleaved");
    if (slot.family == "__read_array_2d_ff") definition += "; its path: " + spanPathOf(slot.sampler);
    return {kLibraryFolder + f.file, definition};
  }
  // An unknown family gives two empty strings rather than an exception, so callers have to check
  // for them.
  return {"", ""};
}

}  // namespace unorm8_rgx::host
