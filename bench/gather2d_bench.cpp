// Four- and eight-pixel 2D reads per build and layout on each loading path,
// beside their baselines, all on the same pixels of a 256 x 256 image:
//
//   gather2d/read4/<variant>/<build>/<layout>     one four-pixel call
//   gather2d/read8/<variant>/<build>/<layout>     one eight-pixel call (two groups)
//   gather2d/single4/<variant>/<build>/transposed four single-pixel calls
//   .../model/<layout>                            the scalar model, same work
//   gather2d/read4/<variant>/plain/<layout>       bilinear variants: four pixels
//                                                 of a host's own scalar sampler
//
// <variant> is the filter and the path: nearest_run, nearest_gather,
// nearest_masked_gather, bilinear_four_run, bilinear_eight_run,
// bilinear_gather, bilinear_masked_gather. The four- and eight-pixel reads
// report x_model, x_single4 (over four single-pixel calls of their build) and,
// bilinear, x_plain (over the plain sampler).
//
// Each path's inputs are checked against the model's path choice before the
// benchmarks are registered, so a row measures the path it names.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.hpp"
#include "host/calls.hpp"
#include "host/records.hpp"
#include "model/gather2d.hpp"
#include "model/single_reads.hpp"
#include "plain_sampler.hpp"

namespace rgx::bench {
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
  const char* variant;
  bool bilinear;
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
  in.push_back({"nearest_run", false, 2, Read4Path::FourTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.5f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"nearest_gather", false, 2, Read4Path::Gather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 0, kSide), g.y[k] = within(rng, 0, kSide);
                })});
  in.push_back({"nearest_masked_gather", false, 1, Read4Path::MaskedGather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 0, kSide), g.y[k] = within(rng, 0, kSide);
                  g.x[3] = -3.0f;
                })});
  in.push_back({"bilinear_four_run", true, 18, Read4Path::FourTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.6f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"bilinear_eight_run", true, 18, Read4Path::EightTexelRun, groups([&](Group& g) {
                  const float x0 = start(), y0 = start() + 0.6f;
                  for (int k = 0; k < 4; ++k) g.x[k] = x0 + 0.3f + 2.0f * static_cast<float>(k), g.y[k] = y0;
                })});
  in.push_back({"bilinear_gather", true, 18, Read4Path::Gather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 2, kSide - 2), g.y[k] = within(rng, 2, kSide - 2);
                })});
  in.push_back({"bilinear_masked_gather", true, 17, Read4Path::MaskedGather, groups([&](Group& g) {
                  for (int k = 0; k < 4; ++k) g.x[k] = within(rng, 2, kSide - 2), g.y[k] = within(rng, 2, kSide - 2);
                  g.x[3] = 0.2f;  // one footprint straddles the left edge
                })});
  for (PathInputs& p : in) {
    for (Group& g : p.groups) {
      if (model::read4(image().record, p.sampler, g.x, g.y).trace.path != p.expected) {
        std::fprintf(stderr, "gather2d bench: %s inputs miss their path\n", p.variant);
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

// Groups i and i + 1 as the eight pixels of one call.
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

// ---------------------------------------------------------------------------
// The library's routines, called directly as a host calls them: both
// four-pixel result types are returned in memory and x, y travel as __m128 in
// every build, so only the AVX10 caller needs AVX code (to leave the upper
// halves clean around it).

template <class Fn>
inline __attribute__((always_inline)) void read4Loop(benchmark::State& state, const void* routine,
                                                     const PathInputs* p) {
  auto* fn = routineAs<Fn>(routine);
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    const auto r = fn(&image().record, _mm_loadu_ps(g.x), _mm_loadu_ps(g.y));
    benchmark::DoNotOptimize(r);
  }
}
void read4(benchmark::State& state, const void* routine, const PathInputs* p) {
  read4Loop<unorm8_rgx::Read4Fn>(state, routine, p);
}
__attribute__((target("avx"))) void read4Avx10(benchmark::State& state, const void* routine, const PathInputs* p) {
  read4Loop<unorm8_rgx::Read4Avx10Fn>(state, routine, p);
}

// The eight-pixel reads return their 128 bytes through the hidden result
// pointer; declared explicitly so that the result area is ours (32-byte
// aligned). The SSE builds take x and y in memory, AVX10 in YMM registers, so
// each is called from code of its own instruction set.
using unorm8_rgx::host::Read8ExplicitFn;

// Inlined into each caller, so that the call passes x and y as its build
// expects: in memory from SSE code, in YMM registers from AVX code.
inline __attribute__((always_inline)) void read8Loop(benchmark::State& state, const void* routine,
                                                     const PathInputs* p) {
  auto* fn = routineAs<Read8ExplicitFn>(routine);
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
}
void read8(benchmark::State& state, const void* routine, const PathInputs* p) { read8Loop(state, routine, p); }
__attribute__((target("avx"))) void read8Avx10(benchmark::State& state, const void* routine, const PathInputs* p) {
  read8Loop(state, routine, p);
}

void single4(benchmark::State& state, const void* routine, const PathInputs* p) {
  auto* fn = routineAs<unorm8_rgx::ReadImageFFn>(routine);
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    for (int k = 0; k < 4; ++k) {
      __m128 r = fn(&image().record, _mm_setr_ps(g.x[k], g.y[k], 0.0f, 0.0f));
      benchmark::DoNotOptimize(r);
    }
  }
}

// ---------------------------------------------------------------------------
// Baselines

model::Layout modelLayout(Table layout) {
  return layout == Table::Transposed ? model::Layout::Transposed : model::Layout::Interleaved;
}

void modelRead4(benchmark::State& state, const PathInputs* p, Table layout) {
  std::size_t i = 0;
  float out[16];
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    model::arrange4(model::read4(image().record, p->sampler, g.x, g.y), modelLayout(layout), out);
    benchmark::DoNotOptimize(out);
  }
}

void modelRead8(benchmark::State& state, const PathInputs* p, Table layout) {
  const std::vector<Eight> e = eightOf(p);
  std::size_t i = 0;
  for (auto _ : state) {
    const Eight& g = e[i++ % kGroups];
    const model::Read8Result r = model::read8(image().record, p->sampler, modelLayout(layout), g.x, g.y);
    benchmark::DoNotOptimize(r);
  }
}

void modelSingle4(benchmark::State& state, const PathInputs* p) {
  const model::ImageView view = model::viewOf(image().record);
  const model::Sampler sampler = model::samplerFromIndex(p->sampler);
  std::size_t i = 0;
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    for (int k = 0; k < 4; ++k) {
      const model::Colour c = model::readImageF(model::Family::Read2D, sampler, view, {{g.x[k], g.y[k], 0.0f, 0.0f}});
      benchmark::DoNotOptimize(c);
    }
  }
}

// Four pixels of the plain sampler, stored in the layout's order.
void plain4(benchmark::State& state, const PathInputs* p, Table layout) {
  const PlainImage plain{static_cast<const uint8_t*>(image().record.data), image().record.rowPitch, kSide, kSide};
  const PlainEdge edge = (p->sampler & 7u) == 1 ? PlainEdge::Border : PlainEdge::ClampToEdge;
  std::size_t i = 0;
  float out[16];
  for (auto _ : state) {
    const Group& g = p->groups[i++ % kGroups];
    for (int k = 0; k < 4; ++k) {
      float rgba[4];
      plainBilinear(plain, edge, g.x[k], g.y[k], rgba);
      for (int c = 0; c < 4; ++c) out[layout == Table::Transposed ? 4 * c + k : 4 * k + c] = rgba[c];
    }
    benchmark::DoNotOptimize(out);
  }
}

const bool registered = [] {
  for (const PathInputs& in : inputs()) {
    const PathInputs* p = &in;
    const Row r4{"gather2d", "read4", p->variant}, r8{"gather2d", "read8", p->variant};
    const Row rs{"gather2d", "single4", p->variant};
    registerWithModel(
        rs, Table::Transposed, unorm8_rgx::Transposed_read_2d_ff + p->sampler, 4,
        [=](benchmark::State& s, Build, const void* r) { single4(s, r, p); },
        [=](benchmark::State& s) { modelSingle4(s, p); });
    for (Table layout : {Table::Transposed, Table::Plain}) {
      std::vector<Baseline> baselines{{"x_single4", rs, "", Table::Transposed}};
      if (p->bilinear) {
        registerBaseline(r4, "plain", layout, 4, [=](benchmark::State& s) { plain4(s, p, layout); });
        baselines.push_back({"x_plain", r4, "plain", layout});
      }
      const bool transposed = layout == Table::Transposed;
      registerWithModel(
          r4, layout, (transposed ? unsigned{unorm8_rgx::Transposed_read4_2d_ff} : unsigned{unorm8_rgx::Plain_read4_2d_ff}) + p->sampler,
          4,
          [=](benchmark::State& s, Build b, const void* r) { (b == Build::AVX10 ? read4Avx10 : read4)(s, r, p); },
          [=](benchmark::State& s) { modelRead4(s, p, layout); }, baselines);
      registerWithModel(
          r8, layout, (transposed ? unsigned{unorm8_rgx::Transposed_read8_2d_ff} : unsigned{unorm8_rgx::Plain_read8_2d_ff}) + p->sampler,
          8,
          [=](benchmark::State& s, Build b, const void* r) { (b == Build::AVX10 ? read8Avx10 : read8)(s, r, p); },
          [=](benchmark::State& s) { modelRead8(s, p, layout); }, baselines);
    }
  }
  return true;
}();

}  // namespace
}  // namespace rgx::bench
