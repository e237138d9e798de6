// Seeded random spans through every slot of the family, in every build and
// both layouts: bit for bit against the scalar model; the generic loop is one
// four-pixel read per group at the running index; the nearest clamp-to-border
// fast path gives the generic loop's entries wherever the positions are exact
// or the pixel indices leave -2^24 .. 2^24, and its own runs' entries
// elsewhere.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/gather2d_cases.hpp"
#include "support/random_calls.hpp"
#include "support/span_draws.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

class SpanRandom : public SpanTest {};

TEST_P(SpanRandom, RandomSpansMatchTheModel) {
  constexpr int kSpansPerShape = 120;
  for (unsigned s : kSpanSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(7000 + s);
    randomCallsOn(rng, spanShapes(), kSpansPerShape, [&](const TestImage& image, int) {
      return CallVerdict(check(s, image, drawSpan(rng, *image.descriptor(), s)));
    });
  }
}

// Unit-step spans whose positions round apart from their pixels' texels:
// where the counted and the tested run, and the runs and the generic loop,
// give different entries, the library follows its own member's rule.
TEST_P(SpanRandom, InexactUnitStepSpansMatchTheModel) {
  uint64_t spans = 0, apartFromGeneric = 0;
  for (unsigned s : kNearestBorderSamplers) {
    if (routine(s) == nullptr) continue;
    Rng rng(7100 + s);
    for (const ImageShape& shape : {ImageShape{ImageKind::D2, 36, 3, 1, 0, 0}, ImageShape{ImageKind::D2, 40, 2, 1, 6, 0},
                                    ImageShape{ImageKind::D2, 64, 1, 1, 0, 0}}) {
      // Five differences at most on each shape.
      randomCallsOn(rng, std::initializer_list<ImageShape>{shape}, 3000, [&](const TestImage& image, int) {
        const model::SpanArgs a = drawFineFractionSpan(rng, *image.descriptor());
        model::SpanResult want;
        const std::string broken = check(s, image, a, &want);
        ++spans;
        const model::SpanResult generic = model::genericSpan(*image.descriptor(), s, layout(), a);
        apartFromGeneric += compareSpan(want.output, generic.output).empty() ? 0 : 1;
        return CallVerdict(broken);
      });
    }
  }
  std::printf("%llu inexact unit-step spans, %llu of them apart from the generic loop\n",
              static_cast<unsigned long long>(spans), static_cast<unsigned long long>(apartFromGeneric));
}

// The library's span read against the library's own four-pixel read, called
// once per group at the running index: every group, in the contract or not.
TEST_P(SpanRandom, GenericLoopIsOneFourPixelReadPerGroup) {
  for (unsigned s : kSpanSamplers) {
    if (!model::isGenericLoop(s) || routine(s) == nullptr) continue;
    if (read4Routine(tables_, layout(), s) == nullptr) continue;
    Rng rng(7200 + s);
    randomCallsOn(rng, spanShapes(), 60, [&](const TestImage& image, int) {
      model::SpanArgs a = drawSpan(rng, *image.descriptor(), s);
      if (a.count > 400) a.count = a.count % 400;
      const uint64_t groups = model::spanGroups(a.count);
      SpanBuffers got(layout(), groups);
      EXPECT_EQ(callSpan(build(), routine(s), layout(), s, image.descriptor(), a, got), 0);
      model::SpanOutput perGroup = model::makeSpanOutput(layout(), groups);
      model::PixelIndex t = model::firstPixelIndex(a.firstIndex);
      for (uint64_t g = 0; g < groups; ++g) {
        const model::GroupPositions p = model::positionsOf(a, t);
        const h::Floats16 r = callRead4(build(), tables_, layout(), s, image.descriptor(), p.x, p.y);
        model::Colour pixels[4];
        pixelsOf(r.v, layout(), pixels);
        model::storeGroup(perGroup, g, pixels);
        model::advance(t);
      }
      const std::string broken = compareSpan(got, perGroup);
      if (broken.empty()) return CallVerdict("");
      return CallVerdict(broken + "\n  " + samplerName(s) + ", " + shapeName(image.shape()) + "\n  " + describeSpan(a));
    });
  }
}

// The fast path's entries are the generic loop's on every span: its runs
// are taken only where each pixel's float position lies on its exact
// position's texel, and every other span is read group by group. Fine
// fractions (positions that round) are a quarter of the draws.
TEST_P(SpanRandom, FastPathIsTheGenericLoopOnEverySpan) {
  uint64_t walked = 0, perGroup = 0;
  for (unsigned s : kNearestBorderSamplers) {
    const void* fn = routine(s);
    if (fn == nullptr) continue;
    Rng rng(7300 + s);
    randomCallsOn(rng, spanShapes(), 200, [&](const TestImage& image, int n) {
      const model::SpanArgs a = n % 4 == 3 && image.shape().width >= 8 ? drawFineFractionSpan(rng, *image.descriptor())
                                                                       : drawSpan(rng, *image.descriptor(), s);
      const model::SpanResult generic = model::genericSpan(*image.descriptor(), s, layout(), a);
      const model::SpanResult fast = model::nearestBorderSpan(*image.descriptor(), s, layout(), a);
      ++(fast.trace.path == model::SpanPath::UnitStepWalk ? walked : perGroup);
      SpanBuffers got(layout(), generic.output.groups);
      callSpan(build(), fn, layout(), s, image.descriptor(), a, got);
      std::string broken = compareSpan(got, generic.output);
      if (broken.empty()) broken = compareSpan(got, fast.output);
      if (broken.empty()) return CallVerdict("");
      return CallVerdict(broken + "\n  " + samplerName(s) + ", " + shapeName(image.shape()) + "\n  " + describeSpan(a));
    });
  }
  std::printf("fast path against the generic loop: %llu spans walked, %llu group by group\n",
              static_cast<unsigned long long>(walked), static_cast<unsigned long long>(perGroup));
  EXPECT_GT(walked, 200u);
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanRandom);

}  // namespace
}  // namespace rgx::test
