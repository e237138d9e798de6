// The scalar model of the bilinear clamp-to-border span read (s = 17) against
// the rules: the whole-span-outside test and where it is made; zero groups
// hold only pixels wholly outside the image and run groups only footprints
// inside it, on every path; the constant-row path is the general path for
// finite positions, and its edge groups blended in place are the four-pixel
// read's but for infinite lanes; the spans whose taps leave int32 are the
// general path; the two layouts part only at the transposed window's
// border-tap group, and there only where a pixel's own weight is not the
// origin's; the random spans of the library tests reach every path, stage,
// loop kind, pass form and window end. (The model's own loads on hostile
// spans: span_bilinear_model_test.)
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>

#include "model/span_bilinear.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"
#include "support/span_calls.hpp"
#include "support/span_draws.hpp"

namespace rgx::test {
namespace {

using model::BilinearGroup;
using model::BilinearPath;
using model::isConstantRow;
using model::isRowPath;
using model::LoopKind;
using model::PassForm;
using model::WindowEnd;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

bool isZero(BilinearGroup g) {
  return g == BilinearGroup::ZeroFill || g == BilinearGroup::LeadingZero || g == BilinearGroup::LeadingZeroX ||
         g == BilinearGroup::TrailingZero;
}
bool finite(float v) { return model::absOf(v) <= std::numeric_limits<float>::max(); }

// The whole-span-outside test is made while firstIndex + count - 1 stays
// within int32, on every lane, and only then.
TEST(SpanBorderModelEntry, WholeSpanOutsideTest) {
  TestImage image(ImageShape{ImageKind::D2, 8, 4, 1, 0, 0});  // sizeF (8, 4, 1, 0)
  struct Case {
    const char* name;
    model::SpanArgs args;
    bool made;
    int lane;
  };
  auto lanes = [](model::SpanArgs a, float o2, float o3) {
    a.origin[2] = o2, a.origin[3] = o3;
    return a;
  };
  const Case cases[] = {
      {"count 0", makeSpan(-5.0f, 1.5f, 1.0f, 0.0f, 0, 0), true, 0},
      {"count 0 at firstIndex -2^31: the last index wraps to 2^31 - 1", makeSpan(-5.0f, 1.5f, 1.0f, 0.0f, INT32_MIN, 0), true,
       -1},
      {"inside", makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 8), true, -1},
      {"the last position at -0.5", makeSpan(-6.5f, 1.5f, 1.0f, 0.0f, 0, 7), true, 0},
      {"the last position at -0.4999995", makeSpan(-6.5f + 0x1p-21f, 1.5f, 1.0f, 0.0f, 0, 7), true, -1},
      {"the first position at 8.5", makeSpan(8.5f, 1.5f, -1.0f, 0.0f, 0, 3), true, -1},
      {"every position at 8.5 and beyond", makeSpan(8.5f, 1.5f, 1.0f, 0.0f, 0, 3), true, 0},
      {"below the image", makeSpan(1.5f, 4.5f, 0.0f, 1.0f, -2, 1), true, -1},
      {"wholly below the image", makeSpan(1.5f, 4.5f, 0.0f, 1.0f, 0, 9), true, 1},
      {"NaN in P0 leaves PL to decide", makeSpan(1.5f, 1.5f, kInf, 0.0f, 0, 3), true, 0},
      {"NaN in PL: not outside", makeSpan(1.5f, 1.5f, kInf, 0.0f, -2, 3), true, -1},
      {"origin x NaN", makeSpan(kNaN, 1.5f, 1.0f, 0.0f, 0, 3), true, -1},
      {"origin x -inf", makeSpan(-kInf, 1.5f, 1.0f, 0.0f, 0, 3), true, 0},
      {"lane 2 at 1.5 with sizeF 1", lanes(makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 3), 1.5f, 0.0f), true, 2},
      {"lane 2 at 1.25", lanes(makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 3), 1.25f, 0.0f), true, -1},
      {"lane 3 at 0.5 with sizeF 0", lanes(makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 3), 0.0f, 0.5f), true, 3},
      {"lane 3 at -0.5", lanes(makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 3), 0.0f, -0.5f), true, 3},
      {"lane 3 at 0.25", lanes(makeSpan(1.5f, 1.5f, 1.0f, 0.0f, 0, 3), 0.0f, 0.25f), true, -1},
      // firstIndex + count - 1 = 2^31 - 1 still; one more and the indices wrap.
      {"the last index 2^31 - 1", makeSpan(-0x1p32f, 1.5f, 1.0f, 0.0f, INT32_MAX - 3, 4), true, 0},
      {"the last index 2^31", makeSpan(-0x1p32f, 1.5f, 1.0f, 0.0f, INT32_MAX - 3, 5), false, -1},
      {"count 2^32 + 1", makeSpan(-5.0f, 1.5f, 1.0f, 0.0f, 0, (uint64_t{1} << 32) + 1), false, -1},
      {"count 2^64 - 1", makeSpan(-5.0f, 1.5f, 0.0f, 0.0f, 0, ~uint64_t{0}), false, -1},
      {"firstIndex -2^31, count 2^32: no index wraps", makeSpan(-5.0f, 1.5f, 1.0f, 0.0f, INT32_MIN, uint64_t{1} << 32), true,
       -1},
  };
  for (const Case& c : cases) {
    const model::OutsideTest t = model::wholeSpanOutside(*image.descriptor(), c.args);
    EXPECT_EQ(t.made, c.made) << c.name;
    EXPECT_EQ(t.lane, c.lane) << c.name;
    const model::BilinearTrace trace = model::bilinearBorderClassify(*image.descriptor(), c.args);
    EXPECT_EQ(trace.path == BilinearPath::ZeroFill, c.lane >= 0) << c.name;
  }
}

// Every group the model writes as zeros holds four pixels wholly outside the
// image at their own positions (both taps of an axis outside), and every
// group an inside run writes holds four footprints inside (the rows of a
// row path's run may lie just beyond the image, where the border row passes
// take them; the border-tap group's one tap past the row): the stretches
// decide only how a pixel's value is computed. The zero fill answers for
// the pixels before count and lanes 0 and 1 only.
TEST(SpanBorderModel, ZeroGroupsLieOutsideAndRunGroupsInside) {
  uint64_t zeros = 0, runs = 0;
  forEachBorderSpan([&](const TestImage& image, const model::SpanArgs& a) {
    const model::BilinearSpanResult r = model::bilinearBorderSpan(*image.descriptor(), model::Layout::Transposed, a);
    const model::BilinearTrace& t = r.trace;
    const model::BilinearSetup& s = t.setup;
    const auto* d = image.descriptor();
    const bool running = t.path == BilinearPath::General || isConstantRow(t.path);
    model::PixelIndex index = model::firstPixelIndex(a.firstIndex);
    for (uint64_t g = 0; g < t.groups.size(); ++g, model::advance(index)) {
      const model::PixelIndex own = running ? index : model::freshPixelIndex(a.firstIndex, g);
      for (int k = 0; k < 4; ++k) {
        const uint64_t m = 4 * g + static_cast<uint64_t>(k);
        const bool fill = t.groups[g] == BilinearGroup::ZeroFill;
        if (isZero(t.groups[g]) && !(fill && (m >= a.count || t.outsideLane >= 2))) {
          const float x = model::spanPosition(a.step[0], own.t[k], a.origin[0]);
          const float y = model::spanPosition(a.step[1], own.t[k], a.origin[1]);
          const model::LinearAxis ax = model::linearTaps(model::AddressMode::Clamp, false, x, d->sizeF[0], d->maxIndex[0]);
          const model::LinearAxis ay = model::linearTaps(model::AddressMode::Clamp, false, y, d->sizeF[1], d->maxIndex[1]);
          ASSERT_TRUE((ax.outside0 && ax.outside1) || (ay.outside0 && ay.outside1))
              << "pixel " << m << " at (" << x << ", " << y << ")\n  " << describeSpan(a) << "\n  "
              << model::describeBilinearTrace(t);
          ++zeros;
        }
        if (t.groups[g] == BilinearGroup::Run && !isConstantRow(t.path)) {
          // Exact taps of a qualified span: columns i, i + kx; rows j, j + ky.
          const int64_t i = s.startTap[0] + int64_t{s.step[0]} * static_cast<int64_t>(m);
          const int64_t j = s.startTap[1] + int64_t{s.step[1]} * static_cast<int64_t>(m);
          const bool rowsIn = isRowPath(t.path) ? j >= -1 && j + s.axis[1].spread <= s.height
                                                   : j >= 0 && j + s.axis[1].spread < s.height;
          ASSERT_TRUE(i >= 0 && i + s.axis[0].spread < s.width && rowsIn)
              << "pixel " << m << "\n  " << describeSpan(a) << "\n  " << model::describeBilinearTrace(t);
          ++runs;
        }
      }
    }
  });
  std::printf("%llu pixels of zero groups, %llu pixels of run groups\n", static_cast<unsigned long long>(zeros),
              static_cast<unsigned long long>(runs));
  EXPECT_GT(zeros, 10000u);
  EXPECT_GT(runs, 10000u);
}

// Wherever every x is finite the constant-row path writes the general path's
// entries; and the spans whose axes the exact tap checks turn down (their
// fraction below the bound) are the general path's too. Groups with an
// infinite x part: the general path writes zeros where the four pixels lie
// outside, the constant-row path NaN.
TEST(SpanBorderModel, ConstantRowAndOverflowSpansAreTheGeneralPath) {
  uint64_t rows = 0, overflow = 0;
  forEachBorderSpan([&](const TestImage& image, model::SpanArgs a) {
    for (int variant = 0; variant < 2; ++variant) {
      if (variant == 1) {  // the same span along a row
        if (a.step[0] == static_cast<float>(model::roundToInt(a.step[0]))) a.step[0] += 0.375f;
        a.step[1] = 0.0f;
      }
      for (model::Layout layout : kLayouts) {
        const model::BilinearSpanResult r = model::bilinearBorderSpan(*image.descriptor(), layout, a);
        const model::BilinearSetup& s = r.trace.setup;
        const bool turnedDown = s.fractionBelowBound[0] && s.fractionBelowBound[1] && !(s.qualified[0] && s.qualified[1]);
        if (!isConstantRow(r.trace.path) && !(turnedDown && r.trace.path == BilinearPath::General)) continue;
        bool allFinite = true;
        model::PixelIndex t = model::firstPixelIndex(a.firstIndex);
        for (uint64_t g = 0; g < r.output.groups; ++g, model::advance(t)) {
          for (float v : t.t) allFinite = allFinite && finite(model::spanPosition(a.step[0], v, a.origin[0]));
        }
        if (!allFinite) continue;
        (isConstantRow(r.trace.path) ? rows : overflow) += 1;
        const model::SpanOutput general = model::bilinearBorderGeneralPath(*image.descriptor(), layout, a);
        ASSERT_EQ(compareSpan(r.output, general), "") << describeSpan(a) << "\n  " << model::describeBilinearTrace(r.trace);
      }
    }
  });
  std::printf("%llu constant-row and %llu turned-down spans compared with the general path\n",
              static_cast<unsigned long long>(rows), static_cast<unsigned long long>(overflow));
  EXPECT_GT(rows, 1000u);
  EXPECT_GT(overflow, 0u);
}

// The constant-row path's edge groups: the four-pixel read's values, and
// for a group with an infinite lane NaN in that lane's four channels where
// the four-pixel read may skip the blend.
TEST(SpanBorderModel, ConstantRowEdgeGroupsAreTheFourPixelRead) {
  Rng rng(9400);
  uint64_t groups = 0, infinite = 0;
  const float kSteps[] = {1.0e38f, -1.0e38f, 3.0e38f, 2.0e38f, 0.5f, 0.3f, -0.75f, kNaN, 1.0e30f};
  for (const ImageShape& shape : bilinearSpanShapes()) {
    TestImage image(shape);
    image.fillRandom(rng);
    const auto* d = image.descriptor();
    for (int n = 0; n < 60; ++n) {
      model::SpanArgs a = makeSpan(uniform(rng, -4.0f, d->sizeF[0] + 4.0f), std::floor(uniform(rng, 0.0f, d->sizeF[1])) + 0.5f,
                               kSteps[rng() % std::size(kSteps)], 0.0f, uniformInt(rng, -8, 8), 1 + rng() % 40);
      const model::BilinearSpanResult r = model::bilinearBorderSpan(*d, model::Layout::Transposed, a);
      if (!isConstantRow(r.trace.path)) continue;
      model::PixelIndex t = model::firstPixelIndex(a.firstIndex);
      for (uint64_t g = 0; g < r.output.groups; ++g, model::advance(t)) {
        const BilinearGroup kind = r.trace.groups[g];
        if (kind != BilinearGroup::LeadingRead && kind != BilinearGroup::TrailingRead) continue;
        float x[4], y[4];
        bool inf = false;
        for (int k = 0; k < 4; ++k) {
          x[k] = model::spanPosition(a.step[0], t.t[k], a.origin[0]);
          y[k] = a.origin[1];
          inf = inf || (!finite(x[k]) && x[k] == x[k]);
        }
        const model::Read4Result q = model::read4(*d, smp::kLinearClamp, x, y);
        for (int k = 0; k < 4; ++k) {
          const model::Colour got = model::spanPixel(r.output, 4 * g + static_cast<uint64_t>(k));
          if (inf && !finite(x[k]) && x[k] == x[k]) {
            for (float v : got.v) ASSERT_TRUE(v != v) << "pixel " << 4 * g + k << " at +-inf: " << describeSpan(a);
          } else {
            ASSERT_TRUE(sameColour(got, q.pixel[k])) << "pixel " << 4 * g + k << ": " << describeSpan(a);
          }
        }
        ++groups;
        infinite += inf ? 1 : 0;
      }
    }
  }
  std::printf("%llu edge groups, %llu of them with an infinite lane\n", static_cast<unsigned long long>(groups),
              static_cast<unsigned long long>(infinite));
  EXPECT_GT(infinite, 20u);
  EXPECT_GT(groups, 200u);
}

// The two layouts agree but at the group the transposed window ends with a
// border tap; there a pixel differs only where its own weight is not wx.
TEST(SpanBorderModel, LayoutsPartOnlyAtTheBorderTapGroupWhereOwnWeightsDiffer) {
  uint64_t ends = 0, pixelsApart = 0, sameWeights = 0, rewritten = 0;
  forEachBorderSpan([&](const TestImage& image, const model::SpanArgs& a) {
    const model::BilinearSpanResult t = model::bilinearBorderSpan(*image.descriptor(), model::Layout::Transposed, a);
    const model::BilinearSpanResult i = model::bilinearBorderSpan(*image.descriptor(), model::Layout::Interleaved, a);
    const std::vector<bool> differ = model::layoutsMayDiffer(t.trace);
    std::vector<bool> elsewhere(differ.size());
    for (std::size_t g = 0; g < differ.size(); ++g) elsewhere[g] = !differ[g];
    const model::SpanOutput rearranged = model::inLayout(t.output, model::Layout::Interleaved);
    ASSERT_EQ(compareSpan(rearranged, i.output, &elsewhere), "")
        << describeSpan(a) << "\n  " << model::describeBilinearTrace(t.trace);
    rewritten += t.trace.extraRewritten >= 0 ? 1 : 0;
    if (t.trace.edgeTapGroup < 0) return;
    ++ends;
    const uint64_t g = static_cast<uint64_t>(t.trace.edgeTapGroup);
    ASSERT_EQ(t.trace.groups[g], BilinearGroup::Extra);
    ASSERT_EQ(i.trace.groups[g], BilinearGroup::FarEdge) << describeSpan(a);
    const model::PixelIndex fresh = model::freshPixelIndex(a.firstIndex, g);
    for (int k = 0; k < 4; ++k) {
      const uint64_t m = 4 * g + static_cast<uint64_t>(k);
      const float x = model::spanPosition(a.step[0], fresh.t[k], a.origin[0]);
      const float u = x + -0.5f;
      const float own = u - model::floorExact(u);
      const bool apart = !sameColour(model::spanPixel(rearranged, m), model::spanPixel(i.output, m));
      if (own == t.trace.setup.axis[0].w) {
        ++sameWeights;
        ASSERT_FALSE(apart) << "pixel " << m << " has the origin's weight: " << describeSpan(a);
      }
      pixelsApart += apart ? 1 : 0;
    }
  });
  std::printf("%llu spans end on a border tap (%llu pixels apart, %llu with the origin's weight); "
              "%llu read again by the far edge group\n",
              static_cast<unsigned long long>(ends), static_cast<unsigned long long>(pixelsApart),
              static_cast<unsigned long long>(sameWeights), static_cast<unsigned long long>(rewritten));
  EXPECT_GT(ends, 20u);
  EXPECT_GT(pixelsApart, 0u);
  EXPECT_GT(sameWeights, 0u);
  EXPECT_GT(rewritten, 0u);
}

// The random spans of the library tests reach every path, stage, loop kind,
// pass form and window end, in both layouts; the counts are printed.
TEST(SpanBorderModel, RandomSpansReachEveryPathAndLoopKind) {
  std::map<std::string, uint64_t> seen;
  uint64_t spans = 0;
  forEachBorderSpan([&](const TestImage& image, const model::SpanArgs& a) {
    for (model::Layout layout : kLayouts) {
      const model::BilinearSpanResult r = model::bilinearBorderSpan(*image.descriptor(), layout, a);
      const model::BilinearTrace& t = r.trace;
      const model::BilinearSetup& s = t.setup;
      ++spans;
      const std::string l = std::string(layoutName(layout)) + ", ";
      ++seen[l + "path: " + model::pathName(t.path)];
      if (!t.outsideTestMade) ++seen[l + "no whole-span-outside test"];
      if (t.path == BilinearPath::ZeroFill) ++seen[l + "zero fill, lane " + std::to_string(t.outsideLane < 2 ? t.outsideLane : 2)];
      std::string where = model::pathName(t.path);
      if (isRowPath(t.path) || isConstantRow(t.path) || model::isDiagonal(t.path) || t.path == BilinearPath::General) {
        if (model::isDiagonal(t.path)) where = "diagonal";
        for (BilinearGroup g : t.groups) ++seen[l + where + ": " + model::groupName(g)];
      }
      if (isRowPath(t.path) && t.kind != LoopKind::None) {
        const std::string d = t.path == BilinearPath::RowRightward ? "rightward " : "leftward ";
        ++seen[l + "kind: " + d + model::loopKindName(t.kind)];
        if (t.windowEnd != WindowEnd::None) ++seen[l + "window: " + d + model::windowEndName(t.windowEnd)];
        ++seen[l + "passes: " + model::passFormName(t.passForm[0]) + ", " + model::passFormName(t.passForm[1])];
        if (t.extraRewritten >= 0) ++seen[l + "border-tap group read again: " + d];
        if (t.edgeTapGroup >= 0) ++seen[l + "border-tap group: " + d];
      }
      if (model::isDiagonal(t.path) && t.groupsOf(BilinearGroup::Run) > 0) {
        ++seen[l + "diagonal run: " + model::pathName(t.path)];
        ++seen[l + "diagonal run: " + model::loopKindName(t.kind) + ", " + std::to_string(t.passes) + " pass(es)"];
      }
      if (isConstantRow(t.path)) {
        ++seen[l + "constant-row, " + std::to_string(t.passes) + " row(s)"];
        if (t.inlineEdgeGroups > 0) ++seen[l + "constant-row, an edge group blended in place"];
      }
      if (t.path == BilinearPath::ConstantSpan) ++seen[l + (s.groups == 0 ? "constant span, no group" : "constant span")];
      if (s.fractionBelowBound[0] && s.fractionBelowBound[1] && !(s.qualified[0] && s.qualified[1])) {
        ++seen[l + "the exact tap checks turn an axis down"];
      }
    }
  });
  std::printf("%llu model runs of random bilinear clamp-to-border spans:\n", static_cast<unsigned long long>(spans));
  for (const auto& [what, n] : seen) std::printf("  %-76s %8llu\n", what.c_str(), static_cast<unsigned long long>(n));

  std::vector<std::string> wanted;
  for (model::Layout layout : kLayouts) {
    const std::string l = std::string(layoutName(layout)) + ", ";
    for (int p = 0; p < model::kBilinearPaths; ++p) wanted.push_back(l + "path: " + model::pathName(static_cast<BilinearPath>(p)));
    for (const char* w : {"zero fill, lane 0", "zero fill, lane 1", "zero fill, lane 2", "no whole-span-outside test",
                          "constant-row, 1 row(s)", "constant-row, 2 row(s)", "constant-row, an edge group blended in place",
                          "constant span", "constant span, no group", "the exact tap checks turn an axis down",
                          "passes: row, none", "passes: row, row", "passes: zero form, row", "passes: row, scaling form"}) {
      wanted.push_back(l + w);
    }
    using G = BilinearGroup;
    const std::pair<const char*, std::vector<G>> stretches[] = {
        {"general path", {G::LeadingZero, G::LeadingMasked, G::Full, G::TrailingMasked, G::TrailingZero}},
        {"constant-row rightward", {G::LeadingZero, G::LeadingRead, G::Run, G::TrailingRead, G::TrailingZero}},
        {"constant-row leftward", {G::LeadingZero, G::LeadingRead, G::Run, G::TrailingRead, G::TrailingZero}},
        {"row rightward", {G::LeadingZero, G::NearEdge, G::Run, G::FarEdge, G::TrailingZero}},
        {"row leftward", {G::LeadingZero, G::NearEdge, G::Run, G::FarEdge, G::TrailingZero}},
        {"diagonal", {G::LeadingZero, G::LeadingZeroX, G::LeadingRead, G::Run, G::TrailingRead, G::TrailingZero}},
    };
    for (const auto& [where, groups] : stretches) {
      for (G g : groups) wanted.push_back(l + where + ": " + model::groupName(g));
    }
    for (const char* d : {"rightward ", "leftward "}) {
      for (int k = 1; k < model::kLoopKinds; ++k) wanted.push_back(l + "kind: " + d + model::loopKindName(static_cast<LoopKind>(k)));
    }
    const bool transposed = layout == model::Layout::Transposed;
    for (WindowEnd e : transposed ? std::vector<WindowEnd>{WindowEnd::TailTwo, WindowEnd::TailOne, WindowEnd::TailOneBorderTap}
                                  : std::vector<WindowEnd>{WindowEnd::PairsOnly, WindowEnd::SingleStep}) {
      for (const char* d : {"rightward ", "leftward "}) wanted.push_back(l + "window: " + d + model::windowEndName(e));
    }
    if (transposed) {
      wanted.push_back(l + "window: rightward " + model::windowEndName(WindowEnd::TailTwoBorderTap));
      for (const char* d : {"rightward", "leftward"}) {
        wanted.push_back(l + "border-tap group: " + d + " ");
        wanted.push_back(l + "border-tap group read again: " + d + " ");
        wanted.push_back(l + "row " + d + ": " + model::groupName(BilinearGroup::Extra));
      }
    }
    for (int q = 0; q < 4; ++q) {
      wanted.push_back(l + "diagonal run: " + model::pathName(static_cast<BilinearPath>(static_cast<int>(BilinearPath::Diagonal0) + q)));
    }
    for (const char* k : {"single gather", "texel-pair gather"}) {
      for (const char* p : {", 1 pass(es)", ", 2 pass(es)"}) wanted.push_back(l + "diagonal run: " + k + p);
    }
  }
  for (const std::string& w : wanted) EXPECT_GT(seen[w], 0u) << "never reached: " << w;
}

}  // namespace
}  // namespace rgx::test
