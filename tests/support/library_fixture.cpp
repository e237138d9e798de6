#include "library_fixture.hpp"

#include <cstdlib>

namespace rgx::test {

const std::string& libraryPath() {
  static const std::string path = [] {
    const char* fromEnv = std::getenv("UNORM8_RGX_LIBRARY");
    return std::string(fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : UNORM8_RGX_LIBRARY_PATH);
  }();
  return path;
}

const unorm8_rgx::host::Library& testLibrary() {
  static const unorm8_rgx::host::Library library = unorm8_rgx::host::openLibrary(libraryPath());
  return library;
}

Tables tablesOf(Build build) { return unorm8_rgx::host::findTables(testLibrary(), build); }

bool cpuRuns(Build build) {
  static const unorm8_rgx::host::CpuFeatures cpu = unorm8_rgx::host::detectCpuFeatures();
  return unorm8_rgx::host::cpuRuns(build, cpu);
}

std::vector<Build> runnableBuilds() {
  std::vector<Build> builds;
  for (Build b : unorm8_rgx::host::kAllBuilds) {
    if (cpuRuns(b)) builds.push_back(b);
  }
  return builds;
}

std::string buildParamName(const ::testing::TestParamInfo<Build>& info) {
  return unorm8_rgx::host::buildName(info.param);
}

}  // namespace rgx::test
