// Integer-coordinate reads through the tables: read_imagef and read_imagei of
// 2D images under address modes none, clamp to border and clamp to edge, and
// read_imagef of 3D images and 2D arrays with clamp to edge; beside each 2D
// read, the scalar model routine reading the same texels. Items are pixels.
//
// Every iteration reads one row of texels, all inside the image (the case a
// kernel walking its image meets); the row moves on each iteration.
#include "bench_support.hpp"
#include "model/codec.hpp"

namespace rgx::bench {
namespace {

using namespace unorm8_rgx;

// 3D image and 2D array: 128 x 32 texels, 4 slices or layers.
constexpr int32_t kVolumeWidth = 128;
constexpr int32_t kVolumeHeight = 32;
constexpr int32_t kVolumeDepth = 4;
const OwnedImage& volumeImage() {
  static const OwnedImage image(kVolumeWidth, kVolumeHeight, kVolumeDepth);
  return image;
}

template <class Fn>
void read2d(benchmark::State& state, const void* routine) {
  auto* read = as<Fn>(routine);
  const OwnedImage& image = benchImage();
  int32_t y = 0;
  for (auto _ : state) {
    for (int32_t x = 0; x < kImageWidth; ++x) {
      auto value = read(image.descriptor(), _mm_setr_epi32(x, y, 0, 0));
      benchmark::DoNotOptimize(value);
    }
    y = y + 1 == kImageHeight ? 0 : y + 1;
  }
  setPixelsProcessed(state, kImageWidth);
}

// z is the slice of the 3D image or the layer of the 2D array (a 2D array
// has the record of a 3D image of as many slices).
void readVolume(benchmark::State& state, const void* routine) {
  auto* read = as<ReadImageFIFn>(routine);
  const OwnedImage& image = volumeImage();
  int32_t y = 0, z = 0;
  for (auto _ : state) {
    for (int32_t x = 0; x < kVolumeWidth; ++x) {
      __m128 value = read(image.descriptor(), _mm_setr_epi32(x, y, z, 0));
      benchmark::DoNotOptimize(value);
    }
    if (++y == kVolumeHeight) {
      y = 0;
      z = z + 1 == kVolumeDepth ? 0 : z + 1;
    }
  }
  setPixelsProcessed(state, kVolumeWidth);
}

// The scalar model routines: the texel by the address mode's rule, then the
// model's decode or raw decode; outside the image under clamp to border, the
// border colour without a load.
enum class Mode { None, Border, Edge };

template <Mode M>
const uint8_t* modelTexel(const ImageDescriptor* image, __m128i coord) {
  int32_t c[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), coord);
  int32_t x = c[0], y = c[1];
  const int32_t maxX = image->maxIndex[0], maxY = image->maxIndex[1];
  if (M == Mode::Border && (x < 0 || y < 0 || x > maxX || y > maxY)) return nullptr;
  if (M == Mode::Edge) {
    x = x < 0 ? 0 : x > maxX ? maxX : x;
    y = y < 0 ? 0 : y > maxY ? maxY : y;
  }
  return static_cast<const uint8_t*>(image->data) + 2 * int64_t{x} + int64_t{y} * static_cast<int64_t>(image->rowPitch);
}

template <Mode M>
__attribute__((noinline)) __m128 modelReadImagef(const ImageDescriptor* image, __m128i coord) {
  const uint8_t* texel = modelTexel<M>(image, coord);
  const model::Colour c = texel == nullptr ? model::borderColour() : model::decode(model::loadTexel(texel));
  return _mm_loadu_ps(c.v);
}

template <Mode M>
__attribute__((noinline)) __m128i modelReadImagei(const ImageDescriptor* image, __m128i coord) {
  const uint8_t* texel = modelTexel<M>(image, coord);
  const model::IntColour c = texel == nullptr ? model::borderColourInt() : model::rawDecode(model::loadTexel(texel));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.v));
}

template <Mode M>
void registerMode(const char* name) {
  const unsigned s = static_cast<unsigned>(M);  // unnormalized, nearest: the index is the address mode
  const std::string f = std::string("int_reads/read_imagef_2d/") + name;
  const std::string i = std::string("int_reads/read_imagei_2d/") + name;
  const auto readF = [](benchmark::State& st, Build, const void* r) { read2d<ReadImageFIFn>(st, r); };
  const auto readI = [](benchmark::State& st, Build, const void* r) { read2d<ReadImageIIFn>(st, r); };
  registerPerBuild(f, Table::Transposed, Transposed_read_2d_fi + s, readF);
  registerModel(f, reinterpret_cast<const void*>(&modelReadImagef<M>), readF);
  registerPerBuild(i, Table::Transposed, Transposed_read_2d_ii + s, readI);
  registerModel(i, reinterpret_cast<const void*>(&modelReadImagei<M>), readI);
}

const bool registered = [] {
  registerMode<Mode::None>("clamp_none");
  registerMode<Mode::Border>("clamp");
  registerMode<Mode::Edge>("clamp_edge");
  const unsigned edge = SamplerIndex_make(SamplerAddress_clamp_edge, 0, SamplerFilter_nearest);
  registerPerBuild("int_reads/read_imagef_3d/clamp_edge", Table::Transposed, Transposed_read_3d_fi + edge,
                   [](benchmark::State& st, Build, const void* r) { readVolume(st, r); });
  registerPerBuild("int_reads/read_imagef_2d_array/clamp_edge", Table::Transposed, Transposed_read_2d_arr_fi + edge,
                   [](benchmark::State& st, Build, const void* r) { readVolume(st, r); });
  return true;
}();

}  // namespace
}  // namespace rgx::bench
