// Seeded random spans through the bilinear clamp-to-edge span read, in every
// build and both layouts: bit for bit against the scalar model with every
// one of the 4G entries written and nothing around them; the constant span
// is the library's own single-pixel read at the limited origin; the
// constant-row path is the general path; the groups handed to other reads
// are the library's own four-pixel and single-pixel reads at the positions
// the rules give; the interleaved entries are the transposed ones rearranged
// except at the sliding window's layout-specific end; the three builds agree.
#include <gtest/gtest.h>

#include <cstdio>

#include "model/span_bilinear.hpp"
#include "support/crash_note.hpp"
#include "support/gather2d_cases.hpp"
#include "support/span_draws.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;
using model::BilinearGroup;
using model::BilinearPath;

constexpr unsigned kEdge = smp::kLinearEdge;

class SpanBilinearRandom : public SpanTest {};

TEST_P(SpanBilinearRandom, RandomSpansMatchTheModel) {
  if (routine(kEdge) == nullptr) GTEST_SKIP() << pending_.list();
  int failures = 0;
  uint64_t spans = 0;
  forEachBilinearSpan([&](const TestImage& image, const model::SpanArgs& a) {
    if (failures >= 5) return;
    ++spans;
    const std::string broken = check(kEdge, image, a);
    if (!broken.empty()) {
      ++failures;
      ADD_FAILURE() << broken;
    }
  });
  EXPECT_GT(spans, 0u);
}

// Steps (0, 0) with both axes qualified: every entry is what the library's
// single-pixel read returns at the limited origin, all four lanes passed.
TEST_P(SpanBilinearRandom, ConstantSpanIsTheSinglePixelReadAtTheOrigin) {
  if (routine(kEdge) == nullptr) GTEST_SKIP() << pending_.list();
  uint64_t spans = 0;
  int failures = 0;
  forEachBilinearSpan(
      [&](const TestImage& image, model::SpanArgs a) {
        a.step[0] = a.step[0] < 0 ? -0.0f : 0.0f;
        a.step[1] = a.step[1] < 0 ? -0.0f : 0.0f;
        const model::BilinearTrace t = model::bilinearEdgeSpan(*image.descriptor(), layout(), a).trace;
        if (t.path != BilinearPath::ConstantSpan) return;
        ++spans;
        const model::SpanOutput got = callSpanInto(build(), layout(), kEdge, image, a);
        const OwnReads own = bilinearEdgeOwnReads(build(), layout(), image, a, t, got);
        const std::string broken = compareSpan(got, own.want, &own.mask);
        if (!broken.empty() && failures++ < 5) {
          ADD_FAILURE() << broken << "\n  " << shapeName(image.shape()) << ", " << describeSpan(a);
        }
      },
      kBilinearSpanSeed + 1, 100);
  EXPECT_GT(spans, 100u);
}

// The constant-row path gives the general path's entries, bit for bit.
TEST_P(SpanBilinearRandom, ConstantRowIsTheGeneralPath) {
  if (routine(kEdge) == nullptr) GTEST_SKIP() << pending_.list();
  uint64_t spans = 0;
  int failures = 0;
  forEachBilinearSpan(
      [&](const TestImage& image, model::SpanArgs a) {
        if (a.step[0] == static_cast<float>(model::roundToInt(a.step[0]))) a.step[0] += 0.375f;
        a.step[1] = 0.0f;
        const model::BilinearTrace t = model::bilinearEdgeClassify(*image.descriptor(), a);
        if (t.path != BilinearPath::ConstantRowRight && t.path != BilinearPath::ConstantRowLeft) return;
        ++spans;
        const model::SpanOutput general = model::bilinearEdgeGeneralPath(*image.descriptor(), layout(), a);
        const model::BilinearSpanResult r = model::bilinearEdgeSpan(*image.descriptor(), layout(), a);
        const std::string broken = compareSpan(callSpanInto(build(), layout(), kEdge, image, a), general, &r.trace.predicted);
        if (!broken.empty() && failures++ < 5) {
          ADD_FAILURE() << broken << "\n  " << shapeName(image.shape()) << ", " << describeSpan(a);
        }
      },
      kBilinearSpanSeed + 2, 200);
  EXPECT_GT(spans, 500u);
}

// The constant span, the fills, the edge groups and the constant-row and
// diagonal paths' outside groups hold the library's own single-pixel and
// four-pixel reads at the positions the rules give.
TEST_P(SpanBilinearRandom, OutsideGroupsAreTheLibrarysOwnReads) {
  if (routine(kEdge) == nullptr) GTEST_SKIP() << pending_.list();
  if (read4Routine(tables_, layout(), kEdge) == nullptr) GTEST_SKIP() << "the four-pixel read is pending";
  uint64_t reads = 0, samples = 0;
  int failures = 0;
  forEachBilinearSpan(
      [&](const TestImage& image, const model::SpanArgs& a) {
        const model::BilinearTrace t = model::bilinearEdgeSpan(*image.descriptor(), layout(), a).trace;
        const model::SpanOutput got = callSpanInto(build(), layout(), kEdge, image, a);
        const OwnReads own = bilinearEdgeOwnReads(build(), layout(), image, a, t, got);
        reads += own.reads, samples += own.samples;
        const std::string broken = compareSpan(got, own.want, &own.mask);
        if (!broken.empty() && failures++ < 5) {
          ADD_FAILURE() << broken << "\n  " << shapeName(image.shape()) << ", " << describeSpan(a) << "\n  "
                        << model::describeBilinearTrace(t);
        }
      },
      kBilinearSpanSeed + 3, 150);
  std::printf("%llu four-pixel-read groups and %llu sampled groups compared\n", static_cast<unsigned long long>(reads),
              static_cast<unsigned long long>(samples));
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanBilinearRandom);

class SpanBilinearLayouts : public PerBuild {
 protected:
  void SetUp() override {
    PerBuild::SetUp();
    installCrashNote();
  }
};

// The interleaved entries are the transposed ones rearranged, but at the
// group the transposed sliding window does with the edge texel and the
// interleaved one leaves to its far edge group (each follows its own model
// there: the other tests check that).
TEST_P(SpanBilinearLayouts, InterleavedIsTheTransposedRearrangedButAtTheWindowsEnd) {
  const Tables t = tables();
  if (spanRoutine(t, Layout::Transposed, kEdge) == nullptr || spanRoutine(t, Layout::Interleaved, kEdge) == nullptr) {
    GTEST_SKIP() << "the bilinear clamp-to-edge span read is pending";
  }
  uint64_t spans = 0, ends = 0, apart = 0;
  int failures = 0;
  forEachBilinearSpan([&](const TestImage& image, const model::SpanArgs& a) {
    ++spans;
    const model::BilinearTrace trace =
        model::bilinearEdgeSpan(*image.descriptor(), Layout::Transposed, a).trace;
    const std::vector<bool> differ = model::layoutsMayDiffer(trace);
    std::vector<bool> elsewhere(differ.size());
    for (std::size_t g = 0; g < differ.size(); ++g) elsewhere[g] = !differ[g];
    const model::SpanOutput rearranged =
        model::inLayout(callSpanInto(build(), Layout::Transposed, kEdge, image, a), Layout::Interleaved);
    const model::SpanOutput interleaved = callSpanInto(build(), Layout::Interleaved, kEdge, image, a);
    const std::string broken = compareSpan(interleaved, rearranged, &elsewhere);
    if (!broken.empty() && failures++ < 5) {
      ADD_FAILURE() << broken << "\n  " << shapeName(image.shape()) << ", " << describeSpan(a);
    }
    if (trace.edgeTapGroup >= 0) {
      ++ends;
      apart += compareSpan(interleaved, rearranged, &differ).empty() ? 0 : 1;
    }
  });
  std::printf("%llu spans; %llu end at the window's layout-specific group, %llu with different entries there\n",
              static_cast<unsigned long long>(spans), static_cast<unsigned long long>(ends),
              static_cast<unsigned long long>(apart));
}

INSTANTIATE_TEST_SUITE_P(Builds, SpanBilinearLayouts, ::testing::ValuesIn(h::kAllBuilds), buildParamName);

TEST(SpanBilinearBuilds, ThreeBuildsAgreeBitForBit) {
  installCrashNote();
  const std::vector<Build> builds = runnableBuilds();
  if (builds.size() < 2) GTEST_SKIP() << "fewer than two builds run here";
  for (Build b : builds) {
    for (Layout layout : kLayouts) {
      if (spanRoutine(tablesOf(b), layout, kEdge) == nullptr) GTEST_SKIP() << "the span read is pending";
    }
  }
  int failures = 0;
  forEachBilinearSpan(
      [&](const TestImage& image, const model::SpanArgs& a) {
        for (Layout layout : kLayouts) {
          const model::SpanOutput first = callSpanInto(builds[0], layout, kEdge, image, a);
          for (std::size_t b = 1; b < builds.size(); ++b) {
            const std::string broken = compareSpan(callSpanInto(builds[b], layout, kEdge, image, a), first);
            if (!broken.empty() && failures++ < 5) {
              ADD_FAILURE() << h::buildName(builds[b]) << " against " << h::buildName(builds[0]) << ", "
                            << layoutName(layout) << ": " << broken << "\n  " << shapeName(image.shape()) << ", "
                            << describeSpan(a);
            }
          }
        }
      },
      kBilinearSpanSeed + 4, 200);
}

}  // namespace
}  // namespace rgx::test
