// The written edge cases of the single-pixel reads at float coordinates, as
// tables where they are many: each case is checked on the library (every
// build) and on the scalar model against the value the rules give.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/pixel_reads.hpp"
#include "support/single_read_cases.hpp"

namespace rgx::test {
namespace {

using cases::kInf;
using cases::kNaN;
using model::AddressMode;
using unorm8_rgx::SamplerFilter_linear;
using unorm8_rgx::SamplerFilter_nearest;

// Block bases.
constexpr unsigned k1D = 0, k2D = 512, k3D = 1280, k1DArray = 1792, k2DArray = 2304;
constexpr unsigned k2DInt = 3076, k3DInt = 3588, k2DArrayInt = 4100;
constexpr unsigned k2DUint = 4614, k3DUint = 5126, k2DArrayUint = 5638;

constexpr unsigned samplerIndex(AddressMode mode, bool normalized, bool linear) {
  return static_cast<unsigned>(mode) | (normalized ? 8u : 0u) | (linear ? 16u : 0u);
}
constexpr unsigned nearest(AddressMode mode, bool normalized = false) { return samplerIndex(mode, normalized, false); }
constexpr unsigned linear(AddressMode mode, bool normalized = false) { return samplerIndex(mode, normalized, true); }

constexpr AddressMode kNone = AddressMode::None, kClamp = AddressMode::Clamp, kEdge = AddressMode::ClampEdge,
                      kRepeat = AddressMode::Repeat, kMirrored = AddressMode::MirroredRepeat;

ReadResult colour(float r, float g, float b, float a) { return resultOf(model::Colour{{r, g, b, a}}); }
ReadResult ints(int32_t r, int32_t g, int32_t b, int32_t a) { return resultOf(model::IntColour{{r, g, b, a}}); }
ReadResult decoded(uint8_t r, uint8_t g) { return resultOf(model::decode({r, g})); }
ReadResult raw(uint8_t r, uint8_t g) { return resultOf(model::rawDecode({r, g})); }
ReadResult zeros() { return colour(0.0f, 0.0f, 0.0f, 0.0f); }
ReadResult intZeros() { return ints(0, 0, 0, 0); }
ReadResult allNaN() { return colour(kNaN, kNaN, kNaN, kNaN); }
float d(uint8_t b) { return model::decodeByte(b); }

void setTexel(TestImage& image, int32_t x, int32_t y, int32_t z, uint8_t r, uint8_t g) {
  uint8_t* t = image.texel(x, y, z);
  t[0] = r;
  t[1] = g;
}

// Texel (x, y, z) holds R = 10 + x + 5y + 25z (distinct on a 5 x 5 x 5 image)
// and G = 200 - R, padding holds 0x5A.
TestImage indexedImage(const ImageShape& shape) {
  TestImage image(shape);
  image.fill(0x5A);
  for (int32_t z = 0; z < shape.depth; ++z) {
    for (int32_t y = 0; y < shape.height; ++y) {
      for (int32_t x = 0; x < shape.width; ++x) {
        const auto r = static_cast<uint8_t>(10 + x + 5 * y + 25 * z);
        setTexel(image, x, y, z, r, static_cast<uint8_t>(200 - r));
      }
    }
  }
  return image;
}
uint8_t indexedR(int32_t x, int32_t y = 0, int32_t z = 0) { return static_cast<uint8_t>(10 + x + 5 * y + 25 * z); }
ReadResult indexedDecoded(int32_t x, int32_t y = 0, int32_t z = 0) {
  const uint8_t r = indexedR(x, y, z);
  return decoded(r, static_cast<uint8_t>(200 - r));
}
ReadResult indexedRaw(int32_t x, int32_t y = 0, int32_t z = 0) {
  const uint8_t r = indexedR(x, y, z);
  return raw(r, static_cast<uint8_t>(200 - r));
}

class SingleReadEdgeCases : public PerBuild {
 protected:
  // The library's and the model's result both equal the written value.
  void expectRead(unsigned slot, const TestImage& image, const float (&coord)[4], const ReadResult& expected) {
    const ReadSlot s = readSlotAt(slot);
    const ReadResult got = libraryRead(tables(), s, image.descriptor(), coord);
    EXPECT_TRUE(sameResult(got, expected)) << s.name() << " " << describe(coord) << "\n  library  " << describe(got)
                                           << "\n  expected " << describe(expected);
    ASSERT_TRUE(inContract(s, image.descriptor(), coord)) << s.name() << " " << describe(coord);
    const ReadResult fromModel = modelRead(s, image.descriptor(), coord);
    EXPECT_TRUE(sameResult(fromModel, expected)) << s.name() << " " << describe(coord) << "\n  model    "
                                                 << describe(fromModel) << "\n  expected " << describe(expected);
  }
  void expectRead(unsigned slot, const TestImage& image, float x, float y, float z, const ReadResult& expected) {
    const float coord[4] = {x, y, z, 0.0f};
    expectRead(slot, image, coord, expected);
  }
};

// ---------------------------------------------------------------------------
// Nearest index and nearest reads

// The nearest-index table on each axis of 2D and 3D images: extent 5 on the
// axis under test, 1 on the others (read at their centre).
TEST_P(SingleReadEdgeCases, NearestIndexOnEveryAxis) {
  struct Axis {
    ImageShape shape;
    unsigned floatBlock, rawBlock;
    int lane;
  };
  const Axis axes[] = {{{ImageKind::D2, 5, 1}, k2D, k2DUint, 0},
                       {{ImageKind::D2, 1, 5, 1, 3}, k2D, k2DInt, 1},
                       {{ImageKind::D3, 5, 1, 1}, k3D, k3DInt, 0},
                       {{ImageKind::D3, 1, 5, 1, 2}, k3D, k3DUint, 1},
                       {{ImageKind::D3, 1, 1, 5, 0, 6}, k3D, k3DUint, 2}};
  for (const Axis& axis : axes) {
    const TestImage image = indexedImage(axis.shape);
    for (const cases::NearestCase& c : cases::kNearestCases) {
      float coord[4] = {0.5f, 0.5f, 0.5f, kNaN};  // the centre of a one-texel axis in both coordinate kinds
      coord[axis.lane] = c.s;
      int32_t at[3] = {0, 0, 0};
      at[axis.lane] = c.expected;
      const unsigned s = nearest(c.mode, c.normalized);
      const bool outside = c.expected == cases::kOutside;
      expectRead(axis.floatBlock + s, image, coord, outside ? zeros() : indexedDecoded(at[0], at[1], at[2]));
      expectRead(axis.rawBlock + s, image, coord, outside ? intZeros() : indexedRaw(at[0], at[1], at[2]));
    }
  }
}

TEST_P(SingleReadEdgeCases, NearestDecodeAndRawDecode) {
  TestImage image({ImageKind::D2, 3, 2, 1, 2});
  image.fill(0);
  setTexel(image, 1, 1, 0, 200, 17);
  setTexel(image, 2, 0, 0, 1, 255);
  for (unsigned base : {k2D, k2DInt, k2DUint}) {
    const bool isFloat = base == k2D;
    expectRead(base + nearest(kNone), image, 1.5f, 1.5f, 0, isFloat ? decoded(200, 17) : ints(200, 17, 0, 255));
    expectRead(base + nearest(kEdge), image, 2.5f, 0.5f, 0, isFloat ? decoded(1, 255) : ints(1, 255, 0, 255));
  }
  // 1 and 255 decode to the bits 0x3B808081 and 1.0.
  expectRead(k2D + nearest(kClamp), image, 2.5f, 0.5f, 0, colour(fromBits(0x3B808081u), 1.0f, 0.0f, 1.0f));
}

// Clamp to border: a pixel outside on any one axis (in 3D z alone) is
// (0, 0, 0, 0), alpha included; lanes the image lacks never decide.
TEST_P(SingleReadEdgeCases, NearestBorderOnAnyOneAxis) {
  const TestImage image2D = indexedImage({ImageKind::D2, 4, 3, 1, 1});
  const TestImage image3D = indexedImage({ImageKind::D3, 4, 3, 2, 1, 2});
  const unsigned s = nearest(kClamp);
  for (unsigned base : {k2D, k2DInt, k2DUint}) {
    const ReadResult border = base == k2D ? zeros() : intZeros();
    expectRead(base + s, image2D, -0.5f, 1.5f, 0, border);
    expectRead(base + s, image2D, 4.0f, 1.5f, 0, border);
    expectRead(base + s, image2D, 1.5f, 3.0f, 0, border);
    expectRead(base + s, image2D, 1.5f, -kInf, 0, border);
    // Lane 2 is not an axis of a 2D image.
    expectRead(base + s, image2D, 3.5f, 2.5f, -5.0f, base == k2D ? indexedDecoded(3, 2) : indexedRaw(3, 2));
  }
  for (unsigned base : {k3D, k3DInt, k3DUint}) {
    const ReadResult border = base == k3D ? zeros() : intZeros();
    expectRead(base + s, image3D, 0.5f, 0.5f, 2.0f, border);
    expectRead(base + s, image3D, 0.5f, 0.5f, -0.5f, border);
    expectRead(base + s, image3D, 0.5f, 0.5f, kNaN, border);
    expectRead(base + s, image3D, 3.5f, 2.5f, 1.5f, base == k3D ? indexedDecoded(3, 2, 1) : indexedRaw(3, 2, 1));
  }
}

// Normalized 1.0 on an axis: clamp_edge the last texel, clamp the border,
// repeat texel 0, mirrored repeat the last texel. NaN: the last texel under
// none and clamp_edge, the border under clamp.
TEST_P(SingleReadEdgeCases, NearestAtOneAndAtNaN) {
  const TestImage image = indexedImage({ImageKind::D2, 5, 5, 1, 2});
  const float y = 0.5f;  // normalized: row 2
  expectRead(k2D + nearest(kEdge, true), image, 1.0f, y, 0, indexedDecoded(4, 2));
  expectRead(k2D + nearest(kClamp, true), image, 1.0f, y, 0, zeros());
  expectRead(k2D + nearest(kRepeat, true), image, 1.0f, y, 0, indexedDecoded(0, 2));
  expectRead(k2D + nearest(kMirrored, true), image, 1.0f, y, 0, indexedDecoded(4, 2));
  expectRead(k2D + nearest(kNone, true), image, kNaN, y, 0, indexedDecoded(4, 2));
  expectRead(k2D + nearest(kEdge, true), image, y, kNaN, 0, indexedDecoded(2, 4));
  expectRead(k2D + nearest(kNone), image, kNaN, kNaN, 0, indexedDecoded(4, 4));
  expectRead(k2D + nearest(kClamp), image, kNaN, 2.5f, 0, zeros());
  expectRead(k2DUint + nearest(kClamp, true), image, y, kNaN, 0, intZeros());
}

// Lanes a read does not use never change its result (2D: lanes 2 and 3; 3D
// and arrays: lane 3), whatever they hold.
TEST_P(SingleReadEdgeCases, UnusedLanesNeverChangeTheResult) {
  Rng rng(77);
  struct Case {
    ImageShape shape;
    unsigned base;
    int firstUnused;
  };
  const Case kCases[] = {{{ImageKind::D2, 5, 2, 1, 2}, k2D, 2},       {{ImageKind::D2, 5, 2, 1, 2}, k2DInt, 2},
                         {{ImageKind::D1, 5}, k1D, 2},                 {{ImageKind::D3, 2, 5, 2}, k3D, 3},
                         {{ImageKind::D3, 2, 5, 2}, k3DUint, 3},       {{ImageKind::Array2D, 5, 2, 3}, k2DArray, 3},
                         {{ImageKind::Array1D, 5, 1, 3}, k1DArray, 3}, {{ImageKind::Array2D, 2, 5, 3}, k2DArrayInt, 3}};
  const float kJunk[] = {kNaN, kInf, -kInf, 3.0e38f, -7.0f, 0.5f};
  for (const Case& c : kCases) {
    TestImage image(c.shape);
    image.fillRandom(rng);
    const FloatCoordBlock& block = *readSlotAt(c.base).block;
    for (unsigned s : legalSamplers(block)) {
      for (int i = 0; i < 40; ++i) {
        float coord[4];
        randomCoord(rng, c.shape.kind, image.record(), model::samplerFromIndex(s).normalized, coord);
        for (int lane = c.firstUnused; lane < 4; ++lane) coord[lane] = 0.0f;
        if (!inContract(readSlotAt(c.base + s), image.descriptor(), coord)) continue;
        const ReadResult plain = libraryRead(tables(), readSlotAt(c.base + s), image.descriptor(), coord);
        for (float junk : kJunk) {
          float other[4] = {coord[0], coord[1], coord[2], coord[3]};
          for (int lane = c.firstUnused; lane < 4; ++lane) other[lane] = junk;
          const ReadResult got = libraryRead(tables(), readSlotAt(c.base + s), image.descriptor(), other);
          ASSERT_TRUE(sameResult(got, plain)) << readSlotAt(c.base + s).name() << " " << describe(other);
        }
      }
    }
  }
}

// A 1D image (one row, rowPitch 0, lane 1 = 0) read through every nearest
// slot of block 0 gives the texel of row 0 that x selects.
TEST_P(SingleReadEdgeCases, OneDimensionalImagesThroughTheTwoDimensionalNearestReads) {
  const TestImage image = indexedImage({ImageKind::D1, 5});
  for (unsigned s : {0u, 1u, 2u, 8u, 9u, 10u, 11u, 12u}) {
    const bool normalized = (s & 8) != 0;
    expectRead(k1D + s, image, normalized ? 0.7f : 3.5f, 0.0f, kNaN, indexedDecoded(3));
  }
}

// ---------------------------------------------------------------------------
// Layers

// The layer table through every nearest and linear array slot: a 1 x 1
// texel per layer, read at its centre.
TEST_P(SingleReadEdgeCases, LayerOfTheWrittenCases) {
  for (const cases::LayerCase& c : cases::kLayerCases) {
    if (c.layers > 5) continue;  // the 2^24-layer cases are swept by the exhaustive test
    for (ImageKind kind : {ImageKind::Array2D, ImageKind::Array1D}) {
      const TestImage image = indexedImage({kind, 1, 1, c.layers, 0, 2});
      const unsigned base = kind == ImageKind::Array2D ? k2DArray : k1DArray;
      const float y = kind == ImageKind::Array2D ? 0.5f : 0.0f;
      for (unsigned s : model::kFloatResultSamplers) {
        expectRead(base + s, image, 0.5f, y, c.s, indexedDecoded(0, 0, c.expected));
      }
      if (kind == ImageKind::Array2D) {
        for (unsigned s : model::kIntegerResultSamplers) {
          expectRead(k2DArrayInt + s, image, 0.5f, y, c.s, indexedRaw(0, 0, c.expected));
          expectRead(k2DArrayUint + s, image, 0.5f, y, c.s, indexedRaw(0, 0, c.expected));
        }
      }
    }
  }
}

// The layer never makes a pixel take the border colour; x or y outside does,
// whatever the layer coordinate.
TEST_P(SingleReadEdgeCases, LayerAndClampToBorder) {
  const TestImage image = indexedImage({ImageKind::Array2D, 2, 2, 4, 2, 2});
  for (float layer : {-5.0f, 100.0f, kNaN, 1.0f}) {
    const int32_t expectedLayer = std::isnan(layer) || layer > 3 ? 3 : layer < 0 ? 0 : 1;
    expectRead(k2DArray + nearest(kClamp), image, 1.5f, 0.5f, layer, indexedDecoded(1, 0, expectedLayer));
    expectRead(k2DArrayInt + nearest(kClamp), image, 1.5f, 0.5f, layer, indexedRaw(1, 0, expectedLayer));
    expectRead(k2DArray + nearest(kClamp), image, -0.1f, 0.5f, layer, zeros());
    expectRead(k2DArrayInt + nearest(kClamp), image, -0.1f, 0.5f, layer, intZeros());
    expectRead(k2DArrayUint + nearest(kClamp, true), image, 0.5f, 1.0f, layer, intZeros());
  }
  // Normalized clamp_edge at (1.0, 1.0, 2.5): last column, last row, layer 2.
  expectRead(k2DArray + nearest(kEdge, true), image, 1.0f, 1.0f, 2.5f, indexedDecoded(1, 1, 2));
  // The layer is not wrapped or mirrored.
  expectRead(k2DArray + nearest(kRepeat, true), image, 0.25f, 0.25f, 9.0f, indexedDecoded(0, 0, 3));
  expectRead(k2DArrayUint + nearest(kMirrored, true), image, 0.25f, 0.25f, 9.0f, indexedRaw(0, 0, 3));
}

// The 1D-array clamp-to-border routines: the layer by the layer rule; lane 1
// and rowPitch play no part.
TEST_P(SingleReadEdgeCases, OneDimensionalArrayClampLayers) {
  TestImage image = indexedImage({ImageKind::Array1D, 4, 1, 3, 0, 2});
  for (unsigned s : {linear(kClamp), linear(kClamp, true)}) {
    const float x = (s & 8) ? 0.625f : 2.5f;  // texel 2's centre
    expectRead(k1DArray + s, image, x, 0.0f, 1.5f, indexedDecoded(2, 0, 2));
    expectRead(k1DArray + s, image, x, 0.0f, -3.0f, indexedDecoded(2, 0, 0));
    expectRead(k1DArray + s, image, x, 0.0f, kNaN, indexedDecoded(2, 0, 2));
    image.record().rowPitch = 12345;
    expectRead(k1DArray + s, image, x, 7.5f, 1.0f, indexedDecoded(2, 0, 1));
    expectRead(k1DArray + s, image, x, kNaN, 0.0f, indexedDecoded(2, 0, 0));
    image.record().rowPitch = 0;
  }
}

// ---------------------------------------------------------------------------
// Linear reads of 2D and 1D images

// A coordinate at a texel centre returns that texel decoded, exactly, under
// every address mode; under clamp to border even at the last texel.
TEST_P(SingleReadEdgeCases, LinearAtTexelCentres) {
  const TestImage image = indexedImage({ImageKind::D2, 4, 2, 1, 3});  // normalized centres exact
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const float ux = x + 0.5f, uy = y + 0.5f;
      for (AddressMode mode : {kNone, kClamp, kEdge}) {
        expectRead(k2D + linear(mode), image, ux, uy, 0, indexedDecoded(x, y));
      }
      for (AddressMode mode : {kNone, kClamp, kEdge, kRepeat, kMirrored}) {
        expectRead(k2D + linear(mode, true), image, ux / 4.0f, uy / 2.0f, 0, indexedDecoded(x, y));
      }
    }
  }
}

// clamp_edge: x = 0 reads texel 0; x = size or beyond, +inf and NaN the last
// texel, -inf texel 0, exactly.
TEST_P(SingleReadEdgeCases, LinearClampToEdgeAtAndBeyondTheEdges) {
  const TestImage image = indexedImage({ImageKind::D2, 5, 2, 1, 1});
  const unsigned s = linear(kEdge);
  expectRead(k2D + s, image, 0.0f, 1.5f, 0, indexedDecoded(0, 1));
  for (float x : {5.0f, 9.0f, kInf, kNaN}) expectRead(k2D + s, image, x, 1.5f, 0, indexedDecoded(4, 1));
  expectRead(k2D + s, image, -kInf, 1.5f, 0, indexedDecoded(0, 1));
  expectRead(k2D + linear(kEdge, true), image, kNaN, kNaN, 0, indexedDecoded(4, 1));
}

// Clamp to border: border corners fade all four channels by their weights.
TEST_P(SingleReadEdgeCases, LinearClampToBorderFades) {
  TestImage image({ImageKind::D2, 7, 5, 1, 2});
  Rng rng(11);
  image.fillRandom(rng);
  const uint8_t* t02 = image.texel(0, 2);
  const uint8_t* t62 = image.texel(6, 2);
  const unsigned s = linear(kClamp);
  // x = 0.25: taps -1 (outside) and 0, weight 0.75.
  expectRead(k2D + s, image, 0.25f, 2.5f, 0, colour(d(t02[0]) * 0.75f, d(t02[1]) * 0.75f, 0.0f, 0.75f));
  // x = 7.0 = size: taps 6 and 7 (outside), weight 0.5.
  const float r6 = d(t62[0]), g6 = d(t62[1]);
  expectRead(k2D + s, image, 7.0f, 2.5f, 0, colour(r6 + (0.0f - r6) * 0.5f, g6 + (0.0f - g6) * 0.5f, 0.0f, 0.5f));
  // Both taps outside.
  expectRead(k2D + s, image, -0.5f, 2.5f, 0, zeros());
  expectRead(k2D + s, image, 7.5f, 2.5f, 0, zeros());
  // Infinite and huge coordinates: coincident taps outside.
  for (float x : {kInf, -kInf, 3.0e9f, 2147483648.0f, -3.0e38f}) expectRead(k2D + s, image, x, 2.3f, 0, zeros());
  // NaN: NaN as soon as a blend with its weight is carried out.
  expectRead(k2D + s, image, kNaN, 2.3f, 0, allNaN());
  expectRead(k2D + s, image, kNaN, -5.0f, 0, zeros());
  expectRead(k2D + s, image, 2.3f, kNaN, 0, allNaN());
  // (2.3, 1.5): all taps inside, the y taps coincide: the raw blend of
  // texels 1 and 2 of row 1 with wx = u - 1.
  const float wx = (2.3f + -0.5f) - 1.0f;
  expectRead(k2D + s, image, 2.3f, 1.5f, 0, resultOf(model::rawBlend(image.texel(1, 1), wx)));
}

// Raw against decoded blend: bytes 10 and 20 at weight 0.25 differ in the
// last bit; bytes 0 and 255 at weight 0.5 give 0.5 by both.
TEST_P(SingleReadEdgeCases, RawAndDecodedBlends) {
  TestImage pair({ImageKind::D2, 2, 1});
  setTexel(pair, 0, 0, 0, 10, 0);
  setTexel(pair, 1, 0, 0, 20, 255);
  // x = 0.75: taps 0 and 1, wx = 0.25, one texel pair, raw blend.
  const float g = (0.0f + (255.0f - 0.0f) * 0.25f) * model::kDecodeScale;
  expectRead(k2D + linear(kEdge), pair, 0.75f, 0.5f, 0, colour(fromBits(0x3D48C8CAu), g, 0.0f, 1.0f));
  // Repeat, normalized 0.875 on a 2-wide image: u = 1.25, the wrapped pair
  // (1, 0) with wx = 0.25, decoded blend from texel 1 (20) to texel 0 (10).
  TestImage wrapped({ImageKind::D2, 2, 1});
  setTexel(wrapped, 1, 0, 0, 10, 0);
  setTexel(wrapped, 0, 0, 0, 20, 0);
  expectRead(k2D + linear(kRepeat, true), wrapped, 0.875f, 0.5f, 0, colour(fromBits(0x3D48C8C9u), 0.0f, 0.0f, 1.0f));
  // 0 and 255 at 0.5.
  TestImage extremes({ImageKind::D2, 2, 1});
  setTexel(extremes, 0, 0, 0, 0, 255);
  setTexel(extremes, 1, 0, 0, 255, 0);
  expectRead(k2D + linear(kNone), extremes, 1.0f, 0.5f, 0, colour(0.5f, 0.5f, 0.0f, 1.0f));
  expectRead(k2D + linear(kRepeat, true), extremes, 0.0f, 0.5f, 0, colour(0.5f, 0.5f, 0.0f, 1.0f));
}

// Repeat and mirrored repeat at their special points.
TEST_P(SingleReadEdgeCases, LinearRepeatAndMirroredRepeat) {
  TestImage image({ImageKind::D2, 4, 1});
  Rng rng(5);
  image.fillRandom(rng);
  const model::Colour last = model::decode(model::loadTexel(image.texel(3, 0)));
  const model::Colour first = model::decode(model::loadTexel(image.texel(0, 0)));
  const ReadResult wrappedHalf = resultOf(model::lerp(last, first, 0.5f));
  for (float x : {0.0f, -1.0e-30f, 3.0e9f, 2147483648.0f, -16777216.0f}) {
    expectRead(k2D + linear(kRepeat, true), image, x, 0.5f, 0, wrappedHalf);
  }
  for (float x : {1.0f, 3.0f, -1.0f}) expectRead(k2D + linear(kMirrored, true), image, x, 0.5f, 0, resultOf(last));
  for (float x : {2.0f, 0.0f, 1.0e9f}) expectRead(k2D + linear(kMirrored, true), image, x, 0.5f, 0, resultOf(first));
  // s = -0.25: t = 0.25, c = 1.0: the texel pair (0, 1) at weight 0.5.
  expectRead(k2D + linear(kMirrored, true), image, -0.25f, 0.5f, 0, resultOf(model::rawBlend(image.texel(0, 0), 0.5f)));
  // An image one texel wide: every x reads texel 0 along x.
  TestImage narrow({ImageKind::D2, 1, 2, 1, 4});
  narrow.fillRandom(rng);
  for (float x : {0.0f, 0.3f, -7.25f, 1.0e9f}) {
    expectRead(k2D + linear(kRepeat, true), narrow, x, 0.25f, 0, resultOf(model::decode(model::loadTexel(narrow.texel(0, 0)))));
  }
}

// The 1D clamp-to-border routines: x taps only; both outside give zeros
// without a blend.
TEST_P(SingleReadEdgeCases, OneDimensionalClampRoutines) {
  TestImage image({ImageKind::D1, 5});
  Rng rng(3);
  image.fillRandom(rng);
  const uint8_t* t0 = image.texel(0);
  const uint8_t* t4 = image.texel(4);
  expectRead(k1D + linear(kClamp), image, 0.25f, 0.0f, 0, colour(d(t0[0]) * 0.75f, d(t0[1]) * 0.75f, 0.0f, 0.75f));
  expectRead(k1D + linear(kClamp, true), image, 0.05f, 0.0f, 0, colour(d(t0[0]) * 0.75f, d(t0[1]) * 0.75f, 0.0f, 0.75f));
  // Only i1 outside: lerp(texel 4, border, 0.5).
  const float r4 = d(t4[0]), g4 = d(t4[1]);
  expectRead(k1D + linear(kClamp), image, 5.0f, 0.0f, 0, colour(r4 + (0.0f - r4) * 0.5f, g4 + (0.0f - g4) * 0.5f, 0.0f, 0.5f));
  for (float x : {-0.5f, 5.5f, kNaN, kInf, -kInf, 3.0e9f}) {
    expectRead(k1D + linear(kClamp), image, x, 0.0f, 0, zeros());
    expectRead(k1D + linear(kClamp, true), image, x, 0.0f, 0, zeros());
  }
  expectRead(k1D + linear(kClamp), image, 2.5f, 0.0f, 0, resultOf(model::decode(model::loadTexel(image.texel(2)))));
  expectRead(k1D + linear(kClamp), image, 2.75f, 0.0f, 0, resultOf(model::rawBlend(image.texel(2), 0.25f)));
}

// ---------------------------------------------------------------------------
// Trilinear reads of 3D images

TEST_P(SingleReadEdgeCases, TrilinearCentresAndFading) {
  const TestImage image = indexedImage({ImageKind::D3, 3, 2, 4, 2, 2});
  for (AddressMode mode : {kNone, kEdge, kClamp}) {
    expectRead(k3D + linear(mode), image, 1.5f, 0.5f, 2.5f, indexedDecoded(1, 0, 2));
  }
  TestImage fading({ImageKind::D3, 3, 2, 4});
  fading.fill(0);
  setTexel(fading, 0, 0, 0, 200, 100);
  const float r = d(200), g = d(100);
  const unsigned s = linear(kClamp);
  expectRead(k3D + s, fading, 0.25f, 0.5f, 0.5f, colour(r * 0.75f, g * 0.75f, 0.0f, 0.75f));
  // z = 0.25: slice -1 outside, weight 0.75 on slice 0.
  const float r2 = r * 0.75f * 0.75f, g2 = g * 0.75f * 0.75f;
  expectRead(k3D + s, fading, 0.25f, 0.5f, 0.25f, colour(r2, g2, 0.0f, 0.5625f));
  // All three at 0.25: alpha 0.421875; R = 0.330882400, G = 0.165441200.
  const float r3 = r * 0.75f * 0.75f * 0.75f, g3 = g * 0.75f * 0.75f * 0.75f;
  EXPECT_EQ(r3, 0.330882400f);
  EXPECT_EQ(g3, 0.165441200f);
  expectRead(k3D + s, fading, 0.25f, 0.25f, 0.25f, colour(r3, g3, 0.0f, 0.421875f));
}

TEST_P(SingleReadEdgeCases, TrilinearClampToBorderAlongZ) {
  TestImage image({ImageKind::D3, 2, 2, 3, 1, 3});
  Rng rng(9);
  image.fillRandom(rng);
  const unsigned s = linear(kClamp);
  const model::Colour last = model::decode(model::loadTexel(image.texel(1, 0, 2)));
  // z = depth: taps 2 and 3 (outside), weight 0.5.
  expectRead(k3D + s, image, 1.5f, 0.5f, 3.0f, resultOf(model::lerp(last, model::borderColour(), 0.5f)));
  expectRead(k3D + s, image, 1.5f, 0.5f, -0.5f, zeros());
  expectRead(k3D + s, image, 1.5f, 0.5f, 3.5f, zeros());
  // Non-finite lanes.
  expectRead(k3D + s, image, 0.7f, 0.6f, kNaN, allNaN());
  expectRead(k3D + s, image, 0.7f, kNaN, -5.0f, zeros());
  expectRead(k3D + s, image, kNaN, -5.0f, 1.2f, zeros());
  expectRead(k3D + s, image, kNaN, 0.6f, 1.2f, allNaN());
  for (float inf : {kInf, -kInf}) {
    expectRead(k3D + s, image, inf, 0.6f, 1.2f, zeros());
    expectRead(k3D + s, image, 0.7f, inf, 1.2f, zeros());
    expectRead(k3D + s, image, 0.7f, 0.6f, inf, zeros());
    expectRead(k3D + linear(kClamp, true), image, inf, inf, inf, zeros());
  }
}

TEST_P(SingleReadEdgeCases, TrilinearRepeatAndOneTexelImages) {
  TestImage image({ImageKind::D3, 2, 1, 3, 2, 2});
  Rng rng(13);
  image.fillRandom(rng);
  const auto texel = [&](int32_t x, int32_t z) { return model::decode(model::loadTexel(image.texel(x, 0, z))); };
  // z = 0 on depth 3: the taps (2, 0) at weight 0.5; x at texel 1's centre.
  expectRead(k3D + linear(kRepeat, true), image, 0.75f, 0.5f, 0.0f, resultOf(model::lerp(texel(1, 2), texel(1, 0), 0.5f)));
  // x = 0 on a 2-wide image: the wrapped pair in every slice loaded.
  const model::Colour front = model::lerp(texel(1, 1), texel(0, 1), 0.5f);
  expectRead(k3D + linear(kRepeat, true), image, 0.0f, 0.5f, 0.5f, resultOf(front));
  // Mirrored repeat: 1.0 and 3.0 the last texel of the axis, 2.0 texel 0.
  expectRead(k3D + linear(kMirrored, true), image, 1.0f, 0.5f, 3.0f, resultOf(texel(1, 2)));
  expectRead(k3D + linear(kMirrored, true), image, 2.0f, 0.5f, 2.0f, resultOf(texel(0, 0)));
  // 1 x 1 x 1: clamp_edge, repeat and mirrored repeat read the texel everywhere.
  TestImage one({ImageKind::D3, 1, 1, 1});
  setTexel(one, 0, 0, 0, 77, 199);
  for (float v : {0.0f, 0.3f, 0.99f, 1.0f, -2.5f, 123.25f}) {
    for (AddressMode mode : {kEdge, kRepeat, kMirrored}) {
      expectRead(k3D + linear(mode, true), one, v, 0.5f - v, v * 3.0f, decoded(77, 199));
    }
  }
  expectRead(k3D + linear(kNone), one, 0.5f, 0.5f, 0.5f, decoded(77, 199));
  expectRead(k3D + linear(kNone, true), one, 0.5f, 0.5f, 0.5f, decoded(77, 199));
  expectRead(k3D + linear(kClamp), one, 0.5f, 0.5f, 0.5f, decoded(77, 199));
  expectRead(k3D + linear(kClamp), one, 0.5f, 0.5f, 0.25f,
             colour(d(77) * 0.75f, d(199) * 0.75f, 0.0f, 0.75f));
}

// Lane 3 of maxIndex and sizeF (and of the coordinate) never changes a 3D result.
TEST_P(SingleReadEdgeCases, TrilinearIgnoresLaneThreeOfTheRecord) {
  TestImage image({ImageKind::D3, 5, 2, 2, 1, 1});
  Rng rng(21);
  image.fillRandom(rng);
  for (unsigned s : model::kFloatResultSamplers) {
    for (int i = 0; i < 50; ++i) {
      float coord[4];
      randomCoord(rng, ImageKind::D3, image.record(), model::samplerFromIndex(s).normalized, coord);
      const ReadSlot slot = readSlotAt(k3D + s);
      if (!inContract(slot, image.descriptor(), coord)) continue;
      image.record().maxIndex[3] = 0;
      image.record().sizeF[3] = 0.0f;
      const ReadResult plain = libraryRead(tables(), slot, image.descriptor(), coord);
      image.record().maxIndex[3] = -7;
      image.record().sizeF[3] = kInf;
      coord[3] = kNaN;
      ASSERT_TRUE(sameResult(libraryRead(tables(), slot, image.descriptor(), coord), plain)) << slot.name();
    }
  }
  image.record().maxIndex[3] = 0;
  image.record().sizeF[3] = 0.0f;
}

// ---------------------------------------------------------------------------
// Bilinear reads of 2D arrays

TEST_P(SingleReadEdgeCases, ArrayRawAgainstDecodedBlend) {
  // Columns 1 and 2 hold R = 0 and R = 255, G = 0; layer 1 of 2.
  TestImage image({ImageKind::Array2D, 4, 1, 2, 0, 2});
  image.fill(0);
  setTexel(image, 2, 0, 1, 255, 0);
  const ReadResult pairBlend = colour(fromBits(0x3F400001u), 0.0f, 0.0f, 1.0f);
  for (AddressMode mode : {kNone, kEdge, kClamp}) expectRead(k2DArray + linear(mode), image, 2.25f, 0.5f, 1.0f, pairBlend);
  for (AddressMode mode : {kRepeat, kMirrored}) {
    expectRead(k2DArray + linear(mode, true), image, 0.5625f, 0.5f, 1.0f, pairBlend);
  }
  // Column 3 R = 0, column 0 R = 255: the wrapped pair, decoded, 0.75 exactly.
  TestImage wrapped({ImageKind::Array2D, 4, 1, 2});
  wrapped.fill(0);
  setTexel(wrapped, 0, 0, 1, 255, 0);
  expectRead(k2DArray + linear(kRepeat, true), wrapped, 0.0625f, 0.5f, 1.0f, colour(0.75f, 0.0f, 0.0f, 1.0f));
}

TEST_P(SingleReadEdgeCases, ArrayBorderPathAndFading) {
  TestImage image({ImageKind::Array2D, 4, 1, 1});
  image.fill(0);
  setTexel(image, 2, 0, 0, 255, 0);
  // (2.25, 0.75): y taps 0 and 1 (outside), wy = 0.25; row 0 decoded-blended
  // to exactly 0.75; the result 0.5625, alpha 0.75.
  expectRead(k2DArray + linear(kClamp), image, 2.25f, 0.75f, 0.0f, colour(fromBits(0x3F100000u), 0.0f, 0.0f, 0.75f));
  expectRead(k2DArray + linear(kEdge), image, 2.25f, 0.75f, 0.0f, colour(fromBits(0x3F400001u), 0.0f, 0.0f, 1.0f));
  TestImage fading({ImageKind::Array2D, 3, 1, 2});
  fading.fill(0);
  setTexel(fading, 0, 0, 1, 200, 100);
  expectRead(k2DArray + linear(kClamp), fading, -0.25f, 0.5f, 1.0f,
             colour(fromBits(0x3E48C8CAu), fromBits(0x3DC8C8CAu), 0.0f, 0.25f));
  // y taps 0 and 1 (outside) at wy = 0.25 on top of that.
  const float rTop = d(200) * 0.25f, gTop = d(100) * 0.25f;
  const float r = rTop + (0.0f - rTop) * 0.25f, g = gTop + (0.0f - gTop) * 0.25f;
  expectRead(k2DArray + linear(kClamp), fading, -0.25f, 0.75f, 1.0f, colour(r, g, 0.0f, 0.1875f));
  // Non-finite x and y.
  expectRead(k2DArray + linear(kClamp), fading, kNaN, 0.5f, 1.0f, allNaN());
  expectRead(k2DArray + linear(kClamp), fading, kNaN, -5.0f, 1.0f, zeros());
  expectRead(k2DArray + linear(kClamp), fading, 1.2f, kNaN, 1.0f, allNaN());
  for (float x : {kInf, -kInf, 3.0e9f}) expectRead(k2DArray + linear(kClamp), fading, x, 0.5f, 1.0f, zeros());
  // The centre of a texel outside the image.
  expectRead(k2DArray + linear(kClamp), fading, 3.5f, 0.5f, 1.0f, zeros());
  expectRead(k2DArray + linear(kClamp, true), fading, 0.5f, 1.5f, 1.0f, zeros());
}

TEST_P(SingleReadEdgeCases, ArrayClampToEdgeAndRepeatAtTheExtremes) {
  TestImage image({ImageKind::Array2D, 4, 3, 2, 2, 2});
  Rng rng(31);
  image.fillRandom(rng);
  for (float y : {0.5f, 1.7f, kNaN}) {
    const float coordNaN[4] = {kNaN, y, 1.0f, 0.0f};
    const ReadResult atInf = libraryRead(tables(), readSlotAt(k2DArray + linear(kEdge)), image.descriptor(),
                                         {kInf, y, 1.0f, 0.0f});
    expectRead(k2DArray + linear(kEdge), image, coordNaN, atInf);
  }
  // Normalized repeat at x = 3e9: the wrapped pair (3, 0) at weight 0.5.
  const auto texel = [&](int32_t x) { return model::decode(model::loadTexel(image.texel(x, 1, 1))); };
  expectRead(k2DArray + linear(kRepeat, true), image, 3.0e9f, 0.5f, 1.0f,
             resultOf(model::lerp(texel(3), texel(0), 0.5f)));
}

// A 1D array through the linear slots of block 1792 (all but clamp): the
// linear read along x of row 0 of the selected layer.
TEST_P(SingleReadEdgeCases, OneDimensionalArraysThroughTheArrayLinearReads) {
  TestImage image({ImageKind::Array1D, 4, 1, 3, 0, 2});
  Rng rng(41);
  image.fillRandom(rng);
  const uint8_t* pair = image.texel(1, 0, 2);
  const ReadResult expected = resultOf(model::rawBlend(pair, 0.25f));
  for (AddressMode mode : {kNone, kEdge}) expectRead(k1DArray + linear(mode), image, 1.75f, 0.0f, 2.0f, expected);
  for (AddressMode mode : {kNone, kEdge, kRepeat, kMirrored}) {
    expectRead(k1DArray + linear(mode, true), image, 0.4375f, 0.0f, 2.0f, expected);
  }
}

RGX_INSTANTIATE_PER_BUILD(SingleReadEdgeCases);

}  // namespace
}  // namespace rgx::test
