// Span reads against the four-pixel reads of their own build: the generic
// loop is one four-pixel read per group at the running index; the nearest
// clamp-to-border span read gives the same entries where its positions are
// exact, and beyond +-2^24; writes stay inside the 4G entries; hostile spans
// touch nothing outside the image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const unsigned kBuilt[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 24, 25, 26, 27, 28};

// The generic loop's entries from the four-pixel read: t = float(firstIndex +
// lane) wrapping in 32 bits, then + 4.0 per group; x = dx * t + x0.
model::SpanOutput referenceSpan(Build build, const Tables& t, Layout layout, unsigned s,
                                const unorm8_rgx::ImageDescriptor* image, const model::SpanArgs& a) {
  const void* read4 = read4Routine(t, layout, s);
  const uint64_t groups = model::spanGroups(a.count);
  model::SpanOutput out = model::makeSpanOutput(layout, groups);
  float index[4];
  for (int k = 0; k < 4; ++k) index[k] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(a.firstIndex) + k));
  for (uint64_t g = 0; g < groups; ++g) {
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) {
      const float px = a.step[0] * index[k], py = a.step[1] * index[k];
      x[k] = px + a.origin[0], y[k] = py + a.origin[1];
    }
    const h::Floats16 r = h::callRead4(build, read4, image, x, y);
    for (int v = 0; v < 4; ++v) {
      float* dst = layout == Layout::Transposed ? out.arrays[v].data() + 4 * g : out.arrays[0].data() + 16 * g + 4 * v;
      std::memcpy(dst, r.v + 4 * v, 16);
    }
    for (float& i : index) i = i + 4.0f;
  }
  return out;
}

class SpanSmoke : public PerBuild {
 protected:
  int32_t call(Layout layout, unsigned s, const TestImage& image, const model::SpanArgs& a, SpanBuffers& out) {
    return callSpan(build(), spanRoutine(tables_, layout, s), layout, s, image.descriptor(), a, out);
  }
  void compareWithReference(unsigned s, const TestImage& image, const model::SpanArgs& a) {
    for (Layout layout : kLayouts) {
      SpanBuffers got(layout, model::spanGroups(a.count));
      ASSERT_EQ(call(layout, s, image, a, got), 0);
      const model::SpanOutput want = referenceSpan(build(), tables_, layout, s, image.descriptor(), a);
      ASSERT_EQ(compareSpan(got, want), "") << "s " << s << " " << layoutName(layout) << ", " << describeSpan(a);
    }
  }
  Tables tables_ = tables();
};

// Positions with few fraction bits, so that x0 + index is exact.
float exactPosition(Rng& rng, float lo, float hi) {
  return std::floor(uniform(rng, lo, hi)) + static_cast<float>(uniformInt(rng, 0, 63)) / 64.0f;
}

TEST_P(SpanSmoke, EveryLoopEqualsOneFourPixelReadPerGroup) {
  Rng rng(91);
  const ImageShape shapes[] = {{ImageKind::D2, 1, 1}, {ImageKind::D1, 37, 1}, {ImageKind::D2, 13, 7, 1, 6},
                               {ImageKind::D2, 64, 3}};
  const int32_t firsts[] = {0, -3, 5, -(1 << 24), (1 << 24) - 9, (1 << 25) + 2, (1 << 26) - 1, INT32_MAX, INT32_MIN};
  const float steps[] = {1.0f, 1.0f, 1.0f, 0.0f, -1.0f, 0.5f, 1.75f, 1e30f, kNaN};
  for (const ImageShape& shape : shapes) {
    TestImage image(shape);
    image.fillRandom(rng);
    const float w = static_cast<float>(shape.width), hgt = static_cast<float>(shape.height);
    for (unsigned s : kBuilt) {
      const bool normalized = (s & 8) != 0;
      for (int i = 0; i < 60; ++i) {
        model::SpanArgs a;
        a.step[0] = steps[rng() % 9];
        a.step[1] = rng() % 4 ? 0.0f : steps[rng() % 9];
        a.firstIndex = rng() % 2 ? uniformInt(rng, -40, 40) : firsts[rng() % 9];
        a.count = static_cast<uint64_t>(uniformInt(rng, 0, 150));
        a.origin[0] = exactPosition(rng, -2 * w - 40, 2 * w + 40);
        a.origin[1] = rng() % 8 ? exactPosition(rng, -2, hgt + 1) : kNaN;
        if (normalized) a.origin[0] /= 64.0f, a.origin[1] = a.origin[1] / 64.0f;
        // The fast path's runs follow the address: beside the generic loop
        // only where positions near 2^24 are not in play.
        const bool fastPath = (s == 1 || s == 9) && a.step[0] == 1.0f && a.step[1] == 0.0f;
        if (fastPath && std::abs(static_cast<double>(a.firstIndex)) > (1 << 20) &&
            std::abs(static_cast<double>(a.firstIndex)) < (1 << 24) + 200) {
          continue;
        }
        compareWithReference(s, image, a);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Count 0 writes nothing; count 1 writes four entries.
TEST_P(SpanSmoke, WritesExactlyTheGroups) {
  TestImage image({ImageKind::D2, 9, 4});
  Rng rng(3);
  image.fillRandom(rng);
  for (unsigned s : kBuilt) {
    for (Layout layout : kLayouts) {
      for (uint64_t count : {0u, 1u, 4u, 5u, 99u}) {
        SpanBuffers out(layout, model::spanGroups(count));
        ASSERT_EQ(call(layout, s, image, makeSpan(0.5f, 1.5f, 1.0f, 0.0f, -2, count), out), 0);
        ASSERT_EQ(out.canaryDamage(), "") << "s " << s << " count " << count;
      }
    }
  }
}

// The fast path on spans whose entries are known texels of row `row`.
void expectColumns(Build build, const Tables& t, Layout layout, unsigned s, const TestImage& image,
                   const model::SpanArgs& a, int32_t row, const std::vector<int32_t>& columns) {
  SpanBuffers out(layout, model::spanGroups(a.count));
  ASSERT_EQ(callSpan(build, spanRoutine(t, layout, s), layout, s, image.descriptor(), a, out), 0);
  for (std::size_t m = 0; m < columns.size(); ++m) {
    const model::Colour want = columns[m] >= 0 ? texelColour(image, columns[m], row) : model::Colour{{0, 0, 0, 0}};
    ASSERT_TRUE(sameColour(spanPixel(out, m), want))
        << h::buildName(build) << " " << layoutName(layout) << " s " << s << " pixel " << m;
  }
}

TEST_P(SpanSmoke, NearestBorderWalks) {
  Rng rng(17);
  {
    TestImage image({ImageKind::D2, 8, 4});
    image.fillRandom(rng);
    const std::vector<int32_t> cols = {-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1};
    for (Layout layout : kLayouts) {
      expectColumns(build(), tables_, layout, 1, image, makeSpan(-5.5f, 2.0f, 1.0f, 0.0f, 0, 16), 2, cols);
      expectColumns(build(), tables_, layout, 1, image, makeSpan(0.75f, 2.0f, 1.0f, 0.0f, 0, 8), 2,
                    {0, 1, 2, 3, 4, 5, 6, 7});
      expectColumns(build(), tables_, layout, 1, image, makeSpan(-0.75f, 1.0f, 1.0f, -0.0f, 0, 8), 1,
                    {-1, 0, 1, 2, 3, 4, 5, 6});
      expectColumns(build(), tables_, layout, 1, image, makeSpan(-5.5f, 4.0f, 1.0f, 0.0f, 0, 16), 0,
                    std::vector<int32_t>(16, -1));
      expectColumns(build(), tables_, layout, 1, image, makeSpan(-5.5f, kNaN, 1.0f, 0.0f, 0, 16), 0,
                    std::vector<int32_t>(16, -1));
    }
  }
  {
    // Normalized: one pixel inside, texel (3, 5) of a 10 x 10 image.
    TestImage image({ImageKind::D2, 10, 10});
    image.fillRandom(rng);
    for (Layout layout : kLayouts) {
      expectColumns(build(), tables_, layout, 9, image, makeSpan(0.3f, 0.5f, 1.0f, 0.0f, 0, 4), 5, {3, -1, -1, -1});
      expectColumns(build(), tables_, layout, 9, image, makeSpan(0.3f, 0.5f, 1.0f, 0.0f, -1, 4), 5, {-1, 3, -1, -1});
    }
  }
  {
    // Positions that round onto the next column (pixel 20 lies at 4097 -
    // 2^-12, whose float is 4097; in the second span the counted and the
    // tested run once parted): each pixel reads the column of its own float
    // position, in both layouts.
    const auto ownColumns = [](float x0, int32_t first, int n) {
      std::vector<int32_t> cols;
      for (int m = 0; m < n; ++m) cols.push_back(static_cast<int32_t>(x0 + static_cast<float>(first + m)));
      return cols;
    };
    TestImage wide({ImageKind::D2, (1 << 12) + 32, 2});
    wide.fillRandom(rng);
    const model::SpanArgs a = makeSpan(4096.0f - 0x1p-12f, 1.0f, 1.0f, 0.0f, -19, 26);
    TestImage narrow({ImageKind::D2, 36, 1});
    narrow.fillRandom(rng);
    const float x0 = 8.0f - 0x1p-19f - 0x1p-21f;
    const model::SpanArgs b = makeSpan(x0, 0.0f, 1.0f, 0.0f, 9, 20);
    std::vector<int32_t> colsB = ownColumns(x0, 9, 20);
    for (int32_t& c : colsB) c = c < 36 ? c : -1;
    for (Layout layout : kLayouts) {
      expectColumns(build(), tables_, layout, 1, wide, a, 1, ownColumns(4096.0f - 0x1p-12f, -19, 28));
      expectColumns(build(), tables_, layout, 1, narrow, b, 0, colsB);
    }
    EXPECT_EQ(ownColumns(4096.0f - 0x1p-12f, -19, 28)[20], 4097);
  }
}

// Hostile spans on images flush against guard pages; row-outside unit-step
// spans with every texel page inaccessible.
TEST_P(SpanSmoke, HostileSpansStayInsideTheImage) {
  installCrashNote();
  Rng rng(5);
  const float origins[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, -67108864.0f, 0.5f, -0.25f, 3.5f, -0x1p-30f, 2147483648.0f};
  const float steps[] = {1.0f, 0.0f, -1.0f, kNaN, kInf, 1e30f, 0.5f, 4.0f};
  const int32_t firsts[] = {0, -1, 1 << 26, INT32_MAX, INT32_MIN, (1 << 24) - 3, (1 << 25) + 2, -(1 << 24) - 1};
  const uint64_t counts[] = {0, 1, 5, 4096};
  const ImageShape shapes[] = {{ImageKind::D2, 1, 1}, {ImageKind::D1, 5, 1}, {ImageKind::D2, 5, 3, 1, 2}};
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    for (const ImageShape& shape : shapes) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      // Unit-step spans whose pixel indices stall (2^26 + 4 rounds back to
      // 2^26), wrap or round: taken literally, their runs leave the row.
      const model::SpanArgs stalls[] = {makeSpan(-67108864.0f, 0.0f, 1.0f, 0.0f, 1 << 26, 4096),
                                        makeSpan(-67108864.5f, 0.0f, 1.0f, 0.0f, 1 << 26, 4096),
                                        makeSpan(-2147483648.0f, 0.0f, 1.0f, 0.0f, INT32_MAX, 4096),
                                        makeSpan(-16777216.0f, 0.0f, 1.0f, 0.0f, (1 << 24) - 8, 4096),
                                        makeSpan(-33554432.0f, 0.0f, 1.0f, 0.0f, (1 << 25) + 2, 4096)};
      for (unsigned s : kBuilt) {
        for (const model::SpanArgs& a : stalls) {
          for (Layout layout : kLayouts) {
            SpanBuffers out(layout, model::spanGroups(a.count));
            ASSERT_EQ(call(layout, s, image, a, out), 0);
            ASSERT_EQ(out.canaryDamage(), "") << describeSpan(a);
          }
        }
        for (int i = 0; i < 300; ++i) {
          // In this order: the draws are those of the test's seed.
          model::SpanArgs a;
          a.origin[0] = origins[rng() % 11];
          a.origin[1] = origins[rng() % 11];
          a.step[0] = steps[rng() % 8];
          a.step[1] = steps[rng() % 8];
          a.firstIndex = firsts[rng() % 8];
          a.count = counts[rng() % 4];
          if (rng() % 2) a.step[0] = 1.0f, a.step[1] = 0.0f;
          if (rng() % 3 == 0) a.origin[1] = static_cast<float>(rng() % 3);
          const Layout layout = rng() % 2 ? Layout::Transposed : Layout::Interleaved;
          SpanBuffers out(layout, model::spanGroups(a.count));
          ASSERT_EQ(call(layout, s, image, a, out), 0);
          ASSERT_EQ(out.canaryDamage(), "") << describeSpan(a);
        }
      }
      image.memory().protectAll();
      for (unsigned s : {1u, 9u}) {
        for (Layout layout : kLayouts) {
          for (float y0 : {-1.0f, -0x1p-149f, static_cast<float>(shape.height), kNaN}) {
            const model::SpanArgs a = makeSpan(0.5f, y0, 1.0f, 0.0f, -3, 1000);
            SpanBuffers out(layout, model::spanGroups(a.count));
            ASSERT_EQ(call(layout, s, image, a, out), 0);
            for (int k = 0; k < out.arrays(); ++k) {
              for (uint64_t f = 0; f < out.array(k).floats(); ++f) ASSERT_EQ(bitsOf(out.data(k)[f]), 0u);
            }
          }
        }
      }
      image.memory().unprotectAll();
    }
  }
}

RGX_INSTANTIATE_PER_BUILD(SpanSmoke);

}  // namespace
}  // namespace rgx::test
