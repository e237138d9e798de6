/*
 * Turns CPUID and XCR0 bits into feature flags, and the flags into a choice of build. Detection
 * runs on the first thisCpu call and is then cached. cpuRuns and bestBuild look only at the flags
 * passed in, so a hand-made CpuFeatures works too.
 */
#include "cpu.hpp"

#include <cpuid.h>

#include <cstdint>

namespace unorm8_rgx::host {

const char* buildName(Build build) {
  switch (build) {
    case Build::SSE3: return "SSE3";
    case Build::SSE41: return "SSE41";
    case Build::AVX10: return "AVX10";
  }
  return "?";
}

std::optional<Build> parseBuild(std::string_view name) {
  for (Build build : kAllBuilds) {
    if (name == buildName(build)) return build;
  }
  return std::nullopt;
}

namespace {
// Call only once OSXSAVE is known to be set; without it xgetbv raises an invalid-opcode fault.
uint64_t readXcr0() {
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}
}  // namespace

CpuFeatures detectCpuFeatures() {
  CpuFeatures cpu;
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return cpu;
  cpu.sse3 = (ecx & bit_SSE3) != 0;
  cpu.sse41 = (ecx & bit_SSE4_1) != 0;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  // AVX needs the instructions and the OS saving XMM and YMM state (XCR0 bits 1, 2).
  cpu.avx = (ecx & bit_AVX) != 0 && osxsave && (readXcr0() & 6u) == 6u;
  return cpu;
}

const CpuFeatures& thisCpu() {
  static const CpuFeatures cpu = detectCpuFeatures();
  return cpu;
}

bool cpuRuns(Build build, const CpuFeatures& cpu) {
  switch (build) {
    case Build::SSE3: return cpu.sse3;
    case Build::SSE41: return cpu.sse41;
    case Build::AVX10: return cpu.avx;
  }
  return false;
}

std::optional<Build> bestBuild(const CpuFeatures& cpu) {
  if (cpu.avx) return Build::AVX10;
  if (cpu.sse41) return Build::SSE41;
  if (cpu.sse3) return Build::SSE3;
  return std::nullopt;
}

}  // namespace unorm8_rgx::host
