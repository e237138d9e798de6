// Four-pixel 3D reads, nearest and trilinear, in each build and layout, beside
// the scalar model on the same calls (16 x 16 x 16 image, random pixels):
//
//   gather3d/read4/<variant>/<build>/<layout>    one four-pixel call
//   gather3d/read4/<variant>/model/<layout>      the scalar model
#include <vector>

#include "bench_support.hpp"
#include "host/records.hpp"
#include "model/gather3d.hpp"

namespace rgx::bench {
namespace {

namespace h = unorm8_rgx::host;

constexpr int kWidth = 16, kHeight = 16, kDepth = 16;
constexpr int kCalls = 1024;  // distinct coordinate sets, cycled

struct Coords3 {
  float x[4], y[4], z[4];
};

struct Fixture {
  h::ConstantPools pools = h::makeConstantPools();
  std::vector<uint8_t> texels;
  unorm8_rgx::ImageDescriptor image{};
  std::vector<Coords3> calls;  // texel units, inside the image by half a texel

  Fixture() {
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

// Called directly, as the four-pixel 2D reads are: the result is returned in
// memory in every build, x, y and z travel as __m128. The AVX10 routines are
// called from AVX code, which leaves the upper halves clean around them.
template <class Fn>
inline __attribute__((always_inline)) void callLoop(benchmark::State& state, const void* routine) {
  Fixture& f = fixture();
  auto* fn = routineAs<Fn>(routine);
  std::size_t i = 0;
  for (auto _ : state) {
    const Coords3& c = f.calls[i++ % kCalls];
    const auto r = fn(&f.image, _mm_loadu_ps(c.x), _mm_loadu_ps(c.y), _mm_loadu_ps(c.z));
    benchmark::DoNotOptimize(r);
  }
}
void libraryRead(benchmark::State& state, const void* routine) { callLoop<unorm8_rgx::Read4_3dFn>(state, routine); }
__attribute__((target("avx"))) void libraryReadAvx10(benchmark::State& state, const void* routine) {
  callLoop<unorm8_rgx::Read4_3dAvx10Fn>(state, routine);
}

void modelRead(benchmark::State& state, unsigned sampler, Table layout) {
  Fixture& f = fixture();
  const model::Volume volume = model::volumeOf(f.image);
  const model::Layout l = layout == Table::Transposed ? model::Layout::Transposed : model::Layout::Interleaved;
  std::size_t i = 0;
  for (auto _ : state) {
    const Coords3& c = f.calls[i++ % kCalls];
    model::Read4_3d r = model::read4_3d(volume, sampler, l, c.x, c.y, c.z);
    benchmark::DoNotOptimize(r);
  }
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

const bool registered = [] {
  for (const Variant& v : kVariants) {
    const Row row{"gather3d", "read4", v.name};
    for (Table layout : {Table::Transposed, Table::Plain}) {
      const unsigned base = layout == Table::Transposed ? unsigned{unorm8_rgx::Transposed_read4_3d_ff}
                                                        : unsigned{unorm8_rgx::Plain_read4_3d_ff};
      const unsigned sampler = v.sampler;
      registerWithModel(
          row, layout, base + sampler, 4,
          [](benchmark::State& s, Build b, const void* r) { (b == Build::AVX10 ? libraryReadAvx10 : libraryRead)(s, r); },
          [=](benchmark::State& s) { modelRead(s, sampler, layout); });
    }
  }
  return true;
}();

}  // namespace
}  // namespace rgx::bench
