// read_imagef, read_imagei and read_imageui at integer coordinates of 2D and
// 3D images, every legal slot of their six blocks in every build, bit for
// bit against the scalar model: the edge cases of the address modes, then
// seeded random coordinates (inside, just outside, far outside, the int32
// extremes) on images of extents 1, 2, 5 and 16 with padded pitches, placed
// against guard pages so that a load outside the image stops the test.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "model/int_coord_reads.hpp"
#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

using model::AddressMode;
using model::IntCoordImage;
namespace u = unorm8_rgx;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Block bases of read_imagef, read_imagei and read_imageui per image type.
struct Blocks {
  unsigned f, i, ui;
};
Blocks blocksOf(IntCoordImage kind) {
  return kind == IntCoordImage::D2 ? Blocks{u::Transposed_read_2d_fi, u::Transposed_read_2d_ii, u::Transposed_read_2d_ui}
                                   : Blocks{u::Transposed_read_3d_fi, u::Transposed_read_3d_ii, u::Transposed_read_3d_ui};
}
const char* modeName(AddressMode mode) {
  return mode == AddressMode::None ? "clamp_none" : mode == AddressMode::Clamp ? "clamp" : "clamp_edge";
}
constexpr AddressMode kModes[] = {AddressMode::None, AddressMode::Clamp, AddressMode::ClampEdge};

// Every texel a different (R, G): texel number n holds (n & 255, n >> 8 ^ 0x5A).
void fillDistinct(TestImage& image) {
  const ImageShape& s = image.shape();
  for (int32_t z = 0, n = 0; z < s.depth; ++z) {
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x, ++n) {
        image.texel(x, y, z)[0] = static_cast<uint8_t>(n);
        image.texel(x, y, z)[1] = static_cast<uint8_t>((n >> 8) ^ 0x5A);
      }
    }
  }
}

class IntCoordReads : public PerBuild {
 protected:
  struct Results {
    Floats4 f;
    Ints4 i, ui;
  };
  // The three reads of one address mode at one coordinate.
  Results read(const TestImage& image, IntCoordImage kind, AddressMode mode, const int32_t (&coord)[4]) const {
    const Blocks b = blocksOf(kind);
    const unsigned s = static_cast<unsigned>(mode);
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord));
    const Tables t = tables();
    return {toFloats(slotAs<u::ReadImageFIFn>(t, Table::Transposed, b.f + s)(image.descriptor(), c)),
            toInts(slotAs<u::ReadImageIIFn>(t, Table::Transposed, b.i + s)(image.descriptor(), c)),
            toInts(slotAs<u::ReadImageIIFn>(t, Table::Transposed, b.ui + s)(image.descriptor(), c))};
  }

  // All three reads against the model, bit for bit, and read_imagei against
  // read_imageui.
  ::testing::AssertionResult matchesModel(const TestImage& image, IntCoordImage kind, AddressMode mode,
                                          const int32_t (&coord)[4]) const {
    const Results r = read(image, kind, mode, coord);
    const model::Colour f = model::readImageFIntCoord(*image.descriptor(), kind, mode, coord);
    const model::IntColour i = model::readImageIIntCoord(*image.descriptor(), kind, mode, coord);
    for (int c = 0; c < 4; ++c) {
      if (bitsOf(r.f.v[c]) != bitsOf(f.v[c]) || r.i.v[c] != i.v[c] || r.ui.v[c] != i.v[c]) {
        return ::testing::AssertionFailure()
               << modeName(mode) << " at (" << coord[0] << ", " << coord[1] << ", " << coord[2] << ", " << coord[3]
               << ") channel " << c << ": read_imagef " << describeFloat(r.f.v[c]) << " (model "
               << describeFloat(f.v[c]) << "), read_imagei " << r.i.v[c] << ", read_imageui " << r.ui.v[c]
               << " (model " << i.v[c] << ")";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

// ---------------------------------------------------------------------------
// Edge cases, with the texel each must read written out.

struct EdgeCase {
  IntCoordImage kind;
  AddressMode mode;
  int32_t coord[4];
  bool border;
  int32_t x, y, z;  // the texel read when not border
};
const EdgeCase kEdgeCases[] = {
    // Clamp to border, 2D image of 4 x 3.
    {IntCoordImage::D2, AddressMode::Clamp, {-1, 0, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {4, 0, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {0, 3, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {0, -1, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {3, 2, 0, 0}, false, 3, 2, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {0, 0, -5, 99}, false, 0, 0, 0},  // lanes 2 and 3 ignored
    {IntCoordImage::D2, AddressMode::Clamp, {1, 2, kMin, kMax}, false, 1, 2, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {kMax, 0, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {kMin, 0, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {0, kMax, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D2, AddressMode::Clamp, {0, kMin, 0, 0}, true, 0, 0, 0},
    // Clamp to border, 3D image of 4 x 3 x 2.
    {IntCoordImage::D3, AddressMode::Clamp, {0, 0, 2, 0}, true, 0, 0, 0},
    {IntCoordImage::D3, AddressMode::Clamp, {0, 0, -1, 0}, true, 0, 0, 0},
    {IntCoordImage::D3, AddressMode::Clamp, {1, 1, 1, -77}, false, 1, 1, 1},  // lane 3 ignored
    {IntCoordImage::D3, AddressMode::Clamp, {3, 2, 1, kMin}, false, 3, 2, 1},
    {IntCoordImage::D3, AddressMode::Clamp, {4, 0, 0, 0}, true, 0, 0, 0},
    {IntCoordImage::D3, AddressMode::Clamp, {0, 0, kMax, 0}, true, 0, 0, 0},
    {IntCoordImage::D3, AddressMode::Clamp, {0, 0, kMin, 0}, true, 0, 0, 0},
    // Clamp to edge.
    {IntCoordImage::D2, AddressMode::ClampEdge, {-7, 1000, 0, 0}, false, 0, 2, 0},
    {IntCoordImage::D2, AddressMode::ClampEdge, {kMax, kMin, 0, 0}, false, 3, 0, 0},
    {IntCoordImage::D2, AddressMode::ClampEdge, {kMin, kMax, kMin, kMax}, false, 0, 2, 0},
    {IntCoordImage::D2, AddressMode::ClampEdge, {2, 1, 99, -99}, false, 2, 1, 0},
    {IntCoordImage::D3, AddressMode::ClampEdge, {5, -1, 99, 0}, false, 3, 0, 1},
    {IntCoordImage::D3, AddressMode::ClampEdge, {-1, -1, -1, 0}, false, 0, 0, 0},
    {IntCoordImage::D3, AddressMode::ClampEdge, {kMax, kMax, kMax, kMax}, false, 3, 2, 1},
    // Address mode none: the indices as they are.
    {IntCoordImage::D2, AddressMode::None, {3, 2, -5, 7}, false, 3, 2, 0},
    {IntCoordImage::D2, AddressMode::None, {0, 1, kMin, kMax}, false, 0, 1, 0},
    {IntCoordImage::D3, AddressMode::None, {1, 2, 1, 9}, false, 1, 2, 1},
    {IntCoordImage::D3, AddressMode::None, {3, 0, 0, kMin}, false, 3, 0, 0},
};

TEST_P(IntCoordReads, EdgeCasesReadTheirTexelOrTheBorder) {
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    TestImage image2d(ImageShape{ImageKind::D2, 4, 3, 1, 3}, placement);
    TestImage image3d(ImageShape{ImageKind::D3, 4, 3, 2, 1, 5}, placement);
    fillDistinct(image2d);
    fillDistinct(image3d);
    for (const EdgeCase& c : kEdgeCases) {
      const TestImage& image = c.kind == IntCoordImage::D2 ? image2d : image3d;
      SCOPED_TRACE(::testing::Message() << (c.kind == IntCoordImage::D2 ? "2D " : "3D ") << modeName(c.mode) << " at ("
                                        << c.coord[0] << ", " << c.coord[1] << ", " << c.coord[2] << ", "
                                        << c.coord[3] << ")");
      const Results r = read(image, c.kind, c.mode, c.coord);
      if (c.border) {
        // (0, 0, 0, 0), alpha included: four +0.0 and four zero integers.
        for (int ch = 0; ch < 4; ++ch) {
          EXPECT_EQ(bitsOf(r.f.v[ch]), 0u) << "channel " << ch;
          EXPECT_EQ(r.i.v[ch], 0) << "channel " << ch;
          EXPECT_EQ(r.ui.v[ch], 0) << "channel " << ch;
        }
      } else {
        const uint8_t* t = image.texel(c.x, c.y, c.z);
        const int32_t raw[4] = {t[0], t[1], 0, 255};
        const float decoded[4] = {t[0] * fromBits(0x3B808081u), t[1] * fromBits(0x3B808081u), 0.0f, 1.0f};
        for (int ch = 0; ch < 4; ++ch) {
          EXPECT_EQ(bitsOf(r.f.v[ch]), bitsOf(decoded[ch])) << "channel " << ch;
          EXPECT_EQ(r.i.v[ch], raw[ch]) << "channel " << ch;
          EXPECT_EQ(r.ui.v[ch], raw[ch]) << "channel " << ch;
        }
      }
      // The model reads the same texel.
      const model::IntCoordTexel m = model::intCoordTexel(*image.descriptor(), c.kind, c.mode, c.coord);
      EXPECT_EQ(m.border, c.border) << "model";
      if (!c.border) {
        EXPECT_TRUE(m.x == c.x && m.y == c.y && m.z == c.z) << "model";
      }
      EXPECT_TRUE(matchesModel(image, c.kind, c.mode, c.coord));
    }
  }
}

// A texel of R = 1 and G = 255 in every address mode: raw (1, 255, 0, 255),
// decoded to the floats 0x3B808081, 1.0, 0.0, 1.0.
TEST_P(IntCoordReads, KnownTexelDecodes) {
  for (const IntCoordImage kind : {IntCoordImage::D2, IntCoordImage::D3}) {
    TestImage image(ImageShape{kind == IntCoordImage::D2 ? ImageKind::D2 : ImageKind::D3, 2, 2, 2});
    image.fill(0);
    image.texel(1, 0, kind == IntCoordImage::D2 ? 0 : 1)[0] = 1;
    image.texel(1, 0, kind == IntCoordImage::D2 ? 0 : 1)[1] = 255;
    for (AddressMode mode : kModes) {
      SCOPED_TRACE(modeName(mode));
      const int32_t coord[4] = {1, 0, kind == IntCoordImage::D2 ? 0 : 1, 0};
      const Results r = read(image, kind, mode, coord);
      const uint32_t floats[4] = {0x3B808081u, 0x3F800000u, 0x00000000u, 0x3F800000u};
      const int32_t ints[4] = {1, 255, 0, 255};
      for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(bitsOf(r.f.v[ch]), floats[ch]);
        EXPECT_EQ(r.i.v[ch], ints[ch]);
        EXPECT_EQ(r.ui.v[ch], ints[ch]);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Seeded random coordinates on every shape of extents 1, 2, 5 and 16.

// An index for one axis of the given extent: only inside under address mode
// none (its contract); any int32 otherwise, edges and extremes often.
int32_t randomIndex(Rng& rng, int32_t extent, AddressMode mode) {
  if (mode == AddressMode::None) return uniformInt(rng, 0, extent - 1);
  switch (rng() % 7) {
    case 0: return uniformInt(rng, -3, extent + 2);
    case 1: return anyInt(rng);
    case 2: return (rng() & 1) ? kMin : kMax;
    case 3: return (rng() & 1) ? extent : -1;
    case 4: return (rng() & 1) ? kMin + static_cast<int32_t>(rng() % 4) : kMax - static_cast<int32_t>(rng() % 4);
    default: return uniformInt(rng, 0, extent - 1);
  }
}

TEST_P(IntCoordReads, RandomCoordinatesMatchTheModel) {
  const int32_t kExtents[] = {1, 2, 5, 16};
  Rng rng(0x1C0D5);
  for (const IntCoordImage kind : {IntCoordImage::D2, IntCoordImage::D3}) {
    const bool threeD = kind == IntCoordImage::D3;
    for (int32_t w : kExtents) {
      for (int32_t h : kExtents) {
        for (int32_t d : kExtents) {
          if (!threeD && d != 1) continue;
          for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
            // Odd row padding: texels at odd addresses too.
            ImageShape shape{threeD ? ImageKind::D3 : ImageKind::D2, w, h, threeD ? d : 1,
                             static_cast<uint32_t>(rng() % 8), static_cast<uint32_t>(rng() % 8)};
            TestImage image(shape, placement);
            image.fillRandom(rng);
            for (AddressMode mode : kModes) {
              for (int n = 0; n < 150; ++n) {
                const int32_t coord[4] = {randomIndex(rng, w, mode), randomIndex(rng, h, mode),
                                          threeD ? randomIndex(rng, d, mode) : anyInt(rng), anyInt(rng)};
                ASSERT_TRUE(matchesModel(image, kind, mode, coord))
                    << (threeD ? "3D " : "2D ") << w << " x " << h << " x " << shape.depth << ", row padding "
                    << shape.rowPadding << ", slice padding " << shape.slicePadding;
              }
            }
          }
        }
      }
    }
  }
}

// Clamp to border and clamp to edge at every coordinate of a grid around
// the image (and the int32 extremes) load nothing outside it: the image sits
// against a guard page on one side or the other.
TEST_P(IntCoordReads, ClampModesNeverLoadOutsideTheImage) {
  const int32_t kAround[] = {kMin, kMin + 1, -65536, -2, -1, 0, 1, 2, 3, 4, 5, 6, 15, 16, 17, 65536, kMax - 1, kMax};
  for (const IntCoordImage kind : {IntCoordImage::D2, IntCoordImage::D3}) {
    const bool threeD = kind == IntCoordImage::D3;
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      for (int32_t extent : {1, 2, 5}) {
        TestImage image(ImageShape{threeD ? ImageKind::D3 : ImageKind::D2, extent, extent, threeD ? extent : 1},
                        placement);
        Rng rng(0xC1A);
        image.fillRandom(rng);
        for (AddressMode mode : {AddressMode::Clamp, AddressMode::ClampEdge}) {
          for (int32_t x : kAround) {
            for (int32_t y : kAround) {
              for (int32_t z : kAround) {
                if (!threeD && z != kAround[0]) continue;
                const int32_t coord[4] = {x, y, z, kMin};
                ASSERT_TRUE(matchesModel(image, kind, mode, coord)) << "extent " << extent;
              }
            }
          }
        }
      }
    }
  }
}

RGX_INSTANTIATE_PER_BUILD(IntCoordReads);

}  // namespace
}  // namespace rgx::test
