// Identities of the span reads that hold library against library: the three
// builds agree bit for bit; the interleaved entries are the transposed ones
// rearranged wherever the model says the two layouts agree (they part only
// where the counted and the tested run of the unnormalized fast path do, and
// at the bilinear sliding windows' ends); lanes 2 and 3 of origin and step
// change nothing but the bilinear clamp-to-border read's whole-span-outside
// test.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/crash_note.hpp"
#include "support/span_draws.hpp"
#include "support/span_support.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

struct Spans {
  std::vector<std::unique_ptr<TestImage>> images;
  struct One {
    std::size_t image;
    model::SpanArgs args;
  };
  std::vector<One> spans;
};

// Random spans on every shape, with inexact unit-step spans for the fast path.
Spans drawSpans(unsigned sampler, uint64_t seed, int perShape) {
  Spans s;
  Rng rng(seed);
  for (const ImageShape& shape : spanShapes()) {
    s.images.push_back(std::make_unique<TestImage>(shape));
    s.images.back()->fillRandom(rng);
    const auto& image = *s.images.back()->descriptor();
    for (int n = 0; n < perShape; ++n) {
      const bool fine = model::hasNearestBorderFastPath(sampler) && shape.width >= 8 && n % 3 == 0;
      s.spans.push_back({s.images.size() - 1, fine ? drawFineFractionSpan(rng, image) : drawSpan(rng, image, sampler)});
    }
  }
  if (model::hasNearestBorderFastPath(sampler)) {
    // Where the counted and the tested run part ways now and then.
    s.images.push_back(std::make_unique<TestImage>(ImageShape{ImageKind::D2, 36, 3, 1, 0, 0}));
    s.images.back()->fillRandom(rng);
    for (int n = 0; n < 40 * perShape; ++n) {
      s.spans.push_back({s.images.size() - 1, drawFineFractionSpan(rng, *s.images.back()->descriptor())});
    }
  }
  return s;
}

// Per group: whether the two outputs hold the same entries.
std::vector<bool> groupsAgree(const model::SpanOutput& a, const model::SpanOutput& b) {
  std::vector<bool> agree(a.groups, true);
  for (uint64_t m = 0; m < 4 * a.groups; ++m) {
    const model::Colour x = model::spanPixel(a, m), y = model::spanPixel(b, m);
    for (int ch = 0; ch < 4; ++ch) agree[m / 4] = agree[m / 4] && sameFloat(x.v[ch], y.v[ch]);
  }
  return agree;
}

TEST(SpanGroups, ThreeBuildsAgreeBitForBit) {
  installCrashNote();
  const std::vector<Build> builds = runnableBuilds();
  if (builds.size() < 2) GTEST_SKIP() << "fewer than two builds run here";
  for (Layout layout : kLayouts) {
    for (unsigned s : kSpanSamplers) {
      bool present = true;
      for (Build b : builds) present = present && spanRoutine(tablesOf(b), layout, s) != nullptr;
      if (!present) {
        failNullSlot(std::string(layoutName(layout)) + " " + samplerName(s));
        continue;
      }
      const Spans spans = drawSpans(s, 7400 + s, 60);
      int failures = 0;
      for (const auto& one : spans.spans) {
        const TestImage& image = *spans.images[one.image];
        const model::SpanResult want = model::readSpan(*image.descriptor(), s, layout, one.args);
        const model::SpanOutput first = callSpanInto(builds[0], layout, s, image, one.args);
        for (std::size_t b = 1; b < builds.size() && failures < 5; ++b) {
          const std::string broken =
              compareSpan(callSpanInto(builds[b], layout, s, image, one.args), first, &want.trace.groupInContract);
          if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << h::buildName(builds[b]) << " against " << h::buildName(builds[0]) << ", "
                          << layoutName(layout) << " " << samplerName(s) << ": " << broken << "\n  "
                          << shapeName(image.shape()) << ", " << describeSpan(one.args);
          }
        }
      }
    }
  }
}

class SpanLayouts : public PerBuild {
 protected:
  void SetUp() override {
    PerBuild::SetUp();
    installCrashNote();
  }
};

TEST_P(SpanLayouts, InterleavedIsTheTransposedRearranged) {
  uint64_t groups = 0, apart = 0;
  for (unsigned s : kSpanSamplers) {
    if (spanRoutine(tables(), Layout::Transposed, s) == nullptr ||
        spanRoutine(tables(), Layout::Interleaved, s) == nullptr) {
      failNullSlot(samplerName(s));
      continue;
    }
    const Spans spans = drawSpans(s, 7500 + s, 60);
    int failures = 0;
    for (const auto& one : spans.spans) {
      const TestImage& image = *spans.images[one.image];
      const model::SpanResult t = model::readSpan(*image.descriptor(), s, Layout::Transposed, one.args);
      const model::SpanResult i = model::readSpan(*image.descriptor(), s, Layout::Interleaved, one.args);
      // Compare the groups inside the contract on which the model's two layouts agree.
      std::vector<bool> mask = t.trace.groupInContract;
      const std::vector<bool> agree = groupsAgree(t.output, i.output);
      for (uint64_t g = 0; g < mask.size(); ++g) {
        apart += agree[g] ? 0 : 1;
        mask[g] = mask[g] && agree[g];
      }
      groups += mask.size();
      const model::SpanOutput rearranged =
          model::inLayout(callSpanInto(build(), Layout::Transposed, s, image, one.args), Layout::Interleaved);
      const std::string broken = compareSpan(callSpanInto(build(), Layout::Interleaved, s, image, one.args), rearranged, &mask);
      if (!broken.empty() && failures++ < 5) {
        ADD_FAILURE() << samplerName(s) << ": " << broken << "\n  " << shapeName(image.shape()) << ", "
                      << describeSpan(one.args);
      }
    }
  }
  std::printf("%llu groups compared; the model has the layouts apart in %llu of them\n",
              static_cast<unsigned long long>(groups), static_cast<unsigned long long>(apart));
}

// Lanes 2 and 3 of origin and step hold anything: every entry is the same as
// with zeros there, in or out of the contract; but for the bilinear
// clamp-to-border read, where they can make the span one wholly outside the
// image, all zeros.
TEST_P(SpanLayouts, LanesTwoAndThreeChangeNothing) {
  for (Layout layout : kLayouts) {
    for (unsigned s : kSpanSamplers) {
      if (spanRoutine(tables(), layout, s) == nullptr) {
        failNullSlot(std::string(layoutName(layout)) + " " + samplerName(s));
        continue;
      }
      Rng rng(7600 + s);
      const Spans spans = drawSpans(s, 7650 + s, 20);
      for (const auto& one : spans.spans) {
        const TestImage& image = *spans.images[one.image];
        model::SpanArgs zero = one.args, any = one.args;
        zero.origin[2] = zero.origin[3] = zero.step[2] = zero.step[3] = 0.0f;
        for (float* v : {&any.origin[2], &any.origin[3], &any.step[2], &any.step[3]}) {
          *v = rng() % 2 ? anyFloat(rng) : specialFloat(rng);
        }
        // Clamp to border tests all four lanes for a span wholly outside:
        // lanes 2 and 3 may make it one, and then it is zeros.
        model::SpanOutput want = callSpanInto(build(), layout, s, image, zero);
        const model::OutsideTest outside = model::wholeSpanOutside(*image.descriptor(), any);
        if (s == 17 && outside.lane >= 2) want = model::makeSpanOutput(layout, want.groups);
        const std::string broken = compareSpan(callSpanInto(build(), layout, s, image, any), want);
        ASSERT_EQ(broken, "") << layoutName(layout) << " " << samplerName(s) << "\n  " << describeSpan(any);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SpanLayouts, ::testing::ValuesIn(h::kAllBuilds), buildParamName);

}  // namespace
}  // namespace rgx::test
