// The edge cases of the four-pixel 2D reads as a table: each case is one call
// with what the rules say of it (path, skips, loads, which texel a pixel
// reads, exact bits). The model tests check the model against the table; the
// library tests run every case through every build and layout.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/gather2d.hpp"
#include "test_image.hpp"

namespace rgx::test {

// Sampler indices by name.
namespace smp {
inline constexpr unsigned kNearestNone = 0, kNearestClamp = 1, kNearestEdge = 2;
inline constexpr unsigned kNormNearestNone = 8, kNormNearestClamp = 9, kNormNearestEdge = 10;
inline constexpr unsigned kNormNearestRepeat = 11, kNormNearestMirror = 12;
inline constexpr unsigned kLinearNone = 16, kLinearClamp = 17, kLinearEdge = 18;
inline constexpr unsigned kNormLinearNone = 24, kNormLinearClamp = 25, kNormLinearEdge = 26;
inline constexpr unsigned kNormLinearRepeat = 27, kNormLinearMirror = 28;
}  // namespace smp

struct TexelValue {
  int32_t x, y;
  uint8_t r, g;
};
struct PixelTexel {
  int pixel;
  int32_t x, y;  // the pixel is this texel decoded, exactly
};
struct PixelBits {
  int pixel;
  int channel;  // 0..3 = R, G, B, A
  uint32_t bits;
};

struct Read4Case {
  std::string name;
  ImageShape shape;
  std::vector<unsigned> samplers;
  std::array<float, 4> x, y;
  int fill = -1;  // every storage byte, or -1 for seeded random bytes
  std::vector<TexelValue> texels = {};
  // What the rules say; -1 where the case does not say.
  int path = -1;  // a model::Read4Path
  int columnSkip = -1, rowSkip = -1, wraps = -1, loads = -1;
  std::vector<PixelTexel> reads = {};
  std::vector<int> border = {};  // the pixel is (+0, +0, +0, +0)
  std::vector<int> nan = {};     // NaN in R, G, B and A
  std::vector<PixelBits> bits = {};
  bool pixelsEqual = false;  // all four pixels give the same colour
};

// Calls that the rules say give the same colours (in the pixels of `pixels`):
// for each sampler the calls agree with each other, or, with acrossSamplers,
// each call gives the same colours under every sampler of the list.
struct SameColours {
  std::string name;
  ImageShape shape;
  std::vector<unsigned> samplers;
  struct Call {
    std::array<float, 4> x, y;
  };
  std::vector<Call> calls;
  unsigned pixels = 0xF;
  bool acrossSamplers = false;
};

const std::vector<Read4Case>& read4Cases();
const std::vector<SameColours>& sameColourCases();

// The case's image: seeded random or filled bytes, then its texels.
void prepareImage(TestImage& image, const std::string& name, int fill, const std::vector<TexelValue>& texels);

// The decoded colour of a texel: (R*s, G*s, +0, 1).
model::Colour decodedTexel(const TestImage& image, int32_t x, int32_t y);

// "(R G B A)" as the four floats' bits.
std::string colourText(const model::Colour& c);
// Equal bits in every channel, NaN matching NaN; else the first channel that
// differs, both values described.
::testing::AssertionResult sameColour(const model::Colour& got, const model::Colour& want);
// The pixels of a four-pixel result whose bit is set in `pixels` (bit k:
// pixel k), bit for bit: "" or the first that differs.
std::string firstDifferentPixel(const model::Colour (&got)[4], const model::Colour (&want)[4], unsigned pixels = 0xF);

// A case's coordinates as the arrays of a call.
void coordsOf(const std::array<float, 4>& x, const std::array<float, 4>& y, float (&outX)[4], float (&outY)[4]);

// One call of the same-colour cases under one sampler, and the call and
// sampler it must agree with: the case's first call under the same sampler,
// or (acrossSamplers) the same call under the case's first sampler.
struct SameColourCall {
  const SameColours& c;
  const TestImage& image;
  std::size_t call;
  unsigned sampler, refSampler;
  float x[4], y[4], refX[4], refY[4];
};
// visit(const SameColourCall&) for every call of every case, in case order,
// on the case's image.
template <class Visit>
void forEachSameColourCall(Visit&& visit) {
  for (const SameColours& c : sameColourCases()) {
    TestImage image(c.shape);
    prepareImage(image, c.name, -1, {});
    for (std::size_t call = 0; call < c.calls.size(); ++call) {
      for (unsigned s : c.samplers) {
        const std::size_t refCall = c.acrossSamplers ? call : 0;
        SameColourCall one{c, image, call, s, c.acrossSamplers ? c.samplers[0] : s, {}, {}, {}, {}};
        coordsOf(c.calls[call].x, c.calls[call].y, one.x, one.y);
        coordsOf(c.calls[refCall].x, c.calls[refCall].y, one.refX, one.refY);
        visit(static_cast<const SameColourCall&>(one));
      }
    }
  }
}

// The four pixels' colours from sixteen floats in a layout's order.
void pixelsOf(const float* v, model::Layout layout, model::Colour (&out)[4]);
// Where the colours break the case's statements (reads, border, NaN, bits,
// equal pixels), one line each; "" when they keep them all.
std::string caseViolations(const Read4Case& c, const TestImage& image, const model::Colour (&pixels)[4]);
// Where a trace breaks the case's statements on path, skips, wraps and loads.
std::string traceViolations(const Read4Case& c, const model::Read4Trace& trace);

}  // namespace rgx::test
