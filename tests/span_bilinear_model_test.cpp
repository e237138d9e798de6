// The scalar model of the bilinear clamp-to-edge span read against the
// rules' own worked examples: the qualification and its exact tap checks,
// the loop kinds' run extents and window ends, the table of edge cases; the
// constant-row path is the general path bit for bit; the two layouts part
// only at the sliding window's ends; the model's own loads stay inside the
// image; and the random spans of the library tests reach every path, loop
// kind and window end.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>

#include "model/span_bilinear.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"
#include "support/span_calls.hpp"
#include "support/span_cases.hpp"
#include "support/span_draws.hpp"

namespace rgx::test {
namespace {

using model::BilinearGroup;
using model::BilinearPath;
using model::LoopKind;
using model::WindowEnd;

// Neither constant can be checked carelessly: NaN compares unequal to itself, so the tests below
// look at NaN results through bitsOf or isNaN and never through EXPECT_EQ on floats.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The limit works on the upper side only. 0x4E800000 is the bit pattern of 2^30, so NaN, +inf and
// 5.0e9 all come out as 2^30, while -inf and -3.0e38 pass through unchanged. A rewrite with a
// plain comparison must keep the NaN result, because a NaN that slipped through would reach the
// later position arithmetic.
TEST(SpanBilinearModelEntry, OriginLimitAndIntegralSteps) {
  EXPECT_EQ(bitsOf(model::limitedOriginLane(kNaN)), 0x4E800000u);
  EXPECT_EQ(bitsOf(model::limitedOriginLane(kInf)), 0x4E800000u);
  EXPECT_EQ(model::limitedOriginLane(-kInf), -kInf);
  EXPECT_EQ(model::limitedOriginLane(5.0e9f), 0x1p30f);
  EXPECT_EQ(model::limitedOriginLane(-3.0e38f), -3.0e38f);
  TestImage image(ImageShape{ImageKind::D2, 8, 4, 1, 0, 0});
  struct Step {
    float s;
    bool integral;
    int32_t value;
  };
  // A step is integral when converting it to int32 and back gives the same float. Values with no
  // int32 form convert to INT32_MIN, so 2^31 comes back as -2^31 and fails, while -2^31 comes back
  // as itself and passes. Both therefore carry the same step value, and only the integral flag
  // tells them apart. 2.5 truncates to 2 and is not integral.
  const Step steps[] = {{0.0f, true, 0},        {-0.0f, true, 0},          {1.0f, true, 1},
                        {-7.0f, true, -7},      {0.5f, false, 0},          {2.5f, false, 2},
                        {kNaN, false, INT32_MIN}, {kInf, false, INT32_MIN}, {-kInf, false, INT32_MIN},
                        {0x1p31f, false, INT32_MIN}, {-0x1p31f, true, INT32_MIN}, {0x1p30f, true, 1 << 30}};
  for (const Step& s : steps) {
    // The same step goes into both axes but only axis 0 is checked. Origin 1.5 and four pixels
    // keep the rest of the setup ordinary, so that the step alone decides the outcome.
    const model::BilinearSetup setup =
        model::bilinearSetup(*image.descriptor(), makeSpan(1.5f, 1.5f, s.s, s.s, 0, 4), model::OriginRule::LimitedTo2To30);
    EXPECT_EQ(setup.integral[0], s.integral) << describeFloat(s.s);
    EXPECT_EQ(setup.step[0], s.value) << describeFloat(s.s);
    // Both signed zeros count as a zero step, since -0.0f == 0.0f holds. NaN equals nothing, so it
    // is neither a zero step nor an integral one.
    EXPECT_EQ(setup.zeroStep[0], s.s == 0.0f) << describeFloat(s.s);
  }
}

// An axis qualifies only if its fraction lies strictly below a bound that shrinks as the span's
// last index N = firstIndex + count - 1 grows: bound = 1 - N 2^-23. The examples walk the bound
// from 1 down to 0 and place fractions just on either side of it. Expected values are mostly exact
// floats, so a change in rounding or in the order of operations shows up here.
TEST(SpanBilinearModelEntry, BoundAndFractionsOfTheRulesExamples) {
  TestImage image(ImageShape{ImageKind::D2, 16, 16, 1, 0, 0});
  const auto setupOf = [&](const model::SpanArgs& a) {
    return model::bilinearSetup(*image.descriptor(), a, model::OriginRule::LimitedTo2To30);
  };
  // Step (2, 0), origin (10.25, 3.5), count 100: bound 1 - 99 2^-23.
  model::BilinearSetup s = setupOf(makeSpan(10.25f, 3.5f, 2.0f, 0.0f, 0, 100));
  // N is 0 + 100 - 1 = 99. On x, 10.25 - 0.5 = 9.75 gives left texel 9 and fraction 0.75, which
  // needs a second texel, hence spread 1. On y, 3.5 - 0.5 = 3 falls exactly on a texel, so the
  // fraction and the spread are both 0.
  EXPECT_EQ(s.lastIndex, 99);
  EXPECT_EQ(s.bound, 1.0f - 99.0f * 0x1p-23f);
  EXPECT_NEAR(s.bound, 0.99998820, 1e-8);
  EXPECT_EQ(s.fraction[0], 0.75f);
  EXPECT_EQ(s.fraction[1], 0.0f);
  EXPECT_TRUE(s.qualified[0] && s.qualified[1]);
  EXPECT_EQ(s.axis[0].i0, 9);
  EXPECT_EQ(s.axis[0].spread, 1);
  EXPECT_EQ(s.axis[1].spread, 0);
  // firstIndex 0, count 2^23: bound 2^-23; count 2^23 + 1: bound 0.
  EXPECT_EQ(setupOf(makeSpan(2.5f, 1.5f, 1.0f, 0.0f, 0, 1u << 23)).bound, 0x1p-23f);
  EXPECT_EQ(setupOf(makeSpan(2.5f, 1.5f, 1.0f, 0.0f, 0, (1u << 23) + 1)).bound, 0.0f);
  // firstIndex -1000, count 1001: N 0, bound 1. firstIndex 2^31 - 1, count 2: N -2^31.
  EXPECT_EQ(setupOf(makeSpan(2.5f, 1.5f, 1.0f, 0.0f, -1000, 1001)).bound, 1.0f);
  // The last index is computed modulo 2^32: 2147483647 + 2 - 1 is 2^31, which wraps to -2^31. The
  // model has to wrap here without signed overflow, which C++ leaves undefined.
  EXPECT_EQ(setupOf(makeSpan(2.5f, 1.5f, 1.0f, 0.0f, INT32_MAX, 2)).lastIndex, INT32_MIN);
  // Only the low 32 bits of count: 2^32 + 3 gives N 2.
  EXPECT_EQ(setupOf(makeSpan(2.5f, 1.5f, 1.0f, 0.0f, 0, (uint64_t{1} << 32) + 3)).lastIndex, 2);
  // Origin y 3.4999998: fraction 0.99999976; bounds 1, 0.99999988 and 0.99999881.
  for (const auto& [count, qualifies] : {std::pair<uint64_t, bool>{1, true}, {2, true}, {11, false}}) {
    // 3.4999998f is stored as 3.5 - 2^-22, so v is 3 - 2^-22 and the fraction 1 - 2^-22. With
    // count 2 the bound is 1 - 2^-23, still above it; with count 11 it is 1 - 10 2^-23, below it.
    // The same origin thus changes side purely by the span's length.
    const model::BilinearSetup t = setupOf(makeSpan(2.5f, 3.4999998f, 1.0f, 0.0f, 0, count));
    EXPECT_EQ(bitsOf(t.fraction[1]), bitsOf(1.0f - 0x1p-22f)) << count;
    EXPECT_EQ(t.qualified[1], qualifies) << count;
  }
  // v just below an integer: the fraction rounds to 1.0 and never qualifies.
  const model::BilinearSetup u = setupOf(makeSpan(0.5f - 0x1p-25f, 1.5f, 1.0f, 0.0f, 0, 1));
  // Here v is -2^-25, its floor is -1, and the exact fraction 1 - 2^-25 lies halfway between two
  // floats and rounds to 1.0. With count 1 the bound is also 1.0, so this case pins the comparison
  // as strict: a less-or-equal test would let the axis qualify.
  EXPECT_EQ(u.fraction[0], 1.0f);
  EXPECT_FALSE(u.qualified[0]);
  // -inf: a NaN fraction.
  EXPECT_TRUE(model::isNaN(setupOf(makeSpan(-kInf, 1.5f, 1.0f, 0.0f, 0, 4)).fraction[0]));
  // Origin (1.49995, 3.5), L = 1000: x fails the bound.
  const model::BilinearSetup v = setupOf(makeSpan(1.49995f, 3.5f, 0.0f, 0.0f, 0, 1001));
  EXPECT_NEAR(v.fraction[0], 0.99995005, 1e-8);
  EXPECT_NEAR(v.bound, 0.99988079, 1e-8);
  EXPECT_FALSE(v.qualified[0]);
  EXPECT_TRUE(v.qualified[1]);
}

// The exact checks on the spans, and where the written rule alone
// would have let them qualify.
TEST(SpanBilinearModelEntry, ExactTapChecks) {
  // Eight rows and 256 columns only provide a descriptor; the outcome of these cases comes from
  // the size of origins, steps and indices. An axis can have its fraction below the bound and
  // still be refused, because its taps would not fit in int32 or its float positions would no
  // longer be exact.
  TestImage image(ImageShape{ImageKind::D2, 256, 8, 1, 0, 0});
  const auto setupOf = [&](const model::SpanArgs& a) {
    return model::bilinearSetup(*image.descriptor(), a, model::OriginRule::LimitedTo2To30);
  };
  struct Case {
    const char* name;
    model::SpanArgs args;
    // Expected qualification of each axis, the fraction rule and the exact checks taken together.
    // Some limits depend on the index alone: with a first index of -2^24 - 1 even y fails,
    // although its step is 0 or its position never moves.
    bool x, y;  // qualified
    // What the fraction rule says on its own for x. It is true in every row of the table, so each
    // row with x false is a span that only the exact checks turn down.
    bool writtenRuleX;
  };
  // The float cases turn on spacing. From 2^22 - 0.5, adding index 3 gives 4194306.5, which a
  // float still holds. From 2^23 - 0.5, adding 3 gives 8388610.5, where floats are 1 apart, so the
  // half is lost and x must fail. The integer cases turn on int32 range: with step 2^30, lane 3
  // needs 3 2^30 = 3221225472, beyond 2147483647. Count 1 is enough for that, since the check
  // covers all four lanes of a group.
  const Case cases[] = {
      {"origin (-1e10, 0.5), step (-1, 1)", makeSpan(-1.0e10f, 0.5f, -1.0f, 1.0f, 0, 8), false, true, true},
      {"step (2^30, 0): lane 3 reaches 3 2^30", makeSpan(0.5f, 0.5f, 0x1p30f, 0.0f, 0, 1), false, true, true},
      {"step (1431655808, 0)", makeSpan(0.5f, 0.5f, 1431655808.0f, 0.0f, 0, 8), false, true, true},
      {"origin (-3 2^30, 0.5), step (1024, 0)", makeSpan(-3.0f * 0x1p30f, 0.5f, 1024.0f, 0.0f, 1 << 21, 4), false, true,
       true},
      {"origin (2^24, 0.5), step (2048, 0), firstIndex -8196", makeSpan(0x1p24f, 0.5f, 2048.0f, 0.0f, -8196, 16), false,
       true, true},
      // Within |o| < 2^23 and the index limit, but past the positions' bound.
      {"|o| just below 2^23", makeSpan(0x1p23f - 0.5f, 0.5f, 1.0f, 0.0f, 0, 4), false, true, true},
      {"|o| 2^22 - 0.5", makeSpan(0x1p22f - 0.5f, 0.5f, 1.0f, 0.0f, 0, 4), true, true, true},
      {"|o| = 2^23", makeSpan(0x1p23f, 0.5f, 1.0f, 0.0f, 0, 4), false, true, true},
      {"origin NaN", makeSpan(kNaN, 0.5f, 1.0f, 0.0f, 0, 4), false, true, true},
      // N 0 and bound 1 with pixel indices from -2^24, and from one below.
      {"the first index -2^24", makeSpan(2.5f, 0.5f, 1.0f, 0.0f, -(1 << 24), (1u << 24) + 1), false, true, true},
      {"the first index -2^24 - 1", makeSpan(2.5f, 0.5f, 1.0f, 0.0f, -(1 << 24) - 1, (1u << 24) + 2), false, false, true},
      {"firstIndex -2^31, count 2^31 + 1: N 0", makeSpan(2.5f, 0.5f, 1.0f, 0.0f, INT32_MIN, (1u << 31) + 1), false, false,
       true},
      {"count 2^32 + 3", makeSpan(2.5f, 0.5f, 1.0f, 0.0f, 0, (uint64_t{1} << 32) + 3), false, false, true},
      {"step (-2^31, 0)", makeSpan(3.5f, 0.5f, -0x1p31f, 0.0f, 0, 1), false, true, true},
      {"step (-2^31, 0), firstIndex -1", makeSpan(3.5f, 0.5f, -0x1p31f, 0.0f, -1, 1), false, true, true},
      {"count 0: no tap to check", makeSpan(3.5f, 0.5f, -0x1p31f, 0.0f, 0, 0), true, true, true},
  };
  for (const Case& c : cases) {
    const model::BilinearSetup s = setupOf(c.args);
    EXPECT_EQ(s.qualified[0], c.x) << c.name;
    EXPECT_EQ(s.qualified[1], c.y) << c.name;
    // Checking the rule's own answer beside the final one keeps a case from passing for the wrong
    // reason: if the fraction rule began to refuse the span, qualified would still be false and
    // the exact checks would go untested.
    EXPECT_EQ(s.fractionBelowBound[0], c.writtenRuleX) << c.name;
  }
  // The second taps count: the last pixel's first tap is 2^31 - 1 in both
  // spans, its second tap 2^31 only in the one with a spread.
  const model::BilinearSetup one = setupOf(makeSpan(1048575.5f, 0.5f, 0x1p20f, 0.0f, 2044, 4));
  // The last index is 2044 + 4 - 1 = 2047, and 2047 2^20 + 1048575 = 2^31 - 1, the largest int32.
  // The first origin has fraction 0 and needs no second tap; this one has fraction 0.25, so its
  // second tap would be 2^31.
  const model::BilinearSetup two = setupOf(makeSpan(1048575.75f, 0.5f, 0x1p20f, 0.0f, 2044, 4));
  EXPECT_TRUE(one.fractionBelowBound[0] && two.fractionBelowBound[0]);
  EXPECT_TRUE(one.tapsFit[0]);
  EXPECT_FALSE(two.tapsFit[0]);
}

TEST(SpanBilinearModelEntry, DecisionList) {
  // The order of the choices matters as much as the choices. When both axes qualify, the steps
  // pick a diagonal, a row or the constant span. When x fails, a step y of zero and row taps
  // inside the image lead to the constant-row path. What remains is general: y 0.25 gives v -0.25
  // and row -1, and y 7.75 gives v 7.25 and rows 7 and 8 in an image of 8.
  TestImage image(ImageShape{ImageKind::D2, 8, 8, 1, 0, 0});
  struct Case {
    model::SpanArgs args;
    BilinearPath path;
  };
  // Direction on the constant-row path follows a test that zero passes and NaN fails: a NaN step x
  // goes leftward, while a NaN origin with step 0 goes rightward. Two zero steps alone do not make
  // a constant span either; a NaN origin keeps its axis from qualifying, so NaN in x ends on the
  // constant row and NaN in y on the general path.
  const Case cases[] = {
      {makeSpan(1.5f, 1.5f, 1.0f, 0.5f, 0, 4), BilinearPath::General},
      {makeSpan(1.5f, 1.5f, 0.5f, 0.0f, 0, 4), BilinearPath::ConstantRowRightward},
      {makeSpan(1.5f, 1.5f, -0.5f, 0.0f, 0, 4), BilinearPath::ConstantRowLeftward},
      {makeSpan(1.5f, 1.5f, kNaN, 0.0f, 0, 4), BilinearPath::ConstantRowLeftward},
      {makeSpan(1.5f, 1.5f, kInf, 0.0f, 0, 4), BilinearPath::ConstantRowRightward},
      {makeSpan(1.5f, 1.5f, -kInf, 0.0f, 0, 4), BilinearPath::ConstantRowLeftward},
      {makeSpan(1.5f, 1.5f, 0.5f, -0.0f, 0, 4), BilinearPath::ConstantRowRightward},
      {makeSpan(1.5f, 0.25f, 0.5f, 0.0f, 0, 4), BilinearPath::General},   // row -1
      {makeSpan(1.5f, 7.75f, 0.5f, 0.0f, 0, 4), BilinearPath::General},   // row 8
      {makeSpan(1.5f, 7.5f, 0.5f, 0.0f, 0, 4), BilinearPath::ConstantRowRightward},
      {makeSpan(1.5f, 1.5f, 0.5f, 1.0f, 0, 4), BilinearPath::General},    // x fails, dy not 0
      {makeSpan(1.5f, 1.5f, 0.0f, 3.0f, 0, 4), BilinearPath::Diagonal0},
      {makeSpan(1.5f, 1.5f, -0.0f, -3.0f, 0, 4), BilinearPath::Diagonal2},
      {makeSpan(1.5f, 1.5f, -1.0f, 1.0f, 0, 4), BilinearPath::Diagonal1},
      {makeSpan(1.5f, 1.5f, -1.0f, -1.0f, 0, 4), BilinearPath::Diagonal3},
      {makeSpan(1.5f, 1.5f, 2.0f, -0.0f, 0, 4), BilinearPath::RowRightward},
      {makeSpan(1.5f, 1.5f, -2.0f, 0.0f, 0, 4), BilinearPath::RowLeftward},
      {makeSpan(1.5f, 1.5f, 0.0f, -0.0f, 0, 4), BilinearPath::ConstantSpan},
      {makeSpan(1.5f, 1.5f, -0.0f, 0.0f, 0, 0), BilinearPath::ConstantSpan},
      {makeSpan(kNaN, 3.5f, 0.0f, 0.0f, 0, 8), BilinearPath::ConstantRowRightward},
      {makeSpan(2.5f, kNaN, 0.0f, 0.0f, 0, 8), BilinearPath::General},
  };
  for (const Case& c : cases) {
    const model::BilinearTrace t = model::bilinearEdgeClassify(*image.descriptor(), c.args);
    EXPECT_EQ(t.path, c.path) << describeSpan(c.args) << ": " << model::pathName(t.path);
  }
}

// Run extents of the loop kinds and the windows' ends, on rows of 16 texels.
TEST(SpanBilinearModelKinds, RunExtentsAndWindowEnds) {
  // One run along a row: the inputs that shape it, then the number of groups it must do and how it
  // must end. Lane k of group g has its left tap at start + (4 g + k) sx, and with spread 1 its
  // right tap one texel further right.
  struct Case {
    LoopKind kind;
    model::Layout layout;
    int32_t sx;
    int spread;
    // Left tap of the first group's lane 0. For the leftward transposed window from 10, group 2
    // has left taps 2, 1, 0 and -1, so only lane 3 steps off the row; its right tap is still texel
    // 0.
    int64_t start;
    uint64_t groups;
    int64_t width;
    // Counts the first group too. SevenTexelRun with width 15 does group 0, then group 1 at c = 8
    // because 8 + 6 < 15, and stops at c = 16, giving 2. With width 14 the second test is 14 < 14,
    // giving 1.
    uint64_t done;
    // For the interleaved window, c starts at the run's first texel. With width 16, c = 0 passes 0
    // + 9 <= 16 and does a pair, c = 8 fails that test but passes 8 + 5 <= 16, so three groups end
    // in a single step. With width 17, c = 8 does a second pair, and nothing is left to do singly.
    WindowEnd end;
    // Decides what stands in for a tap just past the row: the edge texel or the border colour. The
    // default keeps the clamp-to-edge rows short; the border rows name it explicitly. It changes
    // the name of the end and the flags on the lane, not the number of groups.
    model::FarTap tap = model::FarTap::EdgeTexel;
  };
  using L = model::Layout;
  // In the transposed rows the end's name follows the number of groups done: even counts end in
  // TailTwo forms and odd counts in TailOne forms. Rightward at width 16, group 3 has left taps 12
  // to 15 and its last right tap would be 16, so it is done with an edge tap; at width 17 texel 16
  // exists and the end is a plain TailTwo.
  const model::FarTap kBorder = model::FarTap::Border;
  const Case cases[] = {
      // Every kind does its first group, then the groups wholly inside.
      {LoopKind::EightByteRun, L::Transposed, 1, 0, 0, 9, 16, 4, WindowEnd::None},
      {LoopKind::EightByteRun, L::Interleaved, -1, 0, 15, 9, 16, 4, WindowEnd::None},
      {LoopKind::SevenTexelRun, L::Transposed, 2, 0, 0, 9, 15, 2, WindowEnd::None},   // c + 6 < W
      {LoopKind::SevenTexelRun, L::Transposed, 2, 0, 0, 9, 14, 1, WindowEnd::None},
      {LoopKind::SixteenByteRun, L::Transposed, 2, 1, 0, 9, 16, 2, WindowEnd::None},  // c + 7 < W
      {LoopKind::SixteenByteRun, L::Transposed, 2, 1, 0, 9, 15, 1, WindowEnd::None},
      {LoopKind::SixteenByteRun, L::Transposed, -2, 1, 14, 9, 16, 2, WindowEnd::None},  // c >= 6
      {LoopKind::SingleGather, L::Transposed, 3, 0, 0, 9, 22, 2, WindowEnd::None},    // c + 9 < W
      {LoopKind::PairGather, L::Transposed, 3, 1, 0, 9, 22, 1, WindowEnd::None},      // c + 10 < W
      {LoopKind::PairGather, L::Transposed, -3, 1, 21, 9, 23, 2, WindowEnd::None},    // c - 9 >= 0
      {LoopKind::EightByteRun, L::Transposed, 1, 0, 0, 1, 16, 1, WindowEnd::None},
      // Sliding window, interleaved: pairs while c + 9 <= W, then one while c + 5 <= W.
      {LoopKind::SlidingWindow, L::Interleaved, 1, 1, 0, 9, 16, 3, WindowEnd::SingleStep},
      {LoopKind::SlidingWindow, L::Interleaved, 1, 1, 0, 9, 17, 4, WindowEnd::PairsOnly},
      {LoopKind::SlidingWindow, L::Interleaved, 1, 1, 0, 3, 16, 3, WindowEnd::SingleStep},
      // Leftward: pairs while c >= 7, then one while c >= 3.
      {LoopKind::SlidingWindow, L::Interleaved, -1, 1, 11, 9, 16, 3, WindowEnd::SingleStep},
      {LoopKind::SlidingWindow, L::Interleaved, -1, 1, 7, 9, 16, 2, WindowEnd::PairsOnly},
      {LoopKind::SlidingWindow, L::Interleaved, -1, 1, 3, 9, 16, 1, WindowEnd::SingleStep},
      {LoopKind::SlidingWindow, L::Interleaved, -1, 1, 10, 9, 16, 2, WindowEnd::PairsOnly},
      // Transposed, rightward: every group whose lane-3 left tap is inside.
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 16, 4, WindowEnd::TailTwoEdgeTap},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 17, 4, WindowEnd::TailTwo},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 12, 3, WindowEnd::TailOneEdgeTap},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 13, 3, WindowEnd::TailOne},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 2, 8, 2, WindowEnd::TailTwoEdgeTap},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 1, 8, 1, WindowEnd::TailOne},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 3, 16, 3, WindowEnd::TailOne},
      // Transposed, leftward: 6 alone; 10, 6, 2 (texel 0 for lane 3); 11, 7, 3; 7, 3.
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 6, 9, 16, 1, WindowEnd::TailOne},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 10, 9, 16, 3, WindowEnd::TailOneEdgeTap},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 11, 9, 16, 3, WindowEnd::TailOne},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 7, 9, 16, 2, WindowEnd::TailTwo},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 3, 9, 16, 1, WindowEnd::TailOne},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 10, 2, 16, 2, WindowEnd::TailTwo},
      // Clamp to border: the same extents, the far tap past the row the
      // border colour, never loaded; the other kinds and layouts as above.
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 16, 4, WindowEnd::TailTwoBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 17, 4, WindowEnd::TailTwo, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 12, 3, WindowEnd::TailOneBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 9, 13, 3, WindowEnd::TailOne, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 2, 8, 2, WindowEnd::TailTwoBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 1, 8, 1, WindowEnd::TailOne, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, 1, 1, 0, 1, 4, 1, WindowEnd::TailOneBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 6, 9, 16, 1, WindowEnd::TailOne, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 10, 9, 16, 3, WindowEnd::TailOneBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 2, 9, 16, 1, WindowEnd::TailOneBorderTap, kBorder},
      {LoopKind::SlidingWindow, L::Transposed, -1, 1, 7, 9, 16, 2, WindowEnd::TailTwo, kBorder},
      {LoopKind::SlidingWindow, L::Interleaved, 1, 1, 0, 9, 16, 3, WindowEnd::SingleStep, kBorder},
      {LoopKind::SlidingWindow, L::Interleaved, -1, 1, 10, 9, 16, 2, WindowEnd::PairsOnly, kBorder},
      {LoopKind::PairGather, L::Transposed, -3, 1, 21, 9, 23, 2, WindowEnd::None, kBorder},
  };
  for (const Case& c : cases) {
    const model::RowRun r = model::rowRun(c.kind, c.layout, c.sx, c.spread, c.start, 0, c.groups, c.width, c.tap);
    const std::string what = std::string(model::loopKindName(c.kind)) + (c.layout == L::Transposed ? " transposed" : " interleaved") +
                             ", sx " + std::to_string(c.sx) + ", start " + std::to_string(c.start) + ", G " +
                             std::to_string(c.groups) + ", W " + std::to_string(c.width) +
                             (c.tap == kBorder ? ", border" : "");
    EXPECT_EQ(r.groups.size(), c.done) << what;
    EXPECT_EQ(r.end, c.end) << what << ": " << model::windowEndName(r.end);
    // The run must number its groups 0, 1, 2 and so on without gaps.
    for (std::size_t g = 0; g < r.groups.size(); ++g) EXPECT_EQ(r.groups[g].group, g) << what;
    for (const model::TexelRange& load : r.loads) {
      // Ranges are inclusive at both ends, hence last < width and first <= last. Loads are checked
      // apart from taps because a wide load can cover texels that no lane uses, and those must lie
      // in the row as well.
      EXPECT_TRUE(load.first >= 0 && load.last < c.width && load.first <= load.last)
          << what << ": load " << load.first << ".." << load.last;
    }
    // Every tap inside the row, but a border tap, which lies just past it:
    // only lane 3 of the window's last group has one, and only there is
    // the group whose far tap lies past the row.
    int borderTaps = 0;
    for (const model::RunGroup& g : r.groups) {
      for (int k = 0; k < 4; ++k) {
        const model::RunLane& lane = g.lane[k];
        EXPECT_TRUE((lane.left >= 0 || lane.leftBorder) && (lane.right < c.width || lane.rightBorder))
            << what << ": taps " << lane.left << ", " << lane.right;
        if (!lane.leftBorder && !lane.rightBorder) continue;
        ++borderTaps;
        EXPECT_EQ(k, 3) << what;
        EXPECT_EQ(static_cast<int64_t>(g.group), r.edgeTapGroup) << what;
        // A border tap may be one texel off the row and no more: -1 when walking left, the width
        // when walking right. Anything further out would mean the run did a group it should have
        // left to the edge handling.
        EXPECT_TRUE(lane.leftBorder ? lane.left == -1 && c.sx < 0 : lane.right == c.width && c.sx > 0) << what;
      }
    }
    const bool borderEnd = c.end == WindowEnd::TailTwoBorderTap || c.end == WindowEnd::TailOneBorderTap;
    EXPECT_EQ(borderTaps, borderEnd ? 1 : 0) << what;
    if (c.end == WindowEnd::TailTwoEdgeTap || c.end == WindowEnd::TailOneEdgeTap || borderEnd) {
      // The group with the outside tap is the last one done, so 4 groups done makes it group 3.
      // Ends without such a tap must report -1, which LayoutsPartOnlyAtTheWindowsEnds relies on to
      // skip a span.
      EXPECT_EQ(r.edgeTapGroup, static_cast<int64_t>(c.done) - 1) << what;
    } else {
      EXPECT_EQ(r.edgeTapGroup, -1) << what;
    }
  }
}

TEST(SpanBilinearModel, KeepsEveryStatementOfTheEdgeCaseTables) {
  for (unsigned sampler : {smp::kLinearEdge, smp::kLinearClamp}) {
    for (const SpanCase& c : bilinearCases(sampler)) {
      TestImage image(c.shape);
      prepareCaseImage(image, c);
      const model::SpanArgs args = argsOf(c);
      for (model::Layout layout : kLayouts) {
        // These cases are judged on their classification alone and never produce output, so the
        // entry checks further down do not apply to them.
        if (c.classifyOnly) {
          if (!statementsApply(c, sampler, layout)) continue;
          EXPECT_EQ(bilinearTraceViolations(c, model::bilinearClassify(sampler, *image.descriptor(), args)), "")
              << c.name;
          continue;
        }
        const model::BilinearSpanResult r = model::bilinearSpan(sampler, *image.descriptor(), layout, args);
        // The group counts are checked before statementsApply, so they hold for both layouts even
        // where the table makes no statement about one of them.
        EXPECT_EQ(r.output.groups, model::spanGroups(c.count));
        EXPECT_EQ(r.trace.groups.size(), r.output.groups) << c.name;
        if (!statementsApply(c, sampler, layout)) continue;
        // Both checkers return an empty string when nothing is broken, so joining them lets one
        // expectation report violations of the trace and of the entries together.
        const std::string broken =
            bilinearTraceViolations(c, r.trace) + bilinearCaseViolations(c, sampler, layout, image, r.output);
        EXPECT_EQ(broken, "") << c.name << " [" << layoutName(layout) << "]\n  "
                              << model::describeBilinearTrace(r.trace);
      }
    }
  }
}

// The general path blends decoded texels in every group; the four-pixel
// read at the same positions takes its eight-texel run (raw blends) here and
// gives other last bits now and then.
TEST(SpanBilinearModel, GeneralPathBlendsDecodedWhereTheFourPixelReadRuns) {
  // A fixed seed keeps the images the same from run to run. That matters here because the final
  // check needs at least one pixel to differ, and how many do depends on the texels drawn.
  Rng rng(9300);
  uint64_t apart = 0;
  for (int n = 0; n < 50; ++n) {
    TestImage image(ImageShape{ImageKind::D2, 32, 8, 1, 0, 0});
    image.fillRandom(rng);
    // With count 11 the fraction of y, 1 - 2^-22, is above the bound 1 - 10 2^-23, so y does not
    // qualify. Rows 2 and 3 are inside and step y is 0, but x does qualify, which rules out the
    // constant-row path and leaves the general one.
    const model::SpanArgs a = makeSpan(2.75f, 3.4999998f, 2.0f, 0.0f, 0, 11);
    ASSERT_EQ(model::bilinearEdgeClassify(*image.descriptor(), a).path, BilinearPath::General);
    const model::SpanOutput general = model::bilinearEdgeGeneralPath(*image.descriptor(), model::Layout::Transposed, a);
    model::PixelIndex t = model::firstPixelIndex(a.firstIndex);
    // The pixel indices advance in step with the groups, so the four-pixel read gets the positions
    // the general path used for the same group. Skipping an advance would compare different pixels
    // and make the difference count meaningless.
    for (uint64_t g = 0; g < general.groups; ++g, model::advance(t)) {
      const model::GroupPositions p = model::positionsOf(a, t);
      const model::Read4Result q = model::read4(*image.descriptor(), smp::kLinearEdge, p.x, p.y);
      // With x step 2 the left taps of group 0 are 2, 4, 6 and 8 and each has a right neighbour,
      // so they cover texels 2 to 9 without a gap; group 1 covers 10 to 17. Only these two groups
      // have their read path pinned; pixels of later groups still count below.
      if (g < 2) {
        EXPECT_EQ(q.trace.path, model::Read4Path::EightTexelRun) << "group " << g;
      }
      for (int k = 0; k < 4; ++k) {
        apart += sameColour(q.pixel[k], model::spanPixel(general, 4 * g + static_cast<uint64_t>(k))) ? 0 : 1;
      }
    }
  }
  // One differing pixel over all 50 images is enough. If none differed, this setup could no longer
  // tell the general path from one that simply calls the four-pixel read.
  EXPECT_GT(apart, 0u);
}

// Every entry the constant-row path writes, inside run and four-pixel reads
// alike, is the general path's.
TEST(SpanBilinearModel, ConstantRowIsTheGeneralPath) {
  uint64_t spans = 0;
  forEachBilinearSpan([&](const TestImage& image, const model::SpanArgs& a) {
    for (model::Layout layout : kLayouts) {
      const model::BilinearSpanResult r = model::bilinearEdgeSpan(*image.descriptor(), layout, a);
      // This leaves the lambda, not just the layout loop, so a span on another path is dropped for
      // both layouts.
      if (!model::isConstantRow(r.trace.path)) return;
      ++spans;
      const model::SpanOutput general = model::bilinearEdgeGeneralPath(*image.descriptor(), layout, a);
      // The mask restricts the comparison to groups whose entries the trace marks as predicted. An
      // ASSERT returns only from the lambda, so a failure ends this span's check rather than the
      // test function itself.
      ASSERT_EQ(compareSpan(r.output, general, &r.trace.predicted), "")
          << describeSpan(a) << "\n  " << model::describeBilinearTrace(r.trace);
    }
  });
  // Without a minimum the test would pass even if the random spans stopped reaching the
  // constant-row path.
  EXPECT_GT(spans, 100u);
}

// The two layouts' entries are the same but at the group the transposed
// sliding window does with an edge texel, which the interleaved one leaves
// to the far edge group; there they part only where the pixel's own weight
// is not the origin's.
TEST(SpanBilinearModel, LayoutsPartOnlyAtTheWindowsEnds) {
  uint64_t ends = 0, apart = 0;
  forEachBilinearSpan([&](const TestImage& image, const model::SpanArgs& a) {
    const model::BilinearSpanResult t = model::bilinearEdgeSpan(*image.descriptor(), model::Layout::Transposed, a);
    const model::BilinearSpanResult i = model::bilinearEdgeSpan(*image.descriptor(), model::Layout::Interleaved, a);
    // Marks the groups where the layouts are allowed to differ. The inverted mask drives the
    // strict comparison, and the mask itself later counts how often the permitted difference
    // really occurs.
    const std::vector<bool> differ = model::layoutsMayDiffer(t.trace);
    std::vector<bool> elsewhere(differ.size());
    for (std::size_t g = 0; g < differ.size(); ++g) elsewhere[g] = !differ[g];
    // The transposed output is rearranged into the interleaved order first; otherwise equal
    // colours would sit at different places and every comparison would fail.
    ASSERT_EQ(compareSpan(model::inLayout(t.output, model::Layout::Interleaved), i.output, &elsewhere), "")
        << describeSpan(a) << "\n  " << model::describeBilinearTrace(t.trace);
    if (t.trace.edgeTapGroup < 0) return;
    ++ends;
    const uint64_t g = static_cast<uint64_t>(t.trace.edgeTapGroup);
    // The same group must be a run group in one layout and a far-edge group in the other. This
    // ties the permitted difference to its cause, so a difference with some other origin cannot
    // hide behind the mask.
    ASSERT_EQ(t.trace.groups[g], BilinearGroup::Run);
    ASSERT_EQ(i.trace.groups[g], BilinearGroup::FarEdge) << describeSpan(a);
    // A non-empty message is the expected outcome here, not a failure: it counts a span whose
    // permitted group really has different entries.
    if (!compareSpan(model::inLayout(t.output, model::Layout::Interleaved), i.output, &differ).empty()) ++apart;
  });
  std::printf("%llu spans with the window's layout-specific end, %llu of them with different entries there\n",
              static_cast<unsigned long long>(ends), static_cast<unsigned long long>(apart));
  EXPECT_GT(ends, 20u);
  // Shows that the exception is needed. If this count fell to zero, the mask could be dropped and
  // the layouts required to match everywhere.
  EXPECT_GT(apart, 0u);
}

// Hostile spans: the model's own loads (general path, constant-row inside
// loop, row passes, gathers) never address a texel outside the image, in
// both address modes; the clamp-to-border zero fill loads and calls nothing.
TEST(SpanBilinearModel, OwnLoadsStayInsideTheImage) {
  for (unsigned sampler : {smp::kLinearEdge, smp::kLinearClamp}) {
    // Each sampler has its own seed, so its sequence of spans stays the same whatever the other
    // one draws.
    Rng rng(sampler == smp::kLinearEdge ? 9200 : 9500);
    const float kHostile[] = {kNaN, kInf, -kInf, 3.0e38f, -3.0e38f, 0x1p31f, -0x1p31f, 0x1p30f, 1.0e10f, -1.0e10f,
                              0x1p23f, 0x1p24f, 0.0f, -0.0f, 1.0f, -1.0f, 0.5f};
    const int32_t kIndices[] = {0, 1, -1, INT32_MAX, INT32_MIN, 1 << 24, -(1 << 24), (1 << 24) - 3, 1 << 21};
    for (const ImageShape& shape : bilinearSpanShapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int n = 0; n < 400; ++n) {
        model::SpanArgs a = sampler == smp::kLinearClamp ? drawBorderSpan(rng, *image.descriptor())
                                                         : drawBilinearSpan(rng, *image.descriptor());
        // The pointers reach into the drawn span, so about a quarter of its floats are replaced in
        // place. The rest stay plausible, which lets a hostile value get past the early choices
        // and into the load paths instead of always ending on the general one.
        for (float* v : {&a.origin[0], &a.origin[1], &a.step[0], &a.step[1]}) {
          if (rng() % 4 == 0) *v = kHostile[rng() % std::size(kHostile)];
        }
        if (rng() % 4 == 0) a.firstIndex = kIndices[rng() % std::size(kIndices)];
        // The large counts run from 2^64 - 3 to 2^64 - 1. Adding 3 to any of them, as rounding up
        // to groups of four would, wraps in 64 bits: 2^64 - 1 + 3 gives 2. The count 2^16 gives a
        // long span whose positions travel far outside small images.
        if (rng() % 8 == 0) a.count = (rng() % 2 ? ~uint64_t{0} - rng() % 3 : uint64_t{1} << 16);
        for (model::Layout layout : kLayouts) {
          const model::BilinearSpanResult r = model::bilinearSpan(sampler, *image.descriptor(), layout, a);
          ASSERT_FALSE(r.trace.loadedOutside) << describeSpan(a) << "\n  " << model::describeBilinearTrace(r.trace);
          ASSERT_EQ(r.trace.groups.size(), r.output.groups);
          if (r.trace.path == BilinearPath::ZeroFill) {
            // The counters are unsigned, so a sum of 0 means that each of them is 0 and one
            // assertion covers loads, callee loads and both kinds of calls.
            ASSERT_EQ(r.trace.texelLoads + r.trace.calleeLoads + r.trace.read4Calls + r.trace.singleReads, 0u);
          }
        }
      }
    }
  }
}

// The random spans of the library tests reach every path, loop kind, window
// end and region, in both layouts; the counts are printed.
TEST(SpanBilinearModel, RandomSpansReachEveryPathAndLoopKind) {
  // Keyed by the text that is later printed and looked up. The recording below and the wanted list
  // build their keys separately, so a change of wording on one side must be made on the other, or
  // the entry is reported as never reached.
  std::map<std::string, uint64_t> seen;
  uint64_t spans = 0;
  forEachBilinearSpan([&](const TestImage& image, const model::SpanArgs& a) {
    for (model::Layout layout : kLayouts) {
      const model::BilinearSpanResult r = model::bilinearEdgeSpan(*image.descriptor(), layout, a);
      const model::BilinearTrace& t = r.trace;
      const model::BilinearSetup& s = t.setup;
      ++spans;
      const std::string l = std::string(layoutName(layout)) + ", ";
      ++seen[l + "path: " + model::pathName(t.path)];
      if (model::isRowPath(t.path)) {
        const std::string d = t.path == BilinearPath::RowRightward ? "rightward " : "leftward ";
        if (t.kind != LoopKind::None) ++seen[l + "kind: " + d + model::loopKindName(t.kind)];
        if (t.windowEnd != WindowEnd::None) ++seen[l + "window: " + d + model::windowEndName(t.windowEnd)];
        if (t.kind != LoopKind::None) ++seen[l + "row run, " + std::to_string(t.passes) + " pass(es)"];
        // A row tap above the image has i0 < 0: y 0.25 gives v -0.25 and i0 -1.
        if (t.kind != LoopKind::None && s.axis[1].i0 < 0) ++seen[l + "row run, row tap above the image"];
        // With 8 rows, y 7.75 gives v 7.25, so i0 is 7 and the second row tap is 8, one below the
        // last row. Spread 1 is required because without it the row below is not tapped at all.
        if (t.kind != LoopKind::None && s.axis[1].i0 >= s.maxIndex[1] && s.axis[1].spread == 1) {
          ++seen[l + "row run, row taps on and below the last row"];
        }
        for (BilinearGroup g : {BilinearGroup::LeadingFill, BilinearGroup::NearEdge, BilinearGroup::Run,
                                BilinearGroup::FarEdge, BilinearGroup::TrailingFill}) {
          if (t.groupsOf(g) > 0) ++seen[l + "row " + d + model::groupName(g)];
        }
      }
      if (model::isDiagonal(t.path)) {
        if (t.groupsOf(BilinearGroup::Run) > 0) {
          ++seen[l + "diagonal run: " + model::pathName(t.path)];
          ++seen[l + "diagonal run: " + model::loopKindName(t.kind) + ", " + std::to_string(t.passes) + " pass(es)"];
        }
        if (t.groupsOf(BilinearGroup::LeadingRead) > 0) ++seen[l + "diagonal: leading four-pixel read"];
        if (t.groupsOf(BilinearGroup::TrailingRead) > 0) ++seen[l + "diagonal: trailing four-pixel read"];
      }
      if (model::isConstantRow(t.path)) {
        const std::string d = t.path == BilinearPath::ConstantRowRightward ? "rightward " : "leftward ";
        for (BilinearGroup g : {BilinearGroup::LeadingRead, BilinearGroup::Run, BilinearGroup::TrailingRead}) {
          if (t.groupsOf(g) > 0) ++seen[l + "constant-row " + d + model::groupName(g)];
        }
        ++seen[l + "constant-row, " + std::to_string(t.passes) + " row(s)"];
      }
      if (t.path == BilinearPath::ConstantSpan) ++seen[l + (s.groups == 0 ? "constant span, no group" : "constant span")];
      if (t.edgeTapGroup >= 0) ++seen[l + "the window's edge texel"];
      if (s.fractionBelowBound[0] && s.fractionBelowBound[1] && !(s.qualified[0] && s.qualified[1])) {
        ++seen[l + "the exact tap checks turn an axis down"];
      }
    }
  });
  std::printf("%llu model runs of random bilinear clamp-to-edge spans:\n", static_cast<unsigned long long>(spans));
  for (const auto& [what, n] : seen) std::printf("  %-72s %8llu\n", what.c_str(), static_cast<unsigned long long>(n));

  std::vector<std::string> wanted;
  for (model::Layout layout : kLayouts) {
    const std::string l = std::string(layoutName(layout)) + ", ";
    // Walks every value of the enum by number, so a path added within kBilinearPaths is demanded
    // here at once and the random spans must be made to reach it.
    for (int p = 0; p < model::kBilinearPaths; ++p) {
      if (static_cast<BilinearPath>(p) == BilinearPath::ZeroFill) continue;  // clamp to border only
      wanted.push_back(l + "path: " + model::pathName(static_cast<BilinearPath>(p)));
    }
    for (const char* d : {"rightward ", "leftward "}) {
      // Starts at 1 to leave out LoopKind::None, which the recording above does not count.
      for (int k = 1; k < model::kLoopKinds; ++k) wanted.push_back(l + "kind: " + d + model::loopKindName(static_cast<LoopKind>(k)));
      for (BilinearGroup g : {BilinearGroup::LeadingFill, BilinearGroup::NearEdge, BilinearGroup::Run,
                              BilinearGroup::FarEdge, BilinearGroup::TrailingFill}) {
        wanted.push_back(l + "row " + d + model::groupName(g));
      }
      for (BilinearGroup g : {BilinearGroup::LeadingRead, BilinearGroup::Run, BilinearGroup::TrailingRead}) {
        wanted.push_back(l + "constant-row " + d + model::groupName(g));
      }
    }
    const bool transposed = layout == model::Layout::Transposed;
    // Each layout has its own set of window ends, so demanding one layout's ends from the other
    // would fail. These are wanted in both directions.
    for (WindowEnd e : transposed ? std::vector<WindowEnd>{WindowEnd::TailTwo, WindowEnd::TailOne, WindowEnd::TailOneEdgeTap}
                                  : std::vector<WindowEnd>{WindowEnd::PairsOnly, WindowEnd::SingleStep}) {
      for (const char* d : {"rightward ", "leftward "}) wanted.push_back(l + "window: " + d + model::windowEndName(e));
    }
    if (transposed) {
      // Wanted rightward only. Leftward, the extent table has the edge tap in a tail of one: from
      // 10 the groups at 10, 6 and 2 are done, while from 6 the run stops after one group and
      // leaves the one at 2.
      wanted.push_back(l + "window: rightward " + model::windowEndName(WindowEnd::TailTwoEdgeTap));
      wanted.push_back(l + "the window's edge texel");
    }
    for (int q = 0; q < 4; ++q) {
      // Adding q to Diagonal0 relies on the four diagonal values following one another in the
      // enum.
      wanted.push_back(l + "diagonal run: " + model::pathName(static_cast<BilinearPath>(static_cast<int>(BilinearPath::Diagonal0) + q)));
    }
    // These literals must match what loopKindName returns, since the recorded keys are built from
    // it. Renaming a kind there makes these entries look unreached.
    for (const char* k : {"single gather", "texel-pair gather"}) {
      for (const char* p : {", 1 pass(es)", ", 2 pass(es)"}) wanted.push_back(l + "diagonal run: " + k + p);
    }
    for (const char* w : {"diagonal: leading four-pixel read", "diagonal: trailing four-pixel read",
                          "row run, 1 pass(es)", "row run, 2 pass(es)",
                          "row run, row tap above the image", "row run, row taps on and below the last row",
                          "constant-row, 1 row(s)", "constant-row, 2 row(s)", "constant span", "constant span, no group",
                          "the exact tap checks turn an axis down"}) {
      wanted.push_back(l + w);
    }
  }
  // operator[] creates a missing key with count 0, so an entry that was never recorded fails the
  // comparison and is named in the message. The counts were printed before this loop, so the added
  // keys do not show up in the listing.
  for (const std::string& w : wanted) EXPECT_GT(seen[w], 0u) << "never reached: " << w;
}

}  // namespace
}  // namespace rgx::test
