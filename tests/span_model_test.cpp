// The scalar model of the span reads against the rules' own worked examples:
// the frame's pixel-index arithmetic, the unit-step test and its bound, the
// table of edge cases; and proof that the random spans of the library tests
// reach every path and every kind of group of the fast path.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>

#include "model/span.hpp"
#include "support/span_calls.hpp"
#include "support/span_cases.hpp"
#include "support/span_draws.hpp"

namespace rgx::test {
namespace {

using model::GroupKind;
using model::PixelIndex;
using model::SpanPath;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

void expectIndex(const PixelIndex& p, float a, float b, float c, float d, const char* what) {
  const float want[4] = {a, b, c, d};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bitsOf(p.t[k]), bitsOf(want[k])) << what << ", lane " << k << ": " << describeFloat(p.t[k]);
  }
}

TEST(SpanModelFrame, GroupCountWrapsAt64Bits) {
  EXPECT_EQ(model::spanGroups(0), 0u);
  EXPECT_EQ(model::spanGroups(1), 1u);
  EXPECT_EQ(model::spanGroups(4), 1u);
  EXPECT_EQ(model::spanGroups(5), 2u);
  EXPECT_EQ(model::spanGroups((uint64_t{1} << 32) + 1), (uint64_t{1} << 30) + 1);
  EXPECT_EQ(model::spanGroups(~uint64_t{0}), 0u);
  EXPECT_EQ(model::spanGroups(~uint64_t{0} - 2), 0u);
  EXPECT_EQ(model::spanGroups(~uint64_t{0} - 3), (uint64_t{1} << 62) - 1);
}

TEST(SpanModelFrame, RunningIndexAtTheRulesExamples) {
  const float two25 = 0x1p25f, two26 = 0x1p26f, two31 = 0x1p31f;
  // firstIndex 2^25 + 2: lane 0 converts to 2^25 (ties to even), and one
  // addition of 4.0 gives 2^25 + 4 where float(2^25 + 6) is 2^25 + 8.
  expectIndex(model::firstPixelIndex((1 << 25) + 2), two25, two25 + 4, two25 + 4, two25 + 4, "2^25 + 2, group 0");
  expectIndex(model::runningPixelIndex((1 << 25) + 2, 1), two25 + 4, two25 + 8, two25 + 8, two25 + 8,
              "2^25 + 2, group 1");
  expectIndex(model::freshPixelIndex((1 << 25) + 2, 1), two25 + 8, two25 + 8, two25 + 8, two25 + 8,
              "2^25 + 2, group 1, fresh");
  // firstIndex 2^26 - 1: every lane converts to 2^26, and 2^26 + 4.0 rounds
  // back to 2^26: the index stalls for good.
  for (uint64_t g : {0u, 1u, 2u, 1000u}) {
    expectIndex(model::runningPixelIndex((1 << 26) - 1, g), two26, two26, two26, two26, "2^26 - 1");
  }
  // firstIndex 2^31 - 1: lanes 1 to 3 wrap to -2^31, -2^31 + 1, -2^31 + 2.
  expectIndex(model::firstPixelIndex(INT32_MAX), two31, -two31, -two31, -two31, "2^31 - 1");
  expectIndex(model::firstPixelIndex(-3), -3.0f, -2.0f, -1.0f, 0.0f, "-3");
  // The fresh index wraps the same way.
  expectIndex(model::freshPixelIndex(INT32_MAX - 4, 1), two31, -two31, -two31, -two31, "fresh 2^31 - 5, group 1");
}

// Within -2^24 .. 2^24 the running sum is float(firstIndex + 4g + k) exactly.
TEST(SpanModelFrame, RunningAndFreshIndexAgreeWithin2To24) {
  Rng rng(401);
  for (int n = 0; n < 2000; ++n) {
    const int32_t first = uniformInt(rng, -(1 << 24), (1 << 24) - 400);
    const uint64_t groups = 1 + rng() % 100;
    PixelIndex running = model::firstPixelIndex(first);
    for (uint64_t g = 0; g < groups; ++g) {
      const PixelIndex fresh = model::freshPixelIndex(first, g);
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(bitsOf(running.t[k]), bitsOf(fresh.t[k])) << "firstIndex " << first << " group " << g;
        ASSERT_EQ(running.t[k], static_cast<float>(static_cast<int64_t>(first) + 4 * static_cast<int64_t>(g) + k));
      }
      model::advance(running);
    }
  }
}

TEST(SpanModelFrame, PositionsMultiplyThenAdd) {
  // 0.1 * 3 rounds before the add: fused, the sum would differ.
  const float step = 0.1f, t = 3.0f, origin = -0.3f;
  const float product = step * t;
  EXPECT_EQ(bitsOf(model::spanPosition(step, t, origin)), bitsOf(product + origin));
  model::SpanArgs a;
  a.origin[0] = 10.0f, a.origin[1] = 3.0f, a.step[0] = 1.0f, a.firstIndex = -2, a.count = 4;
  const model::GroupPositions p = model::positionsOf(a, model::firstPixelIndex(a.firstIndex));
  EXPECT_EQ(p.x[0], 8.0f);
  EXPECT_EQ(p.y[3], 3.0f);
}

TEST(SpanModelFrame, IndexRangeCoversTheEntriesPastCount) {
  model::SpanArgs a;
  a.firstIndex = (1 << 24) - 4;
  a.count = 1;  // entries 0..3: the last index is 2^24 - 1
  EXPECT_TRUE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.firstIndex = (1 << 24) - 3;  // the last entry past count is 2^24
  EXPECT_TRUE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.firstIndex = (1 << 24) - 2;
  EXPECT_FALSE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.firstIndex = -(1 << 24);
  EXPECT_TRUE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.firstIndex = -(1 << 24) - 1;
  EXPECT_FALSE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.count = 0;  // no pixel at all
  EXPECT_TRUE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
  a.firstIndex = INT32_MIN;
  a.count = ~uint64_t{0} - 3;  // 2^64 - 4 entries: no wrap in the range test
  EXPECT_FALSE(model::pixelIndicesWithin(a, model::kExactIndexLimit));
}

TEST(SpanModelUnitStep, BoundOfTheRulesExamples) {
  EXPECT_EQ(model::unitStepBound(1), 1.0f);
  EXPECT_EQ(model::unitStepBound(0), 1.0f - 0x1p-23f);
  EXPECT_EQ(model::unitStepBound(2), 1.0f - 0x1p-23f);
  EXPECT_EQ(model::unitStepBound(1000001), 1.0f - 1.0e6f * 0x1p-23f);
  EXPECT_NEAR(model::unitStepBound(1000001), 0.881f, 0.001f);
  EXPECT_EQ(model::unitStepBound((1u << 23) + 1), 0.0f);
  EXPECT_LT(model::unitStepBound((1u << 23) + 2), 0.0f);
  EXPECT_LT(model::unitStepBound(uint64_t{1} << 31), 0.0f);
  // Only the low 32 bits of count take part: 2^32 + 1 has the bound of 1.
  EXPECT_EQ(model::unitStepBound((uint64_t{1} << 32) + 1), 1.0f);
  EXPECT_EQ(model::unitStepBound(uint64_t{1} << 32), 1.0f - 0x1p-23f);
  EXPECT_EQ(model::unitStepBound((uint64_t{1} << 31) + 1), 1.0f - 256.0f);  // count - 1 reads as -2^31
}

TEST(SpanModelUnitStep, TestOfTheRulesExamples) {
  struct Case {
    float x0, dx, dy;
    uint64_t count;
    bool passes;
  };
  const Case cases[] = {
      {-0.25f, 1.0f, 0.0f, 1, true},          {-0x1p-30f, 1.0f, 0.0f, 1, false},   // frac rounds to 1.0
      {-0x1p-25f, 1.0f, 0.0f, 1, false},      {-0x1p-24f, 1.0f, 0.0f, 1, true},
      {1.0f - 0x1p-23f, 1.0f, 0.0f, 2, false}, {1.0f - 0x1p-22f, 1.0f, 0.0f, 2, true},
      {1.0f - 0x1p-22f, 1.0f, 0.0f, 3, false}, {1.0f - 0x1p-22f, 1.0f, 0.0f, 0, true},
      {1.0f - 0x1p-23f, 1.0f, 0.0f, 0, false}, {0.999999f, 1.0f, 0.0f, 1000001, false},
      {0.0f, 1.0f, 0.0f, (1u << 23) + 1, false}, {0.0f, 1.0f, 0.0f, 1u << 23, true},
      {5.5f, 1.0f, -0.0f, 8, true},           {5.5f, 1.0f + 0x1p-23f, 0.0f, 8, false},
      {5.5f, kNaN, 0.0f, 8, false},           {5.5f, 1.0f, kNaN, 8, false},
      {kNaN, 1.0f, 0.0f, 8, false},           {kInf, 1.0f, 0.0f, 8, false},
      {-kInf, 1.0f, 0.0f, 8, false},          {3.0e38f, 1.0f, 0.0f, 8, true},
      {1.0e9f + 64.0f, 1.0f, 0.0f, 1u << 23, true},
  };
  for (const Case& c : cases) {
    model::SpanArgs a;
    a.origin[0] = c.x0, a.step[0] = c.dx, a.step[1] = c.dy, a.count = c.count;
    EXPECT_EQ(model::unitStepTest(a), c.passes) << describeSpan(a);
  }
}

// Pm = ceil(|o|) + |s| M, M the largest |pixel index| of the 4G pixels, on
// runtime-style spans; the bound takes firstIndex, the origin and the
// entries past count in.
TEST(SpanModelPositionBound, BoundAndTestOnSpansOfEveryKind) {
  struct Case {
    float o;
    int32_t step, firstIndex;
    uint64_t count;
    int64_t pm;
    float fraction;
    bool keeps;
  };
  const float below1 = 1.0f - 0x1p-17f;
  const Case cases[] = {
      {below1, 1, 100, 50, 1 + 151, below1, false},          // 151 = 100 + 52 - 1
      {0.5f, 1, 100, 50, 1 + 151, 0.5f, true},
      {101.0f - 0x1p-17f, 1, 0, 40, 101 + 39, below1, false},
      {-3.5f, -2, -10, 5, 4 + 2 * 10, 0.75f, true},          // M = |-10|: 4G - 1 = 7 ends at -3
      {0.515625f, 5, 3355405, 4, 1 + 5 * int64_t{3355408}, 0.015625f, false},
      {0.3f, 65536, 0, 32776, 1 + 65536 * int64_t{32775}, 0.8f, false},
      {2.5f, 1, 0, uint64_t{1} << 23, 3 + (int64_t{1} << 23) - 1, 0.0f, false},
      {2.5f, 1, 0, (uint64_t{1} << 23) - 8, 3 + (int64_t{1} << 23) - 9, 0.0f, true},
      {-0.0f, 7, 0, 1, 0 + 7 * 3, 0.5f, true},
      {0x1p22f, 1, 0, 4, (int64_t{1} << 22) + 3, 0.0f, true},
  };
  for (const Case& c : cases) {
    model::SpanArgs a;
    a.origin[0] = c.o, a.step[0] = static_cast<float>(c.step), a.firstIndex = c.firstIndex, a.count = c.count;
    EXPECT_EQ(model::positionBound(c.o, c.step, a), c.pm) << describeSpan(a);
    EXPECT_EQ(model::positionsKeepTheirTexel(c.o, c.fraction, c.step, a), c.keeps) << describeSpan(a);
  }
  model::SpanArgs none;  // count 0: no position to bound
  EXPECT_TRUE(model::positionsKeepTheirTexel(0.5f, 0.999f, 1 << 30, none));
  none.count = 1;
  EXPECT_EQ(model::positionBound(kNaN, 1, none), int64_t{1} << 62);
  EXPECT_FALSE(model::positionsKeepTheirTexel(kNaN, 0.0f, 1, none));
}

TEST(SpanModel, KeepsEveryStatementOfTheEdgeCaseTable) {
  for (const SpanCase& c : spanCases()) {
    TestImage image(c.shape);
    prepareSpanImage(image, c.name);
    const model::SpanArgs args = argsOf(c);
    for (unsigned s : c.samplers) {
      for (Layout layout : {Layout::Transposed, Layout::Interleaved}) {
        const model::SpanResult r = model::readSpan(*image.descriptor(), s, layout, args);
        EXPECT_EQ(r.output.groups, model::spanGroups(c.count));
        EXPECT_EQ(r.trace.kinds.size(), r.output.groups) << c.name;
        if (!statementsApply(c, s, layout)) continue;
        const std::string broken = spanTraceViolations(c, s, r.trace) + spanCaseViolations(c, s, image, r.output);
        EXPECT_EQ(broken, "") << c.name << " [sampler " << s << ", "
                              << layoutName(layout) << "]\n  "
                              << describeTrace(r.trace);
      }
    }
  }
}

// The fast path's per-group path is the generic loop of its four-pixel read.
TEST(SpanModel, PerGroupPathIsTheGenericLoop) {
  Rng rng(402);
  for (const ImageShape& shape : spanShapes()) {
    TestImage image(shape);
    image.fillRandom(rng);
    for (unsigned s : kNearestBorderSamplers) {
      for (int n = 0; n < 200; ++n) {
        const model::SpanArgs a = drawSpan(rng, *image.descriptor(), s);
        for (Layout layout : {Layout::Transposed, Layout::Interleaved}) {
          const model::SpanResult fast = model::nearestBorderSpan(*image.descriptor(), s, layout, a);
          if (fast.trace.path != SpanPath::PerGroup) continue;
          const model::SpanResult generic = model::genericSpan(*image.descriptor(), s, layout, a);
          ASSERT_EQ(compareSpan(fast.output, generic.output), "") << describeSpan(a);
        }
      }
    }
  }
}

// Every path of the fast path and every kind of group is reached by the
// random spans of the library tests; the column cap never acts while the
// positions are exact and the image no wider than 2^23; nothing is loaded
// outside the image; and every walk's entries are the generic loop's.
TEST(SpanModel, RandomSpansReachEveryPathAndGroupKind) {
  std::map<std::string, uint64_t> seen;
  uint64_t spans = 0;
  for (unsigned s : kNearestBorderSamplers) {
    Rng rng(7000 + s);  // the library tests' seeds
    for (const ImageShape& shape : spanShapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int n = 0; n < 300; ++n) {
        const model::SpanArgs a = drawSpan(rng, *image.descriptor(), s);
        for (Layout layout : {Layout::Transposed, Layout::Interleaved}) {
          const model::SpanResult r = model::readSpan(*image.descriptor(), s, layout, a);
          ++spans;
          ASSERT_FALSE(r.trace.loadedOutside) << describeSpan(a) << "\n  " << describeTrace(r.trace);
          const std::string member = std::string(s == 1 ? "unnormalized " : "normalized ") +
                                     layoutName(layout);
          ++seen[member + ": " + model::pathName(r.trace.path)];
          if (!r.trace.unitStep) ++seen[member + ": unit-step test failed"];
          if (r.trace.unitStep && !r.trace.indicesInRange) ++seen[member + ": indices beyond 2^24, per group"];
          if (r.trace.unitStep && !r.trace.ownTexels) ++seen[member + ": positions past their texels, per group"];
          if (r.trace.path == SpanPath::UnitStepWalk) {
            for (GroupKind k : {GroupKind::LeftZero, GroupKind::LeftEdge, GroupKind::Run, GroupKind::RightEdge,
                                GroupKind::RightZero}) {
              if (r.trace.groupsOf(k) > 0) ++seen[member + ": walk with " + model::groupKindName(k)];
            }
            if (unitStepPositionsExact(a)) {
              EXPECT_FALSE(r.trace.runCapped) << describeSpan(a);
            }
            const model::SpanResult generic = model::genericSpan(*image.descriptor(), s, layout, a);
            if (!compareSpan(r.output, generic.output).empty()) ++seen[member + ": walk differs from the generic loop"];
          }
        }
      }
    }
  }
  // Spans with fine fractions, whose positions round: those that would take
  // a run onto another texel than their own go group by group, so the
  // counted and the tested run never part, nor either from the generic loop
  // (the library tests' seed and image).
  {
    TestImage image(ImageShape{ImageKind::D2, 36, 3, 1, 0, 0});
    Rng rng(7100);
    image.fillRandom(rng);
    for (int n = 0; n < 8000; ++n) {
      const model::SpanArgs a = drawFineFractionSpan(rng, *image.descriptor());
      const model::SpanResult t = model::readSpan(*image.descriptor(), 1, Layout::Transposed, a);
      const model::SpanResult i = model::readSpan(*image.descriptor(), 1, Layout::Interleaved, a);
      const model::SpanResult g = model::genericSpan(*image.descriptor(), 1, Layout::Interleaved, a);
      ++spans;
      ++seen["inexact unit-step spans"];
      if (i.trace.path == SpanPath::UnitStepWalk) ++seen["inexact: walked"];
      if (i.trace.unitStep && !i.trace.ownTexels) ++seen["inexact: positions past their texels, per group"];
      if (!compareSpan(model::inLayout(t.output, Layout::Interleaved), i.output).empty()) {
        ++seen["inexact: the counted and the tested run differ"];
      }
      if (!compareSpan(i.output, g.output).empty()) ++seen["inexact: the tested run differs from the generic loop"];
      if (t.trace.runCapped || i.trace.runCapped) ++seen["inexact: a run capped"];
    }
  }
  std::printf("%llu random spans of the nearest clamp-to-border fast path:\n", static_cast<unsigned long long>(spans));
  for (const auto& [what, n] : seen) std::printf("  %-80s %8llu\n", what.c_str(), static_cast<unsigned long long>(n));
  EXPECT_GT(seen["inexact: walked"], 1000u);
  EXPECT_GT(seen["inexact: positions past their texels, per group"], 100u);
  EXPECT_EQ(seen["inexact: the counted and the tested run differ"], 0u);
  EXPECT_EQ(seen["inexact: the tested run differs from the generic loop"], 0u);
  EXPECT_EQ(seen["inexact: a run capped"], 0u) << "within 2^23 texels the caps never act";
  for (const char* member : {"unnormalized transposed", "unnormalized interleaved", "normalized transposed",
                             "normalized interleaved"}) {
    const std::string m = member;
    for (const char* path : {"per-group path", "row-outside fill", "unit-step walk"}) {
      EXPECT_GT(seen[m + ": " + path], 0u) << m << ": " << path;
    }
    EXPECT_GT(seen[m + ": indices beyond 2^24, per group"], 0u) << m;
    EXPECT_GT(seen[m + ": positions past their texels, per group"], 0u) << m;
    EXPECT_EQ(seen[m + ": walk differs from the generic loop"], 0u) << m;
    for (const char* kind : {"zeros left of the image", "left edge group", "right edge group", "zeros right of the image"}) {
      EXPECT_GT(seen[m + ": walk with " + kind], 0u) << m << ": " << kind;
    }
    const bool unnormalized = m.rfind("unnormalized", 0) == 0;
    if (unnormalized) {
      EXPECT_GT(seen[m + ": walk with run group"], 0u) << m;
    } else {
      EXPECT_EQ(seen[m + ": walk with run group"], 0u) << m << ": a normalized span never runs";
    }
  }
}

}  // namespace
}  // namespace rgx::test
