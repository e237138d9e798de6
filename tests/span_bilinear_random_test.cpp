// Seeded random spans through the bilinear span reads, clamp to edge and
// clamp to border, in every build and both layouts: bit for bit against the
// scalar model with every one of the 4G entries written and nothing around
// them; the constant span is the library's own single-pixel read at the
// origin (limited for clamp to edge, as passed for clamp to border); the
// constant-row path is the general path; the groups handed to other reads
// are the library's own four-pixel and single-pixel reads at the positions
// the rules give, the zero groups zeros; the interleaved entries are the
// transposed ones rearranged except at the sliding window's layout-specific
// end, where clamp to border parts only where a pixel's own weight is not
// the origin's; the three builds agree.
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
using model::isConstantRow;

// The random spans of each sampler's tests: drawBilinearSpan's for clamp to
// edge, drawBorderSpan's for clamp to border.
template <class Visit>
void forEachSpanOf(unsigned sampler, Visit&& visit, uint64_t seedOffset = 0, int perShape = 0) {
  if (sampler == 17) {
    forEachBorderSpan(visit, kBorderSpanSeed + seedOffset, perShape > 0 ? 2 * perShape : kBorderSpansPerShape);
  } else {
    forEachBilinearSpan(visit, kBilinearSpanSeed + seedOffset, perShape > 0 ? perShape : kBilinearSpansPerShape);
  }
}

// The first five differences of a test, with the sampler, image and span.
void report(int& failures, unsigned sampler, const std::string& broken, const TestImage& image,
            const model::SpanArgs& a, const std::string& more = "") {
  if (broken.empty() || failures++ >= 5) return;
  ADD_FAILURE() << samplerName(sampler) << ": " << broken << "\n  " << shapeName(image.shape()) << ", "
                << describeSpan(a) << more;
}


class SpanBilinearRandom : public SpanTest {};

TEST_P(SpanBilinearRandom, RandomSpansMatchTheModel) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    int failures = 0;
    uint64_t spans = 0;
    forEachSpanOf(s, [&](const TestImage& image, const model::SpanArgs& a) {
      if (failures >= 5) return;
      ++spans;
      const std::string broken = check(s, image, a);
      if (!broken.empty()) {
        ++failures;
        ADD_FAILURE() << broken;
      }
    });
    EXPECT_GT(spans, 0u);
  }
}

// Steps (0, 0) with both axes qualified: every entry is what the library's
// single-pixel read returns at the origin (clamp to edge: the limited one),
// all four lanes passed.
TEST_P(SpanBilinearRandom, ConstantSpanIsTheSinglePixelReadAtTheOrigin) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    uint64_t spans = 0;
    int failures = 0;
    forEachSpanOf(
        s,
        [&](const TestImage& image, model::SpanArgs a) {
          a.step[0] = a.step[0] < 0 ? -0.0f : 0.0f;
          a.step[1] = a.step[1] < 0 ? -0.0f : 0.0f;
          const model::BilinearTrace t = model::bilinearSpan(s, *image.descriptor(), layout(), a).trace;
          if (t.path != BilinearPath::ConstantSpan) return;
          ++spans;
          const model::SpanOutput got = callSpanInto(build(), layout(), s, image, a);
          const OwnReads own = bilinearOwnReads(s, build(), layout(), image, a, t, got);
          report(failures, s, compareSpan(got, own.want, &own.mask), image, a);
        },
        1, 100);
    EXPECT_GT(spans, 100u) << samplerName(s);
  }
}

// The constant-row path gives the general path's entries, bit for bit
// (clamp to border: where every x is finite).
TEST_P(SpanBilinearRandom, ConstantRowIsTheGeneralPath) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    uint64_t spans = 0;
    int failures = 0;
    forEachSpanOf(
        s,
        [&](const TestImage& image, model::SpanArgs a) {
          if (a.step[0] == static_cast<float>(model::roundToInt(a.step[0]))) a.step[0] += 0.375f;
          a.step[1] = 0.0f;
          const model::BilinearSpanResult r = model::bilinearSpan(s, *image.descriptor(), layout(), a);
          if (!isConstantRow(r.trace.path)) return;
          if (s == 17 && !(model::absOf(a.origin[0]) < 1.0e30f && model::absOf(a.step[0]) < 1.0e30f)) return;
          ++spans;
          const model::SpanOutput general = model::bilinearGeneralPath(s, *image.descriptor(), layout(), a);
          report(failures, s, compareSpan(callSpanInto(build(), layout(), s, image, a), general, &r.trace.predicted), image,
                 a);
        },
        2, 200);
    EXPECT_GT(spans, 500u) << samplerName(s);
  }
}

// The constant span, the fills, the edge groups and the constant-row and
// diagonal paths' outside groups hold the library's own single-pixel and
// four-pixel reads at the positions the rules give; the zero groups zeros.
TEST_P(SpanBilinearRandom, OutsideGroupsAreTheLibrarysOwnReads) {
  for (unsigned s : kBilinearSpanSamplers) {
    if (routine(s) == nullptr) continue;
    ASSERT_NE(read4Routine(tables_, layout(), s), nullptr) << "the four-pixel read of " << samplerName(s);
    uint64_t reads = 0, samples = 0;
    int failures = 0;
    forEachSpanOf(
        s,
        [&](const TestImage& image, const model::SpanArgs& a) {
          const model::BilinearTrace t = model::bilinearSpan(s, *image.descriptor(), layout(), a).trace;
          const model::SpanOutput got = callSpanInto(build(), layout(), s, image, a);
          const OwnReads own = bilinearOwnReads(s, build(), layout(), image, a, t, got);
          reads += own.reads, samples += own.samples;
          report(failures, s, compareSpan(got, own.want, &own.mask), image, a, "\n  " + model::describeBilinearTrace(t));
        },
        3, 150);
    std::printf("%s: %llu four-pixel-read groups and %llu sampled groups compared\n", samplerName(s).c_str(),
                static_cast<unsigned long long>(reads), static_cast<unsigned long long>(samples));
  }
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(SpanBilinearRandom);

class SpanBilinearLayouts : public PerBuildWithCrashNote {};

// The interleaved entries are the transposed ones rearranged, but at the
// group the transposed sliding window does with the edge texel or ends with
// the border tap, and the interleaved one leaves to its far edge group (each
// follows its own model there: the other tests check that). With the border
// tap the two part only where a pixel's own weight is not the origin's.
TEST_P(SpanBilinearLayouts, InterleavedIsTheTransposedRearrangedButAtTheWindowsEnd) {
  const Tables t = tables();
  for (unsigned s : kBilinearSpanSamplers) {
    if (spanRoutine(t, Layout::Transposed, s) == nullptr || spanRoutine(t, Layout::Interleaved, s) == nullptr) {
      failNullSlot(samplerName(s));
      continue;
    }
    uint64_t spans = 0, ends = 0, apart = 0, sameWeight = 0;
    int failures = 0;
    forEachSpanOf(s, [&](const TestImage& image, const model::SpanArgs& a) {
      ++spans;
      const model::BilinearTrace trace = model::bilinearSpan(s, *image.descriptor(), Layout::Transposed, a).trace;
      std::vector<bool> differ = model::layoutsMayDiffer(trace);
      std::vector<bool> elsewhere(differ.size());
      for (std::size_t g = 0; g < differ.size(); ++g) elsewhere[g] = !differ[g];
      const model::SpanOutput rearranged =
          model::inLayout(callSpanInto(build(), Layout::Transposed, s, image, a), Layout::Interleaved);
      const model::SpanOutput interleaved = callSpanInto(build(), Layout::Interleaved, s, image, a);
      report(failures, s, compareSpan(interleaved, rearranged, &elsewhere), image, a);
      if (trace.edgeTapGroup < 0) return;
      ++ends;
      const uint64_t g = static_cast<uint64_t>(trace.edgeTapGroup);
      apart += compareSpan(interleaved, rearranged, &differ).empty() ? 0 : 1;
      if (s != 17) return;
      const model::PixelIndex fresh = model::freshPixelIndex(a.firstIndex, g);
      for (int k = 0; k < 4; ++k) {
        const uint64_t m = 4 * g + static_cast<uint64_t>(k);
        const float u = model::spanPosition(a.step[0], fresh.t[k], a.origin[0]) + -0.5f;
        if (u - model::floorExact(u) != trace.setup.axis[0].w) continue;
        ++sameWeight;
        if (!sameColour(model::spanPixel(interleaved, m), model::spanPixel(rearranged, m)) && failures++ < 5) {
          ADD_FAILURE() << "pixel " << m << " has the origin's weight, yet the layouts differ\n  "
                        << shapeName(image.shape()) << ", " << describeSpan(a);
        }
      }
    });
    std::printf("%s: %llu spans; %llu end at the window's layout-specific group, %llu with different entries there;"
                " %llu pixels there with the origin's weight\n",
                samplerName(s).c_str(), static_cast<unsigned long long>(spans), static_cast<unsigned long long>(ends),
                static_cast<unsigned long long>(apart), static_cast<unsigned long long>(sameWeight));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SpanBilinearLayouts, ::testing::ValuesIn(h::kAllBuilds), buildParamName);

TEST(SpanBilinearBuilds, ThreeBuildsAgreeBitForBit) {
  installCrashNote();
  const std::vector<Build> builds = runnableBuilds();
  if (builds.size() < 2) GTEST_SKIP() << "fewer than two builds run here";
  for (unsigned s : kBilinearSpanSamplers) {
    bool present = true;
    for (Build b : builds) {
      for (Layout layout : kLayouts) present = present && spanRoutine(tablesOf(b), layout, s) != nullptr;
    }
    if (!present) {
      failNullSlot(samplerName(s));
      continue;
    }
    int failures = 0;
    forEachSpanOf(
        s,
        [&](const TestImage& image, const model::SpanArgs& a) {
          for (Layout layout : kLayouts) {
            const model::SpanOutput first = callSpanInto(builds[0], layout, s, image, a);
            for (std::size_t b = 1; b < builds.size(); ++b) {
              const std::string broken = compareSpan(callSpanInto(builds[b], layout, s, image, a), first);
              if (!broken.empty() && failures++ < 5) {
                ADD_FAILURE() << samplerName(s) << ", " << h::buildName(builds[b]) << " against "
                              << h::buildName(builds[0]) << ", " << layoutName(layout) << ": " << broken << "\n  "
                              << shapeName(image.shape()) << ", " << describeSpan(a);
              }
            }
          }
        },
        4, 200);
  }
}

}  // namespace
}  // namespace rgx::test
