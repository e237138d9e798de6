// No span read loads a byte outside the image or writes one outside its
// outputs, for any arguments: NaN, infinities and huge values in every lane
// of origin and step, firstIndex at its extremes, counts up to 2^20 and
// counts whose group count wraps to 0. The images sit flush against an
// inaccessible page before or after them; a fault names the call. Row-
// outside unit-step spans, and every span the model says loads nothing, run
// with all texel storage inaccessible. Rows and columns of 2^24 + 3 texels
// put the runs' last columns past the image when they follow positions
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "support/huge_extents.hpp"
#include "support/span_cases.hpp"
#include "support/span_draws.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class SpanGuard : public SpanTest {
 protected:
  // `perImage` spans of draw(rng, record) for the sampler on every guard-page
  // shape, flush against the page before and after it, bit for bit against
  // the model; the first span of the slot has 2^20 pixels.
  template <class Draw>
  void checkOnGuardPages(unsigned s, Rng& rng, int perImage, Draw&& draw) {
    int failures = 0;
    bool large = true;
    for (const ImageShape& shape : guardPageShapes()) {
      for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
        TestImage image(shape, placement);
        image.fillRandom(rng);
        for (int n = 0; n < perImage && failures < 5; ++n) {
          model::SpanArgs a = draw(rng, *image.descriptor());
          if (large) a.count = uint64_t{1} << 20, large = false;
          const std::string broken = check(s, image, a);
          if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << broken;
          }
        }
      }
    }
  }
};

float hostileFloat(Rng& rng, float extent) {
  static const float kHostile[] = {kNaN, kInf, -kInf, 3.0e38f, -3.0e38f, 1.0f, -1.0f, 0.0f, -0.0f, 1.0e10f, -1.0e10f,
                                   2147483648.0f, -2147483648.0f, 16777216.0f, 67108864.0f, -67108864.0f};
  switch (rng() % 6) {
    case 0: return anyFloat(rng);
    case 1: return specialFloat(rng);
    case 2: return extent + static_cast<float>(uniformInt(rng, -5, 5)) + pick(rng, {0.0f, 0.5f, 0.25f, 0.999f});
    case 3: return uniform(rng, -8.0f, extent + 8.0f);
    default: return pick(rng, kHostile);
  }
}

int32_t hostileFirstIndex(Rng& rng) {
  static const int32_t kIndices[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 3, 0, -1, 1 << 24, -(1 << 24),
                                     (1 << 24) + 1, (1 << 25) + 2, (1 << 26) - 1, 1 << 26, -(1 << 26)};
  return rng() % 3 ? pick(rng, kIndices) : (rng() % 2 ? anyInt(rng) : uniformInt(rng, -100, 100));
}

uint64_t hostileCount(Rng& rng) {
  static const uint64_t kWrapping[] = {~uint64_t{0}, ~uint64_t{0} - 1, ~uint64_t{0} - 2, 0};
  switch (rng() % 8) {
    case 0: return pick(rng, kWrapping);
    case 1: return 401 + rng() % 2600;
    default: return rng() % 80;
  }
}

model::SpanArgs hostileSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image) {
  const float w = image.sizeF[0], h = image.sizeF[1];
  model::SpanArgs a;
  a.origin[0] = hostileFloat(rng, w);
  a.origin[1] = hostileFloat(rng, h);
  a.step[0] = hostileFloat(rng, 1.0f);
  a.step[1] = hostileFloat(rng, 0.0f);
  for (float* v : {&a.origin[2], &a.origin[3], &a.step[2], &a.step[3]}) *v = rng() % 2 ? 0.0f : hostileFloat(rng, w);
  if (rng() % 3 == 0) {  // the unit-step walk, with everything else hostile
    a.step[0] = 1.0f;
    a.step[1] = rng() % 2 ? 0.0f : -0.0f;
    if (rng() % 2) a.origin[1] = std::floor(uniform(rng, 0.0f, h)) + 0.5f;
  }
  a.firstIndex = hostileFirstIndex(rng);
  a.count = hostileCount(rng);
  return a;
}

TEST_P(SpanGuard, HostileSpansLoadNothingOutsideTheImage) {
  for (unsigned s : kSpanSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(7700 + s);
    checkOnGuardPages(s, rng, 150, hostileSpan);
  }
}

// Unit-step spans whose row lies outside the image fill their outputs
// without reading a texel: every texel page is inaccessible during the calls.
TEST_P(SpanGuard, RowOutsideUnitStepSpansReadNoTexel) {
  for (unsigned s : kNearestBorderSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(7800 + s);
    bool large = true;
    for (const ImageShape& shape : guardPageShapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      const float h = image.descriptor()->sizeF[1];
      const float kOutside[] = {h, h + 0.5f, -0.5f, -0x1p-149f, kNaN, 1.0e9f, -3.0e38f, kInf, -kInf, 2.0f * h + 7.0f};
      image.memory().protectAll();
      for (int n = 0; n < 120; ++n) {
        model::SpanArgs a;
        a.step[0] = 1.0f;
        a.step[1] = rng() % 2 ? 0.0f : -0.0f;
        a.origin[0] = rng() % 2 ? uniform(rng, -20.0f, 20.0f) : std::floor(uniform(rng, -1.0e6f, 1.0e6f));
        a.origin[1] = pick(rng, kOutside);
        a.firstIndex = uniformInt(rng, -3000, 3000);
        a.count = rng() % 3000;
        if (large) a.count = uint64_t{1} << 20, a.origin[0] = 0.5f, large = false;
        model::SpanResult want;
        const std::string broken = check(s, image, a, &want);
        ASSERT_EQ(broken, "");
        ASSERT_EQ(want.trace.path, model::SpanPath::RowOutsideFill) << describeSpan(a);
      }
      image.memory().unprotectAll();
    }
  }
}

// Random spans of the clamp-to-border samplers that the model says load no
// texel (wholly outside, NaN positions, zeros beside the row; for the
// bilinear one the zero fill of a span that misses the image, with every
// read it calls): run on inaccessible texels.
TEST_P(SpanGuard, SpansThatLoadNothingReadNoTexel) {
  uint64_t spans = 0, zeroFills = 0;
  for (unsigned s : {1u, 9u, 17u, 25u}) {
    if (routine(s) == nullptr) continue;
    Rng rng(7900 + s);
    for (const ImageShape& shape : guardPageShapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int n = 0; n < 600; ++n) {
        const model::SpanArgs a = n % 2 ? drawSpan(rng, *image.descriptor(), s) : hostileSpan(rng, *image.descriptor());
        if (model::readSpan(*image.descriptor(), s, layout(), a).trace.texelLoads != 0) continue;
        ++spans;
        if (s == 17) zeroFills += model::bilinearBorderClassify(*image.descriptor(), a).path == model::BilinearPath::ZeroFill;
        image.memory().protectAll();
        const std::string broken = check(s, image, a);
        image.memory().unprotectAll();
        ASSERT_EQ(broken, "");
      }
    }
  }
  std::printf("%llu spans that load nothing ran on inaccessible texels, %llu of them zero fills\n",
              static_cast<unsigned long long>(spans), static_cast<unsigned long long>(zeroFills));
  EXPECT_GT(zeroFills, 500u);
}

// The widest extent whose last texels a whole-step run still reaches: runs
// take only spans whose positions stay below 2^23, so beyond this the
// texels past the runs' reach are read by the four-pixel read alone.
constexpr int32_t kRunReach = (1 << 23) - 64;

// One row, and one column, of 2^24 + 3 texels, flush against the page after
// them (and before them): the extent rounds to 2^24 + 4 in single precision,
// so positions below it reach a column or row one past the last; the unit-
// step runs stay below 2^23 and every span reaching further is read group by
// group. A row of 2^23 - 64 texels, whose last columns the runs do reach
// (from origins with fine fractions and pixel indices near its end). Every
// walk's entries are the generic loop's.
TEST_P(SpanGuard, ExtentsOf2To24Plus3LoadNothingOutside) {
  const int32_t kBig = (1 << 24) + 3;
  const float two23 = 0x1p23f, two24 = 0x1p24f;
  int walksApart = 0, runsToTheEnd = 0, walksPast2To23 = 0;
  const ImageShape shapes[] = {{ImageKind::D2, kBig, 1, 1, 0, 0}, {ImageKind::D2, 1, kBig, 1, 0, 0},
                               {ImageKind::D2, kRunReach, 1, 1, 0, 0}};
  for (const ImageShape& shape : shapes) {
    for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
      TestImage image(shape, placement);
      Rng rng(8000);
      image.fillRandom(rng);
      const bool alongX = shape.width > 1;
      const bool reachable = shape.width == kRunReach;
      std::vector<model::SpanArgs> spans;
      auto unit = [](float x0, float y0, int32_t first, uint64_t count) {
        model::SpanArgs a;
        a.origin[0] = x0, a.origin[1] = y0, a.step[0] = 1.0f, a.firstIndex = first, a.count = count;
        return a;
      };
      if (reachable) {
        // Origins with fractions fine enough to pass the positions' bound
        // there, indices to the last texels and past them.
        for (float x0 : {0.0f, 0x1p-22f, 0x1p-20f, 0x1p-18f}) {
          for (int32_t before = -6; before <= 40; ++before) {
            for (uint64_t count : {1u, 4u, 5u, 8u, 13u}) spans.push_back(unit(x0, 0.5f, kRunReach - before, count));
          }
        }
      } else if (alongX) {
        // A tested run whose first column rounds up by half a texel; a
        // counted run whose length reaches the extent as rounded.
        spans.push_back(unit(two23 - 0.5f, 0.5f, (1 << 23) - 4, 8));
        spans.push_back(unit(two24 - 4.0f, 0.5f, 0, 16));
        // Pixel indices up to 2^24 and one past it, with positions that round.
        for (float x0 : {0.5f, 0.25f, 0.75f, 1.5f}) {
          for (int32_t before = 3; before <= 12; ++before) {
            for (uint64_t count : {1u, 4u, 5u, 8u}) spans.push_back(unit(x0, 0.5f, (1 << 24) - before, count));
          }
        }
        for (int n = 0; n < 400; ++n) {
          const float fraction = pick(rng, {0.0f, 0.25f, 0.5f, 0.75f});
          const float base = std::floor(uniform(rng, 0x1p21f, two23)) + fraction;
          const int32_t target = (1 << 24) - 70 + static_cast<int32_t>(rng() % 80);
          if (rng() % 2) {
            spans.push_back(unit(base, 0.5f, target - static_cast<int32_t>(base), 1 + rng() % 64));
          } else {
            spans.push_back(unit(two24 - static_cast<float>(rng() % 70), rng() % 8 ? 0.5f : 1.0f,
                                 -static_cast<int32_t>(rng() % 8), 1 + rng() % 64));
          }
        }
      }
      const float extent = static_cast<float>(alongX ? shape.width : shape.height);
      for (int n = 0; n < 300; ++n) {  // any step, near the far end of the long axis
        model::SpanArgs a;
        const float end = extent + static_cast<float>(uniformInt(rng, -40, 4));
        a.origin[alongX ? 0 : 1] = end + pick(rng, {0.0f, 0.5f, -0.5f, 0.25f});
        a.origin[alongX ? 1 : 0] = pick(rng, {0.0f, 0.5f, 0.999f, -0.5f});
        a.step[alongX ? 0 : 1] = pick(rng, {1.0f, 0.5f, 2.0f, -1.0f, 0.25f, 3.0f});
        a.step[alongX ? 1 : 0] = pick(rng, {0.0f, 0.0f, 0.5f});
        a.firstIndex = uniformInt(rng, -8, 8);
        a.count = 1 + rng() % 64;
        spans.push_back(a);
      }
      for (unsigned s : kSpanSamplers) {
        if (routine(s) == nullptr) continue;
        const bool normalized = model::samplerFromIndex(s).normalized;
        for (model::SpanArgs a : spans) {
          if (normalized) {  // the same spans in image units; unit steps stay 1.0
            a.origin[0] /= image.descriptor()->sizeF[0], a.origin[1] /= image.descriptor()->sizeF[1];
            if (a.step[0] != 1.0f) a.step[0] /= image.descriptor()->sizeF[0];
            a.step[1] /= image.descriptor()->sizeF[1];
          }
          model::SpanResult want;
          const std::string broken = check(s, image, a, &want);
          ASSERT_EQ(broken, "");
          if (!model::isGenericLoop(s)) {
            ASSERT_FALSE(want.trace.loadedOutside) << describeSpan(a);  // the runs stay inside the row
          }
          ASSERT_FALSE(want.trace.runCapped) << describeSpan(a) << ": a run past its positions";
          if (s != 1 || want.trace.path != model::SpanPath::UnitStepWalk) continue;
          if (!compareSpan(want.output, model::genericSpan(*image.descriptor(), s, layout(), a).output).empty()) {
            ++walksApart;
          }
          const uint64_t groups = want.trace.kinds.size();
          for (uint64_t g = 0; g < groups; ++g) {
            if (want.trace.kinds[g] != model::GroupKind::Run) continue;
            const int64_t lastIndex = int64_t{a.firstIndex} + 4 * static_cast<int64_t>(g) + 3;
            if (lastIndex >= (1 << 23)) ++walksPast2To23;
            if (reachable && lastIndex + static_cast<int64_t>(a.origin[0]) >= kRunReach - 4) ++runsToTheEnd;
          }
        }
      }
    }
  }
  EXPECT_EQ(walksApart, 0);
  EXPECT_EQ(walksPast2To23, 0);
  EXPECT_GT(runsToTheEnd, 0) << "no run read the last four texels of the row of 2^23 - 64";
}

// The bilinear span reads on the small guard-paged images, flush against the
// page before and the page after them: the random spans of their tests with
// hostile lanes mixed in (NaN, infinities, +-3e38, huge and wrapping counts,
// firstIndex at its extremes), bit for bit against the model.
TEST_P(SpanGuard, BilinearSpansTouchNothingAroundTheImage) {
  const float kHostile[] = {kNaN, kInf, -kInf, 3.0e38f, -3.0e38f, 2147483648.0f, -2147483648.0f, 1073741824.0f,
                            1.0e10f, -1.0e10f, 8388608.0f, 16777216.0f, -0.0f, 0.5f};
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(8100 + s);
    checkOnGuardPages(s, rng, 300, [&](Rng& r, const unorm8_rgx::ImageDescriptor& image) {
      model::SpanArgs a = s == 17 ? drawBorderSpan(r, image) : drawBilinearSpan(r, image);
      for (float* v : {&a.origin[0], &a.origin[1], &a.step[0], &a.step[1]}) {
        if (r() % 5 == 0) *v = pick(r, kHostile);
      }
      if (r() % 5 == 0) a.firstIndex = hostileFirstIndex(r);
      if (r() % 5 == 0) a.count = hostileCount(r);
      return a;
    });
  }
}

// The texel-pair loads of the bilinear span reads (the constant row's
// inside run, the general paths' inside groups and their 8-byte row runs)
// at the image's last texel: the last row flush against the page after it
// (and the first against the page before), pixels up to x = maxIndex.x +
// 0.5 and the row or rows of the last texel, rightward and leftward, bit for
// bit against the model, exactly 4G entries each.
TEST_P(SpanGuard, BilinearPairLoadsAtTheLastTexel) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    std::map<std::string, int> paths;
    for (const ImageShape& shape : guardPageShapes()) {
      if (shape.width < 2 || shape.kind != ImageKind::D2) continue;
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        TestImage image(shape, placement);
        Rng rng(8300 + s);
        image.fillRandom(rng);
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        for (float y0 : {h - 0.5f, h - 0.75f, h - 1.0f, 0.5f}) {
          for (float dx : {0.5f, 0.25f, 0.75f, 0.3333f, 0.99f, -0.5f, -0.75f, -0.99f}) {
            for (float dy : {0.0f, 0.001f, -0.001f, 0.01f}) {
              for (uint64_t count : {4u, 7u, 16u}) {
                // Rightward the last pixels reach the last texel's centre and
                // beyond; leftward the first ones start there.
                const float reach = w - 0.5f - static_cast<float>(rng() % 3) * 0.125f;
                model::SpanArgs a;
                a.origin[0] = dx > 0 ? reach - dx * static_cast<float>(count - 1) : reach;
                a.origin[1] = y0 - (dy > 0 ? dy * static_cast<float>(count) : 0.0f);
                a.step[0] = dx, a.step[1] = dy, a.count = count;
                const std::string broken = check(s, image, a);
                ASSERT_EQ(broken, "") << shapeName(shape);
                ++paths[model::pathName(model::bilinearClassify(s, *image.descriptor(), a).path)];
              }
            }
          }
        }
      }
    }
    for (const char* p : {"constant-row rightward", "constant-row leftward", "general path"}) {
      EXPECT_GT(paths[p], 0) << samplerName(s) << ": " << p;
    }
  }
}

// One row, and one column, of 2^24 + 3 texels, flush against a guard page:
// spans near the far end (steps of 2, 3 and 7 texels), which the positions'
// bound sends to the constant-row and the general path, at and past the last
// texel, the fills, zeros and edge groups beyond it; one row and one column
// of 2^23 - 64 texels, whose last eight texels the run paths reach (from
// origins with fine fractions); and a row of 2^25 texels, whose last column
// 2^25 - 1 has no float of its own, with constant-row spans reaching it. Groups
// whose callee the model does not cover at these extents are compared with
// the library's own single-pixel and four-pixel reads; no load may leave
// the image.
TEST_P(SpanGuard, BilinearSpansOnExtentsOf2To24Plus3) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(8200);
    std::map<std::string, int> paths;
    auto run = [&](const TestImage& image, const std::vector<model::SpanArgs>& spans, int along, const std::string& what) {
      for (const model::SpanArgs& a : spans) {
        model::SpanResult want;
        const std::string broken = check(s, image, a, &want);
        ASSERT_EQ(broken, "") << what;
        ASSERT_FALSE(want.trace.loadedOutside) << describeSpan(a);
        const model::BilinearTrace t = model::bilinearSpan(s, *image.descriptor(), layout(), a).trace;
        ++paths[model::pathName(t.path)];
        // What the model leaves to the library's own reads at these extents.
        const model::SpanOutput got = callSpanInto(build(), layout(), s, image, a);
        const OwnReads own = bilinearOwnReads(s, build(), layout(), image, a, t, got);
        ASSERT_EQ(compareSpan(got, own.want, &own.mask), "") << what << ", " << describeSpan(a);
        // Runs and inside loops that reach the last eight texels of the long axis.
        if (t.groupsOf(model::BilinearGroup::Run) == 0) continue;
        int64_t reach = 0;
        for (uint64_t g = 0; g < t.groups.size(); ++g) {
          if (t.groups[g] != model::BilinearGroup::Run) continue;
          for (int k = 0; k < 4; ++k) {
            const uint64_t m = 4 * g + static_cast<uint64_t>(k);
            const int64_t tap = along == 0 ? t.setup.startTap[0] + int64_t{t.setup.step[0]} * static_cast<int64_t>(m)
                                           : t.setup.startTap[1] + int64_t{t.setup.step[1]} * static_cast<int64_t>(m);
            reach = std::max(reach, model::isConstantRow(t.path) ? int64_t{0} : tap);
          }
        }
        if (reach >= (1 << 23)) ++paths["run past 2^23"];
        if (reach >= kRunReach - 8) ++paths["run reaching the last eight texels"];
      }
    };
    for (const int along : {0, 1}) {  // the runs' reach: their last texels flush against the guard page
      const int across = 1 - along;
      const ImageShape shape = along == 0 ? ImageShape{ImageKind::D2, kRunReach, 1, 1, 0, 0}
                                          : ImageShape{ImageKind::D2, 1, kRunReach, 1, 0, 0};
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        const auto image = makeHugeImage(shape, placement, rng);
        std::vector<model::SpanArgs> spans;
        for (int32_t step : {1, 2, 3, 7, -1, -2, -3, -7}) {
          for (float fraction : {0.0f, 0x1p-20f, 0x1p-19f}) {
            for (int n = 0; n < 8; ++n) {
              // Pixel indices that take the taps to the far end, rightward
              // towards it or leftward from it.
              model::SpanArgs a;
              const int32_t target = kRunReach - 1 - uniformInt(rng, 0, step > 0 ? 24 : 2) * (step > 0 ? step : 1);
              a.origin[along] = 0.5f + fraction, a.origin[across] = 0.5f;
              a.step[along] = static_cast<float>(step);
              a.step[across] = along == 0 ? 0.0f : static_cast<float>(uniformInt(rng, -1, 1));
              a.firstIndex = step > 0 ? (target - 4 * 8 * step) / step : target / step;
              a.count = 1 + rng() % 40;
              spans.push_back(a);
            }
          }
        }
        run(*image, spans, along, std::string("a 2D image of 2^23 - 64 texels along ") + (along == 0 ? "x" : "y"));
      }
    }
    for (const HugeAxisImage& huge : hugeAxisImages(ImageKind::D2)) {
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        const auto image = makeHugeImage(huge.shape, placement, rng);
        const int along = huge.axis, across = 1 - huge.axis;
        const float last = static_cast<float>(kHugeExtent - 1);
        std::vector<model::SpanArgs> spans;
        auto add = [&](float o, float oAcross, float step, float stepAcross, int32_t first, uint64_t count) {
          model::SpanArgs a;
          a.origin[along] = o, a.origin[across] = oAcross;
          a.step[along] = step, a.step[across] = stepAcross;
          a.firstIndex = first, a.count = count;
          spans.push_back(a);
        };
        for (int32_t step : {2, 3, 7, -2, -3, -7}) {
          for (float fraction : {0.5f, 0.75f, 0.25f}) {
            for (int n = 0; n < 12; ++n) {
              // The first pixel near the far end (or the start of a leftward run).
              const float o = 0x1p23f - static_cast<float>(uniformInt(rng, 1, 64)) - 1.0f + fraction;
              const float target = step > 0 ? last - static_cast<float>(uniformInt(rng, 0, 40) * step)
                                            : last + static_cast<float>(uniformInt(rng, -8, 4));
              const int32_t first = static_cast<int32_t>((target - o) / static_cast<float>(step));
              const float stepAcross = along == 0 ? 0.0f : static_cast<float>(uniformInt(rng, -1, 1));
              add(o, 0.5f, static_cast<float>(step), stepAcross, first, 1 + rng() % 64);
            }
          }
        }
        for (int n = 0; n < 60; ++n) {  // positions at and past the far end, any step
          const float o = last + static_cast<float>(uniformInt(rng, -20, 3)) + pick(rng, {0.0f, 0.5f, -0.5f, 0.25f, 0.75f});
          add(o, pick(rng, {0.5f, 0.0f, 0.75f}), pick(rng, {0.5f, 0.25f, -0.5f, 1.0f, -1.0f, 0.0f, 0.375f}),
              pick(rng, {0.0f, -0.0f, 0.5f}), uniformInt(rng, -8, 8), 1 + rng() % 64);
        }
        for (float o : {kNaN, kInf, 3.0e38f, 0x1p25f}) add(o, 0.5f, 0.5f, 0.0f, 0, 9);
        add(last + 0.5f, 0.5f, 0.0f, 0.0f, 0, 9);
        run(*image, spans, along, describe(huge));
      }
    }
    {
      // 2^25 texels: float(maxIndex.x) rounds up to the width; the constant
      // row's last inside column is 2^25 - 2 as a float.
      const int32_t wide = 1 << 25;
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        const auto image = makeHugeImage(ImageShape{ImageKind::D2, wide, 1, 1, 0, 0}, placement, rng);
        std::vector<model::SpanArgs> spans;
        auto row = [&](float x0, float dx, int32_t first, uint64_t count) {
          model::SpanArgs a;
          a.origin[0] = x0, a.origin[1] = 0.5f, a.step[0] = dx, a.firstIndex = first, a.count = count;
          spans.push_back(a);
        };
        row(33554424.0f, 0.5f, 0, 20);
        for (float dx : {0.5f, 0.25f, 0.75f, -0.5f, -0.25f}) {
          for (int n = 0; n < 8; ++n) {
            row(0x1p25f - static_cast<float>(uniformInt(rng, 0, 24)) + (dx < 0 ? 4.0f : -8.0f), dx, uniformInt(rng, -4, 4),
                1 + rng() % 40);
          }
        }
        run(*image, spans, 0, "a row of 2^25 texels");
        if (s == 17) {
          // Groups 0 to 2 inside, group 3 reaching the last columns (two of
          // its pixels on column 2^25 - 2, two outside), group 4 outside.
          const model::BilinearTrace t = model::bilinearBorderSpan(*image->descriptor(), layout(), spans[0]).trace;
          EXPECT_EQ(t.zones(), "RRRxo") << model::describeBilinearTrace(t);
        }
      }
    }
    for (const char* p : {"row rightward", "row leftward", "diagonal quadrant 0", "diagonal quadrant 2",
                          "constant-row rightward", "constant-row leftward", "general path",
                          "run reaching the last eight texels"}) {
      EXPECT_GT(paths[p], 0) << samplerName(s) << ": " << p;
    }
    EXPECT_EQ(paths["run past 2^23"], 0) << samplerName(s);
  }
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanGuard);

}  // namespace
}  // namespace rgx::test
