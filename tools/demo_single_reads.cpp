// Single-pixel reads at float coordinates: read_imagef and read_imagei with
// nearest and linear filtering, normalized or not, under several address
// modes; 2D images here, the trilinear 3D read in the throughput table.
#include <cstdio>

#include "demo.hpp"

namespace unorm8_rgx::demo {
namespace {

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
    if (reportPending(r, what, Table::Transposed, slot)) continue;
    const __m128 coord = _mm_setr_ps(e.x, e.y, 0.0f, 0.0f);
    std::string text;
    if (e.block == Transposed_read_2d_ff) {
      float v[4];
      _mm_storeu_ps(v, as<ReadImageFFn>(r)(image.descriptor(), coord));
      text = floatsText(v, 4);
    } else {
      int32_t v[4];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(v), as<ReadImageIFFn>(r)(image.descriptor(), coord));
      text = intsText(v, 4);
    }
    std::printf("  %-41s %-12s %s\n", what, slotText(Table::Transposed, slot).c_str(), text.c_str());
  }
}

// Throughput: one read per texel of the image (or of a 64 x 16 x 16 volume),
// a little off the texel centres; the results are folded together so that no
// call is dead.
volatile int foldedResults;

template <bool Normalized>
uint64_t read2dBatch(Build, const void* routine, OwnedImage& image) {
  auto* read = as<ReadImageFFn>(routine);
  const float sx = Normalized ? 1.0f / static_cast<float>(image.width()) : 1.0f;
  const float sy = Normalized ? 1.0f / static_cast<float>(image.height()) : 1.0f;
  __m128 folded = _mm_setzero_ps();
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      const __m128 coord = _mm_setr_ps((static_cast<float>(x) + 0.3f) * sx, (static_cast<float>(y) + 0.6f) * sy, 0, 0);
      folded = _mm_or_ps(folded, read(image.descriptor(), coord));
    }
  }
  foldedResults = _mm_cvtsi128_si32(_mm_castps_si128(folded));
  return static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
}

uint64_t read3dBatch(Build, const void* routine, OwnedImage&) {
  static OwnedImage volume(64, 16, 16);
  auto* read = as<ReadImageFFn>(routine);
  __m128 folded = _mm_setzero_ps();
  for (int32_t z = 0; z < volume.depth(); ++z) {
    for (int32_t y = 0; y < volume.height(); ++y) {
      for (int32_t x = 0; x < volume.width(); ++x) {
        const __m128 coord = _mm_setr_ps(static_cast<float>(x) + 0.3f, static_cast<float>(y) + 0.6f,
                                         static_cast<float>(z) + 0.45f, 0.0f);
        folded = _mm_or_ps(folded, read(volume.descriptor(), coord));
      }
    }
  }
  foldedResults = _mm_cvtsi128_si32(_mm_castps_si128(folded));
  return static_cast<uint64_t>(volume.width()) * static_cast<uint64_t>(volume.height()) *
         static_cast<uint64_t>(volume.depth());
}

constexpr unsigned slotOf(unsigned block, SamplerAddressMode mode, bool normalized, SamplerFilterMode filter) {
  return block + static_cast<unsigned>(mode) + (normalized ? 8u : 0u) + (static_cast<unsigned>(filter) << 4);
}

const SectionRegistration registered{Section{
    30,
    "Single-pixel reads at float coordinates",
    showSingleReads,
    {
        {"read_imagef, nearest, clamp_edge", Table::Transposed,
         slotOf(Transposed_read_2d_ff, SamplerAddress_clamp_edge, false, SamplerFilter_nearest), read2dBatch<false>},
        {"read_imagef, bilinear, clamp_edge", Table::Transposed,
         slotOf(Transposed_read_2d_ff, SamplerAddress_clamp_edge, false, SamplerFilter_linear), read2dBatch<false>},
        {"read_imagef, bilinear, clamp", Table::Transposed,
         slotOf(Transposed_read_2d_ff, SamplerAddress_clamp, false, SamplerFilter_linear), read2dBatch<false>},
        {"read_imagef, bilinear, normalized, repeat", Table::Transposed,
         slotOf(Transposed_read_2d_ff, SamplerAddress_clamp_repeat, true, SamplerFilter_linear), read2dBatch<true>},
        {"read_imagef 3D, trilinear, clamp_edge", Table::Transposed,
         slotOf(Transposed_read_3d_ff, SamplerAddress_clamp_edge, false, SamplerFilter_linear), read3dBatch},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
