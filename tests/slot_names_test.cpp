// The name layer's sources: for every slot of both tables, the file it names
// for the slot's routine (or trap) is a library source that writes the
// routine's name pattern, the one slot-names prints beside the name. The
// names themselves are checked against the library's symbols by the table
// audit.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/routine_names.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

// A source file's text, "" when it cannot be read.
const std::string& sourceText(const std::string& file) {
  static std::map<std::string, std::string> texts;
  const auto [it, fresh] = texts.emplace(file, "");
  if (fresh) {
    std::ifstream in(std::string(UNORM8_RGX_SOURCE_DIR) + "/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    it->second = text.str();
  }
  return it->second;
}

TEST(SlotNames, EverySlotNamesALibrarySourceThatWritesItsRoutinesNamePattern) {
  for (const h::TableLayout* layout : {&h::transposedLayout(), &h::plainLayout()}) {
    const std::vector<h::SlotContent> slots = h::slotContents(*layout);
    unsigned failures = 0;
    for (unsigned k = 0; k < slots.size(); ++k) {
      const h::RoutineSource source = h::sourceOf(slots[k]);
      const std::string pattern = h::namePatternOf(slots[k]);
      const std::string& text = sourceText(source.file);
      if (source.file.rfind("ImageFormats/unorm8_rgx/", 0) == 0 && !source.definition.empty() &&
          text.find(pattern) != std::string::npos) {
        continue;
      }
      ADD_FAILURE() << layout->name << " slot " << k << " (" << slots[k].stem << "): '" << source.file
                    << "' should be a library source that writes " << pattern;
      if (++failures == 20) FAIL() << "stopping after 20 wrong slots";
    }
  }
}

// The rows slot-names prints for a few slots of each kind.
TEST(SlotNames, KnownSlots) {
  struct Case {
    bool transposed;
    unsigned slot;
    const char* name;  // in the SSE41 build
    const char* file;
    const char* definition;
  };
  const Case kCases[] = {
      {true, 538, "__read_2d_ff_normalized_linear_clamp_edge_transposed_unorm8_rgx_SSE41",
       "ImageFormats/unorm8_rgx/single/float_coord_reads.cpp",
       "single::readPixel<ImageKind::D2, S> (single/pixel_reads.hpp), S = 26"},
      {true, 17, "__read_1d_ff_unnormalized_linear_clamp_transposed_unorm8_rgx_SSE41",
       "ImageFormats/unorm8_rgx/single/float_coord_reads.cpp",
       "single::readLinear1DClamp<Normalized, false> (single/pixel_reads.hpp), S = 17"},
      {true, 2822, "__read_2d_ii_clamp_edge_transposed_unorm8_rgx_SSE41",
       "ImageFormats/unorm8_rgx/single/int_coord_reads.cpp", "single::readRaw<ImageKind::D2, addressModeOf(S)>, S = 2"},
      {false, 530, "__read_array_2d_ff_unnormalized_linear_clamp_unorm8_rgx_SSE41",
       "ImageFormats/unorm8_rgx/span/span_reads.cpp",
       "span::readSpan<S, L>, S = 17, L = Layout::Interleaved; its path: span::bilinearBorderSpan<L> "
       "(span/bilinear_border.hpp, paths in span::border)"},
      {true, 6154, "__write8_array_2d_fi_clamp_none_transposed_unorm8_rgx_SSE41",
       "ImageFormats/unorm8_rgx/stores/row_stores.cpp", "returns 1, stores nothing"},
      {false, 3, "__illegal_sampler_mode__clamp_repeat_must_use_normalized_coords",
       "ImageFormats/unorm8_rgx/tables/routine_slots.hpp",
       "RGX_TRAP_FUNCTIONS, one copy per table (RGX_DEFINE_TRAP_FUNCTIONS in tables/plain_table.cpp)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    const h::SlotContent slot = h::slotContents(c.transposed ? h::transposedLayout() : h::plainLayout()).at(c.slot);
    EXPECT_EQ(h::nameOf(slot, h::Build::SSE41), c.name);
    EXPECT_EQ(h::sourceOf(slot).file, c.file);
    EXPECT_EQ(h::sourceOf(slot).definition, c.definition);
  }
}

}  // namespace
}  // namespace rgx::test
