// Four-pixel 2D reads of every sampler, in every build and both layouts,
// bit for bit against the scalar model: the table of edge cases, the calls
// the rules say agree, and seeded random calls built to reach every path.
#include <gtest/gtest.h>

#include <bit>

#include "support/crash_note.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"
#include "support/random_calls.hpp"

namespace rgx::test {
namespace {

class Read4 : public PerBuildLayout {
 protected:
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
  bool present(unsigned sampler) {
    return PerBuildLayout::present(samplerName(sampler), {read4Routine(tables_, layout(), sampler)});
  }
};

TEST_P(Read4, EdgeCaseTableBitForBit) {
  for (const Read4Case& c : read4Cases()) {
    for (unsigned s : c.samplers) {
      if (!present(s)) continue;
      for (Placement placement : {Placement::AtEnd, Placement::AtStart}) {
        TestImage image(c.shape, placement);
        prepareImage(image, c.name, c.fill, c.texels);
        float x[4], y[4];
        coordsOf(c.x, c.y, x, y);
        unorm8_rgx::host::Floats16 got;
        EXPECT_EQ(compare(s, image, x, y, nullptr, &got), "") << c.name;
        model::Colour pixels[4];
        pixelsOf(got.v, layout(), pixels);
        EXPECT_EQ(caseViolations(c, image, pixels), "") << c.name << " [" << samplerName(s) << "]";
      }
    }
  }
}

TEST_P(Read4, CallsTheRulesSayAgreeDo) {
  long comparedPixels = 0;
  forEachSameColourCall([&](const SameColourCall& one) {
    if (!present(one.sampler) || !present(one.refSampler)) return;
    EXPECT_EQ(compare(one.sampler, one.image, one.x, one.y), "") << one.c.name;
    const auto got = callRead4(build(), tables_, layout(), one.sampler, one.image.descriptor(), one.x, one.y);
    const auto want = callRead4(build(), tables_, layout(), one.refSampler, one.image.descriptor(), one.refX, one.refY);
    model::Colour a[4], b[4];
    pixelsOf(got.v, layout(), a);
    pixelsOf(want.v, layout(), b);
    comparedPixels += std::popcount(one.c.pixels & 0xFu);
    EXPECT_EQ(firstDifferentPixel(a, b, one.c.pixels), "")
        << one.c.name << " [" << samplerName(one.sampler) << "] call " << one.call;
  });
  EXPECT_GT(comparedPixels, 300);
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
    const long compared = randomCallsOn(rng, read4Shapes(), kCallsPerShape, [&](const TestImage& image, int) {
      float x[4], y[4];
      drawRead4Coords(rng, *image.descriptor(), s, x, y);
      model::Read4Result want;
      const std::string mismatch = compare(s, image, x, y, &want);
      return want.trace.inContract ? CallVerdict(mismatch) : std::nullopt;
    });
    EXPECT_GT(compared, 6000) << samplerName(s);
  }
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(Read4);

}  // namespace
}  // namespace rgx::test
