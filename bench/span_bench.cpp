// Span reads: time per pixel of one unit-step span inside a 4096-texel row,
// per build and layout, beside a plain store of the same 16 bytes per pixel.
//
//   span/read/nearest_clamp_unit_step/<build>/<layout>   s = 1, the fast path's row run
//   span/read/generic_nearest_clamp_edge/<build>/<layout> s = 2, one four-pixel read per group
//   span/read/.../model/<layout>                          the scalar model of the same span
//   span/store/plain_16_bytes_per_pixel/host/<layout>     the outputs written with 16-byte stores
//
// The span: origin (32.5, 1.5), step (1, 0), firstIndex 0, 4000 pixels, all
// inside row 1 of a 4096 x 4 image. Outputs are 16- but not 32-byte aligned,
// as hosts may pass them. One call an iteration.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <memory>
#include <random>
#include <string>

#include "bench_support.hpp"
#include "model/span.hpp"

namespace rgx::bench {
namespace {

constexpr int32_t kRowTexels = 4096;
constexpr uint64_t kPixels = 4000;
constexpr float kX0 = 32.5f, kY0 = 1.5f;

OwnedImage& rowImage() {
  static OwnedImage image(kRowTexels, 4);
  static const bool filled = [] {
    std::mt19937 rng(11);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < kRowTexels; ++x) {
        image.texel(x, y)[0] = static_cast<uint8_t>(rng());
        image.texel(x, y)[1] = static_cast<uint8_t>(rng());
      }
    }
    return true;
  }();
  (void)filled;
  return image;
}

// Four planes of kPixels floats, or one array of kPixels colours, each
// starting 16 bytes past a 64-byte boundary.
struct Outputs {
  std::unique_ptr<float[]> storage{new float[4 * kPixels + 4 * 32]};
  float* plane[4];
  float* rgba;
  Outputs() {
    auto at = [&](std::size_t floatOffset) {
      auto p = reinterpret_cast<uintptr_t>(storage.get() + floatOffset);
      return reinterpret_cast<float*>(((p + 63) & ~uintptr_t{63}) + 16);
    };
    for (int c = 0; c < 4; ++c) plane[c] = at(c * (kPixels + 32));
    rgba = at(0);
  }
};

// Span reads take and return no 256-bit values: every build is called alike.
void spanTransposed(benchmark::State& state, const void* routine) {
  auto* fn = as<unorm8_rgx::ReadSpanTransposedFn>(routine);
  Outputs out;
  const __m128 origin = _mm_setr_ps(kX0, kY0, 0.0f, 0.0f), step = _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        fn(rowImage().descriptor(), origin, step, 0, kPixels, out.plane[0], out.plane[1], out.plane[2], out.plane[3]));
    benchmark::ClobberMemory();
  }
}

void spanInterleaved(benchmark::State& state, const void* routine) {
  auto* fn = as<unorm8_rgx::ReadSpanFn>(routine);
  Outputs out;
  const __m128 origin = _mm_setr_ps(kX0, kY0, 0.0f, 0.0f), step = _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(rowImage().descriptor(), origin, step, 0, kPixels, out.rgba));
    benchmark::ClobberMemory();
  }
}

// The baseline: the same bytes, one 16-byte store each, of a value that is
// not zero (so that no compiler turns the loop into a memset).
__attribute__((noinline)) void storePlanes(float* const (&plane)[4], __m128 v) {
  for (uint64_t i = 0; i < kPixels; i += 4) {
    for (int c = 0; c < 4; ++c) _mm_store_ps(plane[c] + i, v);
  }
}
__attribute__((noinline)) void storeColours(float* rgba, __m128 v) {
  for (uint64_t i = 0; i < 4 * kPixels; i += 4) _mm_store_ps(rgba + i, v);
}

void plainStoreTransposed(benchmark::State& state) {
  Outputs out;
  for (auto _ : state) {
    storePlanes(out.plane, _mm_set1_ps(0.5f));
    benchmark::ClobberMemory();
  }
}
void plainStoreInterleaved(benchmark::State& state) {
  Outputs out;
  for (auto _ : state) {
    storeColours(out.rgba, _mm_set1_ps(0.5f));
    benchmark::ClobberMemory();
  }
}

void modelSpan(benchmark::State& state, unsigned sampler, Table layout) {
  model::SpanArgs args;
  args.origin[0] = kX0, args.origin[1] = kY0, args.step[0] = 1.0f, args.count = kPixels;
  const model::Layout l = layout == Table::Transposed ? model::Layout::Transposed : model::Layout::Interleaved;
  for (auto _ : state) benchmark::DoNotOptimize(model::readSpan(*rowImage().descriptor(), sampler, l, args));
}

bool registerAll() {
  struct Read {
    const char* variant;
    unsigned sampler;
  };
  const Read reads[] = {{"nearest_clamp_unit_step", 1}, {"generic_nearest_clamp_edge", 2}};
  for (const Read& r : reads) {
    const Row row{"span", "read", r.variant};
    const unsigned s = r.sampler;
    registerWithModel(
        row, Table::Transposed, unorm8_rgx::Transposed_read_array_2d_ff + s, kPixels,
        [](benchmark::State& st, Build, const void* routine) { spanTransposed(st, routine); },
        [s](benchmark::State& st) { modelSpan(st, s, Table::Transposed); });
    registerWithModel(
        row, Table::Plain, unorm8_rgx::Plain_read_array_2d_ff + s, kPixels,
        [](benchmark::State& st, Build, const void* routine) { spanInterleaved(st, routine); },
        [s](benchmark::State& st) { modelSpan(st, s, Table::Plain); });
  }
  const Row store{"span", "store", "plain_16_bytes_per_pixel"};
  registerBaseline(store, "host", Table::Transposed, kPixels, plainStoreTransposed);
  registerBaseline(store, "host", Table::Plain, kPixels, plainStoreInterleaved);
  return true;
}

const bool registered = registerAll();

}  // namespace
}  // namespace rgx::bench
