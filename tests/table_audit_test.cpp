// Every slot of the six tables, checked by name from the library's symbol
// table: the routine that the name grammar gives for the slot's block and
// sampler index, or the trap function that the trap rule gives. Layouts,
// names and the rule are the name layer's (host/routine_names), written out
// from the table layout rules, not taken from the library's sources: the
// names slot-names prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/coords.hpp"
#include "support/library_fixture.hpp"
#include "support/library_symbols.hpp"
#include "host/routine_names.hpp"

namespace rgx::test {
namespace {

using unorm8_rgx::host::buildName;
using unorm8_rgx::host::buildSuffixOf;
using unorm8_rgx::host::withBuild;
using unorm8_rgx::host::withoutBuild;
using unorm8_rgx::host::kAllBuilds;

// The table layouts and the trap rule (the table of forbidden sampler
// combinations) are the name layer's (host/routine_names.hpp).
using unorm8_rgx::host::BlockKind;
using unorm8_rgx::host::Forbidden;
using unorm8_rgx::host::forbiddenSamplers;
using unorm8_rgx::host::forbids;
using unorm8_rgx::host::kFloatBlocks;
using unorm8_rgx::host::kIntegerCoordBlocks;
using unorm8_rgx::host::kIntegerResultBlocks;
using unorm8_rgx::host::kIntegerResultMirroredBlocks;
using unorm8_rgx::host::plainLayout;
using unorm8_rgx::host::SlotContent;
using unorm8_rgx::host::TableLayout;
using unorm8_rgx::host::transposedLayout;

const std::string kTrapPrefix = unorm8_rgx::host::kTrapPrefix;

// The thirteen traps in table order, with the number of slots each fills in
// one transposed and one plain table.
struct TrapCount {
  const char* reason;
  unsigned transposed, plain;
};
const TrapCount kTrapCounts[] = {
    {"clamp_repeat_must_use_normalized_coords", 24, 8},
    {"clamp_mirrored_repeat_must_use_normalized_coords", 26, 8},
    {"unknown_address_mode", 288, 48},
    {"anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0", 384, 64},
    {"unknown_filter_mode", 384, 64},
    {"linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0", 1536, 256},
    {"anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0", 1536, 256},
    {"unknown_mip_mode", 1536, 256},
    {"integer_coords_may_not_use_clamp_repeat", 36, 0},
    {"integer_coords_may_not_use_clamp_mirrored_repeat", 36, 0},
    {"integer_coords_may_not_use_normalized_coords", 54, 0},
    {"integer_coords_must_use_nearest_filter_mode", 27, 0},
    {"read_imagei_and_read_imageu_must_use_nearest_filter_mode", 58, 0},
};

// ---------------------------------------------------------------------------
// What a slot should hold: the name layer's slot contents, every slot named
// by exactly one block or single of the layout.

using Expected = SlotContent;

std::vector<Expected> expectedSlots(const TableLayout& layout) {
  std::vector<Expected> slots = unorm8_rgx::host::slotContents(layout);
  for (unsigned k = 0; k < layout.size; ++k) {
    if (slots[k].covered != 1) {
      ADD_FAILURE() << "the test's layout covers slot " << k << " " << slots[k].covered << " times";
    }
  }
  return slots;
}

const void* const* tableOf(const TableLayout& layout, Build build) {
  const Tables t = tablesOf(build);
  return layout.transposed ? t.transposed : t.plain;
}

std::string joined(const std::vector<std::string>& names) {
  std::ostringstream out;
  for (std::size_t i = 0; i < names.size(); ++i) out << (i ? ", " : "") << names[i];
  return names.empty() ? "<no function symbol>" : out.str();
}

// The name the symbol table gives a slot's routine, "" for a null slot, or a
// description when the address is not exactly one function.
std::string nameInSlot(const void* routine) {
  if (routine == nullptr) return "";
  const std::vector<std::string> names = functionNamesAt(routine);
  if (names.size() == 1) return names[0];
  std::string described = "{";  // built in place: GCC 12 warns falsely on "{" + string&&
  described += joined(names);
  return described + "}";
}

// ---------------------------------------------------------------------------
// The test's own layout and rule agree with the layout totals and the trap
// table, before they judge the library.

TEST(TableLayout, BlocksAndSinglesCoverEverySlotOnceWithTheStatedTotals) {
  struct Totals {
    const TableLayout& layout;
    unsigned routines, traps, singles;
  };
  for (const Totals& t : {Totals{transposedLayout(), 219, 5925, 11}, Totals{plainLayout(), 64, 960, 3}}) {
    SCOPED_TRACE(t.layout.name);
    unsigned routines = 0, traps = 0, singles = 0;
    for (const Expected& e : expectedSlots(t.layout)) (e.trap ? traps : e.single ? singles : routines) += 1;
    EXPECT_EQ(routines, t.routines);
    EXPECT_EQ(traps, t.traps);
    EXPECT_EQ(singles, t.singles);
  }
}

// Each sampler index of each block class is named by at most one row, and
// the indices no row names are the legal samplers of the class.
TEST(TableLayout, ForbiddenCombinationsAreDisjointAndLeaveTheLegalSamplers) {
  struct Legal {
    unsigned blockClass;
    std::vector<unsigned> samplers;
  };
  const std::vector<unsigned> floatResult(std::begin(model::kFloatResultSamplers),
                                          std::end(model::kFloatResultSamplers));
  const std::vector<unsigned> integerResult(std::begin(model::kIntegerResultSamplers),
                                            std::end(model::kIntegerResultSamplers));
  const Legal kLegal[] = {{kFloatBlocks, floatResult},
                          {kIntegerResultBlocks, integerResult},
                          {kIntegerResultMirroredBlocks, integerResult},
                          {kIntegerCoordBlocks, {0, 1, 2}}};
  for (const Legal& l : kLegal) {
    std::vector<unsigned> legal;
    for (unsigned s = 0; s < 256; ++s) {
      int rows = 0;
      for (const Forbidden& row : forbiddenSamplers()) rows += forbids(row, l.blockClass, s) ? 1 : 0;
      EXPECT_LE(rows, 1) << "block class " << l.blockClass << ", sampler index " << s;
      if (rows == 0) legal.push_back(s);
    }
    EXPECT_EQ(legal, l.samplers) << "block class " << l.blockClass;
  }
}

TEST(TableLayout, TrapRuleFillsEachTrapInTheStatedNumberOfSlots) {
  for (const TableLayout* layout : {&transposedLayout(), &plainLayout()}) {
    std::map<std::string, unsigned> counts;
    for (const Expected& e : expectedSlots(*layout)) {
      if (e.trap) ++counts[e.stem];
    }
    EXPECT_EQ(counts.size(), layout->transposed ? 13u : 8u);
    for (const TrapCount& t : kTrapCounts) {
      EXPECT_EQ(counts[kTrapPrefix + t.reason], layout->transposed ? t.transposed : t.plain)
          << layout->name << " " << t.reason;
    }
  }
}

// ---------------------------------------------------------------------------
// The library's tables.

class TableAudit : public ::testing::TestWithParam<Build> {};

// Every slot holds exactly the function of its expected name (one name at
// that address); none is null.
TEST_P(TableAudit, EverySlotHoldsItsRoutineOrTrap) {
  for (const TableLayout* layout : {&transposedLayout(), &plainLayout()}) {
    const void* const* table = tableOf(*layout, GetParam());
    const std::vector<Expected> slots = expectedSlots(*layout);
    unsigned failures = 0;
    for (unsigned k = 0; k < layout->size; ++k) {
      const Expected& e = slots[k];
      const std::string expected = unorm8_rgx::host::nameOf(e, GetParam());
      if (table[k] == nullptr) {
        ADD_FAILURE() << layout->name << buildName(GetParam()) << " slot " << k << " is null, expected "
                      << expected;
      } else {
        const std::string actual = nameInSlot(table[k]);
        if (actual == expected) continue;
        ADD_FAILURE() << layout->name << buildName(GetParam()) << " slot " << k << " holds " << actual
                      << ", expected " << expected;
      }
      if (++failures == 20) FAIL() << "stopping after 20 wrong slots";
    }
  }
}

// The slots the layout rules single out, by their full names.
TEST_P(TableAudit, NamedEdgeCaseSlots) {
  struct Case {
    unsigned slot;
    const char* stem;    // routine without suffix, or a trap name
    const char* family;  // nullptr for a trap
  };
  const Case kCases[] = {
      {538, "__read_2d_ff_normalized_linear_clamp_edge_transposed", "__read_2d_ff"},
      {1, "__read_2d_ff_unnormalized_nearest_clamp_transposed", "__read_2d_ff"},
      {17, "__read_1d_ff_unnormalized_linear_clamp_transposed", "__read_1d_ff"},
      {1817, "__read_1d_arr_ff_normalized_linear_clamp_transposed", "__read_1d_arr_ff"},
      {3608, "__illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords", nullptr},
      {4120, "__illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords", nullptr},
      {3607, "__illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode", nullptr},
      {3096, "__illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode", nullptr},
      {3087, "__read_2d_if_normalized_nearest_clamp_repeat_transposed", "__read_2d_if"},
      {3079, "__illegal_sampler_mode__clamp_repeat_must_use_normalized_coords", nullptr},
      {259, "__illegal_sampler_mode__integer_coords_may_not_use_clamp_repeat", nullptr},
      {267, "__illegal_sampler_mode__integer_coords_may_not_use_clamp_repeat", nullptr},
      {264, "__illegal_sampler_mode__integer_coords_may_not_use_normalized_coords", nullptr},
      {272, "__illegal_sampler_mode__integer_coords_must_use_nearest_filter_mode", nullptr},
      {515, "__illegal_sampler_mode__clamp_repeat_must_use_normalized_coords", nullptr},
      {531, "__illegal_sampler_mode__clamp_repeat_must_use_normalized_coords", nullptr},
      {532, "__illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords", nullptr},
      {549, "__illegal_sampler_mode__anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0", nullptr},
      {565, "__illegal_sampler_mode__unknown_filter_mode", nullptr},
      {581, "__illegal_sampler_mode__linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0", nullptr},
      {256, "__read_2d_fi_clamp_none_transposed", "__read_2d_fi"},
      {2822, "__read_2d_ii_clamp_edge_transposed", "__read_2d_ii"},
      {4871, "__read_3d_ui_clamp_transposed", "__read_3d_ui"},
      {5896, "__convert_pixel_transposed", "__convert_pixel_transposed"},
      {6154, "__write8_array_2d_fi_clamp_none_transposed", "__write8_array_2d_fi_clamp_none_transposed"},
      {2564, "__read_array_2d_ff_unnormalized_nearest_clamp_transposed", "__read_array_2d_ff"},
      {2591, "__read_array_2d_ff_normalized_linear_clamp_mirrored_repeat_transposed", "__read_array_2d_ff"},
      {2581, "__read_array_2d_ff_unnormalized_linear_clamp_edge_transposed", "__read_array_2d_ff"},
      {2580, "__read_array_2d_ff_unnormalized_linear_clamp_transposed", "__read_array_2d_ff"},
  };
  const void* const* table = tablesOf(GetParam()).transposed;
  const std::vector<Expected> slots = expectedSlots(transposedLayout());
  for (const Case& c : kCases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    const std::string expected = c.family == nullptr ? std::string(c.stem) : withBuild(c.stem, GetParam());
    // The rule-derived expectation says the same.
    EXPECT_EQ(slots[c.slot].stem, c.stem);
    EXPECT_EQ(nameInSlot(table[c.slot]), expected);
  }
}

// The plain table holds the interleaved routines: its single slots.
TEST_P(TableAudit, PlainSingleSlotsHoldInterleavedStores) {
  const void* const* table = tablesOf(GetParam()).plain;
  EXPECT_EQ(nameInSlot(table[512]), withBuild("__write4_2d_fi_clamp_none", GetParam()));
  EXPECT_EQ(nameInSlot(table[769]), withBuild("__write_array_2d_fi_clamp_none", GetParam()));
  EXPECT_EQ(nameInSlot(table[1026]), withBuild("__write8_2d_fi_clamp_none", GetParam()));
  // s = 3 of the four-pixel block: repeat with unnormalized coordinates.
  EXPECT_EQ(nameInSlot(table[3]), kTrapPrefix + "clamp_repeat_must_use_normalized_coords");
}

// Each table's trap slots, counted by the trap function's name.
TEST_P(TableAudit, TrapSlotCountsMatchTheTrapTable) {
  for (const TableLayout* layout : {&transposedLayout(), &plainLayout()}) {
    const void* const* table = tableOf(*layout, GetParam());
    std::map<std::string, unsigned> counts;
    for (unsigned k = 0; k < layout->size; ++k) {
      const std::string name = nameInSlot(table[k]);
      if (name.rfind(kTrapPrefix, 0) == 0) ++counts[name];
    }
    for (const TrapCount& t : kTrapCounts) {
      EXPECT_EQ(counts[kTrapPrefix + t.reason], layout->transposed ? t.transposed : t.plain)
          << layout->name << buildName(GetParam()) << " " << t.reason;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TableAudit, ::testing::ValuesIn(kAllBuilds), buildParamName);

// The three builds' tables of one kind agree slot for slot, suffix removed.
TEST(TableAuditAcrossBuilds, BuildsAgreeSlotForSlot) {
  for (const TableLayout* layout : {&transposedLayout(), &plainLayout()}) {
    std::vector<std::string> reference;
    for (const auto build : kAllBuilds) {
      const void* const* table = tableOf(*layout, build);
      std::vector<std::string> names;
      for (unsigned k = 0; k < layout->size; ++k) {
        const std::string name = nameInSlot(table[k]);
        names.push_back(name.empty() ? "<null>" : withoutBuild(name));
        if (!name.empty() && name.rfind(kTrapPrefix, 0) != 0) {
          EXPECT_EQ(buildSuffixOf(name), buildName(build)) << layout->name << " slot " << k;
        }
      }
      if (reference.empty()) {
        reference = names;
        continue;
      }
      for (unsigned k = 0; k < layout->size; ++k) {
        EXPECT_EQ(names[k], reference[k]) << layout->name << buildName(build) << " slot " << k;
      }
    }
  }
}

// Every build and layout carries its own copy of each trap it uses: one
// address per trap within a table, no address shared between tables.
TEST(TableAuditAcrossBuilds, TrapCopiesArePerBuildAndLayout) {
  std::map<const void*, std::string> owner;  // trap address -> table
  for (const TableLayout* layout : {&transposedLayout(), &plainLayout()}) {
    for (const auto build : kAllBuilds) {
      const std::string tableName = layout->name + std::string(buildName(build));
      const void* const* table = tableOf(*layout, build);
      std::map<std::string, std::set<const void*>> copies;
      for (unsigned k = 0; k < layout->size; ++k) {
        const std::string name = nameInSlot(table[k]);
        if (name.rfind(kTrapPrefix, 0) == 0) copies[name].insert(table[k]);
      }
      EXPECT_EQ(copies.size(), layout->transposed ? 13u : 8u) << tableName;
      for (const auto& [name, addresses] : copies) {
        EXPECT_EQ(addresses.size(), 1u) << tableName << " uses several copies of " << name;
        for (const void* a : addresses) {
          const auto [it, fresh] = owner.emplace(a, tableName);
          EXPECT_TRUE(fresh) << tableName << " shares its " << name << " with " << it->second;
        }
      }
    }
  }
  EXPECT_EQ(owner.size(), 3u * 13u + 3u * 8u);
  // And the library carries no other trap copies.
  unsigned trapSymbols = 0;
  for (const ElfSymbol& s : librarySymbols().symtab) {
    if (s.function && s.defined && s.name.rfind(kTrapPrefix, 0) == 0) ++trapSymbols;
  }
  EXPECT_EQ(trapSymbols, 3u * 13u + 3u * 8u);
}

}  // namespace
}  // namespace rgx::test
