// The bilinear clamp-to-edge span read (s = 18) on spans whose entries are
// known from a few texels, or from the single- and four-pixel reads it hands
// samples to: the sliding window's ends in both layouts, a span crossing a
// row from edge to edge, the constant span; its writes; and hostile spans and
// extents past 2^23 and 2^24 texels on guard-paged images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/bits.hpp"
#include "support/crash_note.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/span_support.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

constexpr unsigned kSampler = 18;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class SpanEdgeSmoke : public SpanSmokeTest {
 protected:
  SpanBuffers call(Layout layout, const TestImage& image, const model::SpanArgs& a) {
    return SpanSmokeTest::call(kSampler, layout, image, a);
  }
  model::Colour singleRead(const TestImage& image, float x, float y) {
    auto* fn =
        slotAs<unorm8_rgx::ReadImageFFn>(tables_, Table::Transposed, unorm8_rgx::Transposed_read_2d_ff + kSampler);
    const Floats4 c = toFloats(fn(image.descriptor(), vec(x, y)));
    return {{c.v[0], c.v[1], c.v[2], c.v[3]}};
  }
  // Pixel k of the transposed four-pixel read at (x, y).
  model::Colour fourPixelRead(const TestImage& image, const float (&x)[4], const float (&y)[4], int k) {
    return SpanSmokeTest::fourPixelRead(kSampler, Layout::Transposed, image, x, y, k);
  }
};

// 8 x 1, R bytes 0, 255, 0, 255, ...: every x blend of two neighbours shows
// its weight and its order in R.
TestImage alternatingRow() {
  TestImage image({ImageKind::D2, 8, 1});
  for (int32_t x = 0; x < 8; ++x) {
    image.texel(x, 0)[0] = x % 2 ? 255 : 0;
    image.texel(x, 0)[1] = 0;
  }
  return image;
}

// Unit steps with two taps (the sliding window), weight 0.7 - 0.5: the
// transposed window covers the group whose lane-3 right tap is the width,
// the interleaved one leaves it to the four-pixel read (own weights); both
// write the run group whose lane-0 left tap is 3 when walking left.
TEST_P(SpanEdgeSmoke, SlidingWindowEndsInEachLayout) {
  const TestImage image = alternatingRow();
  struct Case {
    model::SpanArgs args;
    uint64_t firstPixel;
    uint32_t transposedR[4], interleavedR[4];
  };
  const Case cases[] = {
      {makeSpan(0.7f, 0.5f, 1.0f, 0.0f, 0, 8),
       4,
       {0x3E4CCCCC, 0x3F4CCCCD, 0x3E4CCCCC, 0x3F800000},
       {0x3E4CCCC0, 0x3F4CCCD0, 0x3E4CCCC0, 0x3F800000}},
      {makeSpan(0.7f, 0.5f, -1.0f, 0.0f, -3, 4),
       0,
       {0x3F4CCCCD, 0x3E4CCCCC, 0x3F4CCCCD, 0x3E4CCCCC},
       {0x3F4CCCCD, 0x3E4CCCCC, 0x3F4CCCCD, 0x3E4CCCCC}},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) {
      const SpanBuffers out = call(layout, image, c.args);
      const uint32_t* want = layout == Layout::Transposed ? c.transposedR : c.interleavedR;
      for (int k = 0; k < 4; ++k) {
        const model::Colour got = spanPixel(out, c.firstPixel + k);
        EXPECT_EQ(bitsOf(got.v[0]), want[k]) << layoutName(layout) << " pixel " << c.firstPixel + k << ", "
                                             << describeSpan(c.args);
        EXPECT_TRUE(sameColour({{got.v[0], 0.0f, 0.0f, 1.0f}}, got));
      }
    }
  }
}

// 64 x 8, origin (-2.25, 3.5), step (1, 0), 100 pixels, one row: group 0 and
// group 16 straddle the edges (the four-pixel read), groups 1 to 15 are the
// run (pixel m blends texels m - 3 and m - 2 of row 3, decoded, weight 0.25),
// groups 17 to 24 the colour of column 63 from one single-pixel read.
TEST_P(SpanEdgeSmoke, RowAcrossTheImage) {
  TestImage image({ImageKind::D2, 64, 8, 1, 6});
  Rng rng(1810);
  image.fillRandom(rng);
  const model::SpanArgs a = makeSpan(-2.25f, 3.5f, 1.0f, 0.0f, 0, 100);
  for (Layout layout : kLayouts) {
    const SpanBuffers out = call(layout, image, a);
    for (uint64_t g = 0; g < 25; ++g) {
      float x[4], y[4] = {3.5f, 3.5f, 3.5f, 3.5f};
      for (int k = 0; k < 4; ++k) x[k] = static_cast<float>(4 * g + k) - 2.25f;
      for (int k = 0; k < 4; ++k) {
        const uint64_t m = 4 * g + k;
        model::Colour want;
        if (g == 0 || g == 16) {
          want = fourPixelRead(image, x, y, k);
        } else if (g > 16) {
          want = singleRead(image, 65.75f, 3.5f);
          ASSERT_TRUE(sameColour(want, texelColour(image, 63, 3)));
        } else {
          const model::Colour left = texelColour(image, static_cast<int32_t>(m) - 3, 3);
          const model::Colour right = texelColour(image, static_cast<int32_t>(m) - 2, 3);
          for (int c = 0; c < 4; ++c) want.v[c] = left.v[c] + (right.v[c] - left.v[c]) * 0.25f;
        }
        ASSERT_TRUE(sameColour(spanPixel(out, m), want)) << layoutName(layout) << " pixel " << m;
      }
    }
  }
}

// Step (0, 0) or (0, -0.0) with both axes qualified: the single-pixel read at
// the origin in every entry (here a raw blend of two texels of row 1, and a
// texel centre); count 0 writes nothing.
TEST_P(SpanEdgeSmoke, ConstantSpanIsTheSinglePixelRead) {
  TestImage image({ImageKind::D2, 9, 4});
  Rng rng(77);
  image.fillRandom(rng);
  const model::SpanArgs spans[] = {makeSpan(2.75f, 1.5f, 0.0f, -0.0f, 5, 9), makeSpan(2.5f, 1.5f, 0.0f, 0.0f, -7, 13),
                                   makeSpan(2.75f, 1.25f, -0.0f, 0.0f, 0, 0)};
  for (const model::SpanArgs& a : spans) {
    const model::Colour want = singleRead(image, a.origin[0], a.origin[1]);
    for (Layout layout : kLayouts) {
      const SpanBuffers out = call(layout, image, a);
      for (uint64_t m = 0; m < 4 * model::spanGroups(a.count); ++m) {
        ASSERT_TRUE(sameColour(spanPixel(out, m), want)) << layoutName(layout) << " pixel " << m << ", "
                                                         << describeSpan(a);
      }
    }
  }
}

// An origin at 2^24: o - 0.5 rounds to 2^24, weight 0, while the pixels
// (step 2048, firstIndex -8196) lie half-way between texels. The x axis must
// not qualify for whole-texel taps: every group has the values of its own
// positions, which the four-pixel read gives here.
TEST_P(SpanEdgeSmoke, OriginPast2To23TakesNoRun) {
  TestImage image({ImageKind::D1, 8192, 1});
  Rng rng(8192);
  image.fillRandom(rng);
  const model::SpanArgs a = makeSpan(16777216.0f, 0.5f, 2048.0f, 0.0f, -8196, 16);
  for (Layout layout : kLayouts) {
    const SpanBuffers out = call(layout, image, a);
    for (uint64_t g = 0; g < 4; ++g) {
      float x[4], y[4] = {0.5f, 0.5f, 0.5f, 0.5f};
      for (int k = 0; k < 4; ++k) x[k] = 2048.0f * static_cast<float>(-8196 + static_cast<int>(4 * g) + k) + 16777216.0f;
      for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(sameColour(spanPixel(out, 4 * g + k), fourPixelRead(image, x, y, k)))
            << layoutName(layout) << " pixel " << 4 * g + k;
      }
    }
  }
}

// Spans that take every path and loop kind write exactly their 4G entries
// in both layouts, whatever the count.
TEST_P(SpanEdgeSmoke, WritesExactlyTheGroups) {
  TestImage image({ImageKind::D2, 23, 9, 1, 4});
  Rng rng(5);
  image.fillRandom(rng);
  const model::SpanArgs spans[] = {
      makeSpan(3.3f, 2.2f, 0.5f, 0.5f, 0, 0),      // general
      makeSpan(1.25f, 4.5f, 0.75f, 0.0f, -6, 0),   // constant row, rightward
      makeSpan(20.25f, 4.75f, -1.5f, 0.0f, 0, 0),  // constant row, leftward
      makeSpan(-5.25f, 4.75f, 1.0f, 0.0f, 0, 0),   // row runs, every kind
      makeSpan(-5.5f, 4.5f, 1.0f, 0.0f, 0, 0),    makeSpan(-9.25f, 4.75f, 2.0f, 0.0f, 0, 0),
      makeSpan(-9.5f, 4.5f, 2.0f, 0.0f, 0, 0),    makeSpan(25.25f, 4.75f, -3.0f, 0.0f, 0, 0),
      makeSpan(25.5f, 4.5f, -3.0f, 0.0f, 0, 0),   makeSpan(30.75f, 2.25f, -1.0f, -0.0f, 0, 0),
      makeSpan(-2.75f, -1.25f, 1.0f, 1.0f, 0, 0),  // diagonal
      makeSpan(4.5f, 0.5f, 0.0f, 0.0f, 0, 0),      // constant span
  };
  callAtEveryCount(kSampler, image, spans);
}

// Hostile origins, steps, indices and counts on images flush against guard
// pages on either side: nothing outside the image is loaded, nothing outside
// the outputs written.
TEST_P(SpanEdgeSmoke, HostileSpansStayInsideTheImage) {
  Rng rng(18);
  const float origins[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, 1e10f, -1e10f, 0x1p30f, -0x1p31f, 0x1p23f, 0.5f, -0.25f,
                           3.75f, 4.5f, -0x1p-30f};
  const float steps[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, 0x1p30f, -0x1p31f, 0x1p31f, 1431655808.0f, 1.0f, -1.0f,
                         2.0f, 0.0f, -0.0f, 0.5f, 7.0f};
  const int32_t firsts[] = {0, -1, 5, INT32_MAX, INT32_MIN, (1 << 24) - 3, -(1 << 24) - 1, (1 << 25) + 2};
  forEachHostileSpan(rng, {origins, steps, firsts}, 400,
                     [&](const TestImage& image, const model::SpanArgs& a, Layout layout) {
                       call(layout, image, a);
                       return !HasFailure();
                     });
}

// Extents past 2^23 and 2^24 texels, flush against the page after the row:
// width 2^23 + 2, where the tap of a position clamped to the extent rounds up
// to the width (general path: x NaN, or limited to 2^30); width 2^24 + 4,
// where float(maxIndex.x) rounds up to the width, so that the constant-row
// test lets x = 2^24 + 4 inside. Every pixel is the last texel.
TEST_P(SpanEdgeSmoke, ExtentsPast2To23And2To24) {
  Rng rng(24);
  struct Case {
    int32_t width;
    model::SpanArgs args;
  };
  const Case cases[] = {
      {(1 << 23) + 2, makeSpan(kNaN, 0.5f, 0.5f, 0.5f, 0, 8)},
      {(1 << 23) + 2, makeSpan(kInf, 0.25f, 1.0f, 0.0f, 0, 8)},
      {(1 << 24) + 4, makeSpan(16777220.0f, 0.5f, 0.0f, 0.0f, 0, 8)},
  };
  for (const Case& c : cases) {
    TestImage image({ImageKind::D1, c.width, 1}, Placement::AtEnd);
    image.texel(c.width - 1)[0] = static_cast<uint8_t>(rng());
    image.texel(c.width - 1)[1] = static_cast<uint8_t>(rng());
    for (Layout layout : kLayouts) {
      setCrashNote(std::string(h::buildName(build())) + " " + layoutName(layout) + " width " +
                   std::to_string(c.width) + " " + describeSpan(c.args));
      const SpanBuffers out = call(layout, image, c.args);
      for (uint64_t m = 0; m < 8; ++m) {
        ASSERT_TRUE(sameColour(spanPixel(out, m), texelColour(image, c.width - 1, 0)))
            << layoutName(layout) << " width " << c.width << " pixel " << m << ", " << describeSpan(c.args);
      }
    }
  }
}

RGX_INSTANTIATE_PER_BUILD(SpanEdgeSmoke);

}  // namespace
}  // namespace rgx::test
