// The bilinear span reads, clamp to edge (slots 2581 and 531) and clamp to
// border (slots 2580 and 530), in every build and both layouts on their
// tables of edge cases: bit for bit against the scalar model, exactly the 4G
// entries written (canaries around outputs 16- but not 32-byte aligned), on
// images flush against a guard page before or after them; the tables' own
// statements on the entries (texels, bits, border blends, NaN pixels, the
// single-pixel read's colour, the general path's entries for the overflow
// and exactness spans and the constant-row path); clamp-to-border spans the
// model says load nothing (the zero fill among them) on inaccessible texels;
// and no group count, no write, on every path.
#include <gtest/gtest.h>

#include "support/span_cases.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

class SpanBilinearCases : public SpanTest {};

// Clamp to border: whether the model's span, the reads it calls included,
// loads no texel.
bool loadsNothing(unsigned sampler, const TestImage& image, const model::SpanArgs& args) {
  if (sampler != smp::kLinearClamp) return false;
  const model::BilinearTrace t = model::bilinearBorderSpan(*image.descriptor(), Layout::Transposed, args).trace;
  return t.texelLoads + t.calleeLoads == 0;
}

TEST_P(SpanBilinearCases, EdgeCaseTableBitForBit) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    int cases = 0, onInaccessibleTexels = 0;
    for (const SpanCase& c : bilinearCases(s)) {
      if (c.classifyOnly) continue;
      const model::SpanArgs args = argsOf(c);
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        TestImage image(c.shape, placement);
        prepareCaseImage(image, c);
        const bool protect = loadsNothing(s, image, args);
        if (protect) image.memory().protectAll();
        SpanBuffers got(layout(), 0);
        const std::string broken = check(s, image, args, nullptr, &got);
        image.memory().unprotectAll();
        EXPECT_EQ(broken, "") << c.name;
        onInaccessibleTexels += protect ? 1 : 0;
        if (!statementsApply(c, s, layout())) continue;
        const model::SpanOutput written = outputOf(got, model::spanGroups(c.count));
        EXPECT_EQ(bilinearCaseViolations(c, s, layout(), image, written), "") << c.name;
      }
      ++cases;
    }
    EXPECT_GT(cases, 0);
    if (s == smp::kLinearClamp) {
      EXPECT_GT(onInaccessibleTexels, 20);
    }
  }
}

// Spans with no group into arrays with room for two: not a float changes,
// whatever path the span takes, and no texel is read but the constant
// span's sample.
TEST_P(SpanBilinearCases, NoGroupWritesNothingOnEveryPath) {
  for (unsigned s : kBilinearSpanSamplers) {
    const void* fn = routine(s);
    if (fn == nullptr) continue;
    int spans = 0;
    for (const SpanCase& c : bilinearCases(s)) {
      if (model::spanGroups(c.count) != 0) continue;
      TestImage image(c.shape);
      prepareCaseImage(image, c);
      // Only the constant span samples (at the origin) without a group; every
      // other path reads no texel: the texels lie on inaccessible pages.
      const bool samples = model::bilinearClassify(s, *image.descriptor(), argsOf(c)).path == model::BilinearPath::ConstantSpan;
      if (!samples) image.memory().protectAll();
      SpanBuffers out(layout(), 2);
      EXPECT_EQ(callSpan(build(), fn, layout(), s, image.descriptor(), argsOf(c), out), 0) << c.name;
      image.memory().unprotectAll();
      EXPECT_EQ(out.canaryDamage(), "") << c.name;
      // Two groups are 32 floats in either layout (4 arrays of 8, or 8 colours).
      EXPECT_EQ(out.unwritten(), 32u) << c.name << ": a float was written";
      ++spans;
    }
    EXPECT_GE(spans, 11) << samplerName(s);
  }
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanBilinearCases);

}  // namespace
}  // namespace rgx::test
