// The bilinear clamp-to-border span read (s = 17) on spans whose entries are
// known from a few texels, or from the four-pixel read it hands groups to:
// the constant span, both border row forms, the sliding window's border tap
// in each layout and direction, infinite positions, a diagonal through a
// corner; its writes; spans that miss the image on storage no load may
// touch; and hostile spans on guard-paged images, the builds agreeing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/single_reads.hpp"
#include "support/bits.hpp"
#include "support/crash_note.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/span_support.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

constexpr unsigned kSampler = 17;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const model::Colour kBorder = model::borderColour();

// (R, G, 0, 1) of texel (x, y), or the border colour outside the image.
model::Colour texelOrBorder(const TestImage& image, int64_t x, int64_t y) {
  const ImageShape& s = image.shape();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return kBorder;
  return texelColour(image, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The weight of a whole-texel axis: u - floor(u), u = o - 0.5.
float originWeight(float o) {
  const float u = o - 0.5f;
  return u - std::floor(u);
}

class SpanBorderSmoke : public SpanSmokeTest {
 protected:
  SpanBuffers call(Layout layout, const TestImage& image, const model::SpanArgs& a) {
    return SpanSmokeTest::call(kSampler, layout, image, a);
  }
  // Pixel k of the four-pixel read of s = 17 at the fresh indices
  // firstIndex + 4g + k of a span's group g.
  model::Colour fourPixelRead(Layout layout, const TestImage& image, const model::SpanArgs& a, uint64_t g, int k) {
    float x[4], y[4];
    for (int lane = 0; lane < 4; ++lane) {
      const auto t = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(a.firstIndex) + 4 * g + lane));
      x[lane] = a.step[0] * t + a.origin[0];
      y[lane] = a.step[1] * t + a.origin[1];
    }
    return SpanSmokeTest::fourPixelRead(kSampler, layout, image, x, y, k);
  }
};

// What a known span writes, per layout: pixel m's colour from the texels
// (an inside run or a constant), the four-pixel read (an edge group), or
// the border colour.
struct Expected {
  enum Kind { Colour, FourPixelRead, Border } kind;
  model::Colour colour{};
};
using Expectation = std::function<Expected(Layout layout, uint64_t pixel)>;

struct KnownSpan {
  const char* what;
  std::size_t image;  // of knownSpanImages()
  model::SpanArgs args;
  Expectation expect;
};

// A run pixel between columns l and r of the rows j0 and j0 + 1 with the
// origin's weights, decoded blends (the sliding window and the one-texel
// kinds), rows and columns outside the image taking the border colour.
model::Colour runPixel(const TestImage& image, int64_t l, int64_t r, int64_t j0, bool twoRows, float wx, float wy) {
  const model::Colour top = model::lerp(texelOrBorder(image, l, j0), texelOrBorder(image, r, j0), wx);
  if (!twoRows) return top;
  return model::lerp(top, model::lerp(texelOrBorder(image, l, j0 + 1), texelOrBorder(image, r, j0 + 1), wx), wy);
}

std::vector<TestImage> knownSpanImages() {
  std::vector<TestImage> images;
  for (const ImageShape& s : {ImageShape{ImageKind::D2, 4, 4}, ImageShape{ImageKind::D2, 10, 4, 1, 6},
                              ImageShape{ImageKind::D2, 13, 7}, ImageShape{ImageKind::D2, 12, 3},
                              ImageShape{ImageKind::D2, 8, 8, 1, 2}}) {
    images.emplace_back(s);
  }
  Rng rng(1717);
  for (TestImage& image : images) image.fillRandom(rng);
  return images;
}

std::vector<KnownSpan> knownSpans(const std::vector<TestImage>& images) {
  const auto colour = [](const model::Colour& c) { return Expected{Expected::Colour, c}; };
  const Expected fourPixel{Expected::FourPixelRead, {}};
  const Expected border{Expected::Border, {}};
  std::vector<KnownSpan> spans;
  // Step (0, 0): the single-pixel read at (-0.25, 1.5), x taps -1 and 0,
  // weight 0.25, one row: a quarter of texel (0, 1), alpha 0.25.
  spans.push_back({"constant span", 0, makeSpan(-0.25f, 1.5f, 0.0f, 0.0f, 0, 9), [&, colour](Layout, uint64_t) {
                     return colour(model::lerp(kBorder, texelOrBorder(images[0], 0, 1), 0.25f));
                   }});
  // Rows -1 and 0 (y0 = 0.25, wy = 0.75), texel centres along x: the run's
  // pixels are the border blended towards row 0, alpha 0.75.
  spans.push_back({"row above the image", 1, makeSpan(-2.5f, 0.25f, 1.0f, 0.0f, 0, 20),
                   [&, colour, fourPixel, border](Layout, uint64_t m) {
                     if (m < 4 || (m >= 12 && m < 16)) return fourPixel;
                     if (m >= 16) return border;
                     const model::Colour v = texelOrBorder(images[1], static_cast<int64_t>(m) - 3, 0);
                     return colour(model::lerp(kBorder, v, 0.75f));
                   }});
  // Rows 3 and 4 of a 4-row image (y0 = 3.75, wy = 0.25), leftward on texel
  // centres: the run's pixels blended towards the border, alpha 0.75.
  spans.push_back({"row below the image", 1, makeSpan(11.5f, 3.75f, -1.0f, 0.0f, 0, 16),
                   [&, colour, fourPixel, border](Layout, uint64_t m) {
                     if (m < 4) return fourPixel;
                     if (m >= 12) return border;
                     const model::Colour v = texelOrBorder(images[1], 11 - static_cast<int64_t>(m), 3);
                     return colour(model::lerp(v, kBorder, 0.25f));
                   }});
  // Rightward window, width 13: group 1 (pixels 4 to 7) has lane 3's right
  // tap at the width. Transposed, the run covers it with the border colour
  // for that tap (alpha 1 - wx); interleaved, the four-pixel read.
  spans.push_back({"window, rightward border tap", 2, makeSpan(-1.845f, 3.322f, 1.0f, 0.0f, 8, 22),
                   [&, colour, fourPixel, border](Layout layout, uint64_t m) {
                     if (m >= 8) return border;
                     if (m >= 4 && layout == Layout::Interleaved) return fourPixel;
                     const int64_t l = 5 + static_cast<int64_t>(m);
                     return colour(runPixel(images[2], l, l + 1, 2, true, originWeight(-1.845f), originWeight(3.322f)));
                   }});
  // Leftward window, width 12, one row: group 3 (lanes' left taps 2 .. -1)
  // lies an even number of groups after the run's first, so the transposed
  // run covers it, lane 3 blending the border colour towards texel 0
  // (alpha wx); interleaved, the four-pixel read.
  spans.push_back({"window, leftward border tap", 3, makeSpan(14.8f, 1.5f, -1.0f, 0.0f, 0, 24),
                   [&, colour, fourPixel, border](Layout layout, uint64_t m) {
                     if (m < 4) return fourPixel;
                     if (m >= 16) return border;
                     if (m >= 12 && layout == Layout::Interleaved) return fourPixel;
                     const int64_t l = 14 - static_cast<int64_t>(m);
                     return colour(runPixel(images[3], l, l + 1, 1, false, originWeight(14.8f), 0.0f));
                   }});
  // Step (1e38, 0) on rows inside: x is not qualified, the constant row's
  // edge groups hold x = 0.5, then 1e38 .. 3e38 (outside, finite: zeros) and
  // +inf: NaN in every channel of the second group.
  spans.push_back(
      {"infinite positions", 0, makeSpan(0.5f, 1.5f, 1e38f, 0.0f, 0, 5), [&, colour, border](Layout, uint64_t m) {
         if (m == 0) return colour(texelOrBorder(images[0], 0, 1));
         if (m < 4) return border;
         return colour({{kNaN, kNaN, kNaN, kNaN}});
       }});
  // Through the top-left corner of an 8 x 8 image on texel centres: zeros
  // above, the edge group, the diagonal texels (2, 2) .. (5, 5), the edge
  // group past the far corner, zeros.
  spans.push_back(
      {"diagonal", 4, makeSpan(-5.5f, -5.5f, 1.0f, 1.0f, 0, 24), [&, colour, fourPixel, border](Layout, uint64_t m) {
         if (m < 4 || m >= 16) return border;
         if (m < 8 || m >= 12) return fourPixel;
         const auto i = static_cast<int64_t>(m) - 6;
         return colour(texelOrBorder(images[4], i, i));
       }});
  return spans;
}

TEST_P(SpanBorderSmoke, KnownEntries) {
  const std::vector<TestImage> images = knownSpanImages();
  for (const KnownSpan& span : knownSpans(images)) {
    const TestImage& image = images[span.image];
    for (Layout layout : kLayouts) {
      const SpanBuffers out = call(layout, image, span.args);
      for (uint64_t m = 0; m < 4 * model::spanGroups(span.args.count); ++m) {
        const Expected e = span.expect(layout, m);
        const model::Colour want = e.kind == Expected::Colour ? e.colour
                                   : e.kind == Expected::Border
                                       ? kBorder
                                       : fourPixelRead(layout, image, span.args, m / 4, static_cast<int>(m % 4));
        ASSERT_TRUE(sameColour(spanPixel(out, m), want))
            << span.what << ", " << layoutName(layout) << " pixel " << m << ", " << describeSpan(span.args);
      }
    }
  }
}

// Spans none of whose pixels can touch the image, on texel storage that
// faults at any access: every entry the border colour.
TEST_P(SpanBorderSmoke, SpansMissingTheImageLoadNothing) {
  TestImage image({ImageKind::D2, 6, 5, 1, 4});
  model::SpanArgs spans[] = {
      makeSpan(-0.5f, 2.3f, -1.0f, 0.0f, 0, 7),    // left, the first pixel at x = -0.5
      makeSpan(6.5f, 2.0f, 0.25f, 0.3f, 0, 40),    // right, from x = width + 0.5 on
      makeSpan(2.5f, -0.75f, 0.5f, -1.0f, 0, 13),  // above, moving up
      makeSpan(-9.0f, 5.5f, 1.0f, 1.0f, 0, 24),    // below, a diagonal
      makeSpan(1.5f, 2.5f, kInf, 0.0f, 0, 3),      // the first position NaN, the last +inf
      makeSpan(2.5f, 2.5f, 0.0f, 0.0f, 0, 6),      // lane 2 of the origin beyond sizeF lane 2
  };
  spans[5].origin[2] = 3.0f;
  image.memory().protectAll();
  for (const model::SpanArgs& a : spans) {
    for (Layout layout : kLayouts) {
      setCrashNote(std::string(h::buildName(build())) + " " + layoutName(layout) + " " + describeSpan(a));
      const SpanBuffers out = call(layout, image, a);
      for (uint64_t m = 0; m < 4 * model::spanGroups(a.count); ++m) {
        ASSERT_TRUE(sameColour(spanPixel(out, m), kBorder)) << layoutName(layout) << " pixel " << m << ", "
                                                            << describeSpan(a);
      }
    }
  }
  image.memory().unprotectAll();
}

// Spans that take every path, loop kind and row form write exactly their 4G
// entries in both layouts, whatever the count.
TEST_P(SpanBorderSmoke, WritesExactlyTheGroups) {
  TestImage image({ImageKind::D2, 23, 9, 1, 4});
  Rng rng(5);
  image.fillRandom(rng);
  const model::SpanArgs spans[] = {
      makeSpan(3.3f, 2.2f, 0.5f, 0.5f, 0, 0),      // general
      makeSpan(-1.25f, 4.5f, 0.75f, 0.0f, -6, 0),  // constant row, rightward
      makeSpan(24.25f, 4.75f, -1.5f, 0.0f, 0, 0),  // constant row, leftward
      makeSpan(-5.25f, 4.75f, 1.0f, 0.0f, 0, 0),   // row runs, every kind
      makeSpan(-5.5f, 4.5f, 1.0f, 0.0f, 0, 0),      makeSpan(-9.25f, 4.75f, 2.0f, 0.0f, 0, 0),
      makeSpan(-9.5f, 4.5f, 2.0f, 0.0f, 0, 0),      makeSpan(25.25f, 4.75f, -3.0f, 0.0f, 0, 0),
      makeSpan(25.5f, 4.5f, -3.0f, 0.0f, 0, 0),     makeSpan(30.75f, 2.25f, -1.0f, -0.0f, 0, 0),
      makeSpan(-4.75f, 0.25f, 1.0f, 0.0f, 0, 0),                                             // the row above the image
      makeSpan(26.75f, 8.75f, -1.0f, 0.0f, 0, 0),                                            // the row below it
      makeSpan(-2.75f, -1.25f, 1.0f, 1.0f, 0, 0),                                            // diagonals
      makeSpan(25.75f, 10.25f, -1.0f, -2.0f, 0, 0), makeSpan(4.5f, 0.5f, 0.0f, 0.0f, 0, 0),  // constant span
      makeSpan(-40.0f, 3.5f, 1.0f, 0.0f, 0, 0),                                              // missing the image
  };
  callAtEveryCount(kSampler, image, spans);
}

RGX_INSTANTIATE_PER_BUILD(SpanBorderSmoke);

// Hostile origins, steps, indices and counts on images flush against guard
// pages on either side: nothing outside the image is loaded, nothing outside
// the outputs written, and the builds write the same bits (NaN matching NaN).
TEST(SpanBorderSmokeAcrossBuilds, HostileSpansStayInsideAndBuildsAgree) {
  installCrashNote();
  const std::vector<Build> builds = runnableBuilds();
  Rng rng(17);
  const float origins[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, 1e10f, -1e10f, 0x1p31f, -0x1p31f, 0x1p23f, 0x1p24f,
                           0.5f, -0.25f, 3.75f, 4.5f, 1.3f};
  const float steps[] = {kNaN, kInf, -kInf, 3e38f, 1e38f, 0x1p30f, -0x1p31f, 0x1p31f, 1431655808.0f, 1.0f, -1.0f,
                         2.0f, -3.0f, 0.0f, -0.0f, 0.5f, 7.0f};
  const int32_t firsts[] = {0, -1, 5, INT32_MAX, INT32_MAX - 2, INT32_MIN, (1 << 24) - 3, -(1 << 24) - 1};
  forEachHostileSpan(
      rng, {origins, steps, firsts}, 300, [&](const TestImage& image, const model::SpanArgs& a, Layout layout) {
        std::vector<model::SpanOutput> outputs;
        for (Build b : builds) {
          setCrashNote(std::string(h::buildName(b)) + " " + layoutName(layout) + " " + describeSpan(a));
          SpanBuffers out(layout, model::spanGroups(a.count));
          EXPECT_EQ(
              callSpan(b, spanRoutine(tablesOf(b), layout, kSampler), layout, kSampler, image.descriptor(), a, out), 0);
          EXPECT_EQ(out.canaryDamage(), "") << describeSpan(a);
          EXPECT_EQ(out.unwritten(), 0u) << describeSpan(a);
          if (::testing::Test::HasFailure()) return false;
          outputs.push_back(outputOf(out, model::spanGroups(a.count)));
        }
        for (std::size_t b = 1; b < outputs.size(); ++b) {
          EXPECT_EQ(compareSpan(outputs[b], outputs[0]), "")
              << h::buildName(builds[b]) << " against " << h::buildName(builds[0]) << ", " << layoutName(layout) << ", "
              << describeSpan(a);
        }
        return !::testing::Test::HasFailure();
      });
}

}  // namespace
}  // namespace rgx::test
