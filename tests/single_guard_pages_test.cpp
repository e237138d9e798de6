// Single-pixel reads at float coordinates never touch a byte outside the
// image, for any coordinate: every slot, every build, images flush against an
// inaccessible page before their first byte and after their last one, every
// combination of NaN, infinities, ±3e38 and other extremes in lanes 0 to 2.
// A read that loads outside the image stops the test program.
//
// Reads that must load nothing at all (a clamp-to-border pixel with an
// outside axis, a linear footprint whose every corner is outside) are also
// called on an image whose own pages are inaccessible.
#include <gtest/gtest.h>

#include <limits>

#include "support/crash_note.hpp"
#include "support/huge_extents.hpp"
#include "support/pixel_reads.hpp"

namespace rgx::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kExtremes[] = {std::numeric_limits<float>::quiet_NaN(),
                           kInf,
                           -kInf,
                           3.0e38f,
                           -3.0e38f,
                           0.0f,
                           -0.0f,
                           0.5f,
                           1.0f,
                           -1.0f,
                           -0.5f,
                           4.9999995f,
                           5.0f,
                           2147483648.0f,
                           -2147483648.0f,
                           16777216.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min()};

// Small images whose every extent is 1, 2, 5 or 16.
std::vector<ImageShape> guardShapes(ImageKind kind) {
  switch (kind) {
    case ImageKind::D1: return {{kind, 1}, {kind, 2}, {kind, 5}};
    case ImageKind::D2: return {{kind, 1, 1}, {kind, 2, 1, 1, 3}, {kind, 1, 5}, {kind, 5, 2, 1, 1}, {kind, 16, 5}};
    case ImageKind::D3: return {{kind, 1, 1, 1}, {kind, 2, 1, 5, 1, 3}, {kind, 5, 2, 2}, {kind, 1, 5, 16, 2, 0}};
    case ImageKind::Array1D: return {{kind, 1, 1, 1}, {kind, 2, 1, 5, 0, 2}, {kind, 5, 1, 2}};
    case ImageKind::Array2D: return {{kind, 1, 1, 1}, {kind, 2, 2, 5, 1, 2}, {kind, 5, 1, 2}, {kind, 1, 5, 1}};
  }
  return {};
}

volatile uint32_t gSink;

class SingleReadGuardPages : public PerBuild {};

TEST_P(SingleReadGuardPages, NoReadTouchesAByteOutsideTheImage) {
  Rng rng(0x6A4Du);
  long calls = 0;
  for (const FloatCoordBlock& block : kFloatCoordBlocks) {
    for (const ImageShape& shape : guardShapes(block.image)) {
      for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
        TestImage image(shape, placement);
        image.fillRandom(rng);
        for (unsigned s : legalSamplers(block)) {
          const ReadSlot slot{&block, s};
          for (float x : kExtremes) {
            for (float y : kExtremes) {
              for (float z : kExtremes) {
                const float coord[4] = {x, y, z, std::numeric_limits<float>::quiet_NaN()};
                gSink = libraryRead(tables(), slot, image.descriptor(), coord).lane[0];
                ++calls;
              }
            }
          }
          for (int i = 0; i < 2000; ++i) {
            float coord[4];
            randomCoord(rng, block.image, image.record(), slot.sampler().normalized, coord);
            if (i % 2 == 0) coord[rng() % 3] = anyFloat(rng);
            gSink = libraryRead(tables(), slot, image.descriptor(), coord).lane[0];
            ++calls;
          }
        }
      }
    }
  }
  EXPECT_GT(calls, 0);
}

// Whether a clamp-to-border read of this slot loads no texel at all: a
// nearest pixel with an outside axis, or a linear footprint with both taps
// of one axis outside (for the 1D clamp routines: of x).
bool loadsNothing(const ReadSlot& slot, const unorm8_rgx::ImageDescriptor& image, const float (&coord)[4]) {
  const model::Family family = slot.family();
  const int axes = family == model::Family::Read3D                                                  ? 3
                   : family == model::Family::Read1DClamp || family == model::Family::Read1DArrayClamp ? 1
                                                                                                      : 2;
  for (int a = 0; a < axes; ++a) {
    if (!slot.sampler().linear) {
      if (model::nearestIndex(model::AddressMode::Clamp, slot.sampler().normalized, coord[a], image.sizeF[a],
                              image.maxIndex[a])
              .outside) {
        return true;
      }
    } else {
      const model::LinearAxis t = model::linearTaps(model::AddressMode::Clamp, slot.sampler().normalized, coord[a],
                                                    image.sizeF[a], image.maxIndex[a]);
      if (t.outside0 && t.outside1) return true;
    }
  }
  return false;
}

TEST_P(SingleReadGuardPages, BorderPixelsLoadNothing) {
  Rng rng(0xB0DEu);
  long calls = 0;
  for (const FloatCoordBlock& block : kFloatCoordBlocks) {
    for (const ImageShape& shape : guardShapes(block.image)) {
      TestImage image(shape);
      image.fillRandom(rng);
      image.memory().protectAll();
      for (unsigned s : legalSamplers(block)) {
        const ReadSlot slot{&block, s};
        if (slot.sampler().mode != model::AddressMode::Clamp) continue;
        for (int i = 0; i < 3000; ++i) {
          float coord[4];
          randomCoord(rng, block.image, image.record(), slot.sampler().normalized, coord);
          if (!loadsNothing(slot, image.record(), coord)) continue;
          const ReadResult r = libraryRead(tables(), slot, image.descriptor(), coord);
          ++calls;
          // No corner inside: the border colour, or NaN from a NaN weight.
          for (uint32_t lane : r.lane) {
            ASSERT_TRUE(lane == 0 || (!r.integer && fromBits(lane) != fromBits(lane)))
                << slot.name() << " " << describe(coord) << " " << describe(r);
          }
        }
      }
      image.memory().unprotectAll();
    }
  }
  EXPECT_GT(calls, 1000);
}

// Extents of 2^24 + 3 texels or layers along each axis in turn: sizeF rounds
// up past the extent, so a bound formed from it lies past the last texel.
// No slot loads outside, and reads inside the contract give the model's
// values.
TEST_P(SingleReadGuardPages, ExtentsOf2To24Plus3LoadNothingOutside) {
  installCrashNote();
  Rng rng(0x2403u);
  long compared = 0;
  for (const FloatCoordBlock& block : kFloatCoordBlocks) {
    for (const HugeAxisImage& huge : hugeAxisImages(block.image)) {
      for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
        const auto image = makeHugeImage(huge.shape, placement, rng);
        for (unsigned s : legalSamplers(block)) {
          const ReadSlot slot{&block, s};
          setCrashNote(slot.name() + ", " + describe(huge));
          const EdgeCoords coords = edgeCoords(huge, image->record(), slot.sampler().normalized);
          forEachEdgePoint(coords, [&](const float (&coord)[4]) {
            const ReadResult got = libraryRead(tables(), slot, image->descriptor(), coord);
            if (!inContract(slot, image->descriptor(), coord)) return;
            ++compared;
            const ReadResult want = modelRead(slot, image->descriptor(), coord);
            ASSERT_TRUE(sameResult(got, want)) << slot.name() << ", " << describe(huge) << ", " << describe(coord)
                                               << "\n  library " << describe(got) << "\n  model   " << describe(want);
          });
        }
      }
    }
  }
  EXPECT_GT(compared, 1000000);
}

RGX_INSTANTIATE_PER_BUILD(SingleReadGuardPages);

}  // namespace
}  // namespace rgx::test
