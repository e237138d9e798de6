// Single-pixel reads at float coordinates: read_imagef and read_imagei with
// nearest and linear filtering, normalized or not, under several address
// modes; 2D images here, the trilinear 3D read in the throughput table.
#include <cstdio>

#include "demo.hpp"
#include "model/single_reads.hpp"

namespace unorm8_rgx::demo {
namespace {

// Shows and times single-pixel reads at float coordinates beside the scalar model. showSingleReads
// builds a slot from each example's block, address mode, normalized flag and filter, calls the
// routine and prints the four lanes. The throughput rows instead carry a sampler index as a
// template argument: it decides whether 2D coordinates are scaled to the range 0 to 1, and it
// configures the model. The 2D loop runs on the driver's image, the 3D loop on a volume kept here,
// and both fold their results into one volatile value.
struct Example {
  const char* what;
  unsigned block;  // float-coordinate block of the transposed table
  SamplerAddressMode mode;
  int normalized;
  SamplerFilterMode filter;
  float x, y;
};

void showSingleReads(const Context& context) {
  OwnedImage image(8, 4);
  fillPattern(image);
  std::printf("  the 8 x 4 pattern image; repeat and mirror take normalized coordinates\n");
  // Repeat keeps the fraction: x = 1.06 becomes 0.06 * 8 = 0.48 and y = -0.6 becomes 0.4 * 4 =
  // 1.6, texel (0, 1). Mirror folds x = 1.25 back to 0.75, texel position 6, midway between the
  // centres of texels 5 and 6, so R = (180 + 216) / 2 = 198, or 0.77647. Linear clamp at (0, 0)
  // weighs texel (0, 0) and three border texels by a quarter each. The read_imagei example has x =
  // 8, one texel past the last column, so it returns the border.
  const Example examples[] = {
      {"read_imagef nearest clamp_edge", Transposed_read_2d_ff, SamplerAddress_clamp_edge, 0, SamplerFilter_nearest,
       3.7f, 2.2f},
      {"read_imagef nearest repeat", Transposed_read_2d_ff, SamplerAddress_clamp_repeat, 1, SamplerFilter_nearest,
       1.06f, -0.6f},
      {"read_imagef linear clamp_edge", Transposed_read_2d_ff, SamplerAddress_clamp_edge, 0, SamplerFilter_linear,
       1.0f, 0.5f},
      {"read_imagef linear clamp", Transposed_read_2d_ff, SamplerAddress_clamp, 0, SamplerFilter_linear, 0.0f, 0.0f},
      {"read_imagef linear mirror", Transposed_read_2d_ff, SamplerAddress_clamp_mirrored_repeat, 1,
       SamplerFilter_linear, 1.25f, 0.5f},
      {"read_imagei nearest clamp", Transposed_read_2d_if, SamplerAddress_clamp, 0, SamplerFilter_nearest, 8.0f,
       1.5f},
  };
  for (const Example& e : examples) {
    const unsigned slot = e.block + SamplerIndex_make(e.mode, e.normalized, e.filter);
    char what[64];
    std::snprintf(what, sizeof what, "%s (%g, %g)", e.what, static_cast<double>(e.x), static_cast<double>(e.y));
    const void* r = routineAt(context.tables, Table::Transposed, slot);
    if (reportEmptySlot(r, what, Table::Transposed, slot)) continue;
    const __m128 coord = _mm_setr_ps(e.x, e.y, 0.0f, 0.0f);
    // The block picks the function type, and a block other than the read_imagef one is called as
    // returning integers. An example from a further float-result block needs this test extended.
    const std::string text = e.block == Transposed_read_2d_ff
                                 ? vectorText(routineAs<ReadImageFFn>(r)(image.descriptor(), coord))
                                 : vectorText(routineAs<ReadImageIFFn>(r)(image.descriptor(), coord));
    std::printf("  %-41s %-12s %s\n", what, slotText(Table::Transposed, slot).c_str(), text.c_str());
  }
}

// Throughput: one read per texel of the image (or of a 64 x 16 x 16 volume),
// a little off the texel centres; the results are folded together so that no
// call is dead. read(image, coord) is the library's routine or the model.
volatile int foldedResults;

// Normalized must agree with the sampler of the routine being read, since it decides whether
// coordinates are passed as texels or as fractions of the image size.
template <bool Normalized, class Read>
uint64_t readEveryTexel2d(OwnedImage& image, Read read) {
  // On the 512 x 64 image the scales are 1/512 and 1/64, powers of two, so scaling adds no
  // rounding and a normalized read lands on the same spot as an unnormalized one.
  const float sx = Normalized ? 1.0f / static_cast<float>(image.width()) : 1.0f;
  const float sy = Normalized ? 1.0f / static_cast<float>(image.height()) : 1.0f;
  __m128 folded = _mm_setzero_ps();
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      // The offsets give linear filtering real work: x + 0.3 is 0.2 before the texel's centre,
      // weights 0.2 and 0.8, and y + 0.6 is 0.1 past it, weights 0.9 and 0.1.
      const __m128 coord = _mm_setr_ps((static_cast<float>(x) + 0.3f) * sx, (static_cast<float>(y) + 0.6f) * sy, 0, 0);
      folded = _mm_or_ps(folded, read(*image.descriptor(), coord));
    }
  }
  // Lane 0 of the OR depends on lane 0 of each read, so storing it keeps them all live.
  foldedResults = _mm_cvtsi128_si32(_mm_castps_si128(folded));
  return static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
}

// Built on the first call and kept for the whole run, so later rounds do not pay for its
// allocation. Library and model rounds read the same volume.
OwnedImage& volume() {
  static OwnedImage image(64, 16, 16);
  return image;
}

// Coordinates are always in texels here, so the sampler in use must be an unnormalized one.
template <class Read>
uint64_t readEveryTexel3d(Read read) {
  OwnedImage& image = volume();
  __m128 folded = _mm_setzero_ps();
  for (int32_t z = 0; z < image.depth(); ++z) {
    for (int32_t y = 0; y < image.height(); ++y) {
      for (int32_t x = 0; x < image.width(); ++x) {
        const __m128 coord = _mm_setr_ps(static_cast<float>(x) + 0.3f, static_cast<float>(y) + 0.6f,
                                         static_cast<float>(z) + 0.45f, 0.0f);
        folded = _mm_or_ps(folded, read(*image.descriptor(), coord));
      }
    }
  }
  foldedResults = _mm_cvtsi128_si32(_mm_castps_si128(folded));
  return static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height()) *
         static_cast<uint64_t>(image.depth());
}

// Wraps the routine, which takes the image by pointer, in the (reference, coordinate) form the
// loops call. The typed pointer is held by value, so the returned lambda can outlive this call.
auto libraryRead(const void* routine) {
  return [read = routineAs<ReadImageFFn>(routine)](const ImageDescriptor& image, __m128 coord) {
    return read(&image, coord);
  };
}

// With F and S fixed at compile time this is an ordinary function of image and coordinate, and can
// be handed to the same loops as libraryRead's lambda.
template <model::Family F, unsigned S>
__m128 modelRead(const ImageDescriptor& image, __m128 coord) {
  model::Coord c;
  _mm_storeu_ps(c.v, coord);
  return _mm_loadu_ps(model::readImageF(F, model::samplerFromIndex(S), model::viewOf(image), c).v);
}

// Bit 3 of the index is the normalized flag: 27 = 16 + 8 + 3 has it set and 18 = 16 + 2 does not.
template <unsigned S>
uint64_t read2dBatch(Build, const void* routine, OwnedImage& image) {
  return readEveryTexel2d<(S & 8u) != 0>(image, libraryRead(routine));
}
template <unsigned S>
uint64_t read2dModel(OwnedImage& image) {
  return readEveryTexel2d<(S & 8u) != 0>(image, modelRead<model::Family::Read2D, S>);
}
// The driver's image is ignored. The count returned is the volume's, 64 * 16 * 16 = 16384, so the
// rate still fits the work done.
uint64_t read3dBatch(Build, const void* routine, OwnedImage&) { return readEveryTexel3d(libraryRead(routine)); }
template <unsigned S>
uint64_t read3dModel(OwnedImage&) {
  return readEveryTexel3d(modelRead<model::Family::Read3D, S>);
}

// Computes the index at compile time, as template arguments need: linear clamp_edge is 2 + 16 =
// 18, and normalized linear repeat is 3 + 8 + 16 = 27.
constexpr unsigned samplerOf(SamplerAddressMode mode, bool normalized, SamplerFilterMode filter) {
  return static_cast<unsigned>(mode) + (normalized ? 8u : 0u) + (static_cast<unsigned>(filter) << 4);
}
constexpr unsigned kNearestEdge = samplerOf(SamplerAddress_clamp_edge, false, SamplerFilter_nearest);
constexpr unsigned kLinearEdge = samplerOf(SamplerAddress_clamp_edge, false, SamplerFilter_linear);
constexpr unsigned kLinearBorder = samplerOf(SamplerAddress_clamp, false, SamplerFilter_linear);
constexpr unsigned kLinearRepeat = samplerOf(SamplerAddress_clamp_repeat, true, SamplerFilter_linear);

// Each 2D row names its sampler constant three times, in the slot, the batch and the model, and
// the three must stay equal. The 3D batch takes no sampler, as its coordinates do not depend on
// one.
const SectionRegistration registered{Section{
    30,
    "Single-pixel reads at float coordinates",
    showSingleReads,
    {
        {"read_imagef, nearest, clamp_edge", Table::Transposed, Transposed_read_2d_ff + kNearestEdge,
         read2dBatch<kNearestEdge>, read2dModel<kNearestEdge>},
        {"read_imagef, bilinear, clamp_edge", Table::Transposed, Transposed_read_2d_ff + kLinearEdge,
         read2dBatch<kLinearEdge>, read2dModel<kLinearEdge>},
        {"read_imagef, bilinear, clamp", Table::Transposed, Transposed_read_2d_ff + kLinearBorder,
         read2dBatch<kLinearBorder>, read2dModel<kLinearBorder>},
        {"read_imagef, bilinear, normalized, repeat", Table::Transposed, Transposed_read_2d_ff + kLinearRepeat,
         read2dBatch<kLinearRepeat>, read2dModel<kLinearRepeat>},
        {"read_imagef 3D, trilinear, clamp_edge", Table::Transposed, Transposed_read_3d_ff + kLinearEdge, read3dBatch,
         read3dModel<kLinearEdge>},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
