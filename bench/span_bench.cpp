// Span reads: time per pixel of spans, per build and layout, beside the
// scalar model, the per-group work they replace and a plain store of the
// same 16 bytes per pixel.
//
//   span/store/plain_16_bytes_per_pixel/host/<layout>
//       the outputs of 4000 pixels written with 16-byte stores: the floor of
//       any span read
//   span/store/plain_16_bytes_per_pixel_1024/host/<layout>
//   span/store/plain_16_bytes_per_pixel_700/host/<layout>
//       the same for 1024 and 700 pixels (16 and 11 KiB: in the L1 cache),
//       the baselines of the scaling and rotating spans of those lengths
//   span/read/generic_nearest_clamp_edge/<build>/<layout>
//       s = 2, the generic loop: one four-pixel read per group
//   span/read/nearest_clamp_unit_step/<build>/<layout>
//       s = 1, the fast path's row run (x_generic: over the generic loop)
//   span/read4/bilinear_<mode>_per_group_<span>/<build>/<layout>
//       the four-pixel read of s = 18 (mode clamp_edge) or s = 17 (mode
//       clamp, to border) called once per group at the positions of each
//       span below, stored as a span stores
//   span/read/bilinear_<mode>_row/<build>/<layout>
//       s = 18 or 17, a unit step along a row between texels: the row path
//       (sliding window, two row passes)
//   span/read/bilinear_<mode>_row_centres/<build>/<layout>
//       the same on texel centres (eight-byte run, one row pass)
//   span/read/bilinear_<mode>_diagonal/<build>/<layout>
//       step (1, 1) between texels: the diagonal run path (texel-pair
//       gathers, two row passes)
//   span/read/bilinear_<mode>_diagonal_large/<build>/<layout>
//       the same in a 4096 x 4096 image, where every pixel lies on a page of
//       its own
//   span/read/bilinear_<mode>_up_scale/<build>/<layout>
//       the rows a host issues to scale 512^2 texels up to 1024^2: step
//       (0.5, 0) between two texel rows
//   span/read/bilinear_<mode>_down_scale/<build>/<layout>
//       1024^2 down to 700^2: step (1.4628, 0), between two texel rows
//   span/read/bilinear_<mode>_one_row/<build>/<layout>
//       step (0.6667, 0) on a row of texel centres (one row); these three
//       take the constant-row path (y step 0, x step not whole)
//   span/read/bilinear_<mode>_rotate_30/<build>/<layout>
//   span/read/bilinear_<mode>_rotate_7/<build>/<layout>
//       the rows of an image rotated by 30 or 7 degrees: step (cos, sin), the
//       general path
//   span/read4/nearest_clamp_per_group_up_scale/<build>/<layout>
//   span/read/nearest_clamp_up_scale/<build>/<layout>
//       s = 1 on the up-scale span (not a unit step: its per-group path), and
//       the four-pixel read of s = 1 once per group at the same positions
//   span/read4/nearest_clamp_edge_per_group_rotate_30/<build>/<layout>
//   span/read/nearest_clamp_edge_rotate_30/<build>/<layout>
//       s = 2, the generic loop, on the 30-degree rotation
//   span/read4/nearest_clamp_edge_normalized_per_group_rotate_30/<build>/<layout>
//   span/read/nearest_clamp_edge_normalized_rotate_30/<build>/<layout>
//       s = 10, normalized coordinates: the same positions over 1024
//
// Every span read reports x_model and x_store (the time per pixel of the
// store of as many pixels over its own: 0.5 is twice the store's time; the
// 1000-pixel diagonal's store is the 4000-pixel one); the fast paths and the
// scaling and rotating spans also report x_generic or x_read4, their speed-up
// over the per-group work.
//
// The row spans: 4000 pixels, origin (32.5, 1.5) (texel centres) or
// (32.25, 1.75), step (1, 0), firstIndex 0, all inside rows 1 and 2 of a
// 4096 x 4 image. The diagonals: 1000 pixels from (12.25, 12.75) in a
// 1024 x 1024 image, 4000 from (32.25, 32.75) in a 4096 x 4096 one. The
// scaling and rotating spans: 1024 pixels in the same 1024 x 1024 image, from
// (0.25, 100.75) (up-scale), (0.5, 100.5) (one row) or, rotated, with pixel
// 512 at (512.3, 512.6), all inside the image; the down-scale is the 700
// pixels of an output row from (0.7314, 100.25), with a store baseline of
// its own 700 pixels (a 1024-pixel span at its step would run some 470
// texels past the image edge).
// Outputs are 16- but not 32-byte aligned, as hosts may pass them. One call
// (or one span's four-pixel reads) an iteration.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "model/span.hpp"

namespace rgx::bench {
namespace {

constexpr int32_t kRowTexels = 4096;
constexpr uint64_t kPixels = 4000;

// The spans' images, of seeded random texels.
OwnedImage& rowImage() {
  static OwnedImage image(kRowTexels, 4);
  static const bool filled = (fillRandomTexels(image, 11), true);
  (void)filled;
  return image;
}
OwnedImage& squareImage() {
  static OwnedImage image(1024, 1024);
  static const bool filled = (fillRandomTexels(image, 12), true);
  (void)filled;
  return image;
}
OwnedImage& largeSquareImage() {
  static OwnedImage image(kRowTexels, kRowTexels);
  static const bool filled = (fillRandomTexels(image, 13), true);
  (void)filled;
  return image;
}

// One span of the benchmarks; storePixels names its x_store baseline (the
// store of that many pixels).
struct SpanCase {
  OwnedImage& (*image)();
  float x0, y0, dx, dy;
  uint64_t pixels = kPixels;
  uint64_t storePixels = pixels;
};
const SpanCase kNearestRow{rowImage, 32.5f, 1.5f, 1.0f, 0.0f};
const SpanCase kRow{rowImage, 32.25f, 1.75f, 1.0f, 0.0f};
const SpanCase kRowCentres{rowImage, 32.5f, 1.5f, 1.0f, 0.0f};
const SpanCase kDiagonal{squareImage, 12.25f, 12.75f, 1.0f, 1.0f, 1000, kPixels};
const SpanCase kDiagonalLarge{largeSquareImage, 32.25f, 32.75f, 1.0f, 1.0f};

// The rows a host issues to scale or rotate the square image.
constexpr uint64_t kScaledPixels = 1024;
const SpanCase kUpScale{squareImage, 0.25f, 100.75f, 0.5f, 0.0f, kScaledPixels};
const SpanCase kDownScale{squareImage, 0.7314f, 100.25f, 1.4628f, 0.0f, 700};
const SpanCase kOneRow{squareImage, 0.5f, 100.5f, 0.6667f, 0.0f, kScaledPixels};
// Step (cos a, sin a), pixel 512 at (512.3, 512.6): between texels.
SpanCase rotation(double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const float dx = static_cast<float>(std::cos(a)), dy = static_cast<float>(std::sin(a));
  const double middle = kScaledPixels / 2;
  return {squareImage, static_cast<float>(512.3 - middle * dx), static_cast<float>(512.6 - middle * dy), dx, dy,
          kScaledPixels};
}
const SpanCase kRotate30 = rotation(30.0);
const SpanCase kRotate7 = rotation(7.0);
// The same positions in normalized coordinates.
SpanCase normalized(SpanCase c) {
  const float size = static_cast<float>(c.image().width());
  c.x0 /= size, c.y0 /= size, c.dx /= size, c.dy /= size;
  return c;
}
const SpanCase kRotate30Normalized = normalized(kRotate30);

// Four planes of a span's floats, or one array of its colours, each
// starting 16 bytes past a 64-byte boundary.
struct Outputs {
  std::unique_ptr<float[]> storage;
  float* plane[4];
  float* rgba;
  explicit Outputs(uint64_t pixels) : storage(new float[4 * pixels + 4 * 32]) {
    auto at = [&](std::size_t floatOffset) {
      auto p = reinterpret_cast<uintptr_t>(storage.get() + floatOffset);
      return reinterpret_cast<float*>(((p + 63) & ~uintptr_t{63}) + 16);
    };
    for (int c = 0; c < 4; ++c) plane[c] = at(c * (pixels + 32));
    rgba = at(0);
  }
};

// Span reads take and return no 256-bit values: every build is called alike.
void spanTransposed(benchmark::State& state, const void* routine, const SpanCase* c) {
  auto* fn = routineAs<unorm8_rgx::ReadSpanTransposedFn>(routine);
  Outputs out(c->pixels);
  const __m128 origin = _mm_setr_ps(c->x0, c->y0, 0.0f, 0.0f), step = _mm_setr_ps(c->dx, c->dy, 0.0f, 0.0f);
  const unorm8_rgx::ImageDescriptor* image = c->image().descriptor();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(image, origin, step, 0, c->pixels, out.plane[0], out.plane[1], out.plane[2], out.plane[3]));
    benchmark::ClobberMemory();
  }
}

void spanInterleaved(benchmark::State& state, const void* routine, const SpanCase* c) {
  auto* fn = routineAs<unorm8_rgx::ReadSpanFn>(routine);
  Outputs out(c->pixels);
  const __m128 origin = _mm_setr_ps(c->x0, c->y0, 0.0f, 0.0f), step = _mm_setr_ps(c->dx, c->dy, 0.0f, 0.0f);
  const unorm8_rgx::ImageDescriptor* image = c->image().descriptor();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(image, origin, step, 0, c->pixels, out.rgba));
    benchmark::ClobberMemory();
  }
}

// A model that does not cover the sampler (it throws) reports so instead.
void modelSpan(benchmark::State& state, unsigned sampler, Table layout, const SpanCase* c) {
  model::SpanArgs args;
  args.origin[0] = c->x0, args.origin[1] = c->y0, args.step[0] = c->dx, args.step[1] = c->dy, args.count = c->pixels;
  const model::Layout l = layout == Table::Transposed ? model::Layout::Transposed : model::Layout::Interleaved;
  try {
    benchmark::DoNotOptimize(model::readSpan(*c->image().descriptor(), sampler, l, args));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(model::readSpan(*c->image().descriptor(), sampler, l, args));
}

// The four-pixel read once per group at the span's positions (t = 4g + k,
// x = dx * t + x0), its sixteen floats stored where the span stores group g.
// The call object makes the call in the routine's ABI (AVX10: from AVX code).
template <class Call>
__attribute__((always_inline)) inline void read4Groups(benchmark::State& state, const SpanCase* c, bool transposed,
                                                       Call call) {
  Outputs out(c->pixels);
  const unorm8_rgx::ImageDescriptor* image = c->image().descriptor();
  const __m128 lanes = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), four = _mm_set1_ps(4.0f);
  const __m128 dx = _mm_set1_ps(c->dx), dy = _mm_set1_ps(c->dy), x0 = _mm_set1_ps(c->x0), y0 = _mm_set1_ps(c->y0);
  for (auto _ : state) {
    __m128 t = lanes;
    for (uint64_t g = 0; g < c->pixels / 4; ++g, t = _mm_add_ps(t, four)) {
      float* const values[4] = {transposed ? out.plane[0] + 4 * g : out.rgba + 16 * g,
                                transposed ? out.plane[1] + 4 * g : out.rgba + 16 * g + 4,
                                transposed ? out.plane[2] + 4 * g : out.rgba + 16 * g + 8,
                                transposed ? out.plane[3] + 4 * g : out.rgba + 16 * g + 12};
      call(image, _mm_add_ps(_mm_mul_ps(dx, t), x0), _mm_add_ps(_mm_mul_ps(dy, t), y0), values);
    }
    benchmark::ClobberMemory();
  }
}
struct Read4Call {
  unorm8_rgx::Read4Fn* fn;
  void operator()(const unorm8_rgx::ImageDescriptor* image, __m128 x, __m128 y, float* const (&values)[4]) const {
    const unorm8_rgx::Float4x4 r = fn(image, x, y);
    for (int v = 0; v < 4; ++v) _mm_store_ps(values[v], r.v[v]);
  }
};
struct Read4Avx10Call {
  unorm8_rgx::Read4Avx10Fn* fn;
  __attribute__((target("avx"))) void operator()(const unorm8_rgx::ImageDescriptor* image, __m128 x, __m128 y,
                                                 float* const (&values)[4]) const {
    const unorm8_rgx::Float8x2 r = fn(image, x, y);
    for (int v = 0; v < 4; ++v) {
      _mm_store_ps(values[v], v % 2 == 0 ? _mm256_castps256_ps128(r.v[v / 2]) : _mm256_extractf128_ps(r.v[v / 2], 1));
    }
  }
};
void read4PerGroup(benchmark::State& state, const void* routine, const SpanCase* c, bool transposed) {
  read4Groups(state, c, transposed, Read4Call{routineAs<unorm8_rgx::Read4Fn>(routine)});
}
__attribute__((target("avx"))) void read4PerGroupAvx10(benchmark::State& state, const void* routine,
                                                       const SpanCase* c, bool transposed) {
  read4Groups(state, c, transposed, Read4Avx10Call{routineAs<unorm8_rgx::Read4Avx10Fn>(routine)});
  _mm256_zeroupper();
}

// The baseline: the same bytes, one 16-byte store each, of a value that is
// not zero (so that no compiler turns the loop into a memset).
__attribute__((noinline)) void storePlanes(float* const (&plane)[4], __m128 v, uint64_t pixels) {
  for (uint64_t i = 0; i < pixels; i += 4) {
    for (int c = 0; c < 4; ++c) _mm_store_ps(plane[c] + i, v);
  }
}
__attribute__((noinline)) void storeColours(float* rgba, __m128 v, uint64_t pixels) {
  for (uint64_t i = 0; i < 4 * pixels; i += 4) _mm_store_ps(rgba + i, v);
}

void plainStoreTransposed(benchmark::State& state, uint64_t pixels) {
  Outputs out(pixels);
  for (auto _ : state) {
    storePlanes(out.plane, _mm_set1_ps(0.5f), pixels);
    benchmark::ClobberMemory();
  }
}
void plainStoreInterleaved(benchmark::State& state, uint64_t pixels) {
  Outputs out(pixels);
  for (auto _ : state) {
    storeColours(out.rgba, _mm_set1_ps(0.5f), pixels);
    benchmark::ClobberMemory();
  }
}

// The store of a number of pixels; the 4000-pixel one carries no count.
Row storeRow(uint64_t pixels) {
  Row row{"span", "store", "plain_16_bytes_per_pixel"};
  if (pixels != kPixels) row.variant.append("_").append(std::to_string(pixels));
  return row;
}
void registerStore(uint64_t pixels) {
  registerBaseline(storeRow(pixels), "host", Table::Transposed, pixels,
                   [pixels](benchmark::State& st) { plainStoreTransposed(st, pixels); });
  registerBaseline(storeRow(pixels), "host", Table::Plain, pixels,
                   [pixels](benchmark::State& st) { plainStoreInterleaved(st, pixels); });
}

// A span read of one sampler and span in both layouts, beside its model and
// the baselines named (each as "build" of the same layout).
void registerSpan(const char* variant, unsigned sampler, const SpanCase* c, std::vector<Baseline> extra) {
  const Row row{"span", "read", variant};
  for (Table layout : {Table::Transposed, Table::Plain}) {
    std::vector<Baseline> baselines = extra;
    for (Baseline& b : baselines) b.layout = layout;
    baselines.push_back({"x_store", storeRow(c->storePixels), "host", layout});
    const bool transposed = layout == Table::Transposed;
    const unsigned base = transposed ? unsigned{unorm8_rgx::Transposed_read_array_2d_ff}
                                     : unsigned{unorm8_rgx::Plain_read_array_2d_ff};
    registerWithModel(
        row, layout, base + sampler, c->pixels,
        [c, transposed](benchmark::State& st, Build, const void* routine) {
          transposed ? spanTransposed(st, routine, c) : spanInterleaved(st, routine, c);
        },
        [sampler, layout, c](benchmark::State& st) { modelSpan(st, sampler, layout, c); }, baselines);
  }
}

// The four-pixel read of a sampler once per group at a span's positions.
void registerPerGroup(const Row& row, unsigned sampler, const SpanCase* c) {
  for (Table layout : {Table::Transposed, Table::Plain}) {
    const bool transposed = layout == Table::Transposed;
    const unsigned slot =
        (transposed ? unsigned{unorm8_rgx::Transposed_read4_2d_ff} : unsigned{unorm8_rgx::Plain_read4_2d_ff}) +
        sampler;
    registerBuilds(row, layout, slot, c->pixels, [c, transposed](benchmark::State& st, Build b, const void* routine) {
      b == Build::AVX10 ? read4PerGroupAvx10(st, routine, c, transposed) : read4PerGroup(st, routine, c, transposed);
    });
  }
}

// A span read of a sampler beside its four-pixel read once per group at the
// span's positions (x_read4): span/read4/<prefix>per_group_<span> and
// span/read/<prefix><span>.
void registerAgainstRead4(const std::string& prefix, const char* span, unsigned sampler, const SpanCase* c) {
  const Row perGroup{"span", "read4", prefix + "per_group_" + span};
  registerPerGroup(perGroup, sampler, c);
  registerSpan((prefix + span).c_str(), sampler, c, {{"x_read4", perGroup, "", Table::Transposed}});
}

bool registerAll() {
  for (uint64_t pixels : {kPixels, kScaledPixels, kDownScale.pixels}) registerStore(pixels);

  const char* genericVariant = "generic_nearest_clamp_edge";
  registerSpan(genericVariant, 2, &kNearestRow, {});
  registerSpan("nearest_clamp_unit_step", 1, &kNearestRow,
               {{"x_generic", Row{"span", "read", genericVariant}, "", Table::Transposed}});

  struct Bilinear {
    const char* span;
    const SpanCase* positions;
  };
  const Bilinear bilinear[] = {{"row", &kRow},
                               {"row_centres", &kRowCentres},
                               {"diagonal", &kDiagonal},
                               {"diagonal_large", &kDiagonalLarge},
                               {"up_scale", &kUpScale},
                               {"down_scale", &kDownScale},
                               {"one_row", &kOneRow},
                               {"rotate_30", &kRotate30},
                               {"rotate_7", &kRotate7}};
  struct Mode {
    unsigned sampler;
    const char* name;
  };
  for (const Mode mode : {Mode{18, "clamp_edge"}, Mode{17, "clamp"}}) {
    for (const Bilinear& b : bilinear) {
      registerAgainstRead4(std::string("bilinear_") + mode.name + "_", b.span, mode.sampler, b.positions);
    }
  }

  struct Nearest {
    const char* prefix;
    unsigned sampler;
    const char* span;
    const SpanCase* positions;
  };
  const Nearest nearest[] = {{"nearest_clamp_", 1, "up_scale", &kUpScale},
                             {"nearest_clamp_edge_", 2, "rotate_30", &kRotate30},
                             {"nearest_clamp_edge_normalized_", 10, "rotate_30", &kRotate30Normalized}};
  for (const Nearest& n : nearest) registerAgainstRead4(n.prefix, n.span, n.sampler, n.positions);
  return true;
}

const bool registered = registerAll();

}  // namespace
}  // namespace rgx::bench
