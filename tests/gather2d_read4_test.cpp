// Four-pixel 2D reads of every sampler, in every build and both layouts,
// bit for bit against the scalar model: the table of edge cases, the calls
// the rules say agree, and seeded random calls built to reach every path.
#include <gtest/gtest.h>

#include "support/crash_note.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"

namespace rgx::test {
namespace {

class Read4 : public PerBuildLayout {
 protected:
  void SetUp() override {
    PerBuildLayout::SetUp();
    installCrashNote();
  }
  // The sixteen floats of the library and the model for one call; "" when
  // they agree bit for bit (NaN in the same places).
  std::string compare(unsigned sampler, const TestImage& image, const float (&x)[4], const float (&y)[4],
                      model::Read4Result* modelOut = nullptr, unorm8_rgx::host::Floats16* libraryOut = nullptr) {
    const unorm8_rgx::host::Floats16 got = callRead4(build(), tables_, layout(), sampler, image.descriptor(), x, y);
    const model::Read4Result want = model::read4(*image.descriptor(), sampler, x, y);
    float wantFloats[16];
    model::arrange4(want, layout(), wantFloats);
    if (modelOut) *modelOut = want;
    if (libraryOut) *libraryOut = got;
    const std::string mismatch = firstMismatch(got.v, wantFloats, 16, layout(), 4);
    if (mismatch.empty()) return "";
    return mismatch + "\n  " + samplerName(sampler) + ", " + shapeName(image.shape()) + ", model path " +
           model::pathName(want.trace.path) + (want.trace.columnSkip ? ", column skip" : "") +
           (want.trace.rowSkip ? ", row skip" : "") + "\n  " + describeCoords(x, y, 4);
  }
  // Null slots fail and are named at the end.
  bool present(unsigned sampler) {
    if (read4Routine(tables_, layout(), sampler) != nullptr) return true;
    pending_.note(samplerName(sampler));
    return false;
  }
  void skipIfPending() {
    if (pending_.any()) GTEST_SKIP() << pending_.list();
  }

  Tables tables_ = tables();
  PendingSlots pending_;
};

void toArrays(const std::array<float, 4>& a, const std::array<float, 4>& b, float (&x)[4], float (&y)[4]) {
  for (int k = 0; k < 4; ++k) x[k] = a[k], y[k] = b[k];
}

TEST_P(Read4, EdgeCaseTableBitForBit) {
  for (const Read4Case& c : read4Cases()) {
    for (unsigned s : c.samplers) {
      if (!present(s)) continue;
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        TestImage image(c.shape, placement);
        prepareImage(image, c.name, c.fill, c.texels);
        float x[4], y[4];
        toArrays(c.x, c.y, x, y);
        unorm8_rgx::host::Floats16 got;
        EXPECT_EQ(compare(s, image, x, y, nullptr, &got), "") << c.name;
        model::Colour pixels[4];
        pixelsOf(got.v, layout(), pixels);
        EXPECT_EQ(caseViolations(c, image, pixels), "") << c.name << " [" << samplerName(s) << "]";
      }
    }
  }
  skipIfPending();
}

TEST_P(Read4, CallsTheRulesSayAgreeDo) {
  long comparedPixels = 0;
  for (const SameColours& c : sameColourCases()) {
    TestImage image(c.shape);
    prepareImage(image, c.name, -1, {});
    for (std::size_t call = 0; call < c.calls.size(); ++call) {
      for (unsigned s : c.samplers) {
        const std::size_t refCall = c.acrossSamplers ? call : 0;
        const unsigned refSampler = c.acrossSamplers ? c.samplers[0] : s;
        if (!present(s) || !present(refSampler)) continue;
        float x[4], y[4], rx[4], ry[4];
        toArrays(c.calls[call].x, c.calls[call].y, x, y);
        toArrays(c.calls[refCall].x, c.calls[refCall].y, rx, ry);
        EXPECT_EQ(compare(s, image, x, y), "") << c.name;
        const auto got = callRead4(build(), tables_, layout(), s, image.descriptor(), x, y);
        const auto want = callRead4(build(), tables_, layout(), refSampler, image.descriptor(), rx, ry);
        model::Colour a[4], b[4];
        pixelsOf(got.v, layout(), a);
        pixelsOf(want.v, layout(), b);
        for (int k = 0; k < 4; ++k) {
          if (((c.pixels >> k) & 1u) == 0) continue;
          ++comparedPixels;
          for (int ch = 0; ch < 4; ++ch) {
            EXPECT_TRUE(sameFloat(a[k].v[ch], b[k].v[ch]))
                << c.name << " [" << samplerName(s) << "] call " << call << " pixel " << k << " channel " << ch
                << ": " << describeFloat(a[k].v[ch]) << " against " << describeFloat(b[k].v[ch]);
          }
        }
      }
    }
  }
  EXPECT_GT(comparedPixels, 300);
  skipIfPending();
}

// Seeded random calls on every shape: runs one and two texels apart, shared
// rows, coincident taps, seams, mixed inside and outside, NaN, infinities,
// huge values. Calls outside the contract are made too (they must not fault)
// but not compared.
TEST_P(Read4, RandomCallsMatchTheModel) {
  constexpr int kCallsPerShape = 1500;
  for (unsigned s : model::kFloatResultSamplers) {
    if (!present(s)) continue;
    Rng rng(5000 + s);
    int failures = 0;
    long compared = 0;
    for (const ImageShape& shape : read4Shapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int n = 0; n < kCallsPerShape && failures < 5; ++n) {
        float x[4], y[4];
        drawRead4Coords(rng, *image.descriptor(), s, x, y);
        model::Read4Result want;
        const std::string mismatch = compare(s, image, x, y, &want);
        if (!want.trace.inContract) continue;
        ++compared;
        if (!mismatch.empty()) {
          ++failures;
          ADD_FAILURE() << mismatch;
        }
      }
    }
    EXPECT_GT(compared, 6000) << samplerName(s);
  }
  skipIfPending();
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(Read4);

}  // namespace
}  // namespace rgx::test
