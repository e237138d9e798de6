// No four- or eight-pixel 2D read loads a byte outside the image, for any
// coordinate in any lane of any slot: NaN, infinities, huge values, address
// mode none far outside, runs that would reach past either end of a row or
// of the image. The images sit between inaccessible pages, flush against the
// page before them and against the page after them; a fault names the call.
#include <gtest/gtest.h>

#include <limits>

#include "support/crash_note.hpp"
#include "support/gather2d_support.hpp"
#include "support/huge_extents.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class Guard : public PerBuildLayout {
 protected:
  bool present(unsigned s) {
    return PerBuildLayout::present(samplerName(s),
                                   {read4Routine(tables_, layout(), s), read8Routine(tables_, layout(), s)});
  }
  void read4(unsigned s, const TestImage& image, const float (&x)[4], const float (&y)[4]) {
    // Kept in a named object: GCC 12 has been seen to place a discarded
    // over-aligned return value on a 16-byte boundary.
    const unorm8_rgx::host::Floats16 result = callRead4(build(), tables_, layout(), s, image.descriptor(), x, y);
    sink_ += result.v[0];
  }
  void read8(unsigned s, const TestImage& image, const float (&x)[8], const float (&y)[8]) {
    alignas(32) float result[32];
    noteCall("read8", h::buildName(build()), layoutName(layout()), s, x, y, 8);
    h::callRead8(build(), read8Routine(tables_, layout(), s), result, image.descriptor(), x, y);
  }
  float sink_ = 0.0f;
};

// Texel-unit positions that put runs and footprints across every edge.
float edgePosition(Rng& rng, float size) {
  const float edges[] = {0.0f, size};
  const float base = edges[rng() % 2] + static_cast<float>(uniformInt(rng, -5, 5));
  static const float kFractions[] = {0.0f, 0.5f, 0.25f, 0.75f, 0.999f, 0.001f};
  return base + kFractions[rng() % 6];
}

float hostile(Rng& rng, float size, bool normalized) {
  switch (rng() % 5) {
    case 0: return anyFloat(rng);
    case 1: return specialFloat(rng);
    case 2: return normalized ? edgePosition(rng, size) / size : edgePosition(rng, size);
    case 3: return (rng() % 2 ? 1.0f : -1.0f) * uniform(rng, 0.0f, 1e6f);
    default: return normalized ? uniform(rng, -3.0f, 3.0f) : uniform(rng, -4.0f, size + 4.0f);
  }
}

// Four pixels lined up one or two texels apart from a start near an edge:
// the calls that would take a run if the runs trusted unbounded taps.
void runNearEdge(Rng& rng, const unorm8_rgx::ImageDescriptor& image, bool normalized, float* x, float* y, int n) {
  const float w = image.sizeF[0], hgt = image.sizeF[1];
  const float step = static_cast<float>(1 + rng() % 2);
  const float x0 = edgePosition(rng, w) - (rng() % 2 ? 0.0f : 3.0f * step);
  const float y0 = rng() % 3 ? edgePosition(rng, hgt) : uniform(rng, 0.0f, hgt);
  for (int k = 0; k < n; ++k) {
    x[k] = x0 + step * static_cast<float>(k % 4);
    y[k] = y0;
    if (normalized) x[k] /= w, y[k] /= hgt;
  }
}

TEST_P(Guard, NoCoordinateInAnyLaneLoadsOutsideTheImage) {
  constexpr int kCalls = 600;
  for (unsigned s : model::kFloatResultSamplers) {
    if (!present(s)) continue;
    const bool normalized = model::samplerFromIndex(s).normalized;
    Rng rng(9000 + s);
    for (const ImageShape& shape : guardPageShapes()) {
      for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
        TestImage image(shape, placement);
        image.fillRandom(rng);
        const bool oneRow = image.descriptor()->rowPitch == 0;
        const float w = image.descriptor()->sizeF[0], hgt = image.descriptor()->sizeF[1];
        for (int n = 0; n < kCalls; ++n) {
          float x[8], y[8];
          if (rng() % 2) {
            runNearEdge(rng, *image.descriptor(), normalized, x, y, 8);
            for (int m = 0, count = static_cast<int>(rng() % 3); m < count; ++m) {
              const int k = static_cast<int>(rng() % 8);
              (rng() % 2 ? x[k] : y[k]) = hostile(rng, rng() % 2 ? w : hgt, normalized);
            }
          } else {
            for (int k = 0; k < 8; ++k) x[k] = hostile(rng, w, normalized), y[k] = hostile(rng, hgt, normalized);
          }
          // The 1D contract is y = 0 in every lane; break it now and then too.
          if (oneRow && rng() % 4) {
            for (float& v : y) v = 0.0f;
          }
          float x4[4], y4[4];
          for (int k = 0; k < 4; ++k) x4[k] = x[k], y4[k] = y[k];
          read4(s, image, x4, y4);
          read8(s, image, x, y);
        }
      }
    }
  }
}

// A border call whose every pixel lies outside loads nothing at all: the
// whole image is made inaccessible before the calls.
TEST_P(Guard, ClampToBorderCallsWhollyOutsideLoadNothing) {
  const unsigned kClamp[] = {1, 9, 17, 25};
  Rng rng(9100);
  for (unsigned s : kClamp) {
    if (!present(s)) continue;
    const model::Sampler smp = model::samplerFromIndex(s);
    for (const ImageShape& shape : guardPageShapes()) {
      TestImage image(shape);
      const float w = image.descriptor()->sizeF[0], hgt = image.descriptor()->sizeF[1];
      // Finite positions at least half a texel beyond an edge, or NaN: every
      // corner (linear) or pixel (nearest) is outside.
      auto outside = [&](float size) {
        const float reach = smp.linear ? 0.5f : 0.0f;
        const float v = rng() % 2 ? -reach - uniform(rng, 0.0f, 1e4f) : size + reach + uniform(rng, 0.0f, 1e4f);
        const float c = rng() % 8 == 0 ? kNaN : rng() % 8 == 0 ? (rng() % 2 ? 3.0e9f : -1e30f) : v;
        return smp.normalized ? c / size : c;
      };
      image.memory().protectAll();
      for (int n = 0; n < 300; ++n) {
        float x[8], y[8];
        for (int k = 0; k < 8; ++k) {
          const bool alongX = rng() % 2;
          x[k] = alongX ? outside(w) : uniform(rng, 0.0f, smp.normalized ? 1.0f : w);
          y[k] = alongX ? uniform(rng, 0.0f, smp.normalized ? 1.0f : hgt) : outside(hgt);
          if (!smp.linear && rng() % 16 == 0) x[k] = rng() % 2 ? kInf : -kInf;
        }
        float x4[4], y4[4];
        for (int k = 0; k < 4; ++k) x4[k] = x[k], y4[k] = y[k];
        read4(s, image, x4, y4);
        read8(s, image, x, y);
      }
      image.memory().unprotectAll();
    }
  }
}

// Extents above 2^23: u = c - 0.5 rounds, and at the far edge the first tap
// can land one past the last texel; the reads bound it. One row of 2^23 + 2
// texels, and one column of as many rows, both flush against the end.
TEST_P(Guard, ExtentsAbove2To23LoadNothingOutside) {
  const int32_t kBig = (1 << 23) + 2;
  for (const ImageShape& shape : {ImageShape{ImageKind::D2, kBig, 1, 1, 0, 0}, ImageShape{ImageKind::D2, 1, kBig, 1, 0, 0}}) {
    TestImage image(shape, Placement::AtEnd);
    Rng rng(9200);
    image.fillRandom(rng);
    const float w = image.descriptor()->sizeF[0], hgt = image.descriptor()->sizeF[1];
    for (unsigned s : model::kFloatResultSamplers) {
      if (!present(s)) continue;
      const bool normalized = model::samplerFromIndex(s).normalized;
      auto far = [&](float size) {
        static const float kOffsets[] = {0.0f, -0.5f, -1.0f, -1.5f, -2.0f, -3.0f, 0.5f, 1.0f};
        const float c = rng() % 8 == 0 ? specialFloat(rng) : size + kOffsets[rng() % 8];
        return normalized ? (rng() % 2 ? c / size : 1.0f - static_cast<float>(rng() % 4) * 5.96e-8f) : c;
      };
      for (int n = 0; n < 200; ++n) {
        float x[8], y[8];
        for (int k = 0; k < 8; ++k) {
          x[k] = far(w);
          y[k] = far(hgt);
        }
        if (rng() % 2) {  // a run toward the far end
          for (int k = 1; k < 8; ++k) x[k] = normalized ? x[0] + static_cast<float>(k % 4) / w : x[0] + static_cast<float>(k % 4);
          for (int k = 1; k < 8; ++k) y[k] = y[0];
        }
        float x4[4], y4[4];
        for (int k = 0; k < 4; ++k) x4[k] = x[k], y4[k] = y[k];
        read8(s, image, x, y);
        // Nearest reads stay exact at these extents: compare with the model.
        const h::Floats16 got = callRead4(build(), tables_, layout(), s, image.descriptor(), x4, y4);
        const model::Read4Result want = model::read4(*image.descriptor(), s, x4, y4);
        if (!model::samplerFromIndex(s).linear && want.trace.inContract) {
          float w16[16];
          model::arrange4(want, layout(), w16);
          EXPECT_EQ(firstMismatch(got.v, w16, 16, layout(), 4), "")
              << samplerName(s) << " " << shapeName(shape) << " " << describeCoords(x4, y4, 4);
        }
      }
    }
  }
}

// Extents of 2^24 + 3 along x and along y (and a 1D image as wide): sizeF
// rounds up past the extent, so a bound formed from it lies past the last
// texel. No call loads outside, runs toward the far end included; calls
// inside the contract give the model's values. The eight-pixel read gets
// each call and the same four pixels in reverse order.
TEST_P(Guard, ExtentsOf2To24Plus3LoadNothingOutside) {
  Rng rng(9300);
  long compared = 0;
  for (ImageKind kind : {ImageKind::D2, ImageKind::D1}) {
    for (const HugeAxisImage& huge : hugeAxisImages(kind)) {
      for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
        const auto image = makeHugeImage(huge.shape, placement, rng);
        const unorm8_rgx::ImageDescriptor& record = image->record();
        for (unsigned s : model::kFloatResultSamplers) {
          if (!present(s)) continue;
          const bool normalized = model::samplerFromIndex(s).normalized;
          const EdgeCalls calls = edgeCalls(huge, edgeCoords(huge, record, normalized), record, normalized);
          forEachEdgeCall(calls, [&](const float (&x)[4], const float (&y)[4], const float (&)[4]) {
            noteCall("read4", h::buildName(build()), layoutName(layout()), s, x, y, 4);
            const h::Floats16 got = callRead4(build(), tables_, layout(), s, image->descriptor(), x, y);
            const model::Read4Result want = model::read4(record, s, x, y);
            if (want.trace.inContract) {
              ++compared;
              float w16[16];
              model::arrange4(want, layout(), w16);
              ASSERT_EQ(firstMismatch(got.v, w16, 16, layout(), 4), "")
                  << samplerName(s) << ", " << describe(huge) << ", " << describeCoords(x, y, 4);
            }
            float x8[8], y8[8];
            for (int k = 0; k < 4; ++k) x8[k] = x[k], y8[k] = y[k], x8[7 - k] = x[k], y8[7 - k] = y[k];
            alignas(32) float got8[32];
            noteCall("read8", h::buildName(build()), layoutName(layout()), s, x8, y8, 8);
            h::callRead8(build(), read8Routine(tables_, layout(), s), got8, image->descriptor(), x8, y8);
            const model::Read8Result want8 = model::read8(record, s, layout(), x8, y8);
            if (want8.trace[0].inContract && want8.trace[1].inContract) {
              ASSERT_EQ(firstMismatch(got8, want8.v, 32, layout(), 8), "")
                  << samplerName(s) << ", " << describe(huge) << ", " << describeCoords(x8, y8, 8);
            }
          });
        }
      }
    }
  }
  EXPECT_GT(compared, 40000);
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(Guard);

}  // namespace
}  // namespace rgx::test
