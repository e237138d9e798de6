// What every benchmark suite shares: the library loaded once as a host loads
// it, the builds this processor runs, one image, and the naming and
// registration of benchmarks.
//
// Every benchmark is named <suite>/<operation>/<variant>/<build>/<layout>:
//   build   SSE3, SSE41 or AVX10 (the library's routine, called through its
//           table slot), model (the scalar model of tests/model/ doing the
//           same work behind the same kind of call), or another baseline
//           (plain: the scalar sampler a host writes for itself)
//   layout  transposed or interleaved: the table the routine sits in
// One iteration is one call (or one group of calls, said by the suite). Each
// benchmark counts the pixels it handles (texels for stores); the reporter
// (bench/main.cpp) turns that into the counter per_pixel and into speed-ups
// over baselines: x_model (over the model twin, the same name with build
// "model") on every benchmark that has one, and whatever other baselines a
// suite names. A speed-up is the baseline's time per pixel over this
// benchmark's, from the same kind of run (median over median when repeated);
// it is reported when the baseline ran before it in the same program.
//
// A new suite is a bench/*_bench.cpp file that registers its benchmarks at
// static initialization:
//   const Row row{"span", "read", "bilinear_clamp_edge"};
//   registerModel(row, Table::Transposed, kPixels, modelBody);     // body(state)
//   registerBuilds(row, Table::Transposed, slot, kPixels, body);   // body(state, build, routine)
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/cpu.hpp"
#include "host/library.hpp"
#include "host/owned_image.hpp"

namespace rgx::bench {

using unorm8_rgx::host::Build;
using unorm8_rgx::host::OwnedImage;
using unorm8_rgx::host::Tables;

using unorm8_rgx::host::routineAs;
using unorm8_rgx::host::Table;

inline const char* layoutName(Table table) { return table == Table::Transposed ? "transposed" : "interleaved"; }

// The routine in a slot of a build's table of the library host::libraryPath()
// names, or null when the library lacks it.
inline const void* routineAt(Build build, Table table, unsigned slot) {
  return unorm8_rgx::host::routineAt(unorm8_rgx::host::findTables(unorm8_rgx::host::sharedLibrary(), build), table,
                                     slot);
}

// The image the row-walking suites run on: 512 x 64 texels, rows 1 KiB apart
// and 16-byte aligned (64 KiB of texels: it stays in the L2 cache), filled
// with seeded pseudo-random bytes.
inline constexpr int32_t kImageWidth = 512;
inline constexpr int32_t kImageHeight = 64;

// Every texel's R and G bytes from one seeded generator, row after row.
inline void fillRandomTexels(OwnedImage& image, unsigned seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      image.texel(x, y)[0] = static_cast<uint8_t>(rng());
      image.texel(x, y)[1] = static_cast<uint8_t>(rng());
    }
  }
}

inline OwnedImage& benchImage() {
  static OwnedImage image(kImageWidth, kImageHeight);
  static const bool filled = (fillRandomTexels(image, 20240611), true);
  (void)filled;
  return image;
}

// ---------------------------------------------------------------------------
// Names and baselines

// The first three parts of a benchmark's name.
struct Row {
  std::string suite, operation, variant;

  std::string name(const std::string& build, Table layout) const {
    return suite + "/" + operation + "/" + variant + "/" + build + "/" + layoutName(layout);
  }
};

inline constexpr const char* kModel = "model";

// A speed-up a benchmark reports: counter = baseline's per_pixel / its own.
// An empty build means the benchmark's own build.
struct Baseline {
  std::string counter;
  Row row;
  std::string build;
  Table layout;
};

// Benchmark name -> (counter, baseline benchmark name); read by the reporter.
inline std::map<std::string, std::vector<std::pair<std::string, std::string>>>& baselineRegistry() {
  static std::map<std::string, std::vector<std::pair<std::string, std::string>>> registry;
  return registry;
}

namespace detail {
inline void countPixels(benchmark::State& state, uint64_t pixelsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixelsPerIteration));
}
}  // namespace detail

// A benchmark that is not a library routine (the model, a host's own
// sampler): body(state).
template <class Body>
void registerBaseline(const Row& row, const std::string& build, Table layout, uint64_t pixelsPerIteration,
                      Body body) {
  benchmark::RegisterBenchmark(row.name(build, layout).c_str(), [=](benchmark::State& state) {
    body(state);
    detail::countPixels(state, pixelsPerIteration);
  });
}

// The model twin of row/layout: body(state) runs the scalar model on the same
// work. Register it before the builds' benchmarks, so that it runs first and
// their x_model can be reported.
template <class Body>
void registerModel(const Row& row, Table layout, uint64_t pixelsPerIteration, Body body) {
  registerBaseline(row, kModel, layout, pixelsPerIteration, body);
}

// One benchmark per build the processor runs: body(state, build, routine)
// calls the routine of the slot. Each reports x_model, and the extra
// baselines given. An empty (null) slot still gets its benchmark, which
// reports the slot as empty.
template <class Body>
void registerBuilds(const Row& row, Table layout, unsigned slot, uint64_t pixelsPerIteration, Body body,
                    const std::vector<Baseline>& extra = {}) {
  for (Build build : unorm8_rgx::host::kAllBuilds) {
    if (!unorm8_rgx::host::cpuRuns(build)) continue;
    const std::string buildName = unorm8_rgx::host::buildName(build);
    const std::string name = row.name(buildName, layout);
    auto& baselines = baselineRegistry()[name];
    baselines.emplace_back("x_model", row.name(kModel, layout));
    for (const Baseline& b : extra) {
      baselines.emplace_back(b.counter, b.row.name(b.build.empty() ? buildName : b.build, b.layout));
    }
    const void* routine = routineAt(build, layout, slot);
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
      if (routine == nullptr) {
        state.SkipWithError("the slot is empty");
        return;
      }
      body(state, build, routine);
      detail::countPixels(state, pixelsPerIteration);
    });
  }
}

// The model twin, then the builds.
template <class Body, class ModelBody>
void registerWithModel(const Row& row, Table layout, unsigned slot, uint64_t pixelsPerIteration, Body body,
                       ModelBody modelBody, const std::vector<Baseline>& extra = {}) {
  registerModel(row, layout, pixelsPerIteration, modelBody);
  registerBuilds(row, layout, slot, pixelsPerIteration, body, extra);
}

}  // namespace rgx::bench
