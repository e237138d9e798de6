// Four-pixel 3D reads on seeded random images and coordinates: every slot of
// both blocks, every build, bit for bit against the model; the builds against
// each other, the two layouts against each other, and the nearest reads
// against the single-pixel 3D reads of the same sampler.
#include <gtest/gtest.h>

#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/read4_3d_calls.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

using unorm8_rgx::host::Floats16;

constexpr int kImagesPerSampler = 150;
constexpr int kCallsPerImage = 100;

class Gather3dRandom : public PerBuild {};

TEST_P(Gather3dRandom, EverySlotMatchesTheModel) {
  const Tables t = tables();
  for (unsigned s : model::kFloatResultSamplers) {
    Rng rng(0x3D0000u + s);
    long compared = 0, pixels = 0;
    for (int i = 0; i < kImagesPerSampler; ++i) {
      const std::unique_ptr<TestImage> image = randomVolume(rng);
      for (int n = 0; n < kCallsPerImage; ++n) {
        // Every other call inside the contract alone, so that narrow contracts
        // (trilinear address mode none) are compared as often as the others.
        const Coords3 c = randomCoords(rng, s, *image->descriptor(), n % 2 == 0);
        for (model::Layout layout : kLayouts) {
          const void* routine = read4_3dRoutine(t, s, layout);
          ASSERT_NE(routine, nullptr) << "sampler " << s << " " << layoutName(layout);
          const Floats16 got = callRead4_3d(build(), routine, image->descriptor(), c);
          const model::Read4_3d want = modelRead4_3d(image->descriptor(), s, layout, c);
          ASSERT_TRUE(matchesModel(got, want, layout)) << describeCall(s, layout, c);
          for (const model::Pixel3D& p : want.pixel) compared += p.inContract ? 1 : 0;
          pixels += 4;
        }
      }
    }
    // The generator must mostly land inside the contract, or this tests little.
    EXPECT_GT(compared * 2, pixels) << "sampler " << s;
  }
}

TEST_P(Gather3dRandom, InterleavedIsTheTransposedRearranged) {
  const Tables t = tables();
  for (unsigned s : model::kFloatResultSamplers) {
    Rng rng(0x3D1000u + s);
    for (int i = 0; i < kImagesPerSampler / 4; ++i) {
      const std::unique_ptr<TestImage> image = randomVolume(rng);
      for (int n = 0; n < kCallsPerImage; ++n) {
        const Coords3 c = randomCoords(rng, s, *image->descriptor());
        const Floats16 planes =
            callRead4_3d(build(), read4_3dRoutine(t, s, model::Layout::Transposed), image->descriptor(), c);
        const Floats16 pixels =
            callRead4_3d(build(), read4_3dRoutine(t, s, model::Layout::Interleaved), image->descriptor(), c);
        float rearranged[16];
        for (int k = 0; k < 4; ++k) {
          for (int ch = 0; ch < 4; ++ch) rearranged[k * 4 + ch] = planes.v[ch * 4 + k];
        }
        // Every lane, also outside the contract: one computation, two arrangements.
        ASSERT_TRUE(sameValues(pixels.v, rearranged)) << describeCall(s, model::Layout::Interleaved, c);
      }
    }
  }
}

TEST_P(Gather3dRandom, NearestEqualsTheSinglePixelRead) {
  const Tables t = tables();
  int routines = 0;
  for (unsigned s : model::kFloatResultSamplers) {
    if (model::samplerFromIndex(s).linear) continue;
    unorm8_rgx::ReadImageFFn* single =
        slotAs<unorm8_rgx::ReadImageFFn>(t, Table::Transposed, unorm8_rgx::Transposed_read_3d_ff + s);
    ASSERT_NE(single, nullptr) << "the single-pixel read of sampler " << s;
    ++routines;
    Rng rng(0x3D2000u + s);
    for (int i = 0; i < kImagesPerSampler / 4; ++i) {
      const std::unique_ptr<TestImage> image = randomVolume(rng);
      for (int n = 0; n < kCallsPerImage; ++n) {
        const Coords3 c = randomCoords(rng, s, *image->descriptor());
        const Floats16 four =
            callRead4_3d(build(), read4_3dRoutine(t, s, model::Layout::Transposed), image->descriptor(), c);
        for (int k = 0; k < 4; ++k) {
          const model::Volume volume = model::volumeOf(*image->descriptor());
          const bool inContract = model::axisInContract(s, c.x[k], volume.size[0]) &&
                                  model::axisInContract(s, c.y[k], volume.size[1]) &&
                                  model::axisInContract(s, c.z[k], volume.size[2]);
          if (!inContract) continue;
          // Lane 3 of the single read's coordinate carries no axis.
          const Floats4 one = toFloats(single(image->descriptor(), vec(c.x[k], c.y[k], c.z[k], c.x[3 - k])));
          for (int ch = 0; ch < 4; ++ch) {
            ASSERT_TRUE(sameFloat(four.v[ch * 4 + k], one.v[ch]))
                << "pixel " << k << " channel " << "RGBA"[ch] << ": " << describeFloat(four.v[ch * 4 + k])
                << " against the single read's " << describeFloat(one.v[ch]) << "; "
                << describeCall(s, model::Layout::Transposed, c);
          }
        }
      }
    }
  }
  EXPECT_GT(routines, 0);
}

RGX_INSTANTIATE_PER_BUILD(Gather3dRandom);

// The three builds give the same sixteen floats, lane for lane, for every
// input (NaN where NaN), in contract or not.
TEST(Gather3dBuilds, AgreeBitForBit) {
  std::vector<Build> builds;
  for (Build b : unorm8_rgx::host::kAllBuilds) {
    if (cpuRuns(b)) builds.push_back(b);
  }
  if (builds.size() < 2) GTEST_SKIP() << "this processor runs fewer than two builds";
  for (unsigned s : model::kFloatResultSamplers) {
    Rng rng(0x3D3000u + s);
    for (int i = 0; i < kImagesPerSampler / 4; ++i) {
      const std::unique_ptr<TestImage> image = randomVolume(rng);
      for (int n = 0; n < kCallsPerImage; ++n) {
        const Coords3 c = randomCoords(rng, s, *image->descriptor());
        for (model::Layout layout : kLayouts) {
          const Floats16 first =
              callRead4_3d(builds[0], read4_3dRoutine(tablesOf(builds[0]), s, layout), image->descriptor(), c);
          for (std::size_t b = 1; b < builds.size(); ++b) {
            const Floats16 other =
                callRead4_3d(builds[b], read4_3dRoutine(tablesOf(builds[b]), s, layout), image->descriptor(), c);
            ASSERT_TRUE(sameValues(other.v, first.v))
                << unorm8_rgx::host::buildName(builds[b]) << " against " << unorm8_rgx::host::buildName(builds[0])
                << ", " << describeCall(s, layout, c);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rgx::test
