// Integer-coordinate reads: read_imagef, read_imagei and read_imageui with
// address modes none, clamp to border and clamp to edge.
#include <cstdio>
#include <cstring>

#include "demo.hpp"
#include "model/int_coord_reads.hpp"

namespace unorm8_rgx::demo {
namespace {

// Shows and times single-pixel reads at integer coordinates, which return either four floats or
// four 32-bit integers. showIntReads walks a list of examples, forms each slot from a block and a
// sampler index, and prints the result next to a note. The throughput rows share readEveryTexel,
// which is given the library routine or the scalar model. The result kind decides the function
// type a routine is called through, so it must agree with the block its slot belongs to.
enum class Result { Floats, Ints };

// The note is only printed beside the result; nothing compares the two.
struct Example {
  const char* op;
  unsigned block;  // integer-coordinate block of the transposed table
  Result result;
  SamplerAddressMode mode;
  int32_t x, y;
  const char* note;
};

// Names the three address modes the examples use. Another mode would print as "?" while its slot
// is still called.
const char* modeName(SamplerAddressMode mode) {
  switch (mode) {
    case SamplerAddress_clamp_none: return "clamp_none";
    case SamplerAddress_clamp: return "clamp";
    case SamplerAddress_clamp_edge: return "clamp_edge";
    default: return "?";
  }
}

void showIntReads(const Context& context) {
  OwnedImage image(8, 4);
  fillPattern(image);
  std::printf("  the 8 x 4 pattern image (R = 36x, G = 85y); slot = block + sampler index\n");
  // Texel (3, 2) holds R = 36 * 3 = 108 and G = 85 * 2 = 170, hex 6c and aa. read_imagef returns
  // them divided by 255, 0.42353 and 0.66667, while read_imagei returns 108 and 170. Under
  // clamp_edge each coordinate is limited on its own: (99, -5) becomes (7, 0) and (-7, 99) becomes
  // (0, 3).
  const Example examples[] = {
      {"read_imagef", Transposed_read_2d_fi, Result::Floats, SamplerAddress_clamp_none, 3, 2, "texel 6caa"},
      {"read_imagef", Transposed_read_2d_fi, Result::Floats, SamplerAddress_clamp, -1, 0, "border colour"},
      {"read_imagef", Transposed_read_2d_fi, Result::Floats, SamplerAddress_clamp, 7, 3, "last texel"},
      {"read_imagef", Transposed_read_2d_fi, Result::Floats, SamplerAddress_clamp_edge, 99, -5, "texel (7, 0)"},
      {"read_imagei", Transposed_read_2d_ii, Result::Ints, SamplerAddress_clamp_none, 3, 2, "not normalized"},
      {"read_imagei", Transposed_read_2d_ii, Result::Ints, SamplerAddress_clamp, 8, 0, "border: alpha 0 too"},
      {"read_imageui", Transposed_read_2d_ui, Result::Ints, SamplerAddress_clamp_edge, -7, 99, "texel (0, 3)"},
  };
  for (const Example& e : examples) {
    const unsigned slot = e.block + SamplerIndex_make(e.mode, 0, SamplerFilter_nearest);
    char what[64];
    std::snprintf(what, sizeof what, "%-12s %-10s (%d, %d)", e.op, modeName(e.mode), e.x, e.y);
    const void* r = routineAt(context.tables, Table::Transposed, slot);
    if (reportEmptySlot(r, what, Table::Transposed, slot)) continue;
    const __m128i coord = _mm_setr_epi32(e.x, e.y, 0, 0);
    // read_imageui is called through the signed function type as well. Its values come from 8-bit
    // channels, 0 to 255, so they print the same signed or unsigned.
    const std::string text = e.result == Result::Floats
                                 ? vectorText(routineAs<ReadImageFIFn>(r)(image.descriptor(), coord))
                                 : vectorText(routineAs<ReadImageIIFn>(r)(image.descriptor(), coord));
    std::printf("  %-34s %-12s %-26s %s\n", what, slotText(Table::Transposed, slot).c_str(), text.c_str(), e.note);
  }
}

// Throughput: every texel of the image once, row by row; the results are
// folded together so that no call is dead. read(image, coord) is the
// library's routine or the model.
volatile int foldedResults;

template <class Read>
uint64_t readEveryTexel(OwnedImage& image, Read read) {
  __m128i folded = _mm_setzero_si128();
  for (int32_t y = 0; y < image.height(); ++y) {
    // OR works on raw bits, so one accumulator takes integer results and float results alike; the
    // folded value has no meaning as a colour.
    for (int32_t x = 0; x < image.width(); ++x) folded = _mm_or_si128(folded, read(*image.descriptor(), x, y));
  }
  // Only lane 0 is kept, but it depends on lane 0 of each read, which is enough to keep the reads
  // alive.
  foldedResults = _mm_cvtsi128_si32(folded);
  return static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
}

// The build is ignored: the coordinate and the result are 128-bit vectors, and the same function
// type is used whichever build the routine comes from.
template <Result Kind>
uint64_t readBatch(Build, const void* routine, OwnedImage& image) {
  return readEveryTexel(image, [routine](const ImageDescriptor& d, int32_t x, int32_t y) {
    const __m128i coord = _mm_setr_epi32(x, y, 0, 0);
    if constexpr (Kind == Result::Floats) {
      // The cast relabels the float bits as integers without converting them, so both branches
      // return the same vector type to the fold.
      return _mm_castps_si128(routineAs<ReadImageFIFn>(routine)(&d, coord));
    } else {
      return routineAs<ReadImageIIFn>(routine)(&d, coord);
    }
  });
}

// Kind and Mode are template arguments because a row's model is a plain function pointer that
// receives only the image, leaving no other way to pass them.
template <Result Kind, model::AddressMode Mode>
uint64_t readModel(OwnedImage& image) {
  return readEveryTexel(image, [](const ImageDescriptor& d, int32_t x, int32_t y) {
    if constexpr (Kind == Result::Floats) {
      const model::Colour c = model::readImageFIntCoord(d, model::IntCoordImage::D2, Mode, {x, y, 0, 0});
      return _mm_castps_si128(_mm_loadu_ps(c.v));
    } else {
      const model::IntColour c = model::readImageIIntCoord(d, model::IntCoordImage::D2, Mode, {x, y, 0, 0});
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.v));
    }
  });
}

constexpr unsigned slotOf(unsigned block, SamplerAddressMode mode) {
  return block + static_cast<unsigned>(mode);  // unnormalized, nearest: the index is the mode
}

using model::AddressMode;

// The first three rows differ only in address mode, so their times can be compared for the cost of
// border and edge handling. In each row the mode in the slot must match the mode given to the
// model, and the result kind must match the block.
const SectionRegistration registered{Section{
    20,
    "Integer-coordinate reads",
    showIntReads,
    {
        {"read_imagef, int coords, clamp_none", Table::Transposed,
         slotOf(Transposed_read_2d_fi, SamplerAddress_clamp_none), readBatch<Result::Floats>,
         readModel<Result::Floats, AddressMode::None>},
        {"read_imagef, int coords, clamp", Table::Transposed, slotOf(Transposed_read_2d_fi, SamplerAddress_clamp),
         readBatch<Result::Floats>, readModel<Result::Floats, AddressMode::Clamp>},
        {"read_imagef, int coords, clamp_edge", Table::Transposed,
         slotOf(Transposed_read_2d_fi, SamplerAddress_clamp_edge), readBatch<Result::Floats>,
         readModel<Result::Floats, AddressMode::ClampEdge>},
        {"read_imagei, int coords, clamp_edge", Table::Transposed,
         slotOf(Transposed_read_2d_ii, SamplerAddress_clamp_edge), readBatch<Result::Ints>,
         readModel<Result::Ints, AddressMode::ClampEdge>},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
