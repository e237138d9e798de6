// The edge cases of the span reads as a table: each case is one span with
// what the rules say of it (the path, what each group is, which texel a pixel
// reads, which pixels are the border colour, where a pixel samples). The
// model test checks the model against the table; the library tests run every
// case through every slot, build and layout, against the model and against
// the statements.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gather2d_cases.hpp"
#include "model/span.hpp"
#include "test_image.hpp"

namespace rgx::test {

// Which members of a sampler's slots a case's statements hold for: every
// member, or only those that walk a row with the counted run (transposed
// unnormalized nearest clamp to border) or with the tested run (the others).
enum class Members { All, CountedRun, TestedRun };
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
};

const std::vector<SpanCase>& spanCases();

model::SpanArgs argsOf(const SpanCase& c);
bool statementsApply(const SpanCase& c, unsigned sampler, model::Layout layout);

// The case's image: seeded random bytes, then texels that differ along each
// row (R the column's low byte, G its high byte mixed with the row).
void prepareSpanImage(TestImage& image, const std::string& name);

// Where the output breaks the case's colour statements (reads, border,
// samples, own index, equal entries), one line each; "" when it keeps them.
std::string spanCaseViolations(const SpanCase& c, unsigned sampler, const TestImage& image,
                               const model::SpanOutput& output);
// Where a trace breaks the case's statements on path, groups, calls and loads;
// these hold for the nearest clamp-to-border samplers, the others take the
// generic loop. A load outside the image breaks every case.
std::string spanTraceViolations(const SpanCase& c, unsigned sampler, const model::SpanTrace& trace);

}  // namespace rgx::test
