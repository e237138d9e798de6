// Stores through the tables: single texels (write_imagef, write_imagei,
// convert_pixel), four- and eight-texel row stores and span stores of both
// layouts, rows aligned and unaligned; beside each, the scalar model routine
// storing the same texels behind the same kind of call:
//
//   stores/<operation>/<variant>/<build>/<layout>
//   stores/<operation>/<variant>/model/<layout>
//
// One call an iteration, walking the rows of the bench image: the next texel,
// group or span each time. per_pixel is the time per texel stored.
#include <algorithm>
#include <cstring>
#include <random>

#include "bench_support.hpp"
#include "host/calls.hpp"
#include "model/codec.hpp"

namespace rgx::bench {
namespace {

using namespace unorm8_rgx;

constexpr int kGroups8 = kImageWidth / 8;

// Colours of one row, drawn from [-0.25, 1.25] so that both clamps occur, in
// every form the stores take.
struct RowColours {
  alignas(32) float r[kImageWidth];
  alignas(32) float g[kImageWidth];
  alignas(32) float rgba[4 * kImageWidth];
  alignas(32) int32_t ints[4 * kImageWidth];  // write_imagei colours in [-64, 320]
  // Eight-texel stores at column 8k: transposed (R, G, B, A rows of eight)
  // and interleaved (value j: texel 8k+j low, texel 8k+4+j high).
  float planes8[kGroups8][4][8];
  float interleaved8[kGroups8][4][8];
};

const RowColours& rowColours() {
  static const RowColours colours = [] {
    RowColours c{};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> channel(-0.25f, 1.25f);
    std::uniform_int_distribution<int32_t> intChannel(-64, 320);
    for (int i = 0; i < kImageWidth; ++i) {
      c.r[i] = channel(rng);
      c.g[i] = channel(rng);
      const float rgba[4] = {c.r[i], c.g[i], channel(rng), channel(rng)};
      std::copy(rgba, rgba + 4, c.rgba + 4 * i);
      for (int k = 0; k < 4; ++k) c.ints[4 * i + k] = intChannel(rng);
    }
    for (int group = 0; group < kGroups8; ++group) {
      const float* first = c.rgba + 4 * 8 * group;
      for (int j = 0; j < 8; ++j) {
        for (int channel = 0; channel < 4; ++channel) c.planes8[group][channel][j] = first[4 * j + channel];
      }
      for (int j = 0; j < 4; ++j) {
        std::copy(first + 4 * j, first + 4 * j + 4, c.interleaved8[group][j]);
        std::copy(first + 4 * (4 + j), first + 4 * (4 + j) + 4, c.interleaved8[group][j] + 4);
      }
    }
    return c;
  }();
  return colours;
}

int32_t nextRow(int32_t y) { return y + 1 == kImageHeight ? 0 : y + 1; }

// ---------------------------------------------------------------------------
// The scalar model routines: the model's encode, then the two bytes at the
// texel address, one texel at a time.

struct Lanes {
  int32_t v[4];
};
Lanes lanesOf(__m128i coord) {
  Lanes l;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(l.v), coord);
  return l;
}
uint8_t* modelTexel(const ImageDescriptor* image, int64_t x, int64_t y) {
  return static_cast<uint8_t*>(image->data) + 2 * x + y * static_cast<int64_t>(image->rowPitch);
}
void modelStore(uint8_t* texel, model::Texel t) {
  texel[0] = t.r;
  texel[1] = t.g;
}
model::Colour modelColour(__m128 v) {
  model::Colour c;
  _mm_storeu_ps(c.v, v);
  return c;
}

__attribute__((noinline)) void modelWriteImagef(const ImageDescriptor* image, __m128 colour, __m128i coord) {
  const Lanes c = lanesOf(coord);
  modelStore(modelTexel(image, c.v[0], c.v[1]), model::encode(modelColour(colour)));
}

__attribute__((noinline)) void modelWriteImagei(const ImageDescriptor* image, __m128i colour, __m128i coord) {
  const Lanes c = lanesOf(coord), v = lanesOf(colour);
  modelStore(modelTexel(image, c.v[0], c.v[1]), {model::encodeSigned(v.v[0]), model::encodeSigned(v.v[1])});
}

__attribute__((noinline)) void modelConvertPixel(const float* colour, uint8_t* texel, const void*) {
  modelStore(texel, model::encode({{colour[0], colour[1], colour[2], colour[3]}}));
}

__attribute__((noinline)) void modelWrite4Transposed(const ImageDescriptor* image, __m128 r, __m128 g, __m128,
                                                     __m128, __m128i coord) {
  const Lanes c = lanesOf(coord);
  const model::Colour rs = modelColour(r), gs = modelColour(g);
  for (int k = 0; k < 4; ++k) {
    modelStore(modelTexel(image, c.v[0] + k, c.v[1]), model::encode({{rs.v[k], gs.v[k], 0.0f, 0.0f}}));
  }
}

__attribute__((noinline)) void modelWrite4Interleaved(const ImageDescriptor* image, __m128 c0, __m128 c1, __m128 c2,
                                                      __m128 c3, __m128i coord) {
  const Lanes c = lanesOf(coord);
  const __m128 colours[4] = {c0, c1, c2, c3};
  for (int k = 0; k < 4; ++k) {
    modelStore(modelTexel(image, c.v[0] + k, c.v[1]), model::encode(modelColour(colours[k])));
  }
}

// The eight-texel stores: their values in memory, as the SSE builds take them.
model::Colour colourOf(const float (&v)[8], int half) {
  return {{v[4 * half], v[4 * half + 1], v[4 * half + 2], v[4 * half + 3]}};
}
template <class T>
void toFloats(const T& v, float (&out)[8]) {
  std::memcpy(out, &v, sizeof out);
}

__attribute__((noinline)) void modelWrite8Transposed(const ImageDescriptor* image, __m256 r, __m256 g, __m256, __m256,
                                                     __m128i coord) {
  const Lanes c = lanesOf(coord);
  float rs[8], gs[8];
  toFloats(r, rs);
  toFloats(g, gs);
  for (int k = 0; k < 8; ++k) {
    modelStore(modelTexel(image, c.v[0] + k, c.v[1]), model::encode({{rs[k], gs[k], 0.0f, 0.0f}}));
  }
}

__attribute__((noinline)) void modelWrite8Interleaved(const ImageDescriptor* image, __m256 v0, __m256 v1, __m256 v2,
                                                      __m256 v3, __m128i coord) {
  const Lanes c = lanesOf(coord);
  float values[4][8];
  toFloats(v0, values[0]);
  toFloats(v1, values[1]);
  toFloats(v2, values[2]);
  toFloats(v3, values[3]);
  for (int k = 0; k < 4; ++k) {
    modelStore(modelTexel(image, c.v[0] + k, c.v[1]), model::encode(colourOf(values[k], 0)));
    modelStore(modelTexel(image, c.v[0] + 4 + k, c.v[1]), model::encode(colourOf(values[k], 1)));
  }
}

__attribute__((noinline)) int32_t modelSpanTransposed(const ImageDescriptor* image, int64_t x, int64_t y,
                                                      uint64_t count, const float* r, const float* g) {
  for (uint64_t i = 0; i < count; ++i) {
    modelStore(modelTexel(image, x + static_cast<int64_t>(i), y), model::encode({{r[i], g[i], 0.0f, 0.0f}}));
  }
  return 1;
}

__attribute__((noinline)) int32_t modelSpanInterleaved(const ImageDescriptor* image, int64_t x, int64_t y,
                                                       uint64_t count, const float* rgba) {
  for (uint64_t i = 0; i < count; ++i) {
    const float* c = rgba + 4 * i;
    modelStore(modelTexel(image, x + static_cast<int64_t>(i), y), model::encode({{c[0], c[1], c[2], c[3]}}));
  }
  return 1;
}

template <class Fn>
const void* addressOf(Fn* fn) {
  return reinterpret_cast<const void*>(fn);
}

// ---------------------------------------------------------------------------
// The benchmark bodies, shared by the builds' routines and the model's.

// The next group of `step` texels along the rows of the bench image.
struct Walk {
  int32_t x = 0, y = 0;
  void next(int32_t step) {
    x += step;
    if (x + step <= kImageWidth) return;
    x = 0;
    y = nextRow(y);
  }
};

void writeImagef(benchmark::State& state, Build, const void* routine) {
  auto* write = routineAs<WriteImageFFn>(routine);
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  Walk at;
  for (auto _ : state) {
    write(image.descriptor(), _mm_load_ps(c.rgba + 4 * at.x), _mm_setr_epi32(at.x, at.y, 0, 0));
    at.next(1);
  }
}

void writeImagei(benchmark::State& state, Build, const void* routine) {
  auto* write = routineAs<WriteImageIFn>(routine);
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  Walk at;
  for (auto _ : state) {
    write(image.descriptor(), _mm_load_si128(reinterpret_cast<const __m128i*>(c.ints + 4 * at.x)),
          _mm_setr_epi32(at.x, at.y, 0, 0));
    at.next(1);
  }
}

void convertPixel(benchmark::State& state, Build, const void* routine) {
  auto* convert = routineAs<ConvertPixelFn>(routine);
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  Walk at;
  for (auto _ : state) {
    convert(c.rgba + 4 * at.x, image.texel(at.x, at.y), image.writePool());
    at.next(1);
  }
}

template <Table Layout>
void write4(benchmark::State& state, Build, const void* routine) {
  auto* store = routineAs<Write4Fn>(routine);
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  Walk at;
  for (auto _ : state) {
    const __m128i coord = _mm_setr_epi32(at.x, at.y, 0, 0);
    if constexpr (Layout == Table::Transposed) {
      store(image.descriptor(), _mm_load_ps(c.r + at.x), _mm_load_ps(c.g + at.x), _mm_setzero_ps(), _mm_setzero_ps(),
            coord);
    } else {
      const float* p = c.rgba + 4 * at.x;
      store(image.descriptor(), _mm_load_ps(p), _mm_load_ps(p + 4), _mm_load_ps(p + 8), _mm_load_ps(p + 12), coord);
    }
    at.next(4);
  }
}

// Through host::callWrite8, which passes the four eight-float values as the
// routine's build expects (in memory for the SSE builds, in YMM registers
// from AVX code for the AVX10 build), as a host must. The model routine is
// called as the SSE builds' routines are. The coordinate is written with one
// 16-byte store: written lane by lane, the helper's 16-byte load of it would
// wait for the stores to retire (no store forwarding), a stall of the
// caller's making that would dwarf the store itself.
template <Table Layout>
void write8(benchmark::State& state, Build build, const void* routine) {
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  Walk at;
  for (auto _ : state) {
    alignas(16) int32_t coord[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(coord), _mm_setr_epi32(at.x, at.y, 0, 0));
    const int group = at.x / 8;
    host::callWrite8(build, routine, image.descriptor(),
                     Layout == Table::Transposed ? c.planes8[group] : c.interleaved8[group], coord);
    at.next(8);
  }
}

// One span per call: count texels of a row from column first on (0: the
// row starts 16-byte aligned; 1: two bytes past the boundary).
template <Table Layout>
void spanStore(benchmark::State& state, const void* routine, int32_t first, uint64_t count) {
  const OwnedImage& image = benchImage();
  const RowColours& c = rowColours();
  int32_t y = 0;
  for (auto _ : state) {
    if constexpr (Layout == Table::Transposed) {
      routineAs<WriteSpanTransposedFn>(routine)(image.descriptor(), first, y, count, c.r, c.g);
    } else {
      routineAs<WriteSpanFn>(routine)(image.descriptor(), first, y, count, c.rgba);
    }
    y = nextRow(y);
  }
}

// The model routine behind the same body as the library's.
template <class Body>
void registerStore(const Row& row, Table layout, unsigned slot, uint64_t texels, const void* model, Body body) {
  registerWithModel(row, layout, slot, texels, body, [=](benchmark::State& s) { body(s, Build::SSE3, model); });
}

const bool registered = [] {
  registerStore({"stores", "write_imagef", "2d"}, Table::Transposed, Transposed_write_2d_fi, 1,
                addressOf(modelWriteImagef), writeImagef);
  registerStore({"stores", "write_imagei", "2d"}, Table::Transposed, Transposed_write_2d_ii, 1,
                addressOf(modelWriteImagei), writeImagei);
  registerStore({"stores", "convert_pixel", "texel"}, Table::Transposed, Transposed_convert_pixel, 1,
                addressOf(modelConvertPixel), convertPixel);
  const Row four{"stores", "write4", "row"}, eight{"stores", "write8", "row"};
  registerStore(four, Table::Transposed, Transposed_write4_2d_fi, 4, addressOf(modelWrite4Transposed),
                write4<Table::Transposed>);
  registerStore(four, Table::Plain, Plain_write4_2d_fi, 4, addressOf(modelWrite4Interleaved), write4<Table::Plain>);
  registerStore(eight, Table::Transposed, Transposed_write8_2d_fi, 8, addressOf(modelWrite8Transposed),
                write8<Table::Transposed>);
  registerStore(eight, Table::Plain, Plain_write8_2d_fi, 8, addressOf(modelWrite8Interleaved), write8<Table::Plain>);
  for (const uint64_t count : {16u, 256u}) {
    for (const int32_t first : {0, 1}) {
      const Row span{"stores", "write_span", std::string(first == 0 ? "aligned_" : "unaligned_") + std::to_string(count)};
      registerStore(span, Table::Transposed, Transposed_write_array_2d_fi, count, addressOf(modelSpanTransposed),
                    [=](benchmark::State& s, Build, const void* r) { spanStore<Table::Transposed>(s, r, first, count); });
      registerStore(span, Table::Plain, Plain_write_array_2d_fi, count, addressOf(modelSpanInterleaved),
                    [=](benchmark::State& s, Build, const void* r) { spanStore<Table::Plain>(s, r, first, count); });
    }
  }
  return true;
}();

}  // namespace
}  // namespace rgx::bench
