/*
 * Finds a build's tables in the shared library and gathers the builds that pass the processor
 * check.
 */
#include "library_fixture.hpp"

#include "crash_note.hpp"

namespace rgx::test {

Tables tablesOf(Build build) { return unorm8_rgx::host::findTables(unorm8_rgx::host::sharedLibrary(), build); }

std::vector<Build> runnableBuilds() {
  std::vector<Build> builds;
  for (Build b : unorm8_rgx::host::kAllBuilds) {
    if (cpuRuns(b)) builds.push_back(b);
  }
  return builds;
}

void PerBuildWithCrashNote::SetUp() {
  // A skip in here ends only the base call, so the note is installed even then.
  PerBuild::SetUp();
  installCrashNote();
}

std::string buildParamName(const ::testing::TestParamInfo<Build>& info) {
  return unorm8_rgx::host::buildName(info.param);
}

}  // namespace rgx::test
