// The library under test, loaded once as a host loads it, and the builds
// this processor runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/calls.hpp"
#include "host/cpu.hpp"
#include "host/library.hpp"

namespace rgx::test {

using unorm8_rgx::host::Build;
using unorm8_rgx::host::cpuRuns;
using unorm8_rgx::host::libraryPath;
using unorm8_rgx::host::routineAs;
using unorm8_rgx::host::routineAt;
using unorm8_rgx::host::slotAs;
using unorm8_rgx::host::Table;
using unorm8_rgx::host::Tables;

// The tables of a build of the library under test (host::sharedLibrary()).
Tables tablesOf(Build build);

// The table of a layout of either model (transposed, or plain for
// interleaved), its name, and the routine of sampler s of a family whose
// blocks start at those slots in the two tables (null in a library that
// lacks it).
template <class Layout>
Table tableOf(Layout layout) {
  return layout == Layout::Transposed ? Table::Transposed : Table::Plain;
}
// "transposed" or "interleaved".
template <class Layout>
const char* layoutName(Layout layout) {
  return layout == Layout::Transposed ? "transposed" : "interleaved";
}
template <class Layout>
const void* samplerRoutine(const Tables& tables, Layout layout, unsigned transposedBase, unsigned plainBase,
                           unsigned sampler) {
  const Table table = tableOf(layout);
  return routineAt(tables, table, (table == Table::Transposed ? transposedBase : plainBase) + sampler);
}
// The builds this processor runs, in table order.
std::vector<Build> runnableBuilds();

// Value-parameterized tests over the three builds; a build the processor
// cannot run is skipped.
class PerBuild : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (!cpuRuns(GetParam())) GTEST_SKIP() << "this processor does not run the build";
  }
  Build build() const { return GetParam(); }
  Tables tables() const { return tablesOf(GetParam()); }
};

// The same, for tests that call routines on guard-paged memory: a fault
// prints the call that made it (crash_note.hpp).
class PerBuildWithCrashNote : public PerBuild {
 protected:
  void SetUp() override;
};

std::string buildParamName(const ::testing::TestParamInfo<Build>& info);

#define RGX_INSTANTIATE_PER_BUILD(Suite)                                                              \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite, ::testing::ValuesIn(unorm8_rgx::host::kAllBuilds), \
                           ::rgx::test::buildParamName)

}  // namespace rgx::test
