// Single-pixel reads at float coordinates: nearest, bilinear and trilinear
// reads in each build the processor runs, beside the scalar model reading the
// same pixels:
//
//   single/read_imagef/<variant>/<build>/transposed    one call
//   single/read_imagef/<variant>/model/transposed      the scalar model
//
// Each benchmark cycles through a fixed set of random pixels of a 256 x 256
// image (a 32 x 32 x 32 image for the trilinear reads), calling the table
// slot as a host calls it, one pixel an iteration.
#include <immintrin.h>

#include <memory>
#include <vector>

#include "bench_support.hpp"
#include "host/records.hpp"
#include "model/single_reads.hpp"

namespace rgx::bench {
namespace {

namespace host = unorm8_rgx::host;

constexpr int kPixels = 4096;

struct Workload {
  std::vector<uint8_t> texels;
  host::ConstantPools pools = host::makeConstantPools();
  unorm8_rgx::ImageDescriptor record{};
  std::vector<model::Coord> coords;  // x, y, z, unused
};

// Random texels; coordinates spread over the image and a little beyond it,
// in texel units or normalized.
std::unique_ptr<Workload> makeWorkload(bool threeD, bool normalized) {
  auto w = std::make_unique<Workload>();
  std::mt19937_64 rng(42);
  const int32_t width = threeD ? 32 : 256, height = width, depth = threeD ? 32 : 1;
  const uint64_t rowPitch = 2u * static_cast<uint64_t>(width) + 16, slicePitch = rowPitch * height;
  w->texels.resize(slicePitch * depth);
  for (uint8_t& b : w->texels) b = static_cast<uint8_t>(rng());
  w->record = threeD ? host::describe3D(w->texels.data(), width, height, depth, rowPitch, slicePitch, w->pools)
                     : host::describe2D(w->texels.data(), width, height, rowPitch, w->pools);
  std::uniform_real_distribution<float> along(-0.05f, 1.05f);
  for (int i = 0; i < kPixels; ++i) {
    float c[4] = {along(rng), along(rng), threeD ? along(rng) : 0.0f, 0.0f};
    for (int a = 0; a < 3 && !normalized; ++a) c[a] *= static_cast<float>(width);
    w->coords.push_back({{c[0], c[1], c[2], c[3]}});
  }
  return w;
}

struct Case {
  const char* name;
  unsigned base;  // 512: 2D images, 1280: 3D images
  unsigned s;     // sampler index
};
const Case kCases[] = {
    {"nearest_2d_clamp_edge", 512, 10},  {"nearest_2d_clamp", 512, 1},    {"bilinear_2d_clamp_edge", 512, 26},
    {"bilinear_2d_clamp", 512, 17},      {"bilinear_2d_repeat", 512, 27}, {"trilinear_3d_clamp_edge", 1280, 26},
    {"trilinear_3d_clamp", 1280, 17},
};

void libraryReads(benchmark::State& state, Case c, const void* routine) {
  const auto w = makeWorkload(c.base == 1280, (c.s & 8) != 0);
  auto* read = routineAs<unorm8_rgx::ReadImageFFn>(routine);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(&w->record, _mm_loadu_ps(w->coords[i++ % kPixels].v)));
  }
}

void modelReads(benchmark::State& state, Case c) {
  const auto w = makeWorkload(c.base == 1280, (c.s & 8) != 0);
  const model::ImageView view = model::viewOf(w->record);
  const model::Family family = c.base == 1280 ? model::Family::Read3D : model::Family::Read2D;
  const model::Sampler sampler = model::samplerFromIndex(c.s);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model::readImageF(family, sampler, view, w->coords[i++ % kPixels]));
  }
}

const bool registered = [] {
  for (const Case& c : kCases) {
    registerWithModel(
        Row{"single", "read_imagef", c.name}, Table::Transposed, c.base + c.s, 1,
        [=](benchmark::State& s, Build, const void* r) { libraryReads(s, c, r); },
        [=](benchmark::State& s) { modelReads(s, c); });
  }
  return true;
}();

}  // namespace
}  // namespace rgx::bench
