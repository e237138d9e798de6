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
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const unsigned kBuilt[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 24, 25, 26, 27, 28};
constexpr uint32_t kCanary = 0x7FC0DEADu;

struct SpanArgs {
  float x0, y0, dx, dy;
  int32_t firstIndex;
  uint64_t count;
};

std::string describe(const SpanArgs& a) {
  char text[200];
  std::snprintf(text, sizeof text, "origin (%a, %a) step (%a, %a) firstIndex %d count %llu", a.x0, a.y0, a.dx, a.dy,
                a.firstIndex, static_cast<unsigned long long>(a.count));
  return text;
}

// Output arrays 16- but not 32-byte aligned, with canaries on both sides.
class Outputs {
 public:
  Outputs(bool transposed, uint64_t entries) : arrays_(transposed ? 4 : 1), floats_(transposed ? entries : 4 * entries) {
    storage_.assign(arrays_ * (floats_ + 2 * kPad) + 16, fromBits(kCanary));
    auto base = reinterpret_cast<uintptr_t>(storage_.data());
    while (base % 32 != 16) base += 4;
    first_ = reinterpret_cast<float*>(base) + kPad;
  }
  float* array(int k) { return first_ + k * (floats_ + 2 * kPad); }
  uint64_t floats() const { return floats_; }
  int arrays() const { return arrays_; }
  // Every canary still in place.
  bool intact() {
    for (int k = 0; k < arrays_; ++k) {
      for (uint64_t i = 0; i < kPad; ++i) {
        if (bitsOf(array(k)[-1 - static_cast<int64_t>(i)]) != kCanary || bitsOf(array(k)[floats_ + i]) != kCanary) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  static constexpr uint64_t kPad = 16;
  int arrays_;
  uint64_t floats_;
  std::vector<float> storage_;
  float* first_ = nullptr;
};

uint64_t groupsOf(uint64_t count) { return (count + 3) >> 2; }

int32_t callSpan(const Tables& t, bool transposed, unsigned s, const unorm8_rgx::ImageDescriptor* image,
                 const SpanArgs& a, Outputs& out) {
  const __m128 origin = vec(a.x0, a.y0), step = vec(a.dx, a.dy);
  if (transposed) {
    auto* fn =
        slotAs<unorm8_rgx::ReadSpanTransposedFn>(t, Table::Transposed, unorm8_rgx::Transposed_read_array_2d_ff + s);
    return fn(image, origin, step, a.firstIndex, a.count, out.array(0), out.array(1), out.array(2), out.array(3));
  }
  auto* fn = slotAs<unorm8_rgx::ReadSpanFn>(t, Table::Plain, unorm8_rgx::Plain_read_array_2d_ff + s);
  return fn(image, origin, step, a.firstIndex, a.count, out.array(0));
}

// The generic loop's entries from the four-pixel read: t = float(firstIndex +
// lane) wrapping in 32 bits, then + 4.0 per group; x = dx * t + x0.
void referenceSpan(Build build, const Tables& t, bool transposed, unsigned s, const unorm8_rgx::ImageDescriptor* image,
                   const SpanArgs& a, Outputs& out) {
  const void* read4 = transposed ? t.transposed[unorm8_rgx::Transposed_read4_2d_ff + s]
                                 : t.plain[unorm8_rgx::Plain_read4_2d_ff + s];
  float index[4];
  for (int k = 0; k < 4; ++k) index[k] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(a.firstIndex) + k));
  for (uint64_t g = 0; g < groupsOf(a.count); ++g) {
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) {
      const float px = a.dx * index[k], py = a.dy * index[k];
      x[k] = px + a.x0, y[k] = py + a.y0;
    }
    const h::Floats16 r = h::callRead4(build, read4, image, x, y);
    for (int v = 0; v < 4; ++v) {
      float* dst = transposed ? out.array(v) + 4 * g : out.array(0) + 16 * g + 4 * v;
      std::memcpy(dst, r.v + 4 * v, 16);
    }
    for (float& i : index) i = i + 4.0f;
  }
}

// Compares the first 4G entries of every array.
::testing::AssertionResult sameEntries(Outputs& got, Outputs& want, uint64_t count) {
  const uint64_t floats = (got.arrays() == 4 ? 4 : 16) * groupsOf(count);
  for (int k = 0; k < got.arrays(); ++k) {
    for (uint64_t i = 0; i < floats; ++i) {
      if (!sameFloat(got.array(k)[i], want.array(k)[i])) {
        return ::testing::AssertionFailure() << "array " << k << " float " << i << ": " << describeFloat(got.array(k)[i])
                                             << " against " << describeFloat(want.array(k)[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class SpanSmoke : public PerBuild {
 protected:
  void compareWithReference(unsigned s, const TestImage& image, const SpanArgs& a) {
    for (bool transposed : {true, false}) {
      Outputs got(transposed, 4 * groupsOf(a.count)), want(transposed, 4 * groupsOf(a.count));
      ASSERT_EQ(callSpan(tables_, transposed, s, image.descriptor(), a, got), 0);
      referenceSpan(build(), tables_, transposed, s, image.descriptor(), a, want);
      ASSERT_TRUE(got.intact()) << "s " << s << ", " << describe(a);
      ASSERT_TRUE(sameEntries(got, want, a.count)) << "s " << s << (transposed ? " transposed, " : " interleaved, ")
                                                   << describe(a);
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
        SpanArgs a{};
        a.dx = steps[rng() % 9];
        a.dy = rng() % 4 ? 0.0f : steps[rng() % 9];
        a.firstIndex = rng() % 2 ? uniformInt(rng, -40, 40) : firsts[rng() % 9];
        a.count = static_cast<uint64_t>(uniformInt(rng, 0, 150));
        a.x0 = exactPosition(rng, -2 * w - 40, 2 * w + 40);
        a.y0 = rng() % 8 ? exactPosition(rng, -2, hgt + 1) : kNaN;
        if (normalized) a.x0 /= 64.0f, a.y0 = a.y0 / 64.0f;
        // The fast path's runs follow the address: beside the generic loop
        // only where positions near 2^24 are not in play.
        const bool fastPath = (s == 1 || s == 9) && a.dx == 1.0f && a.dy == 0.0f;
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
    for (bool transposed : {true, false}) {
      for (uint64_t count : {0u, 1u, 4u, 5u, 99u}) {
        Outputs out(transposed, 4 * groupsOf(count));
        ASSERT_EQ(callSpan(tables_, transposed, s, image.descriptor(), {0.5f, 1.5f, 1.0f, 0.0f, -2, count}, out), 0);
        ASSERT_TRUE(out.intact()) << "s " << s << " count " << count;
      }
    }
  }
}

float decoded(uint8_t byte) { return static_cast<float>(byte) * fromBits(UNORM8_RGX_DECODE_SCALE_BITS); }

// The fast path on spans whose entries are known texels of row `row`.
void expectColumns(Build build, const Tables& t, bool transposed, unsigned s, const TestImage& image, const SpanArgs& a,
                   int32_t row, const std::vector<int32_t>& columns) {
  Outputs out(transposed, 4 * groupsOf(a.count));
  ASSERT_EQ(callSpan(t, transposed, s, image.descriptor(), a, out), 0);
  for (std::size_t m = 0; m < columns.size(); ++m) {
    float want[4] = {0, 0, 0, 0};
    if (columns[m] >= 0) {
      const uint8_t* texel = image.texel(columns[m], row);
      want[0] = decoded(texel[0]), want[1] = decoded(texel[1]), want[3] = 1.0f;
    }
    for (int c = 0; c < 4; ++c) {
      const float got = transposed ? out.array(c)[m] : out.array(0)[4 * m + c];
      ASSERT_TRUE(sameFloat(got, want[c])) << h::buildName(build) << (transposed ? " transposed" : " interleaved")
                                           << " s " << s << " pixel " << m << " channel " << c << ": "
                                           << describeFloat(got);
    }
  }
}

TEST_P(SpanSmoke, NearestBorderWalks) {
  Rng rng(17);
  {
    TestImage image({ImageKind::D2, 8, 4});
    image.fillRandom(rng);
    const std::vector<int32_t> cols = {-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1};
    for (bool transposed : {true, false}) {
      expectColumns(build(), tables_, transposed, 1, image, {-5.5f, 2.0f, 1.0f, 0.0f, 0, 16}, 2, cols);
      expectColumns(build(), tables_, transposed, 1, image, {0.75f, 2.0f, 1.0f, 0.0f, 0, 8}, 2, {0, 1, 2, 3, 4, 5, 6, 7});
      expectColumns(build(), tables_, transposed, 1, image, {-0.75f, 1.0f, 1.0f, -0.0f, 0, 8}, 1,
                    {-1, 0, 1, 2, 3, 4, 5, 6});
      expectColumns(build(), tables_, transposed, 1, image, {-5.5f, 4.0f, 1.0f, 0.0f, 0, 16}, 0,
                    std::vector<int32_t>(16, -1));
      expectColumns(build(), tables_, transposed, 1, image, {-5.5f, kNaN, 1.0f, 0.0f, 0, 16}, 0,
                    std::vector<int32_t>(16, -1));
    }
  }
  {
    // Normalized: one pixel inside, texel (3, 5) of a 10 x 10 image.
    TestImage image({ImageKind::D2, 10, 10});
    image.fillRandom(rng);
    for (bool transposed : {true, false}) {
      expectColumns(build(), tables_, transposed, 9, image, {0.3f, 0.5f, 1.0f, 0.0f, 0, 4}, 5, {3, -1, -1, -1});
      expectColumns(build(), tables_, transposed, 9, image, {0.3f, 0.5f, 1.0f, 0.0f, -1, 4}, 5, {-1, 3, -1, -1});
    }
  }
  {
    // Columns follow the address: pixel m reads column 2^12 - 20 + m.
    TestImage image({ImageKind::D2, (1 << 12) + 32, 2});
    image.fillRandom(rng);
    std::vector<int32_t> cols;
    for (int m = 0; m < 28; ++m) cols.push_back((1 << 12) - 20 + m);
    for (bool transposed : {true, false}) {
      expectColumns(build(), tables_, transposed, 1, image, {4096.0f - 0x1p-12f, 1.0f, 1.0f, 0.0f, -19, 26}, 1, cols);
    }
  }
  {
    // Counted run against tested run: pixels 16 to 19.
    TestImage image({ImageKind::D2, 36, 1});
    image.fillRandom(rng);
    const SpanArgs a{8.0f - 0x1p-19f - 0x1p-21f, 0.0f, 1.0f, 0.0f, 9, 20};
    std::vector<int32_t> tested, counted;
    for (int m = 0; m < 20; ++m) tested.push_back(16 + m), counted.push_back(16 + m);
    counted[16] = 33, counted[17] = 34, counted[18] = 35, counted[19] = -1;
    expectColumns(build(), tables_, true, 1, image, a, 0, counted);
    expectColumns(build(), tables_, false, 1, image, a, 0, tested);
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
      const SpanArgs stalls[] = {{-67108864.0f, 0.0f, 1.0f, 0.0f, 1 << 26, 4096},
                                 {-67108864.5f, 0.0f, 1.0f, 0.0f, 1 << 26, 4096},
                                 {-2147483648.0f, 0.0f, 1.0f, 0.0f, INT32_MAX, 4096},
                                 {-16777216.0f, 0.0f, 1.0f, 0.0f, (1 << 24) - 8, 4096},
                                 {-33554432.0f, 0.0f, 1.0f, 0.0f, (1 << 25) + 2, 4096}};
      for (unsigned s : kBuilt) {
        for (const SpanArgs& a : stalls) {
          for (bool transposed : {true, false}) {
            setCrashNote(std::string(h::buildName(build())) + " s " + std::to_string(s) + " " + describe(a));
            Outputs out(transposed, 4 * groupsOf(a.count));
            ASSERT_EQ(callSpan(tables_, transposed, s, image.descriptor(), a, out), 0);
            ASSERT_TRUE(out.intact());
          }
        }
        for (int i = 0; i < 300; ++i) {
          SpanArgs a{origins[rng() % 11], origins[rng() % 11], steps[rng() % 8], steps[rng() % 8], firsts[rng() % 8],
                     counts[rng() % 4]};
          if (rng() % 2) a.dx = 1.0f, a.dy = 0.0f;
          if (rng() % 3 == 0) a.y0 = static_cast<float>(rng() % 3);
          const bool transposed = rng() % 2;
          setCrashNote(std::string(h::buildName(build())) + " s " + std::to_string(s) + " " + describe(a));
          Outputs out(transposed, 4 * groupsOf(a.count));
          ASSERT_EQ(callSpan(tables_, transposed, s, image.descriptor(), a, out), 0);
          ASSERT_TRUE(out.intact());
        }
      }
      image.memory().protectAll();
      for (unsigned s : {1u, 9u}) {
        for (bool transposed : {true, false}) {
          for (float y0 : {-1.0f, -0x1p-149f, static_cast<float>(shape.height), kNaN}) {
            SpanArgs a{0.5f, y0, 1.0f, 0.0f, -3, 1000};
            Outputs out(transposed, 4 * groupsOf(a.count));
            setCrashNote("row outside " + describe(a));
            ASSERT_EQ(callSpan(tables_, transposed, s, image.descriptor(), a, out), 0);
            for (int k = 0; k < out.arrays(); ++k) {
              for (uint64_t f = 0; f < out.floats(); ++f) ASSERT_EQ(bitsOf(out.array(k)[f]), 0u);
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
