// Eight-pixel 2D reads of every sampler, every build, both layouts: two
// four-pixel calls (pixels 0-3, then 4-7) laid out in the 128-byte result
// area, all of it written and nothing around it. The SSE builds take x and y
// in memory, AVX10 in YMM registers, all three with a hidden result pointer to
// a 16-byte aligned area (32 is not needed in any build: every call here gets
// an area at 16 mod 32); the host helpers make each call from code compiled
// for that convention.
#include <gtest/gtest.h>

#include <cstring>

#include "support/crash_note.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"
#include "support/random_calls.hpp"

namespace rgx::test {
namespace {

namespace h = unorm8_rgx::host;

constexpr uint8_t kPoison = 0xA5;

// A result area with poisoned bytes around it, 16-byte but not 32-byte
// aligned in every build: all the routines may rely on (Float32's alignment).
struct ResultArea {
  static constexpr std::size_t kOffset = 48;
  alignas(64) uint8_t bytes[64 + 128 + 64];
  ResultArea() { std::memset(bytes, kPoison, sizeof bytes); }
  float* result() { return reinterpret_cast<float*>(bytes + kOffset); }
  // Every byte outside the 128 still holds the poison.
  bool untouchedAround() const {
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      if ((i < kOffset || i >= kOffset + 128) && bytes[i] != kPoison) return false;
    }
    return true;
  }
};

// The sixteen floats of group g (pixels 4g..4g+3) in the four-pixel order.
void groupOf(const float* v32, Layout layout, int g, float (&out)[16]) {
  for (int k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 4; ++ch) {
      const int pixel = 4 * g + k;
      out[layout == Layout::Transposed ? ch * 4 + k : k * 4 + ch] =
          v32[layout == Layout::Transposed ? ch * 8 + pixel : pixel * 4 + ch];
    }
  }
}

class Read8 : public PerBuildLayout {
 protected:
  bool present(unsigned s) {
    return PerBuildLayout::present(samplerName(s),
                                   {read8Routine(tables_, layout(), s), read4Routine(tables_, layout(), s)});
  }
  // One call into a fresh poisoned area; checks the returned pointer and the
  // bytes around the area, and copies the 32 result floats out.
  void call(unsigned s, const TestImage& image, const float (&x)[8], const float (&y)[8], float (&out)[32]) {
    ResultArea area;
    noteCall("read8", h::buildName(build()), layoutName(layout()), s, x, y, 8);
    const float* returned = h::callRead8(build(), read8Routine(tables_, layout(), s), area.result(), image.descriptor(), x, y);
    EXPECT_EQ(returned, area.result()) << "the result pointer comes back";
    EXPECT_TRUE(area.untouchedAround()) << "bytes outside the 128-byte result area were written";
    std::memcpy(out, area.result(), sizeof out);
  }
  // Each group in contract is compared with the model; "" when all agree.
  std::string compareWithModel(unsigned s, const TestImage& image, const float (&x)[8], const float (&y)[8]) {
    float got[32];
    call(s, image, x, y, got);
    const model::Read8Result want = model::read8(*image.descriptor(), s, layout(), x, y);
    for (int g = 0; g < 2; ++g) {
      if (!want.trace[g].inContract) continue;
      float a[16], b[16];
      groupOf(got, layout(), g, a);
      groupOf(want.v, layout(), g, b);
      const std::string m = firstMismatch(a, b, 16, layout(), 4);
      if (!m.empty()) {
        return "group " + std::to_string(g) + ", " + m + " (path " + model::pathName(want.trace[g].path) + ")\n  " +
               samplerName(s) + " " + shapeName(image.shape()) + " " + describeCoords(x, y, 8);
      }
    }
    return "";
  }
};

TEST_P(Read8, RandomCallsMatchTheModel) {
  for (unsigned s : model::kFloatResultSamplers) {
    if (!present(s)) continue;
    Rng rng(7000 + s);
    randomCallsOn(rng, read4Shapes(), 400, [&](const TestImage& image, int) {
      float x[8], y[8];
      drawRead8Coords(rng, *image.descriptor(), s, x, y);
      return CallVerdict(compareWithModel(s, image, x, y));
    });
  }
}

// Each edge case as pixels 0-3 with pixels 4-7 the same case mirrored in
// lane order, then as pixels 4-7 behind a group far outside or NaN: no run
// and no skip spans the groups, and one group never changes the other.
TEST_P(Read8, EdgeCasesInEitherGroup) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (const Read4Case& c : read4Cases()) {
    TestImage image(c.shape);
    prepareImage(image, c.name, c.fill, c.texels);
    for (unsigned s : c.samplers) {
      if (!present(s)) continue;
      float x[8], y[8];
      for (int k = 0; k < 4; ++k) {
        x[k] = c.x[k], y[k] = c.y[k];
        x[4 + k] = c.x[3 - k], y[4 + k] = c.y[3 - k];
      }
      EXPECT_EQ(compareWithModel(s, image, x, y), "") << c.name;
      const float far[4] = {kNaN, 1e30f, -3.0e9f, 0.5f};
      for (int k = 0; k < 4; ++k) {
        x[4 + k] = c.x[k], y[4 + k] = c.y[k];
        x[k] = far[k], y[k] = far[3 - k];
      }
      EXPECT_EQ(compareWithModel(s, image, x, y), "") << c.name << " (behind a far group)";
    }
  }
}

// Bit for bit the two four-pixel reads of the same build and layout, for any
// coordinates, outside the contract included.
TEST_P(Read8, IsTwoFourPixelReadsLaidOut) {
  for (unsigned s : model::kFloatResultSamplers) {
    if (!present(s)) continue;
    Rng rng(7100 + s);
    randomCallsOn(rng, read4Shapes(), 200, [&](const TestImage& image, int) {
      float x[8], y[8];
      drawRead8Coords(rng, *image.descriptor(), s, x, y);
      float got[32];
      call(s, image, x, y, got);
      for (int g = 0; g < 2; ++g) {
        float gx[4], gy[4], a[16];
        for (int k = 0; k < 4; ++k) gx[k] = x[4 * g + k], gy[k] = y[4 * g + k];
        const h::Floats16 four = callRead4(build(), tables_, layout(), s, image.descriptor(), gx, gy);
        groupOf(got, layout(), g, a);
        const std::string m = firstMismatch(a, four.v, 16, layout(), 4);
        if (!m.empty()) {
          return CallVerdict("group " + std::to_string(g) + " against its four-pixel read: " + m + "\n  " +
                             samplerName(s) + " " + describeCoords(x, y, 8));
        }
      }
      return CallVerdict("");
    });
  }
}

// Swapping pixels 0-3 with pixels 4-7 swaps the halves of the result.
TEST_P(Read8, SwappingTheGroupsSwapsTheHalves) {
  TestImage image(ImageShape{ImageKind::D2, 20, 6, 1, 1, 0});
  Rng rng(7200);
  image.fillRandom(rng);
  for (unsigned s : model::kFloatResultSamplers) {
    if (!present(s)) continue;
    for (int n = 0; n < 100; ++n) {
      float x[8], y[8], sx[8], sy[8];
      drawRead8Coords(rng, *image.descriptor(), s, x, y);
      for (int k = 0; k < 8; ++k) sx[k] = x[(k + 4) % 8], sy[k] = y[(k + 4) % 8];
      float a[32], b[32];
      call(s, image, x, y, a);
      call(s, image, sx, sy, b);
      float a0[16], a1[16], b0[16], b1[16];
      groupOf(a, layout(), 0, a0);
      groupOf(a, layout(), 1, a1);
      groupOf(b, layout(), 0, b0);
      groupOf(b, layout(), 1, b1);
      EXPECT_EQ(firstMismatch(b0, a1, 16, layout(), 4), "") << samplerName(s) << " " << describeCoords(x, y, 8);
      EXPECT_EQ(firstMismatch(b1, a0, 16, layout(), 4), "") << samplerName(s) << " " << describeCoords(x, y, 8);
    }
  }
}

RGX_INSTANTIATE_PER_BUILD_LAYOUT(Read8);

}  // namespace
}  // namespace rgx::test
