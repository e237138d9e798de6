// Span reads: one call samples a line of pixels, pixel m at
// step * (firstIndex + m) + origin, into R, G, B, A arrays (transposed
// table) or one (R, G, B, A) per pixel (plain table). Outputs receive whole
// groups of four: ceil(count/4)*4 entries.
#include <cstdio>
#include <string>

#include "demo.hpp"
#include "model/span.hpp"

namespace unorm8_rgx::demo {
namespace {

constexpr unsigned kNearestClamp = 1;        // unnormalized, nearest, clamp to border: the fast path
constexpr unsigned kNearestClampEdge = 2;    // unnormalized, nearest, clamp to edge: the generic loop
constexpr unsigned kBilinearClampEdgeN = 26;  // normalized, linear, clamp to edge: the generic loop
constexpr unsigned kBilinearClampEdge = 18;   // unnormalized, linear, clamp to edge: the run paths
constexpr unsigned kBilinearClamp = 17;       // unnormalized, linear, clamp to border: the run paths

void showSpan(const Context& context) {
  OwnedImage image(8, 4);
  fillPattern(image);
  std::printf("  the 8 x 4 pattern image (R = 36x); each span: its sampler, layout and the path it takes,\n"
              "  then its origin, step and pixel count, coordinates in texels\n");

  const unsigned borderSlot = Transposed_read_array_2d_ff + kNearestClamp;
  const void* border = routineAt(context.tables, Table::Transposed, borderSlot);
  if (!reportEmptySlot(border, "span read, nearest, clamp, transposed", Table::Transposed, borderSlot)) {
    alignas(16) float r[16], g[16], b[16], a[16];
    const int32_t status = routineAs<ReadSpanTransposedFn>(border)(image.descriptor(), _mm_setr_ps(-2.5f, 1.5f, 0, 0),
                                                                   _mm_setr_ps(1.0f, 0.0f, 0, 0), 0, 13, r, g, b, a);
    std::printf("  %-60s %s returns %d\n", "nearest, clamp to border, transposed: unit-step walk",
                slotText(Table::Transposed, borderSlot).c_str(), status);
    std::printf("      origin (-2.5, 1.5), step (1, 0), 13 pixels: 16 entries per array\n");
    std::printf("      R %s\n      A %s\n", floatsText(r, 16).c_str(), floatsText(a, 16).c_str());
  }

  const unsigned edgeSlot = Plain_read_array_2d_ff + kNearestClampEdge;
  const void* edge = routineAt(context.tables, Table::Plain, edgeSlot);
  if (!reportEmptySlot(edge, "span read, nearest, clamp_edge, interleaved", Table::Plain, edgeSlot)) {
    alignas(16) float rgba[4 * 8];
    routineAs<ReadSpanFn>(edge)(image.descriptor(), _mm_setr_ps(10.0f, 1.5f, 0, 0), _mm_setr_ps(-3.0f, 0.0f, 0, 0), -1,
                                5, rgba);
    std::printf("  %-60s %s\n", "nearest, clamp to edge, interleaved: generic loop",
                slotText(Table::Plain, edgeSlot).c_str());
    std::printf("      origin (10, 1.5), step (-3, 0), firstIndex -1, 5 pixels: x = 13, 10, 7, 4, 1 (then -2, -5, -8)\n");
    float red[8];
    for (int m = 0; m < 8; ++m) red[m] = rgba[4 * m];
    std::printf("      R of entries 0-7 %s\n      entry 4 %s\n", floatsText(red, 8).c_str(), floatsText(rgba + 16, 4).c_str());
  }

  const unsigned bilinearSlot = Transposed_read_array_2d_ff + kBilinearClampEdgeN;
  const void* bilinear = routineAt(context.tables, Table::Transposed, bilinearSlot);
  if (!reportEmptySlot(bilinear, "span read, normalized bilinear, clamp_edge", Table::Transposed, bilinearSlot)) {
    alignas(16) float r[4], g[4], b[4], a[4];
    routineAs<ReadSpanTransposedFn>(bilinear)(image.descriptor(), _mm_setr_ps(0.0625f, 0.375f, 0, 0),
                                              _mm_setr_ps(0.125f, 0.0f, 0, 0), 0, 4, r, g, b, a);
    std::printf("  %-60s %s\n", "normalized bilinear, clamp to edge, transposed: generic loop",
                slotText(Table::Transposed, bilinearSlot).c_str());
    std::printf("      origin (0.0625, 0.375), step (0.125, 0), 4 pixels: texel centres 0 to 3 of row 1\n");
    std::printf("      R %s\n      G %s\n", floatsText(r, 4).c_str(), floatsText(g, 4).c_str());
  }

  const unsigned runSlot = Transposed_read_array_2d_ff + kBilinearClampEdge;
  const void* run = routineAt(context.tables, Table::Transposed, runSlot);
  if (!reportEmptySlot(run, "span read, bilinear, clamp_edge, transposed", Table::Transposed, runSlot)) {
    alignas(16) float r[12], g[12], b[12], a[12];
    routineAs<ReadSpanTransposedFn>(run)(image.descriptor(), _mm_setr_ps(-1.25f, 1.75f, 0, 0),
                                         _mm_setr_ps(1.0f, 0.0f, 0, 0), 0, 12, r, g, b, a);
    std::printf("  %-60s %s\n", "bilinear, clamp to edge, transposed: two-row run",
                slotText(Table::Transposed, runSlot).c_str());
    std::printf("      origin (-1.25, 1.75), step (1, 0), 12 pixels: x = -1.25 .. 9.75 across the row, rows 1 and 2\n");
    std::printf("      R %s\n", floatsText(r, 12).c_str());
  }

  const unsigned borderRunSlot = Plain_read_array_2d_ff + kBilinearClamp;
  const void* borderRun = routineAt(context.tables, Table::Plain, borderRunSlot);
  if (!reportEmptySlot(borderRun, "span read, bilinear, clamp, interleaved", Table::Plain, borderRunSlot)) {
    alignas(16) float rgba[4 * 12];
    routineAs<ReadSpanFn>(borderRun)(image.descriptor(), _mm_setr_ps(-1.25f, 0.25f, 0, 0),
                                     _mm_setr_ps(1.0f, 0.0f, 0, 0), 0, 12, rgba);
    std::printf("  %-60s %s\n", "bilinear, clamp to border, interleaved: two-row run",
                slotText(Table::Plain, borderRunSlot).c_str());
    std::printf("      origin (-1.25, 0.25), step (1, 0), 12 pixels: x = -1.25 .. 9.75, rows -1 (border) and 0 (3/4 of row 0)\n");
    float red[12], alpha[12];
    for (int m = 0; m < 12; ++m) red[m] = rgba[4 * m], alpha[m] = rgba[4 * m + 3];
    std::printf("      R %s\n      A %s\n", floatsText(red, 12).c_str(), floatsText(alpha, 12).c_str());
  }
}

// Throughput: one span per row y of the image, 512 pixels at step (1, 0)
// from (0.25, y + 0.5), one pixel per texel. The row names
// say the span and the path the model takes on it: the nearest clamp-to-border
// unit-step walk, the generic loop, the bilinear run on one row.
template <Table Layout>
uint64_t rowSpans(Build, const void* routine, OwnedImage& image) {
  static float planes[4][kThroughputWidth] __attribute__((aligned(16)));
  static float colours[4 * kThroughputWidth] __attribute__((aligned(16)));
  const uint64_t count = static_cast<uint64_t>(image.width());
  for (int32_t y = 0; y < image.height(); ++y) {
    const __m128 origin = _mm_setr_ps(0.25f, static_cast<float>(y) + 0.5f, 0, 0), step = _mm_setr_ps(1, 0, 0, 0);
    if constexpr (Layout == Table::Transposed) {
      routineAs<ReadSpanTransposedFn>(routine)(image.descriptor(), origin, step, 0, count, planes[0], planes[1],
                                               planes[2], planes[3]);
    } else {
      routineAs<ReadSpanFn>(routine)(image.descriptor(), origin, step, 0, count, colours);
    }
  }
  return count * static_cast<uint64_t>(image.height());
}

// The model's span of each row, as rowSpans makes them; a value of each kept
// so that no span is dead.
volatile float modelSink;

template <unsigned S, model::Layout L>
uint64_t rowSpansModel(OwnedImage& image) {
  model::SpanArgs args;
  args.origin[0] = 0.25f, args.step[0] = 1.0f, args.count = static_cast<uint64_t>(image.width());
  for (int32_t y = 0; y < image.height(); ++y) {
    args.origin[1] = static_cast<float>(y) + 0.5f;
    modelSink = model::readSpan(*image.descriptor(), S, L, args).output.arrays[0][0];
  }
  return args.count * static_cast<uint64_t>(image.height());
}

// A throughput row: the span read of sampler S in the layout's table, and
// its model.
template <unsigned S, Table T>
ThroughputRow spanRow(const char* name) {
  constexpr model::Layout layout = T == Table::Transposed ? model::Layout::Transposed : model::Layout::Interleaved;
  const unsigned base = T == Table::Transposed ? unsigned{Transposed_read_array_2d_ff} : unsigned{Plain_read_array_2d_ff};
  return {name, T, base + S, rowSpans<T>, rowSpansModel<S, layout>};
}

const SectionRegistration registered{Section{
    60,
    "Span reads",
    showSpan,
    {
        spanRow<kNearestClamp, Table::Transposed>("span 512 px step 1, nearest clamp, transposed (unit-step walk)"),
        spanRow<kNearestClamp, Table::Plain>("span 512 px step 1, nearest clamp, interleaved (unit-step walk)"),
        spanRow<kNearestClampEdge, Table::Transposed>("span 512 px step 1, nearest clamp_edge, transposed (generic loop)"),
        spanRow<kBilinearClampEdge, Table::Transposed>("span 512 px step 1, bilinear clamp_edge, transposed (one-row run)"),
        spanRow<kBilinearClampEdge, Table::Plain>("span 512 px step 1, bilinear clamp_edge, interleaved (one-row run)"),
        spanRow<kBilinearClamp, Table::Transposed>("span 512 px step 1, bilinear clamp, transposed (one-row run)"),
        spanRow<kBilinearClamp, Table::Plain>("span 512 px step 1, bilinear clamp, interleaved (one-row run)"),
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
