// Four-pixel 3D reads: nanoseconds per pixel of nearest and trilinear reads in
// each build and layout, next to the scalar model on the same calls.
//
//   unorm8_rgx_bench --benchmark_filter=Read4_3d
//
// Counter per_px is the time per pixel (a call reads four).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/calls.hpp"
#include "host/cpu.hpp"
#include "host/library.hpp"
#include "host/records.hpp"
#include "model/gather3d.hpp"

namespace {

namespace h = unorm8_rgx::host;

constexpr int kWidth = 16, kHeight = 16, kDepth = 16;
constexpr int kCalls = 1024;  // distinct coordinate sets, cycled

struct Coords3 {
  float x[4], y[4], z[4];
};

struct Fixture {
  h::Library library;
  h::ConstantPools pools = h::makeConstantPools();
  std::vector<uint8_t> texels;
  unorm8_rgx::ImageDescriptor image{};
  std::vector<Coords3> calls;  // texel units, inside the image by half a texel

  Fixture() {
    const char* path = std::getenv("UNORM8_RGX_LIBRARY");
    library = h::openLibrary(path != nullptr && *path != '\0' ? path : UNORM8_RGX_LIBRARY_PATH);
    const uint64_t rowPitch = 2 * kWidth + 8;
    const uint64_t slicePitch = rowPitch * kHeight + 16;
    texels.resize(slicePitch * kDepth);
    std::mt19937_64 rng(0x3DBE4C);
    for (uint8_t& b : texels) b = static_cast<uint8_t>(rng());
    image = h::describe3D(texels.data(), kWidth, kHeight, kDepth, rowPitch, slicePitch, pools);
    std::uniform_real_distribution<float> along(0.5f, kWidth - 0.5f);
    calls.resize(kCalls);
    for (Coords3& c : calls) {
      for (int k = 0; k < 4; ++k) c.x[k] = along(rng), c.y[k] = along(rng), c.z[k] = along(rng);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * 4);
  // Seconds per pixel, printed with its SI prefix (n for nanoseconds).
  state.counters["per_px"] =
      benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void libraryRead(benchmark::State& state, h::Build build, unsigned sampler, bool transposed) {
  Fixture& f = fixture();
  const h::Tables tables = h::findTables(f.library, build);
  const void* routine = transposed ? tables.transposed[unorm8_rgx::Transposed_read4_3d_ff + sampler]
                                   : tables.plain[unorm8_rgx::Plain_read4_3d_ff + sampler];
  if (routine == nullptr) {
    state.SkipWithError("routine not built");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Coords3& c = f.calls[i++ % kCalls];
    h::Floats16 r = h::callRead4_3d(build, routine, &f.image, c.x, c.y, c.z);
    benchmark::DoNotOptimize(r);
  }
  finish(state);
}

void modelRead(benchmark::State& state, unsigned sampler) {
  Fixture& f = fixture();
  const model::Volume volume = model::volumeOf(f.image);
  std::size_t i = 0;
  for (auto _ : state) {
    const Coords3& c = f.calls[i++ % kCalls];
    model::Read4_3d r = model::read4_3d(volume, sampler, model::Layout::Transposed, c.x, c.y, c.z);
    benchmark::DoNotOptimize(r);
  }
  finish(state);
}

// Unnormalized samplers, so that the same texel-unit coordinates serve all.
struct Variant {
  const char* name;
  unsigned sampler;
};
constexpr Variant kVariants[] = {
    {"nearest_clamp_edge", 2}, {"nearest_clamp", 1}, {"linear_clamp_none", 16},
    {"linear_clamp_edge", 18}, {"linear_clamp", 17},
};

const bool kRegistered = [] {
  const h::CpuFeatures cpu = h::detectCpuFeatures();
  for (const Variant& v : kVariants) {
    const std::string stem = std::string("Read4_3d/") + v.name + "/";
    benchmark::RegisterBenchmark((stem + "model").c_str(), modelRead, v.sampler);
    for (h::Build build : h::kAllBuilds) {
      if (!h::cpuRuns(build, cpu)) continue;
      for (bool transposed : {true, false}) {
        benchmark::RegisterBenchmark(
            (stem + h::buildName(build) + (transposed ? "/transposed" : "/interleaved")).c_str(), libraryRead, build,
            v.sampler, transposed);
      }
    }
  }
  return true;
}();

}  // namespace
