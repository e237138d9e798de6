// Integer-coordinate reads through the tables: read_imagef and read_imagei of
// 2D images under address modes none, clamp to border and clamp to edge, and
// read_imagef of 3D images and 2D arrays with clamp to edge; beside each, the
// scalar model routine reading the same texels:
//
//   int_reads/<operation>/<address mode>/<build>/transposed
//   int_reads/<operation>/<address mode>/model/transposed
//
// One call an iteration, texel after texel along the rows, all inside the
// image (the case a kernel walking its image meets).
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

// The next texel of a width x height (x depth) walk, row after row.
struct Walk {
  int32_t x = 0, y = 0, z = 0;
  void next(int32_t width, int32_t height, int32_t depth) {
    if (++x < width) return;
    x = 0;
    if (++y < height) return;
    y = 0;
    z = z + 1 == depth ? 0 : z + 1;
  }
};

template <class Fn>
void read2d(benchmark::State& state, const void* routine) {
  auto* read = routineAs<Fn>(routine);
  const OwnedImage& image = benchImage();
  Walk at;
  for (auto _ : state) {
    auto value = read(image.descriptor(), _mm_setr_epi32(at.x, at.y, 0, 0));
    benchmark::DoNotOptimize(value);
    at.next(kImageWidth, kImageHeight, 1);
  }
}

// z is the slice of the 3D image or the layer of the 2D array (a 2D array
// has the record of a 3D image of as many slices).
void readVolume(benchmark::State& state, const void* routine) {
  auto* read = routineAs<ReadImageFIFn>(routine);
  const OwnedImage& image = volumeImage();
  Walk at;
  for (auto _ : state) {
    __m128 value = read(image.descriptor(), _mm_setr_epi32(at.x, at.y, at.z, 0));
    benchmark::DoNotOptimize(value);
    at.next(kVolumeWidth, kVolumeHeight, kVolumeDepth);
  }
}

// The scalar model routines: the texel by the address mode's rule, then the
// model's decode or raw decode; outside the image under clamp to border, the
// border colour without a load.
enum class Mode { None, Border, Edge };

template <Mode M>
const uint8_t* modelTexel(const ImageDescriptor* image, __m128i coord) {
  int32_t c[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), coord);
  int32_t x = c[0], y = c[1], z = c[2];
  const int32_t maxX = image->maxIndex[0], maxY = image->maxIndex[1], maxZ = image->maxIndex[2];
  if (M == Mode::Border && (x < 0 || y < 0 || z < 0 || x > maxX || y > maxY || z > maxZ)) return nullptr;
  if (M == Mode::Edge) {
    x = x < 0 ? 0 : x > maxX ? maxX : x;
    y = y < 0 ? 0 : y > maxY ? maxY : y;
    z = z < 0 ? 0 : z > maxZ ? maxZ : z;
  }
  return static_cast<const uint8_t*>(image->data) + 2 * int64_t{x} + int64_t{y} * static_cast<int64_t>(image->rowPitch) +
         int64_t{z} * static_cast<int64_t>(image->slicePitch);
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

// The model routine behind the same body as the library's.
template <class Body>
void registerReads(const Row& row, unsigned slot, const void* modelRoutine, Body body) {
  registerWithModel(row, Table::Transposed, slot, 1, body, [=](benchmark::State& s) { body(s, Build::SSE3, modelRoutine); });
}

template <Mode M>
void registerMode(const char* name) {
  const unsigned s = static_cast<unsigned>(M);  // unnormalized, nearest: the index is the address mode
  const auto readF = [](benchmark::State& st, Build, const void* r) { read2d<ReadImageFIFn>(st, r); };
  const auto readI = [](benchmark::State& st, Build, const void* r) { read2d<ReadImageIIFn>(st, r); };
  registerReads(Row{"int_reads", "read_imagef_2d", name}, Transposed_read_2d_fi + s,
                reinterpret_cast<const void*>(&modelReadImagef<M>), readF);
  registerReads(Row{"int_reads", "read_imagei_2d", name}, Transposed_read_2d_ii + s,
                reinterpret_cast<const void*>(&modelReadImagei<M>), readI);
}

const bool registered = [] {
  registerMode<Mode::None>("clamp_none");
  registerMode<Mode::Border>("clamp");
  registerMode<Mode::Edge>("clamp_edge");
  const unsigned edge = SamplerIndex_make(SamplerAddress_clamp_edge, 0, SamplerFilter_nearest);
  const auto volume = [](benchmark::State& st, Build, const void* r) { readVolume(st, r); };
  const void* modelEdge = reinterpret_cast<const void*>(&modelReadImagef<Mode::Edge>);
  registerReads(Row{"int_reads", "read_imagef_3d", "clamp_edge"}, Transposed_read_3d_fi + edge, modelEdge, volume);
  registerReads(Row{"int_reads", "read_imagef_2d_array", "clamp_edge"}, Transposed_read_2d_arr_fi + edge, modelEdge,
                volume);
  return true;
}();

}  // namespace
}  // namespace rgx::bench
