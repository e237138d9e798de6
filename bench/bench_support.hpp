// What every benchmark suite shares: the library loaded once as a host loads
// it, the builds this processor runs, one image, and registration of a
// benchmark per build (named "<name>/<build>") beside its scalar model
// counterpart ("<name>/model"), so that ratios can be read off one run.
//
// Scalar model routines are written from tests/model/codec.hpp with the
// signature of the table entry they stand beside.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "host/cpu.hpp"
#include "host/library.hpp"
#include "host/owned_image.hpp"

namespace rgx::bench {

using unorm8_rgx::host::Build;
using unorm8_rgx::host::OwnedImage;
using unorm8_rgx::host::Tables;

enum class Table { Transposed, Plain };

// UNORM8_RGX_LIBRARY in the environment, else the library of this build tree.
inline const unorm8_rgx::host::Library& benchLibrary() {
  static const unorm8_rgx::host::Library library = [] {
    const char* fromEnv = std::getenv("UNORM8_RGX_LIBRARY");
    return unorm8_rgx::host::openLibrary(fromEnv != nullptr && *fromEnv != '\0' ? fromEnv
                                                                                 : UNORM8_RGX_LIBRARY_PATH);
  }();
  return library;
}

inline bool cpuRuns(Build build) {
  static const unorm8_rgx::host::CpuFeatures cpu = unorm8_rgx::host::detectCpuFeatures();
  return unorm8_rgx::host::cpuRuns(build, cpu);
}

// The routine in a slot of a build's table, or null while it is pending.
inline const void* routineAt(Build build, Table table, unsigned slot) {
  const Tables tables = unorm8_rgx::host::findTables(benchLibrary(), build);
  return (table == Table::Transposed ? tables.transposed : tables.plain)[slot];
}

template <class Fn>
Fn* as(const void* routine) {
  return reinterpret_cast<Fn*>(const_cast<void*>(routine));
}

// The image every suite runs on: 512 x 64 texels, rows 1 KiB apart and
// 16-byte aligned (64 KiB of texels: it stays in the L2 cache), filled with
// seeded pseudo-random bytes.
inline constexpr int32_t kImageWidth = 512;
inline constexpr int32_t kImageHeight = 64;
inline OwnedImage& benchImage() {
  static OwnedImage image(kImageWidth, kImageHeight);
  static const bool filled = [] {
    std::mt19937 rng(20240611);
    for (int32_t y = 0; y < kImageHeight; ++y) {
      for (int32_t x = 0; x < kImageWidth; ++x) {
        image.texel(x, y)[0] = static_cast<uint8_t>(rng());
        image.texel(x, y)[1] = static_cast<uint8_t>(rng());
      }
    }
    return true;
  }();
  (void)filled;
  return image;
}

// Registers body(state, build, routine) once per build the processor runs.
// A pending slot still gets its benchmark, which reports the slot as pending.
template <class Body>
void registerPerBuild(const std::string& name, Table table, unsigned slot, Body body) {
  for (Build build : unorm8_rgx::host::kAllBuilds) {
    if (!cpuRuns(build)) continue;
    const void* routine = routineAt(build, table, slot);
    benchmark::RegisterBenchmark((name + "/" + unorm8_rgx::host::buildName(build)).c_str(),
                                 [=](benchmark::State& state) {
                                   if (routine == nullptr) {
                                     state.SkipWithError("the slot is pending");
                                     return;
                                   }
                                   body(state, build, routine);
                                 });
  }
}

// Registers body(state, build, routine) for a scalar model routine: a plain
// function with the signature of the table entry, built from the model's
// codec and kept out of line, so that it does the same work behind the same
// kind of call. It is called as the SSE builds' routines are.
template <class Body>
void registerModel(const std::string& name, const void* routine, Body body) {
  benchmark::RegisterBenchmark((name + "/model").c_str(),
                               [=](benchmark::State& state) { body(state, Build::SSE3, routine); });
}

inline void setPixelsProcessed(benchmark::State& state, uint64_t pixelsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixelsPerIteration));
}

}  // namespace rgx::bench
