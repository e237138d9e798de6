// No four-pixel 3D read touches memory outside the image, whatever its
// coordinates: the image sits against an inaccessible page (before it, or
// after it), and every lane of every call gets NaN, infinities, huge values,
// values just outside the faces or any bit pattern. Under clamp to border a
// call whose pixels (nearest) or corners (trilinear) all lie outside loads
// nothing at all: it runs with the whole texel storage inaccessible.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/bits.hpp"
#include "support/crash_note.hpp"
#include "support/huge_extents.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/read4_3d_calls.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

using unorm8_rgx::host::Floats16;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values that no rule keeps inside the image by accident, in texel units
// (normalized samplers get them divided by the extent as well as raw).
float hostileCoord(Rng& rng, unsigned samplerIndex, float size) {
  const float c[] = {kNaN, -kNaN, kInf, -kInf, 3.0e38f, -3.0e38f, 0x1p31f, -0x1p31f, 3.0e9f, -3.0e9f,
                     0x1p24f + 2.0f, -0x1p23f, -1.0f, -1.5f, -0.5f, -0x1p-149f, size, size + 0.5f, size + 1.0f,
                     std::nextafter(size, kInf), std::nextafter(-1.0f, -kInf), 1.0e20f};
  const unsigned pick = static_cast<unsigned>(rng() % (sizeof c / sizeof c[0] + 3));
  float v;
  if (pick < sizeof c / sizeof c[0]) {
    v = c[pick];
  } else if (pick == sizeof c / sizeof c[0]) {
    v = anyFloat(rng);
  } else {
    v = randomCoord(rng, samplerIndex, size);
  }
  if (model::samplerFromIndex(samplerIndex).normalized && rng() % 2 == 0) v = v / size;
  return v;
}

Coords3 hostileCoords(Rng& rng, unsigned samplerIndex, const unorm8_rgx::ImageDescriptor& image) {
  Coords3 c;
  for (int k = 0; k < 4; ++k) {
    c.x[k] = hostileCoord(rng, samplerIndex, image.sizeF[0]);
    c.y[k] = hostileCoord(rng, samplerIndex, image.sizeF[1]);
    c.z[k] = hostileCoord(rng, samplerIndex, image.sizeF[2]);
  }
  return c;
}

const ImageShape kShapes[] = {
    {ImageKind::D3, 1, 1, 1, 0, 0}, {ImageKind::D3, 9, 9, 9, 0, 0}, {ImageKind::D3, 2, 3, 4, 1, 3},
    {ImageKind::D3, 7, 1, 5, 0, 9}, {ImageKind::D3, 1, 8, 1, 5, 0}, {ImageKind::D3, 4, 4, 1, 2, 2},
};

class Gather3dGuards : public PerBuild {};

TEST_P(Gather3dGuards, NoCoordinateTouchesThePagesAroundTheImage) {
  const Tables t = tables();
  Rng rng(0x3D6000u);
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    for (const ImageShape& shape : kShapes) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      for (unsigned s : model::kFloatResultSamplers) {
        for (model::Layout layout : kLayouts) {
          const void* routine = read4_3dRoutine(t, s, layout);
          ASSERT_NE(routine, nullptr);
          for (int n = 0; n < 500; ++n) {
            const Coords3 c = hostileCoords(rng, s, *image.descriptor());
            // A load outside the image faults here; in-contract lanes still
            // give the model's values.
            const Floats16 got = callRead4_3d(build(), routine, image.descriptor(), c);
            ASSERT_TRUE(matchesModel(got, modelRead4_3d(image.descriptor(), s, layout, c), layout))
                << describeCall(s, layout, c);
          }
        }
      }
    }
  }
}

// One coordinate that puts the pixel (nearest) or all its corners
// (trilinear) outside the image on its axis.
float farOutside(Rng& rng, bool normalized, float size) {
  const float c[] = {kNaN, kInf, -kInf, -0.5f, -0.75f, -3.0f, size + 0.5f, size + 2.0f, 3.0e9f, -3.0e9f, 1.0e30f};
  float v = c[rng() % (sizeof c / sizeof c[0])];
  if (normalized && rng() % 2 == 0) v = v / size;
  return v;
}

TEST_P(Gather3dGuards, ClampToBorderLoadsNothingWhenAllIsOutside) {
  const Tables t = tables();
  Rng rng(0x3D7000u);
  for (const ImageShape& shape : kShapes) {
    TestImage image(shape, Placement::AtEnd);
    image.fillRandom(rng);
    const unorm8_rgx::ImageDescriptor& d = *image.descriptor();
    for (unsigned s : {1u, 9u, 17u, 25u}) {
      const bool normalized = model::samplerFromIndex(s).normalized;
      for (model::Layout layout : kLayouts) {
        int calls = 0;
        for (int n = 0; n < 400; ++n) {
          Coords3 c = randomCoords(rng, s, d);
          for (int k = 0; k < 4; ++k) {
            float* axis[3] = {&c.x[k], &c.y[k], &c.z[k]};
            const int a = static_cast<int>(rng() % 3);
            *axis[a] = farOutside(rng, normalized, d.sizeF[a]);
          }
          // Only calls that the rules say load nothing; the model's values
          // are taken while the texels are still readable.
          const model::Read4_3d want = modelRead4_3d(&d, s, layout, c);
          bool loadsNothing = true;
          for (const model::Pixel3D& p : want.pixel) loadsNothing = loadsNothing && p.loads == 0;
          if (!loadsNothing) continue;
          ++calls;
          image.memory().protectAll();
          const Floats16 got = callRead4_3d(build(), read4_3dRoutine(t, s, layout), &d, c);
          image.memory().unprotectAll();
          ASSERT_TRUE(matchesModel(got, want, layout)) << describeCall(s, layout, c);
        }
        EXPECT_GT(calls, 100) << "sampler " << s;
      }
    }
  }
}

// Extents of 2^24 + 3 along x, y and z in turn: sizeF rounds up past the
// extent, so a bound formed from it (trunc(sizeF) - 1, sizeF - 1.0) lies past
// the last texel. No call loads outside, and in-contract pixels give the
// model's values.
TEST_P(Gather3dGuards, ExtentsOf2To24Plus3LoadNothingOutside) {
  installCrashNote();
  const Tables t = tables();
  Rng rng(0x3D2403u);
  long compared = 0;
  for (const HugeAxisImage& huge : hugeAxisImages(ImageKind::D3)) {
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      const auto image = makeHugeImage(huge.shape, placement, rng);
      const unorm8_rgx::ImageDescriptor& record = image->record();
      for (unsigned s : model::kFloatResultSamplers) {
        const bool normalized = model::samplerFromIndex(s).normalized;
        const EdgeCalls calls = edgeCalls(huge, edgeCoords(huge, record, normalized), record, normalized);
        for (model::Layout layout : kLayouts) {
          const void* routine = read4_3dRoutine(t, s, layout);
          ASSERT_NE(routine, nullptr);
          setCrashNote("read4_3d sampler " + std::to_string(s) + " " + layoutName(layout) + ", " + describe(huge));
          forEachEdgeCall(calls, [&](const float (&x)[4], const float (&y)[4], const float (&z)[4]) {
            Coords3 c;
            for (int k = 0; k < 4; ++k) c.x[k] = x[k], c.y[k] = y[k], c.z[k] = z[k];
            const Floats16 got = callRead4_3d(build(), routine, image->descriptor(), c);
            const model::Read4_3d want = modelRead4_3d(image->descriptor(), s, layout, c);
            for (const model::Pixel3D& p : want.pixel) compared += p.inContract ? 1 : 0;
            ASSERT_TRUE(matchesModel(got, want, layout)) << describe(huge) << ", " << describeCall(s, layout, c);
          });
        }
      }
    }
  }
  EXPECT_GT(compared, 3000000);
}

RGX_INSTANTIATE_PER_BUILD(Gather3dGuards);

}  // namespace
}  // namespace rgx::test
