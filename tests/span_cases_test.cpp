// Span reads of every slot of the family, in every build and both layouts,
// on the table of edge cases: bit for bit against the scalar model, and the
// table's own statements on what the library wrote. Count 0 writes nothing,
// and the generic loop with count 0 does not even read the image record.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "support/span_cases.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

class SpanCases : public SpanTest {};

TEST_P(SpanCases, EdgeCaseTableBitForBit) {
  for (const SpanCase& c : spanCases()) {
    const model::SpanArgs args = argsOf(c);
    for (unsigned s : c.samplers) {
      if (routine(s) == nullptr) continue;
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        TestImage image(c.shape, placement);
        prepareSpanImage(image, c.name);
        SpanBuffers got(layout(), 0);
        EXPECT_EQ(check(s, image, args, nullptr, &got), "") << c.name;
        if (!statementsApply(c, s, layout())) continue;
        const model::SpanOutput written = outputOf(got, model::spanGroups(c.count));
        EXPECT_EQ(spanCaseViolations(c, s, image, written), "") << c.name << " [" << samplerName(s) << "]";
      }
    }
  }
}

// Count 0, and counts whose group count wraps to 0, into arrays with room
// for two groups: not a float changes, inside the arrays or around them.
TEST_P(SpanCases, GroupCountZeroWritesNothing) {
  TestImage image(ImageShape{ImageKind::D2, 8, 4, 1, 0, 0});
  Rng rng(4400);
  image.fillRandom(rng);
  const uint64_t kCounts[] = {0, ~uint64_t{0}, ~uint64_t{0} - 1, ~uint64_t{0} - 2};
  const float kX0[] = {0.5f, -3.0f, 9.0f, std::numeric_limits<float>::quiet_NaN()};
  const float kY0[] = {1.5f, -1.0f, 4.0f};
  for (unsigned s : kSpanSamplers) {
    const void* fn = routine(s);
    if (fn == nullptr) continue;
    for (uint64_t count : kCounts) {
      for (float x0 : kX0) {
        for (float y0 : kY0) {
          for (float dx : {1.0f, 0.25f}) {
            model::SpanArgs a;
            a.origin[0] = x0, a.origin[1] = y0, a.step[0] = dx, a.count = count;
            a.firstIndex = uniformInt(rng, -10, 10);
            SpanBuffers out(layout(), 2);
            const int32_t returned = callSpan(build(), fn, layout(), s, image.descriptor(), a, out);
            EXPECT_EQ(returned, 0);
            EXPECT_EQ(out.canaryDamage(), "") << samplerName(s) << " " << describeSpan(a);
            // Two groups are 32 floats in either layout (4 arrays of 8, or 8 colours).
            EXPECT_EQ(out.unwritten(), 32u) << samplerName(s) << " " << describeSpan(a) << ": a float was written";
          }
        }
      }
    }
  }
}

// With no group the generic loop returns before it reads anything: the
// record itself lies on an inaccessible page.
TEST_P(SpanCases, GenericLoopWithCountZeroReadsNotTheRecord) {
  TestImage image(ImageShape{ImageKind::D2, 4, 4, 1, 0, 0});
  GuardedBuffer recordPage(sizeof(unorm8_rgx::ImageDescriptor), Placement::AtStart);
  std::memcpy(recordPage.data(), image.descriptor(), sizeof(unorm8_rgx::ImageDescriptor));
  const auto* record = reinterpret_cast<const unorm8_rgx::ImageDescriptor*>(recordPage.data());
  recordPage.protectAll();
  for (unsigned s : kSpanSamplers) {
    if (!model::isGenericLoop(s)) continue;  // the fast paths read the record first
    const void* fn = routine(s);
    if (fn == nullptr) continue;
    for (uint64_t count : {uint64_t{0}, ~uint64_t{0}}) {
      model::SpanArgs a;
      a.origin[0] = 1.5f, a.origin[1] = 1.5f, a.step[0] = 1.0f, a.count = count;
      SpanBuffers out(layout(), 0);
      EXPECT_EQ(callSpan(build(), fn, layout(), s, record, a, out), 0);
      EXPECT_EQ(out.canaryDamage(), "");
    }
  }
  recordPage.unprotectAll();
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanCases);

}  // namespace
}  // namespace rgx::test
