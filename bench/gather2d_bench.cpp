// Four-pixel 2D reads per build and layout on each path, next to four
// single-pixel reads of the same pixels and the scalar model: time per pixel.
//
//   read4/<build>/<layout>/<filter>/<path>    one four-pixel call
//   read8/<build>/<layout>/<filter>/<path>    one eight-pixel call (two groups)
//   single4/<build>/<filter>/<path>           four single-pixel calls
//   model/<filter>/<path>                      the scalar model
//
// Each path's inputs are checked against the model's path choice before the
// benchmarks are registered, so a row measures the path it names. A slot that
// is still null has no row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/cpu.hpp"
#include "host/library.hpp"
#include "host/records.hpp"
#include "model/gather2d.hpp"

namespace {

namespace h = unorm8_rgx::host;
using model::Read4Path;

constexpr int32_t kSide = 256;
constexpr int kGroups = 512;  // distinct four-pixel calls per path, cycled

struct Image {
  std::vector<uint8_t> texels = std::vector<uint8_t>(2u * kSide * kSide);
  h::ConstantPools pools = h::makeConstantPools();
  unorm8_rgx::ImageDescriptor record{};
  Image() {
    std::mt19937 rng(3);
    for (uint8_t& b : texels) b = static_cast<uint8_t>(rng());
    record = h::describe2D(texels.data(), kSide, kSide, 2u * kSide, pools);
    record.readPool = pools.readPool();
    record.writePool = pools.writePool();
  }
};
Image& image() {
  static Image im;
  return im;
}

struct Group {
  float x[4], y[4];
};

struct PathInputs {
  const char* filter;  // "nearest" or "bilinear"
  const char* path;
  unsigned sampler;
  Read4Path expected;
  std::vector<Group> groups;
};

float within(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// Calls of each kind, in texel units on a 256 x 256 image.
std::vector<PathInputs> makeInputs() {
  std::mt19937 rng(5);
  auto groups = [&](auto fill) {
    std::vector<Group> g(kGroups);
    for (Group& one : g) fill(one);
    return g;
  };
  auto start = [&] { return static_cast<float>(std::uniform_int_distribution<int>(8, kSide - 24)(rng)); };
  std::vector<PathInputs> in;
  in.push_back({"nearest", "run", 2, Read4Path::FourTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.5f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"nearest", "gather", 2, Read4Path::Gather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 0, kSide), g.y[k] = within(rng, 0, kSide);
                })});
  in.push_back({"nearest", "masked-gather", 1, Read4Path::MaskedGather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 0, kSide), g.y[k] = within(rng, 0, kSide);
                  g.x[3] = -3.0f;
                })});
  in.push_back({"bilinear", "four-run", 18, Read4Path::FourTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.6f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"bilinear", "eight-run", 18, Read4Path::EightTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.6f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + 2.0f * static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"bilinear", "gather", 18, Read4Path::Gather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 2, kSide - 2), g.y[k] = within(rng, 2, kSide - 2);
                })});
  in.push_back({"bilinear", "masked-gather", 17, Read4Path::MaskedGather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 2, kSide - 2), g.y[k] = within(rng, 2, kSide - 2);
                  g.x[3] = 0.2f;  // one footprint straddles the left edge
                })});
  for (PathInputs& p : in) {
    for (Group& g : p.groups) {
      if (model::read4(image().record, p.sampler, g.x, g.y).trace.path != p.expected) {
        std::fprintf(stderr, "gather2d bench: %s/%s inputs miss their path\n", p.filter, p.path);
        std::abort();
      }
    }
  }
  return in;
}

const std::vector<PathInputs>& inputs() {
  static const std::vector<PathInputs> in = makeInputs();
  return in;
}

// Pixels per iteration: 4 for a four-pixel call, 8 for an eight-pixel one.
void perPixel(benchmark::State& state, int pixels = 4) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * pixels,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The routines are called directly, as a host would: both result types are
// returned in memory and x, y travel as __m128 in every build, so only the
// AVX10 caller needs AVX code (to leave the upper halves clean around it).
void read4Bench(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = reinterpret_cast<unorm8_rgx::Read4Fn*>(const_cast<void*>(routine));
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    const unorm8_rgx::Float4x4 r = fn(&image().record, _mm_loadu_ps(g.x), _mm_loadu_ps(g.y));
    benchmark::DoNotOptimize(r);
  }
  perPixel(state);
}

__attribute__((target("avx"))) void read4Avx10Bench(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = reinterpret_cast<unorm8_rgx::Read4Avx10Fn*>(const_cast<void*>(routine));
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    const unorm8_rgx::Float8x2 r = fn(&image().record, _mm_loadu_ps(g.x), _mm_loadu_ps(g.y));
    benchmark::DoNotOptimize(r);
  }
  perPixel(state);
}

// The eight-pixel reads return their 128 bytes through the hidden result
// pointer; declared explicitly so that the result area is ours (32-byte
// aligned). The SSE builds take x and y in memory, AVX10 in YMM registers, so
// each is called from code of its own instruction set.
using Read8ExplicitFn = unorm8_rgx::Float32*(unorm8_rgx::Float32*, const unorm8_rgx::ImageDescriptor*, __m256, __m256);

struct alignas(32) Eight {
  float x[8], y[8];
};
std::vector<Eight> eightOf(const PathInputs* p) {
  std::vector<Eight> e(kGroups);
  for (int i = 0; i < kGroups; ++i) {
    for (int k = 0; k < 4; ++k) {
      e[i].x[k] = p->groups[i].x[k], e[i].y[k] = p->groups[i].y[k];
      e[i].x[4 + k] = p->groups[(i + 1) % kGroups].x[k], e[i].y[4 + k] = p->groups[(i + 1) % kGroups].y[k];
    }
  }
  return e;
}

void read8Bench(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = reinterpret_cast<Read8ExplicitFn*>(const_cast<void*>(routine));
  const std::vector<Eight> e = eightOf(p);
  alignas(32) unorm8_rgx::Float32 out;
  std::size_t i = 0;
  for (auto _ : state) {
    const Eight& g = e[i++ % kGroups];
    __m256 x, y;
    std::memcpy(&x, g.x, sizeof x);
    std::memcpy(&y, g.y, sizeof y);
    benchmark::DoNotOptimize(fn(&out, &image().record, x, y));
  }
  perPixel(state, 8);
}

__attribute__((target("avx"))) void read8Avx10Bench(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = reinterpret_cast<Read8ExplicitFn*>(const_cast<void*>(routine));
  const std::vector<Eight> e = eightOf(p);
  alignas(32) unorm8_rgx::Float32 out;
  std::size_t i = 0;
  for (auto _ : state) {
    const Eight& g = e[i++ % kGroups];
    benchmark::DoNotOptimize(fn(&out, &image().record, _mm256_load_ps(g.x), _mm256_load_ps(g.y)));
  }
  perPixel(state, 8);
}

void single4Bench(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = reinterpret_cast<unorm8_rgx::ReadImageFFn*>(const_cast<void*>(routine));
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    for (int k = 0; k < 4; ++k) {
      __m128 r = fn(&image().record, _mm_setr_ps(g.x[k], g.y[k], 0.0f, 0.0f));
      benchmark::DoNotOptimize(r);
    }
  }
  perPixel(state);
}

void modelBench(benchmark::State& state, const PathInputs* p) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    const model::Read4Result r = model::read4(image().record, p->sampler, g.x, g.y);
    benchmark::DoNotOptimize(r);
  }
  perPixel(state);
}

const char* layoutName(model::Layout l) { return l == model::Layout::Transposed ? "Transposed" : "Interleaved"; }

bool registerAll() {
  const char* env = std::getenv("UNORM8_RGX_LIBRARY");
  static const h::Library library = h::openLibrary(env && *env ? env : UNORM8_RGX_LIBRARY_PATH);
  const h::CpuFeatures cpu = h::detectCpuFeatures();
  for (const PathInputs& p : inputs()) {
    benchmark::RegisterBenchmark(("model/" + std::string(p.filter) + "/" + p.path).c_str(), modelBench, &p);
  }
  for (h::Build b : h::kAllBuilds) {
    if (!h::cpuRuns(b, cpu)) continue;
    const h::Tables t = h::findTables(library, b);
    for (const PathInputs& p : inputs()) {
      for (model::Layout l : {model::Layout::Transposed, model::Layout::Interleaved}) {
        const void* routine = l == model::Layout::Transposed ? t.transposed[unorm8_rgx::Transposed_read4_2d_ff + p.sampler]
                                                             : t.plain[unorm8_rgx::Plain_read4_2d_ff + p.sampler];
        if (routine == nullptr) continue;
        const std::string name = std::string("read4/") + h::buildName(b) + "/" + layoutName(l) + "/" + p.filter + "/" + p.path;
        benchmark::RegisterBenchmark(name.c_str(), b == h::Build::AVX10 ? read4Avx10Bench : read4Bench, routine, &p);
        const void* read8 = l == model::Layout::Transposed ? t.transposed[unorm8_rgx::Transposed_read8_2d_ff + p.sampler]
                                                           : t.plain[unorm8_rgx::Plain_read8_2d_ff + p.sampler];
        if (read8 == nullptr) continue;
        const std::string name8 = std::string("read8/") + h::buildName(b) + "/" + layoutName(l) + "/" + p.filter + "/" + p.path;
        benchmark::RegisterBenchmark(name8.c_str(), b == h::Build::AVX10 ? read8Avx10Bench : read8Bench, read8, &p);
      }
      const void* single = t.transposed[unorm8_rgx::Transposed_read_2d_ff + p.sampler];
      if (single != nullptr) {
        const std::string name = std::string("single4/") + h::buildName(b) + "/" + p.filter + "/" + p.path;
        benchmark::RegisterBenchmark(name.c_str(), single4Bench, single, &p);
      }
    }
  }
  return true;
}

const bool registered = registerAll();

}  // namespace
