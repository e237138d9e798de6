// The edge cases of the span reads as a table: each case is one span with
// what the rules say of it (the path, what each group is, which texel a pixel
// reads, which pixels are the border colour, where a pixel samples). The
// model test checks the model against the table; the library tests run every
// case through every slot, build and layout, against the model and against
// the statements.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gather2d_cases.hpp"
#include "model/span.hpp"
#include "model/span_bilinear.hpp"
#include "test_image.hpp"

namespace rgx::test {

// Which members of a sampler's slots a case's statements hold for: every
// member, only those that walk a row with the counted run (transposed
// unnormalized nearest clamp to border) or with the tested run (the others),
// or one layout.
enum class Members { All, CountedRun, TestedRun, Transposed, Interleaved };
bool walksWithCountedRun(unsigned sampler, model::Layout layout);

// Pixel m equals the four-pixel read of the case's sampler with (x, y) in
// every lane.
struct PixelSample {
  int pixel;
  float x, y;
};
struct PixelRange {
  uint64_t from, to;  // pixels [from, to)
};
// Pixel m is texel (x, y) blended with the border colour by w towards the
// texel: R and G the decoded channels times w, B +0, A w.
struct PixelWeight {
  int pixel;
  int32_t x, y;
  float w;
};

struct SpanCase {
  std::string name;
  ImageShape shape;
  std::vector<unsigned> samplers;
  std::array<float, 4> origin = {}, step = {};
  int32_t firstIndex = 0;
  uint64_t count = 0;

  // What the rules say; -1 or empty where the case does not say.
  Members members = Members::All;
  int path = -1;              // a model::SpanPath
  std::string groups = "";    // one letter per group: z zeros (left), L left edge, R run, E right edge,
                              // r zeros (right), f fill, i inline per-group, g four-pixel read
  int read4Calls = -1;
  int loads = -1;             // texel loads; 0: nothing is read
  std::vector<PixelTexel> reads = {};
  std::vector<PixelRange> border = {};
  std::vector<PixelSample> samples = {};
  bool ownIndex = false;      // every pixel m samples at step * float(firstIndex + m) + origin
  bool allEqual = false;      // every entry equals entry 0

  // The bilinear fast paths (samplers 17 and 18) say more.
  int bilinearPath = -1;          // a model::BilinearPath
  int loopKind = -1;              // a model::LoopKind
  int windowEnd = -1;             // a model::WindowEnd
  int passes = -1;                // row passes of the run; constant-row: rows read
  std::vector<int32_t> rows = {}; // the run's rows
  std::string zones = "";         // one letter per group, model::groupLetter
  int singleReads = -1;
  std::vector<TexelValue> texels = {};     // set on top of the prepared image
  std::vector<PixelBits> bits = {};
  std::vector<PixelSample> singleSamples = {};  // pixel m is the single-pixel read at (x, y, o2, o3)
  bool equalsGeneral = false;     // every entry is the general path's, bit for bit
  bool apartFromGeneral = false;  // some entry is not
  bool classifyOnly = false;      // too long to write out: the decision alone
  // Clamp to border (sampler 17).
  std::vector<PixelRange> nan = {};          // NaN in R, G, B and A
  std::vector<PixelWeight> weighted = {};    // the border blended with a texel: w times it, alpha w
  std::vector<int> passForms = {};           // model::PassForm of pass 1 and pass 2
  int outsideTestMade = -1;                  // 0 or 1: whether the whole-span-outside test is made
  int outsideLane = -1;                      // the lane that finds the span outside
  int inlineEdgeGroups = -1;                 // constant-row edge groups blended in place
  int edgeTapGroup = -2;                     // the group ending on a border tap, or -1 for none
  int extraRewritten = -2;                   // the border-tap group the far edge group reads again, or -1
};

// Shorthands of the tables.
namespace span_table {
inline float p2(int e) { return std::ldexp(1.0f, e); }
inline std::array<float, 4> xy(float x, float y) { return {x, y, 0.0f, 0.0f}; }
inline ImageShape image2d(int32_t w, int32_t h, uint32_t pad = 0) { return {ImageKind::D2, w, h, 1, pad, 0}; }
// The bilinear statements as the table holds them.
inline int path(model::BilinearPath p) { return static_cast<int>(p); }
inline int kind(model::LoopKind k) { return static_cast<int>(k); }
inline int end(model::WindowEnd e) { return static_cast<int>(e); }
// Pixels from..to-1 read texel (column, row) alone.
std::vector<PixelTexel> same(int from, int to, int32_t column, int32_t row);
std::vector<PixelTexel> join(std::vector<PixelTexel> a, const std::vector<PixelTexel>& b);
// R bytes 0, 255, 0, 255, ... and G 0 along row 0.
std::vector<TexelValue> alternatingRow(int32_t width);
// Channel R of pixels from, from + 1, ... holds these bits.
std::vector<PixelBits> redBits(int from, std::initializer_list<uint32_t> bits);
// Appends a case of one sampler and hands it back for its statements; a
// table reserves room first, so that the references stay valid.
SpanCase& addCase(std::vector<SpanCase>& cases, unsigned sampler, std::string name, ImageShape shape,
                  std::array<float, 4> origin, std::array<float, 4> step, int32_t firstIndex, uint64_t count);
// Count 0 on every path of a bilinear fast path (17: the zero fill too):
// nothing read or written, but the constant span's one sample.
void addCountZeroCases(std::vector<SpanCase>& cases, unsigned sampler);
// The bound a run's whole steps put on the positions (x at it, and one float
// below, for steps 1, 2 and 5 from firstIndex 0, 100 and -2^22), and the
// spans whose last positions round past a run's taps.
void addPositionBoundCases(std::vector<SpanCase>& cases, unsigned sampler);
}  // namespace span_table

const std::vector<SpanCase>& spanCases();
// The table of sampler 18, and of sampler 17.
const std::vector<SpanCase>& bilinearEdgeCases();
const std::vector<SpanCase>& bilinearBorderCases();
// The table of sampler 17 or 18.
const std::vector<SpanCase>& bilinearCases(unsigned sampler);
// One letter per group: runs("R3e1t2") is "RRRett".
std::string runs(const std::string& counts);

model::SpanArgs argsOf(const SpanCase& c);
bool statementsApply(const SpanCase& c, unsigned sampler, model::Layout layout);

// The case's image: seeded random bytes, then texels that differ along each
// row (R the column's low byte, G its high byte mixed with the row).
void prepareSpanImage(TestImage& image, const std::string& name);
// The same, then the case's own texels.
void prepareCaseImage(TestImage& image, const SpanCase& c);

// Where the output breaks the case's colour statements (reads, border,
// samples, own index, equal entries), one line each; "" when it keeps them.
std::string spanCaseViolations(const SpanCase& c, unsigned sampler, const TestImage& image,
                               const model::SpanOutput& output);
// Where a trace breaks the case's statements on path, groups, calls and loads;
// these hold for the nearest clamp-to-border samplers, the others take the
// generic loop. A load outside the image breaks every case.
std::string spanTraceViolations(const SpanCase& c, unsigned sampler, const model::SpanTrace& trace);

// Samplers 17 and 18: where the output breaks the colour statements above
// and the bilinear ones (bits, single-pixel samples, the general path, NaN
// pixels, border blends; B +0.0 and A 1.0 in every entry of sampler 18, B
// +0.0 or NaN in every entry of sampler 17), and where the bilinear trace
// breaks the statements on path, kind, window end, passes and their forms,
// rows, zones, reads and the border-tap group. A load of the span's own
// outside the image breaks every case.
std::string bilinearCaseViolations(const SpanCase& c, unsigned sampler, model::Layout layout, const TestImage& image,
                                   const model::SpanOutput& output);
std::string bilinearTraceViolations(const SpanCase& c, const model::BilinearTrace& trace);

}  // namespace rgx::test
