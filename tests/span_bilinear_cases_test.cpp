// The bilinear clamp-to-edge span read (slots 2581 and 531) in every build
// and both layouts on the table of edge cases: bit for bit against the
// scalar model, exactly the 4G entries written (canaries around outputs 16-
// but not 32-byte aligned), on images flush against a guard page before or
// after them; the table's own statements on the entries (texels, bits, the
// single-pixel read's colour, the general path's entries for the overflow
// and exactness spans and the constant-row path); and no group count, no
// write, on every path.
#include <gtest/gtest.h>

#include "support/span_cases.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

class SpanBilinearCases : public SpanTest {};

TEST_P(SpanBilinearCases, EdgeCaseTableBitForBit) {
  if (routine(smp::kLinearEdge) == nullptr) GTEST_SKIP() << pending_.list();
  int cases = 0;
  for (const SpanCase& c : bilinearEdgeCases()) {
    if (c.classifyOnly) continue;
    const model::SpanArgs args = argsOf(c);
    for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
      TestImage image(c.shape, placement);
      prepareCaseImage(image, c);
      SpanBuffers got(layout(), 0);
      EXPECT_EQ(check(smp::kLinearEdge, image, args, nullptr, &got), "") << c.name;
      if (!statementsApply(c, smp::kLinearEdge, layout())) continue;
      const model::SpanOutput written = outputOf(got, model::spanGroups(c.count));
      EXPECT_EQ(bilinearCaseViolations(c, smp::kLinearEdge, layout(), image, written), "") << c.name;
    }
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

// Spans with no group into arrays with room for two: not a float changes,
// whatever path the span takes, and no texel is read but the constant
// span's sample.
TEST_P(SpanBilinearCases, NoGroupWritesNothingOnEveryPath) {
  const void* fn = routine(smp::kLinearEdge);
  if (fn == nullptr) GTEST_SKIP() << pending_.list();
  int spans = 0;
  for (const SpanCase& c : bilinearEdgeCases()) {
    if (model::spanGroups(c.count) != 0) continue;
    TestImage image(c.shape);
    prepareCaseImage(image, c);
    // Only the constant span samples (at the origin) without a group; every
    // other path reads no texel: the texels lie on inaccessible pages.
    const bool samples = model::bilinearEdgeClassify(*image.descriptor(), argsOf(c)).path == model::BilinearPath::ConstantSpan;
    if (!samples) image.memory().protectAll();
    SpanBuffers out(layout(), 2);
    EXPECT_EQ(callSpan(build(), fn, layout(), smp::kLinearEdge, image.descriptor(), argsOf(c), out), 0) << c.name;
    image.memory().unprotectAll();
    EXPECT_EQ(out.canaryDamage(), "") << c.name;
    EXPECT_EQ(out.unwritten(), layout() == Layout::Transposed ? 4u * 8u : 32u) << c.name << ": a float was written";
    ++spans;
  }
  EXPECT_GE(spans, 11);
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanBilinearCases);

}  // namespace
}  // namespace rgx::test
