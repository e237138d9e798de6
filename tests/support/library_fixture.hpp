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
using unorm8_rgx::host::Tables;

// UNORM8_RGX_LIBRARY in the environment, else the library of this build tree.
const std::string& libraryPath();
const unorm8_rgx::host::Library& testLibrary();
Tables tablesOf(Build build);
bool cpuRuns(Build build);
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

std::string buildParamName(const ::testing::TestParamInfo<Build>& info);

#define RGX_INSTANTIATE_PER_BUILD(Suite)                                                              \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite, ::testing::ValuesIn(unorm8_rgx::host::kAllBuilds), \
                           ::rgx::test::buildParamName)

}  // namespace rgx::test
