// Picking a build: which of the library's three builds this processor runs.
#pragma once

#include <optional>
#include <string_view>

namespace unorm8_rgx::host {

enum class Build { SSE3, SSE41, AVX10 };
inline constexpr Build kAllBuilds[] = {Build::SSE3, Build::SSE41, Build::AVX10};

// The build's name, as in its symbols and table names: "SSE3", "SSE41", "AVX10".
const char* buildName(Build build);
std::optional<Build> parseBuild(std::string_view name);

struct CpuFeatures {
  bool sse3 = false;
  bool sse41 = false;
  bool avx = false;  // AVX instructions and OS support for the YMM state
};

// CPUID leaf 1, and XGETBV for the AVX register state.
CpuFeatures detectCpuFeatures();

// This processor's features, detected once.
const CpuFeatures& thisCpu();

bool cpuRuns(Build build, const CpuFeatures& cpu = thisCpu());
// The fastest build the processor runs, if any.
std::optional<Build> bestBuild(const CpuFeatures& cpu);

}  // namespace unorm8_rgx::host
