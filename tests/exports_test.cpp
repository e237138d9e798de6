// What the library file shows: the six tables are its only defined dynamic
// symbols, and every routine of the single-pixel integer reads and of the
// stores is in its symbol table, in every build, under its exact name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/library_fixture.hpp"
#include "support/library_symbols.hpp"
#include "host/routine_names.hpp"

namespace rgx::test {
namespace {

using unorm8_rgx::host::intCoordStem;
using unorm8_rgx::host::kAllBuilds;
using unorm8_rgx::host::withBuild;

TEST(Exports, DefinedDynamicSymbolsAreExactlyTheSixTables) {
  std::set<std::string> defined;
  for (const ElfSymbol& s : librarySymbols().dynsym) {
    if (s.defined && !s.name.empty()) defined.insert(s.name);
  }
  const std::set<std::string> expected = {
      "__FunctionTableTransposed_SSE3", "__FunctionTableTransposed_SSE41", "__FunctionTableTransposed_AVX10",
      "__FunctionTable_SSE3",           "__FunctionTable_SSE41",           "__FunctionTable_AVX10"};
  EXPECT_EQ(defined, expected);
}

TEST(Exports, TablesAreGlobalDataOfTheirFullSize) {
  for (const ElfSymbol& s : librarySymbols().dynsym) {
    if (!s.defined || s.name.empty()) continue;
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(s.global);
    EXPECT_FALSE(s.function);
    const bool transposed = s.name.rfind("__FunctionTableTransposed_", 0) == 0;
    EXPECT_EQ(s.size, 8u * (transposed ? 6155u : 1027u));
  }
}

// A host opens the library by the soname its header names.
TEST(Exports, LibraryCarriesTheSonameOfTheHeader) {
  EXPECT_EQ(librarySymbols().soname, UNORM8_RGX_SONAME);
}

// Debug info is kept only by a build that asks for it (UNORM8_RGX_DEBUG_INFO);
// the symbol table is there either way (the tests below).
TEST(Exports, DwarfDebugInfoOnlyWhenAskedFor) {
  std::vector<std::string> debugSections;
  for (const std::string& name : librarySymbols().sectionNames) {
    if (name.rfind(".debug_", 0) == 0 || name.rfind(".zdebug_", 0) == 0) debugSections.push_back(name);
  }
  if (UNORM8_RGX_LIBRARY_DEBUG_INFO) {
    EXPECT_NE(std::find(debugSections.begin(), debugSections.end(), ".debug_info"), debugSections.end());
  } else {
    EXPECT_TRUE(debugSections.empty()) << debugSections.size() << " DWARF sections, the first " << debugSections[0];
  }
  const std::vector<std::string>& sections = librarySymbols().sectionNames;
  EXPECT_NE(std::find(sections.begin(), sections.end(), ".symtab"), sections.end());
}

// The tables are constant once the library is loaded: the pages that hold
// them are not writable.
TEST(Exports, TablesAreReadOnlyOnceLoaded) {
  for (const auto build : kAllBuilds) {
    const Tables t = tablesOf(build);
    for (const void* table : {static_cast<const void*>(t.transposed), static_cast<const void*>(t.plain)}) {
      const auto address = reinterpret_cast<uintptr_t>(table);
      std::ifstream maps("/proc/self/maps");
      std::string line;
      bool found = false;
      while (std::getline(maps, line)) {
        uintptr_t start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) != 3) continue;
        if (address < start || address >= end) continue;
        found = true;
        EXPECT_EQ(perms[1], '-') << unorm8_rgx::host::buildName(build) << " table in a writable mapping: " << line;
      }
      EXPECT_TRUE(found);
    }
  }
}

// Names of the routines of the integer-coordinate reads of 2D and 3D images,
// the single-texel stores, convert_pixel and the row stores of both layouts
// (the untabled interleaved eight-texel span store included), without suffix.
std::vector<std::string> storeAndIntCoordReadStems() {
  std::vector<std::string> stems;
  for (const char* family : {"__read_2d_fi", "__read_3d_fi", "__read_2d_ii", "__read_3d_ii", "__read_2d_ui",
                             "__read_3d_ui"}) {
    for (unsigned s = 0; s < 3; ++s) stems.push_back(intCoordStem(family, s));
  }
  for (const char* single :
       {"__write_2d_fi_clamp_none_transposed", "__write_3d_fi_clamp_none_transposed",
        "__write_2d_ii_clamp_none_transposed", "__write_3d_ii_clamp_none_transposed",
        "__write_2d_ui_clamp_none_transposed", "__write_3d_ui_clamp_none_transposed", "__convert_pixel_transposed",
        "__write4_2d_fi_clamp_none_transposed", "__write4_2d_fi_clamp_none", "__write8_2d_fi_clamp_none_transposed",
        "__write8_2d_fi_clamp_none", "__write_array_2d_fi_clamp_none_transposed", "__write_array_2d_fi_clamp_none",
        "__write8_array_2d_fi_clamp_none_transposed", "__write8_array_2d_fi_clamp_none"}) {
    stems.push_back(single);
  }
  return stems;
}

TEST(Exports, EveryStoreAndIntegerCoordinateReadIsALocalFunctionOfItsExactName) {
  const std::vector<std::string> stems = storeAndIntCoordReadStems();
  ASSERT_EQ(stems.size(), 18u + 15u);
  for (const auto build : kAllBuilds) {
    for (const std::string& stem : stems) {
      const std::string name = withBuild(stem, build);
      const auto& symtab = librarySymbols().symtab;
      const auto count = std::count_if(symtab.begin(), symtab.end(), [&](const ElfSymbol& s) { return s.name == name; });
      EXPECT_EQ(count, 1) << name << " should be defined exactly once";
      const auto it = std::find_if(symtab.begin(), symtab.end(), [&](const ElfSymbol& s) { return s.name == name; });
      if (it == symtab.end()) continue;
      EXPECT_TRUE(it->function && it->defined) << name;
      EXPECT_FALSE(it->global) << name << " must stay local (only the tables are exported)";
      EXPECT_GT(it->size, 0u) << name;
    }
  }
}

// Each build carries its own copy of every routine: three addresses.
TEST(Exports, EachBuildHasItsOwnCopyOfEveryRoutine) {
  for (const std::string& stem : storeAndIntCoordReadStems()) {
    std::set<const void*> addresses;
    for (const auto build : kAllBuilds) addresses.insert(routineByName(withBuild(stem, build)));
    EXPECT_EQ(addresses.size(), 3u) << stem;
    EXPECT_EQ(addresses.count(nullptr), 0u) << stem;
  }
}

}  // namespace
}  // namespace rgx::test
