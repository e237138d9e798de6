// Stores and convert_pixel: write_imagef of one texel, the four- and
// eight-texel row stores, span stores of both layouts, convert_pixel.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "demo.hpp"
#include "host/calls.hpp"
#include "model/stores.hpp"

namespace unorm8_rgx::demo {
namespace {

// Used for B and A channels that the two-channel texel has no room for, as well as for R, where
// the conversion has to turn it into a byte.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Copies the bit pattern instead of converting the number, so an example can name the exact float
// it needs, down to the last bit.
float fromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// "  <what>  [slot n]  <after>", then, when given, "      <input>  -> <result>".
void printStep(const std::string& what, Table table, unsigned slot, const std::string& after = "") {
  const std::string slotted = slotText(table, slot);
  // Without an outcome the slot text ends the line, so it is printed unpadded. With one, the slot
  // is padded to 12 columns to line the outcomes up.
  if (after.empty()) {
    std::printf("  %-46s %s\n", what.c_str(), slotted.c_str());
  } else {
    std::printf("  %-46s %-12s %s\n", what.c_str(), slotted.c_str(), after.c_str());
  }
}
void printOutcome(const std::string& input, const std::string& result) {
  std::printf("      %-42s -> %s\n", input.c_str(), result.c_str());
}

// Formats count texels from (x, y) rightwards, separated by single spaces; a count of 0 gives an
// empty string. The range is not checked here, so callers keep x + count within the row: the two
// calls below cover columns 2 to 5 and 0 to 7 of 8.
std::string rowHex(const OwnedImage& image, int32_t x, int32_t y, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += texelHex(image.texel(x + i, y));
  }
  return text;
}

// The three image stores share one image and go to different rows (1, 2 and 3), so the final print
// shows them all, with row 0 still holding the pattern. A step whose slot is empty is reported and
// skipped, which leaves its row unchanged.
void showStores(const Context& context) {
  OwnedImage image(8, 4);
  fillPattern(image);
  std::printf("  an 8 x 4 image, texels in hex as rrgg (R = 36x, G = 85y):\n");
  printImage(image);

  const unsigned writeSlot = Transposed_write_2d_fi;
  const void* write = routineAt(context.tables, Table::Transposed, writeSlot);
  if (!reportEmptySlot(write, "write_imagef", Table::Transposed, writeSlot)) {
    routineAs<WriteImageFFn>(write)(image.descriptor(), _mm_setr_ps(0.5f, 1.0f, 0.25f, kNaN),
                                    _mm_setr_epi32(1, 1, 0, 0));
    printStep("write_imagef at (1, 1)", Table::Transposed, writeSlot);
    printOutcome("(0.5, 1, 0.25, NaN): B and A are dropped", "texel (1, 1) = " + texelHex(image.texel(1, 1)));
  }

  const unsigned write4Slot = Transposed_write4_2d_fi;
  const void* write4 = routineAt(context.tables, Table::Transposed, write4Slot);
  if (!reportEmptySlot(write4, "four-texel store", Table::Transposed, write4Slot)) {
    // In the transposed layout each vector is one channel of four texels, so texel i takes entry i
    // of each. Columns 2 to 5 receive (R, G) = (0, -1), (0.5, 2), (1, 0.25) and (NaN, 1), which
    // puts out-of-range values and a NaN into one store.
    routineAs<Write4Fn>(write4)(image.descriptor(), _mm_setr_ps(0.0f, 0.5f, 1.0f, kNaN),
                                _mm_setr_ps(-1.0f, 2.0f, 0.25f, 1.0f), _mm_setzero_ps(), _mm_setzero_ps(),
                                _mm_setr_epi32(2, 2, 0, 0));
    printStep("four-texel store, transposed, at (2, 2)", Table::Transposed, write4Slot);
    printOutcome("R = (0, 0.5, 1, NaN), G = (-1, 2, 0.25, 1)", rowHex(image, 2, 2, 4));
  }

  const unsigned spanSlot = Transposed_write_array_2d_fi;
  const void* span = routineAt(context.tables, Table::Transposed, spanSlot);
  if (!reportEmptySlot(span, "span store", Table::Transposed, spanSlot)) {
    alignas(16) float r[8], g[8];
    // R rises from 0 to 1 while G falls from 1 to 0, so swapped channels or a shifted column would
    // show in the printed row.
    for (int i = 0; i < 8; ++i) {
      r[i] = static_cast<float>(i) / 7.0f;
      g[i] = 1.0f - r[i];
    }
    // Writes 8 texels from column 0 of row 3, the whole width of the image. The status is only
    // printed, not acted on.
    const int32_t status = routineAs<WriteSpanTransposedFn>(span)(image.descriptor(), 0, 3, 8, r, g);
    printStep("span store, transposed, 8 texels of row 3", Table::Transposed, spanSlot,
              "returns " + std::to_string(status));
    printOutcome("R = i/7, G = 1 - i/7 (i = 0..7)", rowHex(image, 0, 3, 8));
  }

  std::printf("  the image after the stores:\n");
  printImage(image);

  const unsigned convertSlot = Transposed_convert_pixel;
  const void* convert = routineAt(context.tables, Table::Transposed, convertSlot);
  // Returning early is enough because convert_pixel is the last step; a step added after it would
  // be skipped whenever this slot is empty.
  if (reportEmptySlot(convert, "convert_pixel", Table::Transposed, convertSlot)) return;
  struct Example {
    const char* text;
    float r, g;
  };
  // The bit patterns are the floats whose single-precision product with 255 rounds to exactly 1.5,
  // 2.5 and 254.5. With ties to even, 1.5 and 2.5 both become 2 and 254.5 becomes 254; a
  // neighbouring float could miss the tie and show nothing about it.
  const Example examples[] = {
      {"(NaN, -0): NaN and everything <= 0 give 0", kNaN, -0.0f},
      {"(0.002, 0.5): scaled 0.51 and 127.5", 0.002f, 0.5f},
      {"(1.5/255, 2.5/255): ties go to even", fromBits(0x3BC0C0C1u), fromBits(0x3C20A0A1u)},
      {"(254.5/255, 2)", fromBits(0x3F7F7F7Fu), 2.0f},
      {"(-inf, +inf)", -kInf, kInf},
  };
  printStep("convert_pixel: colour (R, G, 0, 1) to a texel", Table::Transposed, convertSlot);
  for (const Example& e : examples) {
    const float colour[4] = {e.r, e.g, 0.0f, 1.0f};
    // Refilled for every example, so a byte the routine failed to write would print as aa and not
    // as the previous result.
    uint8_t texel[2] = {0xAA, 0xAA};
    routineAs<ConvertPixelFn>(convert)(colour, texel, image.writePool());
    printOutcome(e.text, texelHex(texel));
  }
}

// Throughput: colours for a whole row of the throughput image, in planes,
// interleaved, as the eight-texel stores take them and as the model's
// colours, made once.
struct RowColours {
  // The batches read r, g and rgba with _mm_load_ps, which faults on an address that is not a
  // multiple of 16. Starting at column 4k in the planes, or at any texel in rgba, keeps to that.
  alignas(32) float r[kThroughputWidth];
  alignas(32) float g[kThroughputWidth];
  alignas(32) float rgba[4 * kThroughputWidth];
  // The four eight-float values of the eight-texel store at column 8k.
  float planes8[kThroughputWidth / 8][4][8];
  float interleaved8[kThroughputWidth / 8][4][8];
  model::Colour colours[kThroughputWidth];
};
// Built on the first call and then shared read-only by the routine batches and the model batches,
// so both store the same colours. printThroughput runs each batch once before timing it, which
// keeps the construction out of the measured rounds.
const RowColours& rowColours() {
  static const RowColours colours = [] {
    RowColours c{};
    for (int i = 0; i < kThroughputWidth; ++i) {
      // Steps through all the byte values in turn and then repeats: column 255 holds 1.0, column
      // 256 holds 0 again and column 300 holds 44/255.
      c.r[i] = static_cast<float>(i % 256) / 255.0f;
      c.g[i] = 1.0f - c.r[i];
      const float rgba[4] = {c.r[i], c.g[i], 0.0f, 1.0f};
      std::memcpy(c.rgba + 4 * i, rgba, sizeof rgba);
      c.colours[i] = {{c.r[i], c.g[i], 0.0f, 1.0f}};
    }
    // Only whole groups of eight are filled, so the width has to be a multiple of 8 for the
    // eight-texel batches to find a group for each column.
    for (int group = 0; group < kThroughputWidth / 8; ++group) {
      const int x = 8 * group;
      for (int k = 0; k < 8; ++k) {
        c.planes8[group][0][k] = c.r[x + k];
        c.planes8[group][1][k] = c.g[x + k];
        c.planes8[group][2][k] = 0.0f;
        c.planes8[group][3][k] = 1.0f;
      }
      // Value k: texel x+k in its low four floats, texel x+4+k in its high four.
      for (int k = 0; k < 4; ++k) {
        // In group 0, value 1 is texel 1 followed by texel 5. The low halves of the four values
        // are thus texels 0 to 3 and the high halves texels 4 to 7.
        std::memcpy(c.interleaved8[group][k], c.rgba + 4 * (x + k), 4 * sizeof(float));
        std::memcpy(c.interleaved8[group][k] + 4, c.rgba + 4 * (x + 4 + k), 4 * sizeof(float));
      }
    }
    return c;
  }();
  return colours;
}

// Both factors are widened before the multiplication, so the product is formed in 64 bits.
uint64_t pixelsOf(const OwnedImage& image) { return uint64_t(image.width()) * uint64_t(image.height()); }

// Points the model at the image's own memory, so it writes the same texels as the routines. The
// target holds a raw pointer and must not outlive the image.
model::StoreTarget targetOf(OwnedImage& image) { return {image.texel(0, 0), image.rowPitch(), 0}; }

// Stores the same row of colours into each image row, one call per texel. The returned pixel count
// is what the caller divides by the elapsed time, so it must match the texels really written.
uint64_t writeImagefBatch(Build, const void* routine, OwnedImage& image) {
  auto* write = routineAs<WriteImageFFn>(routine);
  const RowColours& c = rowColours();
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      write(image.descriptor(), _mm_load_ps(c.rgba + 4 * x), _mm_setr_epi32(x, y, 0, 0));
    }
  }
  return pixelsOf(image);
}

uint64_t writeImagefModel(OwnedImage& image) {
  const RowColours& c = rowColours();
  const model::StoreTarget target = targetOf(image);
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) model::writeImageF(target, c.colours[x], {x, y, 0, 0}, false);
  }
  return pixelsOf(image);
}

uint64_t convertPixelBatch(Build, const void* routine, OwnedImage& image) {
  auto* convert = routineAs<ConvertPixelFn>(routine);
  const RowColours& c = rowColours();
  for (int32_t y = 0; y < image.height(); ++y) {
    // The destination is passed as a texel address, not as a coordinate, so finding the texel is
    // done out here and is part of the measured time.
    for (int32_t x = 0; x < image.width(); ++x) convert(c.rgba + 4 * x, image.texel(x, y), image.writePool());
  }
  return pixelsOf(image);
}

uint64_t convertPixelModel(OwnedImage& image) {
  const RowColours& c = rowColours();
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) model::convertPixel(c.rgba + 4 * x, image.texel(x, y));
  }
  return pixelsOf(image);
}

template <Table Layout>
uint64_t write4Batch(Build, const void* routine, OwnedImage& image) {
  auto* write4 = routineAs<Write4Fn>(routine);
  const RowColours& c = rowColours();
  for (int32_t y = 0; y < image.height(); ++y) {
    // Each call writes four texels, so the width must be a multiple of 4 or the last store of a
    // row would run past its end.
    for (int32_t x = 0; x < image.width(); x += 4) {
      const __m128i coord = _mm_setr_epi32(x, y, 0, 0);
      // The transposed form takes one vector per channel, with B and A zero, while the interleaved
      // form takes one whole colour per vector. At x = 8 the first loads r[8..11], the second
      // rgba[32..47].
      if constexpr (Layout == Table::Transposed) {
        write4(image.descriptor(), _mm_load_ps(c.r + x), _mm_load_ps(c.g + x), _mm_setzero_ps(), _mm_setzero_ps(),
               coord);
      } else {
        const float* p = c.rgba + 4 * x;
        write4(image.descriptor(), _mm_load_ps(p), _mm_load_ps(p + 4), _mm_load_ps(p + 8), _mm_load_ps(p + 12),
               coord);
      }
    }
  }
  return pixelsOf(image);
}

// The model's row stores of N texels (4 or 8) at each column in turn.
template <int N>
uint64_t rowStoreModel(OwnedImage& image) {
  const RowColours& c = rowColours();
  const model::StoreTarget target = targetOf(image);
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); x += N) {
      model::Colour colours[N];
      // Copies the colours into a local array of exactly N for the call; this copy is included in
      // the model's figure.
      std::copy(c.colours + x, c.colours + x + N, colours);
      // Every N other than 4 takes the write8 branch, so the template is meant for 4 and 8 alone.
      if constexpr (N == 4) {
        model::write4(target, colours, {x, y, 0, 0});
      } else {
        model::write8(target, colours, {x, y, 0, 0});
      }
    }
  }
  return pixelsOf(image);
}

// The coordinate goes to host::callWrite8 written with one 16-byte store: a
// coordinate written lane by lane would stall the helper's 16-byte load of
// it (no store forwarding) for longer than the store itself takes.
template <Table Layout>
uint64_t write8Batch(Build build, const void* routine, OwnedImage& image) {
  const RowColours& c = rowColours();
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); x += 8) {
      alignas(16) int32_t coord[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(coord), _mm_setr_epi32(x, y, 0, 0));
      // x moves in steps of 8, so x / 8 is the exact group: x = 24 selects group 3, columns 24 to
      // 31. Unlike the other batches, this one uses the build, which the helper takes along with
      // the routine.
      host::callWrite8(build, routine, image.descriptor(),
                       Layout == Table::Transposed ? c.planes8[x / 8] : c.interleaved8[x / 8], coord);
    }
  }
  return pixelsOf(image);
}

// One span store per row, from column First to the end of the row: First 0
// starts on a 16-byte boundary, First 1 two bytes past one.
template <Table Layout, int32_t First>
uint64_t spanBatch(Build, const void* routine, OwnedImage& image) {
  const RowColours& c = rowColours();
  // With First = 1 a row has one texel fewer, and the returned total uses this reduced count. The
  // source arrays are still read from entry 0, so only the destination shifts: column 1 receives
  // colour 0.
  const uint64_t count = static_cast<uint64_t>(image.width() - First);
  for (int32_t y = 0; y < image.height(); ++y) {
    if constexpr (Layout == Table::Transposed) {
      routineAs<WriteSpanTransposedFn>(routine)(image.descriptor(), First, y, count, c.r, c.g);
    } else {
      routineAs<WriteSpanFn>(routine)(image.descriptor(), First, y, count, c.rgba);
    }
  }
  return count * static_cast<uint64_t>(image.height());
}

// Takes the same First as spanBatch so that the model covers the same columns with the same
// colours, and its rate is comparable with the routine's.
template <int32_t First>
uint64_t spanModel(OwnedImage& image) {
  const RowColours& c = rowColours();
  const uint64_t count = static_cast<uint64_t>(image.width() - First);
  for (int32_t y = 0; y < image.height(); ++y) model::writeSpan(targetOf(image), First, y, count, c.colours);
  return count * static_cast<uint64_t>(image.height());
}

// The number 10 is the sort key main.cpp uses, which places this section ahead of the span reads
// with 60. showStores runs for the selected build only, while each row below is timed in every
// build the processor runs, with its model in the last column. A row's slot, batch and model must
// agree on layout and texel count, since the batch casts the routine to a fixed signature.
const SectionRegistration registered{Section{
    10,
    "Stores and convert_pixel",
    showStores,
    {
        {"write_imagef, one texel", Table::Transposed, Transposed_write_2d_fi, writeImagefBatch, writeImagefModel},
        {"convert_pixel", Table::Transposed, Transposed_convert_pixel, convertPixelBatch, convertPixelModel},
        {"four-texel store, transposed", Table::Transposed, Transposed_write4_2d_fi, write4Batch<Table::Transposed>,
         rowStoreModel<4>},
        {"four-texel store, interleaved", Table::Plain, Plain_write4_2d_fi, write4Batch<Table::Plain>,
         rowStoreModel<4>},
        {"eight-texel store, transposed", Table::Transposed, Transposed_write8_2d_fi, write8Batch<Table::Transposed>,
         rowStoreModel<8>},
        {"eight-texel store, interleaved", Table::Plain, Plain_write8_2d_fi, write8Batch<Table::Plain>,
         rowStoreModel<8>},
        {"span store, transposed, aligned row", Table::Transposed, Transposed_write_array_2d_fi,
         spanBatch<Table::Transposed, 0>, spanModel<0>},
        {"span store, transposed, row start + 2 bytes", Table::Transposed, Transposed_write_array_2d_fi,
         spanBatch<Table::Transposed, 1>, spanModel<1>},
        {"span store, interleaved, aligned row", Table::Plain, Plain_write_array_2d_fi, spanBatch<Table::Plain, 0>,
         spanModel<0>},
        {"span store, interleaved, row start + 2 bytes", Table::Plain, Plain_write_array_2d_fi,
         spanBatch<Table::Plain, 1>, spanModel<1>},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
