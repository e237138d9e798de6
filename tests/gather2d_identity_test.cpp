// Identities of the four-pixel 2D reads that do not go through the model:
// the six build/layout groups agree bit for bit, the interleaved result is
// the transposed one rearranged, nearest lanes equal single-pixel reads,
// bilinear lanes equal single-pixel reads wherever both blend alike, clamp to
// border inside the image is clamp to edge, and mirrored repeat is clamp to
// edge at the folded coordinates.
#include <gtest/gtest.h>

#include "support/crash_note.hpp"
#include "support/gather2d_support.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;
using h::Floats16;

// Random in-contract calls on every shape, the same for every group.
struct Call {
  std::size_t shape;
  unsigned sampler;
  float x[4], y[4];
};

std::vector<std::unique_ptr<TestImage>> makeImages(uint64_t seed) {
  std::vector<std::unique_ptr<TestImage>> images;
  Rng rng(seed);
  for (const ImageShape& shape : read4Shapes()) {
    images.push_back(std::make_unique<TestImage>(shape));
    images.back()->fillRandom(rng);
  }
  return images;
}

std::vector<Call> inContractCalls(const std::vector<std::unique_ptr<TestImage>>& images, uint64_t seed,
                                  int perShapeAndSampler) {
  std::vector<Call> calls;
  Rng rng(seed);
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (unsigned s : model::kFloatResultSamplers) {
      for (int n = 0; n < perShapeAndSampler; ++n) {
        Call c{i, s, {}, {}};
        drawRead4Coords(rng, *images[i]->descriptor(), s, c.x, c.y);
        if (model::read4(*images[i]->descriptor(), s, c.x, c.y).trace.inContract) calls.push_back(c);
      }
    }
  }
  return calls;
}

// The transposed order of sixteen floats, whatever the layout.
void transposedOrder(const Floats16& r, Layout layout, float (&out)[16]) {
  for (int k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 4; ++ch) out[ch * 4 + k] = r.v[layout == Layout::Transposed ? ch * 4 + k : k * 4 + ch];
  }
}

TEST(Gather2dGroups, SixGroupsAgreeBitForBit) {
  installCrashNote();
  const auto images = makeImages(11);
  const std::vector<Call> calls = inContractCalls(images, 12, 300);
  struct Group {
    Build build;
    Layout layout;
    Tables tables;
  };
  std::vector<Group> groups;
  for (Build b : h::kAllBuilds) {
    if (!cpuRuns(b)) continue;
    for (Layout l : kLayouts) groups.push_back({b, l, tablesOf(b)});
  }
  if (groups.size() < 2) GTEST_SKIP() << "fewer than two groups run here";
  int failures = 0;
  for (const Call& c : calls) {
    float first[16] = {};
    bool haveFirst = false;
    for (const Group& g : groups) {
      if (read4Routine(g.tables, g.layout, c.sampler) == nullptr) {
        failNullSlot(std::string(h::buildName(g.build)) + " " + layoutName(g.layout) + " " + samplerName(c.sampler));
        continue;
      }
      float got[16];
      transposedOrder(callRead4(g.build, g.tables, g.layout, c.sampler, images[c.shape]->descriptor(), c.x, c.y),
                      g.layout, got);
      if (!haveFirst) {
        std::copy(got, got + 16, first);
        haveFirst = true;
        continue;
      }
      const std::string m = firstMismatch(got, first, 16, Layout::Transposed, 4);
      if (!m.empty() && failures++ < 5) {
        ADD_FAILURE() << h::buildName(g.build) << " " << layoutName(g.layout) << " against "
                      << h::buildName(groups[0].build) << " " << layoutName(groups[0].layout) << ": " << m << "\n  "
                      << samplerName(c.sampler) << " " << shapeName(images[c.shape]->shape()) << " "
                      << describeCoords(c.x, c.y, 4);
      }
    }
  }
}

class Gather2dIdentity : public PerBuildWithCrashNote {};

TEST_P(Gather2dIdentity, InterleavedIsTheTransposedResultRearranged) {
  const Tables t = tables();
  const auto images = makeImages(21);
  int failures = 0;
  for (const Call& c : inContractCalls(images, 22, 300)) {
    if (!read4Routine(t, Layout::Transposed, c.sampler) || !read4Routine(t, Layout::Interleaved, c.sampler)) {
      failNullSlot(samplerName(c.sampler));
      continue;
    }
    float a[16], b[16];
    transposedOrder(callRead4(build(), t, Layout::Transposed, c.sampler, images[c.shape]->descriptor(), c.x, c.y),
                    Layout::Transposed, a);
    transposedOrder(callRead4(build(), t, Layout::Interleaved, c.sampler, images[c.shape]->descriptor(), c.x, c.y),
                    Layout::Interleaved, b);
    const std::string m = firstMismatch(b, a, 16, Layout::Transposed, 4);
    if (!m.empty() && failures++ < 5) {
      ADD_FAILURE() << "interleaved against transposed: " << m << "\n  " << samplerName(c.sampler) << " "
                    << describeCoords(c.x, c.y, 4);
    }
  }
}

// Single-pixel 2D read of one pixel at (x, y, 0, 0).
Floats4 singleRead(const Tables& t, unsigned sampler, const unorm8_rgx::ImageDescriptor* image, float x, float y) {
  auto* fn = routineAs<unorm8_rgx::ReadImageFFn>(singleReadRoutine(t, sampler));
  return toFloats(fn(image, vec(x, y)));
}

// Lanes where the rules make the four-pixel and single-pixel reads agree:
// every nearest lane; a bilinear lane with finite coordinates whose x taps
// coincide or (repeat) wrap, or any lane of a call that takes the eight-texel
// run: both then blend along x the same way, raw, decoded or not at all.
bool lanesShouldAgree(const TestImage& image, unsigned sampler, const float (&x)[4], const float (&y)[4], int k) {
  const model::Sampler smp = model::samplerFromIndex(sampler);
  if (!smp.linear) return true;
  if (image.descriptor()->rowPitch == 0 && smp.mode == model::AddressMode::None) return false;
  // Finite mapped coordinates (a normalized product can overflow).
  auto finite = [](float v) { return v - v == 0.0f; };
  const model::Read4Taps taps = model::bilinearTaps(*image.descriptor(), sampler, x, y);
  if (!finite(taps.x[k].u) || !finite(taps.y[k].u)) return false;
  const model::Read4Result r = model::read4(*image.descriptor(), sampler, x, y);
  const bool wraps = smp.mode == model::AddressMode::Repeat && taps.x[k].i1 < taps.x[k].i0;
  return r.trace.path == model::Read4Path::EightTexelRun || taps.x[k].i0 == taps.x[k].i1 || wraps;
}

TEST_P(Gather2dIdentity, LanesEqualSinglePixelReadsWhereTheRulesSaySo) {
  const Tables t = tables();
  const auto images = makeImages(31);
  int failures = 0, compared = 0;
  for (const Call& c : inContractCalls(images, 32, 300)) {
    if (!singleReadRoutine(t, c.sampler) || !read4Routine(t, Layout::Transposed, c.sampler)) {
      failNullSlot(samplerName(c.sampler));
      continue;
    }
    const TestImage& image = *images[c.shape];
    const Floats16 four = callRead4(build(), t, Layout::Transposed, c.sampler, image.descriptor(), c.x, c.y);
    for (int k = 0; k < 4; ++k) {
      if (!lanesShouldAgree(image, c.sampler, c.x, c.y, k)) continue;
      ++compared;
      const Floats4 single = singleRead(t, c.sampler, image.descriptor(), c.x[k], c.y[k]);
      for (int ch = 0; ch < 4; ++ch) {
        const float one = single.v[ch];
        if (!sameFloat(four.v[ch * 4 + k], one) && failures++ < 5) {
          ADD_FAILURE() << "lane " << k << " channel " << ch << ": four-pixel " << describeFloat(four.v[ch * 4 + k])
                        << ", single-pixel " << describeFloat(one) << "\n  " << samplerName(c.sampler) << " "
                        << shapeName(image.shape()) << " " << describeCoords(c.x, c.y, 4);
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// Bilinear clamp to border with every tap inside, clamp to edge and address
// mode none: the same sixteen floats (same coordinate kind).
TEST_P(Gather2dIdentity, ClampToBorderInsideTheImageIsClampToEdge) {
  const Tables t = tables();
  const auto images = makeImages(41);
  Rng rng(42);
  int failures = 0, compared = 0;
  static constexpr unsigned kTrios[2][3] = {{17, 18, 16}, {25, 26, 24}};
  for (const auto& trio : kTrios) {
    for (const auto& image : images) {
      for (int n = 0; n < 500; ++n) {
        float x[4], y[4];
        drawRead4Coords(rng, *image->descriptor(), trio[0], x, y);
        const model::Read4Taps taps = model::bilinearTaps(*image->descriptor(), trio[0], x, y);
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
          inside = inside && taps.x[k].i0 >= 0 && taps.x[k].i1 >= 0 && taps.y[k].i0 >= 0 && taps.y[k].i1 >= 0;
        }
        if (!inside) continue;
        for (Layout l : kLayouts) {
          if (!read4Routine(t, l, trio[0]) || !read4Routine(t, l, trio[1]) || !read4Routine(t, l, trio[2])) {
            failNullSlot(samplerName(trio[0]));
            continue;
          }
          ++compared;
          const Floats16 border = callRead4(build(), t, l, trio[0], image->descriptor(), x, y);
          for (int other = 1; other < 3; ++other) {
            const Floats16 o = callRead4(build(), t, l, trio[other], image->descriptor(), x, y);
            const std::string m = firstMismatch(border.v, o.v, 16, l, 4);
            if (!m.empty() && failures++ < 5) {
              ADD_FAILURE() << samplerName(trio[0]) << " against " << samplerName(trio[other]) << ": " << m << "\n  "
                            << describeCoords(x, y, 4);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// Mirrored repeat at s equals normalized clamp to edge at the fold of s.
TEST_P(Gather2dIdentity, MirroredRepeatIsClampToEdgeAtTheFoldedCoordinates) {
  constexpr unsigned kMirror = 28, kEdge = 26;
  const Tables t = tables();
  const auto images = makeImages(51);
  Rng rng(52);
  auto fold = [](float s) {
    const float r = model::rintExact(s * 0.5f);
    return model::absOf(s - (r + r));
  };
  int failures = 0, compared = 0;
  for (Layout l : kLayouts) {
    ASSERT_TRUE(read4Routine(t, l, kMirror) && read4Routine(t, l, kEdge)) << "a null four-pixel read slot";
    for (const auto& image : images) {
      for (int n = 0; n < 500; ++n) {
        float x[4], y[4], fx[4], fy[4];
        drawRead4Coords(rng, *image->descriptor(), kMirror, x, y);
        if (!model::read4(*image->descriptor(), kMirror, x, y).trace.inContract) continue;
        ++compared;
        for (int k = 0; k < 4; ++k) fx[k] = fold(x[k]), fy[k] = fold(y[k]);
        const Floats16 a = callRead4(build(), t, l, kMirror, image->descriptor(), x, y);
        const Floats16 b = callRead4(build(), t, l, kEdge, image->descriptor(), fx, fy);
        const std::string m = firstMismatch(a.v, b.v, 16, l, 4);
        if (!m.empty() && failures++ < 5) ADD_FAILURE() << m << "\n  " << describeCoords(x, y, 4);
      }
    }
  }
  EXPECT_GT(compared, 5000);
}

RGX_INSTANTIATE_PER_BUILD(Gather2dIdentity);

}  // namespace
}  // namespace rgx::test
