// Every store of the library against the scalar model: single texels of 2D
// and 3D images (write_imagef/i/ui), convert_pixel, rows of four and eight
// texels and spans in both layouts. Each call must write exactly its texels:
// the whole storage (row and slice padding included) is compared with a
// shadow copy that the model writes, and guard pages sit against the first
// and the last byte. Stored texels are read back through the integer reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/records.hpp"
#include "model/codec.hpp"
#include "model/stores.hpp"
#include "support/bits.hpp"
#include "support/guarded_memory.hpp"
#include "support/library_fixture.hpp"
#include "support/library_symbols.hpp"
#include "support/random.hpp"
#include "host/routine_names.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace u = unorm8_rgx;

// Runs the library's store routines and a scalar model side by side and compares the bytes they
// leave. A test fetches a routine by table slot, calls it on an image in guarded memory, and
// checks either fixed expected bytes or a Shadow on which the model repeats the store. A Shadow is
// taken after the image is filled and before the first store, because it must start equal to the
// storage and then collects the same stores. SpanStores builds on the Stores fixture and uses
// SpanImage, whose first texel can sit at a chosen byte offset.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Channel values that exercise the encode: specials, bytes decoded exactly,
// values next to the rounding ties, anything at all, and plain values.
float randomChannel(Rng& rng) {
  // Six outcomes for five branches: 4 and 5 both reach the default, so plain values come up about
  // a third of the time.
  switch (rng() % 6) {
    case 0: return specialFloat(rng);
    case 1: return anyFloat(rng);
    case 2: return model::decodeByte(static_cast<uint8_t>(rng()));
    case 3: {
      // With k from 0 to 254 this is the float nearest to (k + 0.5) / 255, so k = 127 gives 0.5,
      // which scales back to 127.5. The next line moves it one float up or down, since both
      // targets lie outside the range of ties.
      const float tie = (static_cast<float>(rng() % 255) + 0.5f) / 255.0f;
      return std::nextafter(tie, (rng() & 1) ? 2.0f : -1.0f);
    }
    default: return uniform(rng, -0.25f, 1.25f);
  }
}
model::Colour randomColour(Rng& rng) {
  // R and G decide the stored bytes and get the encode cases. B and A get arbitrary bits, with A
  // forced to NaN a quarter of the time. A braced list is evaluated left to right, so the draws
  // keep a fixed order.
  return {{randomChannel(rng), randomChannel(rng), anyFloat(rng), (rng() & 3) == 0 ? kNaN : anyFloat(rng)}};
}
int32_t randomIntChannel(Rng& rng) {
  // The edges lie on both sides of the byte range 0 to 255 and of the 16-bit limit, with the two
  // extremes of the type.
  static const int32_t kEdges[] = {std::numeric_limits<int32_t>::min(), -256, -1, 0, 1, 254, 255, 256, 65535,
                                   65536, std::numeric_limits<int32_t>::max()};
  switch (rng() % 3) {
    case 0: return kEdges[rng() % std::size(kEdges)];
    // A range little wider than a byte, so that both clamped and unclamped values are frequent.
    case 1: return uniformInt(rng, -300, 300);
    default: return anyInt(rng);
  }
}
__m128 toVector(const model::Colour& c) { return _mm_loadu_ps(c.v); }

// The shadow copy of an image's storage that the model writes.
struct Shadow {
  std::vector<uint8_t> bytes;
  // Points into bytes, so bytes has to be declared, and thus initialised, first. A copied Shadow
  // would still have its base in the vector of the source.
  uint8_t* base;  // where texel (0, 0, 0) is in the copy

  Shadow(const uint8_t* memory, std::size_t size, const uint8_t* data)
      : bytes(memory, memory + size), base(bytes.data() + (data - memory)) {}
  // Takes the pitches from the library's own record, so the model steps through rows and slices
  // exactly as the image is laid out. The target refers to this Shadow's bytes and must not
  // outlive it.
  model::StoreTarget target(const u::ImageDescriptor& record) {
    return {base, record.rowPitch, record.slicePitch};
  }
};

// The first byte where the storage and its shadow differ, or "".
::testing::AssertionResult sameBytes(const uint8_t* memory, const Shadow& shadow) {
  for (std::size_t i = 0; i < shadow.bytes.size(); ++i) {
    // Stops at the first difference. The values are printed as int because a uint8_t would be
    // streamed as a character.
    if (memory[i] != shadow.bytes[i]) {
      return ::testing::AssertionFailure() << "byte " << i << " of the storage is " << int{memory[i]}
                                           << ", the model has " << int{shadow.bytes[i]};
    }
  }
  return ::testing::AssertionSuccess();
}

// Shared by the tests below. The build under test and its routine tables come from the base class
// through build() and tables().
class Stores : public PerBuild {
 protected:
  // Texel (x, y, z) read back through the integer reads (read_imageui and
  // read_imagei, clamp_none) and read_imagef, all three against the bytes.
  void expectReadsBack(const TestImage& image, int32_t x, int32_t y, int32_t z, bool threeD) {
    // The bytes in memory are the reference here. Whether they are the right bytes has to be
    // checked separately, by the caller.
    const uint8_t* t = image.texel(x, y, z);
    const __m128i coord = ivec(x, y, z, 0);
    auto* readUi = slotAs<u::ReadImageIIFn>(tables(), Table::Transposed,
                                            threeD ? u::Transposed_read_3d_ui : u::Transposed_read_2d_ui);
    auto* readIi = slotAs<u::ReadImageIIFn>(tables(), Table::Transposed,
                                            threeD ? u::Transposed_read_3d_ii : u::Transposed_read_2d_ii);
    auto* readF = slotAs<u::ReadImageFIFn>(tables(), Table::Transposed,
                                           threeD ? u::Transposed_read_3d_fi : u::Transposed_read_2d_fi);
    const Ints4 ui = toInts(readUi(image.descriptor(), coord)), ii = toInts(readIi(image.descriptor(), coord));
    const Floats4 f = toFloats(readF(image.descriptor(), coord));
    const model::Colour want = model::decode({t[0], t[1]});
    EXPECT_EQ(ui.v[0], t[0]);
    EXPECT_EQ(ui.v[1], t[1]);
    // Compares four lanes, so lanes 2 and 3 must also agree between the signed and unsigned reads,
    // although their values are not checked against anything else.
    EXPECT_EQ(std::memcmp(ui.v, ii.v, sizeof ui.v), 0);
    // Compares bits rather than values, so a result of -0.0 where the model has 0.0 fails.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(bitsOf(f.v[c]), bitsOf(want.v[c])) << "channel " << c;
  }
};

// ---------------------------------------------------------------------------
// Edge cases: write_imagef (2D and 3D) and convert_pixel store these bytes.

struct EncodeCase {
  float r, g;
  uint8_t rByte, gByte;
};
// The expected byte is the channel clamped to 0..1, times 255, rounded to nearest with ties to
// even, and 0 for NaN. For example 0.5 gives 127.5 and rounds to 128, while 254.5 rounds down to
// 254.
const EncodeCase kEncodeCases[] = {
    {0.5f, 1.0f, 128, 255},
    {kNaN, -0.0f, 0, 0},
    {kInf, 2.0f, 255, 255},
    {fromBits(0x3B008081u), fromBits(0x3BC0C0C1u), 0, 2},  // p = 0.5 and 1.5: ties to even
    {-kInf, -1.0f, 0, 0},
    {-0.001f, 0.0f, 0, 0},
    {0.002f, fromBits(0x3C20A0A1u), 1, 2},  // p about 0.51; p = 2.5
    {fromBits(0x3F7F7F7Fu), 1.0f, 254, 255},  // p = 254.5
    {-kNaN, fromBits(0x7F800001u), 0, 0},    // NaNs of every kind
    {fromBits(0x00000001u), fromBits(0x3F7FFFFFu), 0, 255},
    {model::decodeByte(1), model::decodeByte(127), 1, 127},
};

TEST_P(Stores, WriteImagefAndConvertPixelEdgeCases) {
  TestImage image2d(ImageShape{ImageKind::D2, 3, 2, 1, 3});
  TestImage image3d(ImageShape{ImageKind::D3, 2, 2, 2, 1, 5});
  auto* write2d = slotAs<u::WriteImageFFn>(tables(), Table::Transposed, u::Transposed_write_2d_fi);
  auto* write3d = slotAs<u::WriteImageFFn>(tables(), Table::Transposed, u::Transposed_write_3d_fi);
  auto* convert = slotAs<u::ConvertPixelFn>(tables(), Table::Transposed, u::Transposed_convert_pixel);
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(describeFloat(c.r) + ", " + describeFloat(c.g));
    // B and A have no effect, NaN included.
    const model::Colour colour{{c.r, c.g, 7.0f, kNaN}};
    // The model is checked against the table first, so a failure marked "model" points at the
    // reference and not at the library.
    const model::Texel rule = model::encode(colour);
    EXPECT_EQ(rule.r, c.rByte) << "model";
    EXPECT_EQ(rule.g, c.gByte) << "model";
    // Refilled for each case, so bytes left by the previous case cannot pass for a new store. No
    // case expects 0xEE.
    image2d.fill(0xEE);
    // Texel (2, 1) is the last of the 3 x 2 image. Lanes 2 and 3 hold junk that a 2D store has to
    // ignore.
    write2d(image2d.descriptor(), toVector(colour), ivec(2, 1, -5, 99));
    EXPECT_EQ(image2d.texel(2, 1)[0], c.rByte);
    EXPECT_EQ(image2d.texel(2, 1)[1], c.gByte);
    image3d.fill(0xEE);
    // A 3D store does use lane 2, here z = 1, so only lane 3 carries junk.
    write3d(image3d.descriptor(), toVector(colour), ivec(1, 0, 1, 12345));
    EXPECT_EQ(image3d.texel(1, 0, 1)[0], c.rByte);
    EXPECT_EQ(image3d.texel(1, 0, 1)[1], c.gByte);
    // convert_pixel from an aligned and from a misaligned colour.
    alignas(16) uint8_t colourBytes[32];
    // Offset 0 is 16-byte aligned, 4 is aligned for a float only, and 1 and 7 are not even that.
    // The largest use ends at byte 7 + 16 = 23 of 32.
    for (std::size_t offset : {0u, 4u, 1u, 7u}) {
      std::memcpy(colourBytes + offset, colour.v, 16);
      uint8_t texel[4] = {0xEE, 0xEE, 0xEE, 0xEE};
      // Writes to the middle two of four bytes, so the outer two show a store that is too wide on
      // either side. There is no image argument; the constants come in through the record's write
      // pool.
      convert(reinterpret_cast<const float*>(colourBytes + offset), texel + 1, image2d.descriptor()->writePool);
      EXPECT_EQ(texel[1], c.rByte) << "colour offset " << offset;
      EXPECT_EQ(texel[2], c.gByte) << "colour offset " << offset;
      EXPECT_EQ(texel[0], 0xEE);
      EXPECT_EQ(texel[3], 0xEE);
    }
  }
}

struct IntCase {
  int32_t r, g;
  uint8_t rByte, gByte;
};

TEST_P(Stores, WriteImageiSaturatesToBytes) {
  // The cases past 16 bits catch a conversion that drops the high half: 65536 has zero low bits
  // and would give 0, and 32768 would turn negative as a signed 16-bit value. Both must give 255.
  const IntCase kCases[] = {
      {-5, 300, 0, 255},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 255},
      {255, 0, 255, 0},
      {256, -1, 255, 0},
      {65536, 32768, 255, 255},  // above the 16-bit range
      {-65536, 128, 0, 128},
  };
  TestImage image2d(ImageShape{ImageKind::D2, 2, 2});
  TestImage image3d(ImageShape{ImageKind::D3, 2, 2, 2});
  auto* write2d = slotAs<u::WriteImageIFn>(tables(), Table::Transposed, u::Transposed_write_2d_ii);
  auto* write3d = slotAs<u::WriteImageIFn>(tables(), Table::Transposed, u::Transposed_write_3d_ii);
  for (const IntCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.r) + ", " + std::to_string(c.g));
    EXPECT_EQ(model::encodeSigned(c.r), c.rByte) << "model";
    EXPECT_EQ(model::encodeSigned(c.g), c.gByte) << "model";
    // The last two lanes of the colour and of the coordinate are junk that must not reach the two
    // stored bytes.
    write2d(image2d.descriptor(), ivec(c.r, c.g, -1, 0x7FFFFFFF), ivec(1, 1, 77, -3));
    EXPECT_EQ(image2d.texel(1, 1)[0], c.rByte);
    EXPECT_EQ(image2d.texel(1, 1)[1], c.gByte);
    write3d(image3d.descriptor(), ivec(c.r, c.g, 1000, -1000), ivec(0, 1, 1, -3));
    EXPECT_EQ(image3d.texel(0, 1, 1)[0], c.rByte);
    EXPECT_EQ(image3d.texel(0, 1, 1)[1], c.gByte);
  }
}

TEST_P(Stores, WriteImageuiSaturatesToBytes) {
  struct UCase {
    uint32_t r, g;
    uint8_t rByte, gByte;
  };
  // 0x80000000 and 0xFFFFFFFF are negative when taken as signed, so a signed clamp would store 0
  // where 255 is expected.
  const UCase kCases[] = {
      {0, 200, 0, 200},
      {256, 0xFFFFFFFFu, 255, 255},
      {0x80000000u, 1u << 27, 255, 255},
      {255, 254, 255, 254},
      {65536, 0x7FFFFFFFu, 255, 255},
  };
  TestImage image2d(ImageShape{ImageKind::D2, 2, 2});
  TestImage image3d(ImageShape{ImageKind::D3, 2, 2, 2});
  auto* write2d = slotAs<u::WriteImageIFn>(tables(), Table::Transposed, u::Transposed_write_2d_ui);
  auto* write3d = slotAs<u::WriteImageIFn>(tables(), Table::Transposed, u::Transposed_write_3d_ui);
  for (const UCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.r) + ", " + std::to_string(c.g));
    EXPECT_EQ(model::encodeUnsigned(c.r), c.rByte) << "model";
    EXPECT_EQ(model::encodeUnsigned(c.g), c.gByte) << "model";
    // The vector type has signed lanes. The casts keep the bits, so the routine still receives the
    // full unsigned value.
    const __m128i colour = ivec(static_cast<int32_t>(c.r), static_cast<int32_t>(c.g), 5, -5);
    write2d(image2d.descriptor(), colour, ivec(0, 1, 9, 9));
    EXPECT_EQ(image2d.texel(0, 1)[0], c.rByte);
    EXPECT_EQ(image2d.texel(0, 1)[1], c.gByte);
    write3d(image3d.descriptor(), colour, ivec(1, 1, 1, 9));
    EXPECT_EQ(image3d.texel(1, 1, 1)[0], c.rByte);
    EXPECT_EQ(image3d.texel(1, 1, 1)[1], c.gByte);
  }
}

// Reading back a decoded colour after storing it gives every byte back.
TEST_P(Stores, EncodeAfterDecodeGivesEveryByteBack) {
  TestImage image(ImageShape{ImageKind::D2, 1, 1});
  auto* write = slotAs<u::WriteImageFFn>(tables(), Table::Transposed, u::Transposed_write_2d_fi);
  for (int r = 0; r < 256; ++r) {
    // One pass takes both channels through the 256 byte values in opposite directions. r and 255 -
    // r are never equal, so swapped channels would show for each pair.
    const int g = 255 - r;
    const model::Colour decoded = model::decode({static_cast<uint8_t>(r), static_cast<uint8_t>(g)});
    write(image.descriptor(), toVector(decoded), ivec(0, 0));
    EXPECT_EQ(image.texel(0, 0)[0], r);
    EXPECT_EQ(image.texel(0, 0)[1], g);
  }
}

// ---------------------------------------------------------------------------
// Single-texel stores: every texel of small images, random colours, exactly
// two bytes written, read back.

struct SingleShape {
  // An image shape together with the end of the guarded storage it is pushed against.
  ImageShape shape;
  Placement placement;
};
std::vector<SingleShape> singleShapes(bool threeD) {
  std::vector<SingleShape> shapes;
  // The two placements put a guard page right before the first byte or right after the last, so
  // overruns on both sides are caught.
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    if (threeD) {
      // In a one-texel image the texel is both first and last, which leaves no room for a wider
      // access.
      shapes.push_back({ImageShape{ImageKind::D3, 1, 1, 1}, placement});
      shapes.push_back({ImageShape{ImageKind::D3, 3, 2, 4, 1, 3}, placement});
      shapes.push_back({ImageShape{ImageKind::D3, 5, 3, 2, 6, 0}, placement});
    } else {
      shapes.push_back({ImageShape{ImageKind::D2, 1, 1}, placement});
      shapes.push_back({ImageShape{ImageKind::D2, 5, 3, 1, 1, 0}, placement});
      shapes.push_back({ImageShape{ImageKind::D2, 7, 4, 1, 10, 0}, placement});
    }
  }
  return shapes;
}

enum class ColourKind { Float, Signed, Unsigned };

TEST_P(Stores, SingleTexelStoresWriteExactlyTheirTexel) {
  // One generator with a fixed seed feeds the whole test. Adding or reordering draws changes the
  // data of the cases that follow.
  Rng rng(0x57031);
  for (const bool threeD : {false, true}) {
    for (const ColourKind kind : {ColourKind::Float, ColourKind::Signed, ColourKind::Unsigned}) {
      // The kind selects the slot here and the matching model call below. The two choices have to
      // stay in step.
      const unsigned slot =
          kind == ColourKind::Float    ? (threeD ? u::Transposed_write_3d_fi : u::Transposed_write_2d_fi)
          : kind == ColourKind::Signed ? (threeD ? u::Transposed_write_3d_ii : u::Transposed_write_2d_ii)
                                       : (threeD ? u::Transposed_write_3d_ui : u::Transposed_write_2d_ui);
      for (const SingleShape& s : singleShapes(threeD)) {
        TestImage image(s.shape, s.placement);
        image.fillRandom(rng);
        // Copies the storage after the random fill, so padding holds known, varied bytes and a
        // stray write there is noticed.
        Shadow shadow(image.memory().data(), image.memory().size(), image.texel(0, 0, 0));
        // Made once per image, so the stores add up in the shadow. A later store that damages an
        // earlier texel is found as well.
        const model::StoreTarget target = shadow.target(*image.descriptor());
        for (int32_t z = 0; z < s.shape.depth; ++z) {
          for (int32_t y = 0; y < s.shape.height; ++y) {
            for (int32_t x = 0; x < s.shape.width; ++x) {
              SCOPED_TRACE(::testing::Message() << "slot " << slot << " texel " << x << ", " << y << ", " << z);
              // Lanes a store does not read carry anything.
              const int32_t coord[4] = {x, y, threeD ? z : anyInt(rng), anyInt(rng)};
              const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord));
              if (kind == ColourKind::Float) {
                const model::Colour colour = randomColour(rng);
                slotAs<u::WriteImageFFn>(tables(), Table::Transposed, slot)(image.descriptor(), toVector(colour), c);
                model::writeImageF(target, colour, coord, threeD);
              } else {
                // Signed and unsigned stores share one function type and one set of bits. A
                // channel of -1 is stored as 0 by the signed store, but is 0xFFFFFFFF to the
                // unsigned one and is stored as 255.
                int32_t colour[4] = {randomIntChannel(rng), randomIntChannel(rng), anyInt(rng), anyInt(rng)};
                slotAs<u::WriteImageIFn>(tables(), Table::Transposed, slot)(
                    image.descriptor(), _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour)), c);
                if (kind == ColourKind::Signed) {
                  model::writeImageI(target, colour, coord, threeD);
                } else {
                  uint32_t ucolour[4];
                  // Reinterprets the lanes without changing a bit, so the model sees what the
                  // routine was given.
                  std::memcpy(ucolour, colour, sizeof ucolour);
                  model::writeImageUI(target, ucolour, coord, threeD);
                }
              }
              // Ends the test at the first mismatch. The storage and its shadow would stay
              // different, and each later comparison would fail for the same reason.
              ASSERT_TRUE(sameBytes(image.memory().data(), shadow));
              expectReadsBack(image, x, y, z, threeD);
            }
          }
        }
      }
    }
  }
}

// B and A of a colour never change what is stored, whatever they hold.
TEST_P(Stores, BlueAndAlphaNeverMatter) {
  Rng rng(0xB1A);
  // Eight texels in one row: the transposed store uses 4 to 7, the single and interleaved stores
  // use the first four.
  TestImage image(ImageShape{ImageKind::D2, 8, 1});
  auto* write = slotAs<u::WriteImageFFn>(tables(), Table::Transposed, u::Transposed_write_2d_fi);
  auto* convert = slotAs<u::ConvertPixelFn>(tables(), Table::Transposed, u::Transposed_convert_pixel);
  auto* write4 = slotAs<u::Write4Fn>(tables(), Table::Transposed, u::Transposed_write4_2d_fi);
  auto* write4i = slotAs<u::Write4Fn>(tables(), Table::Plain, u::Plain_write4_2d_fi);
  for (int i = 0; i < 2000; ++i) {
    model::Colour colour = randomColour(rng);
    // Worked out before B and A are replaced, so the expected texel belongs to R and G alone.
    const model::Texel rule = model::encode(colour);
    colour.v[2] = anyFloat(rng);
    // Odd rounds put NaN in A; even rounds take arbitrary bits.
    colour.v[3] = (i & 1) ? kNaN : anyFloat(rng);
    write(image.descriptor(), toVector(colour), ivec(0, 0));
    EXPECT_EQ(image.texel(0)[0], rule.r);
    EXPECT_EQ(image.texel(0)[1], rule.g);
    uint8_t texel[2];
    convert(colour.v, texel, image.descriptor()->writePool);
    EXPECT_EQ(texel[0], rule.r);
    EXPECT_EQ(texel[1], rule.g);
    // The same colour in all four texels, B and A planes arbitrary.
    const __m128 b = vec(anyFloat(rng), kNaN, anyFloat(rng), -kInf), a = vec(kNaN, anyFloat(rng), kInf, -0.0f);
    // The transposed layout takes one vector per channel, so repeating R and G across their planes
    // gives four equal texels, while the B and A planes differ from lane to lane.
    write4(image.descriptor(), _mm_set1_ps(colour.v[0]), _mm_set1_ps(colour.v[1]), b, a, ivec(4, 0));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(image.texel(4 + k)[0], rule.r);
      EXPECT_EQ(image.texel(4 + k)[1], rule.g);
    }
    // The interleaved layout takes one vector per texel. R and G are repeated in each, and B and A
    // vary between them.
    write4i(image.descriptor(), toVector(colour), vec(colour.v[0], colour.v[1], kNaN, kNaN),
            vec(colour.v[0], colour.v[1], anyFloat(rng), anyFloat(rng)), vec(colour.v[0], colour.v[1], -1.0f, 2.0f),
            ivec(0, 0));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(image.texel(k)[0], rule.r);
      EXPECT_EQ(image.texel(k)[1], rule.g);
    }
    // Leaves after the first failing round, which keeps one fault from being reported up to 2000
    // times.
    if (HasFailure()) break;
  }
}

// convert_pixel writes its two bytes at any destination, even flush against
// a guard page on either side, and nothing else.
TEST_P(Stores, ConvertPixelWritesTwoBytesAtAnyDestination) {
  Rng rng(0xC0DE);
  auto* convert = slotAs<u::ConvertPixelFn>(tables(), Table::Transposed, u::Transposed_convert_pixel);
  const u::host::ConstantPools pools = u::host::makeConstantPools();
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    // 33 bytes, so the two-byte store at offset 31 ends exactly at the end of the buffer and the
    // one at offset 0 starts at its beginning.
    GuardedBuffer memory(2 + 31, placement);
    for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{31}}) {
      std::memset(memory.data(), 0xEE, memory.size());
      const model::Colour colour = randomColour(rng);
      convert(colour.v, memory.data() + offset, pools.writePool());
      // The expected buffer starts with the same 0xEE fill and the model writes its two bytes
      // there, so one comparison covers both the texel and its surroundings.
      std::vector<uint8_t> expected(memory.size(), 0xEE);
      model::convertPixel(colour.v, expected.data() + offset);
      EXPECT_EQ(std::memcmp(memory.data(), expected.data(), memory.size()), 0) << "offset " << offset;
    }
  }
}

// ---------------------------------------------------------------------------
// Four- and eight-texel stores.

constexpr int32_t kRowWidth = 13, kRowHeight = 3;

// A width of 13 leaves start columns 0 to 9 for four texels and 0 to 5 for eight. In a width of 8
// the eight-texel store fits only at column 0 and fills the row.
std::vector<SingleShape> rowShapes() {
  return {{ImageShape{ImageKind::D2, kRowWidth, kRowHeight, 1, 1, 0}, Placement::AtStart},
          {ImageShape{ImageKind::D2, kRowWidth, kRowHeight, 1, 6, 0}, Placement::AtEnd},
          {ImageShape{ImageKind::D2, 8, 1, 1, 0, 0}, Placement::AtStart},
          {ImageShape{ImageKind::D2, 8, 2, 1, 3, 0}, Placement::AtEnd}};
}

TEST_P(Stores, TransposedFourTexelStoreEdgeCase) {
  TestImage image(ImageShape{ImageKind::D2, 6, 1});
  image.fill(0xEE);
  slotAs<u::Write4Fn>(tables(), Table::Transposed, u::Transposed_write4_2d_fi)(
      image.descriptor(), vec(0.0f, 0.5f, 1.0f, kNaN), vec(-1.0f, 2.0f, 0.25f, 1.0f), vec(kNaN, kNaN, kNaN, kNaN),
      vec(-kInf, kInf, 3.0f, kNaN), ivec(1, 0, 0x55, 0x66));
  // Lane k of the R and G planes becomes texel 1 + k: (0, -1) gives 0, 0; (0.5, 2) gives 128, 255;
  // (1, 0.25) gives 255, 64, since 0.25 * 255 = 63.75; (NaN, 1) gives 0, 255. Texels 0 and 5 keep
  // the fill.
  const uint8_t expected[12] = {0xEE, 0xEE, 0, 0, 128, 255, 255, 64, 0, 255, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(image.texel(0), expected, sizeof expected), 0);
}

TEST_P(Stores, InterleavedEightTexelStoreTakesTexelsFromBothHalves) {
  TestImage image(ImageShape{ImageKind::D2, 10, 1});
  Rng rng(0x8);
  for (int i = 0; i < 50; ++i) {
    image.fill(0xEE);
    const model::Colour a = randomColour(rng), b = randomColour(rng);
    float values[4][8];
    // Fills the values not under test with arbitrary floats before the two known colours are
    // copied in.
    for (auto& v : values) {
      for (float& f : v) f = anyFloat(rng);
    }
    // The first row of eight floats carries two colours. Its low half is texel 0 of the store and
    // its high half is texel 4, so from x = 1 they land at 1 and 5.
    std::memcpy(values[0], a.v, 16);
    std::memcpy(values[0] + 4, b.v, 16);
    u::host::callWrite8(build(), routineAt(tables(), Table::Plain, u::Plain_write8_2d_fi), image.descriptor(), values,
                        {1, 0, 0, 0});
    EXPECT_EQ(image.texel(1)[0], model::encode(a).r);
    EXPECT_EQ(image.texel(1)[1], model::encode(a).g);
    EXPECT_EQ(image.texel(5)[0], model::encode(b).r);
    EXPECT_EQ(image.texel(5)[1], model::encode(b).g);
    // The store covers texels 1 to 8. These are the bytes directly before and after it.
    EXPECT_EQ(image.texel(0)[0], 0xEE);
    EXPECT_EQ(image.texel(9)[1], 0xEE);
  }
}

struct RowStore {
  const char* name;
  bool transposed;
  int texels;  // 4 or 8
};
// The layout and the count select the routine in storeRow; the name is only used in failure
// messages.
const RowStore kRowStores[] = {
    {"transposed four", true, 4}, {"interleaved four", false, 4},
    {"transposed eight", true, 8}, {"interleaved eight", false, 8}};

// One row store of random colours at coord, through the routine of its
// layout, and the same store by the model into the shadow.
void storeRow(const RowStore& store, Build build, const Tables& tables, const TestImage& image,
              const model::StoreTarget& target, const int32_t (&coord)[4], Rng& rng) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord));
  if (store.texels == 4) {
    model::Colour colours[4];
    for (auto& colour : colours) colour = randomColour(rng);
    if (store.transposed) {
      // Turns four colours into four channel planes: planes[ch][k] is channel ch of texel k. The
      // model still gets the colours themselves.
      float planes[4][4];
      for (int k = 0; k < 4; ++k) {
        for (int ch = 0; ch < 4; ++ch) planes[ch][k] = colours[k].v[ch];
      }
      slotAs<u::Write4Fn>(tables, Table::Transposed, u::Transposed_write4_2d_fi)(
          image.descriptor(), _mm_loadu_ps(planes[0]), _mm_loadu_ps(planes[1]), _mm_loadu_ps(planes[2]),
          _mm_loadu_ps(planes[3]), c);
    } else {
      slotAs<u::Write4Fn>(tables, Table::Plain, u::Plain_write4_2d_fi)(image.descriptor(), toVector(colours[0]),
                                                                       toVector(colours[1]), toVector(colours[2]),
                                                                       toVector(colours[3]), c);
    }
    model::write4(target, colours, coord);
    return;
  }
  // The eight-texel path works the other way round from the four-texel one: raw values are drawn
  // first, and the model's colours are then gathered from them according to the layout.
  float values[4][8];
  for (auto& v : values) {
    for (float& f : v) f = randomChannel(rng);
  }
  model::Colour colours[8];
  if (store.transposed) {
    model::coloursOfTransposed8(values, colours);
    u::host::callWrite8(build, routineAt(tables, Table::Transposed, u::Transposed_write8_2d_fi), image.descriptor(),
                        values, coord);
  } else {
    model::coloursOfInterleaved8(values, colours);
    u::host::callWrite8(build, routineAt(tables, Table::Plain, u::Plain_write8_2d_fi), image.descriptor(), values,
                        coord);
  }
  // Writes to the shadow only, from the same coordinate, so the caller can compare the two
  // storages straight afterwards.
  model::write8(target, colours, coord);
}

TEST_P(Stores, RowStoresWriteExactlyTheirTexels) {
  Rng rng(0x40008);
  for (const RowStore& store : kRowStores) {
    for (const SingleShape& s : rowShapes()) {
      TestImage image(s.shape, s.placement);
      image.fillRandom(rng);
      Shadow shadow(image.memory().data(), image.memory().size(), image.texel(0));
      const model::StoreTarget target = shadow.target(*image.descriptor());
      for (int32_t y = 0; y < s.shape.height; ++y) {
        // The start column stops where the last texel of the store still lies in the row, so the
        // stores stay within the width: with 13 columns and eight texels, x ends at 5.
        for (int32_t x = 0; x + store.texels <= s.shape.width; ++x) {
          SCOPED_TRACE(::testing::Message() << store.name << " at " << x << ", " << y << " of " << s.shape.width
                                            << " x " << s.shape.height);
          // Repeats the store with new colours over its own earlier result, so texels left
          // unwritten would show up as old values.
          for (int round = 0; round < 8; ++round) {
            // Lanes 2 and 3 of the coordinate carry anything.
            const int32_t coord[4] = {x, y, anyInt(rng), anyInt(rng)};
            storeRow(store, build(), tables(), image, target, coord, rng);
            ASSERT_TRUE(sameBytes(image.memory().data(), shadow));
            for (int k = 0; k < store.texels; ++k) expectReadsBack(image, x + k, y, 0, false);
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Span stores: every start address mod 16 (odd ones included), counts 0 to
// 40, rows that touch the first and the last byte of the storage.

class SpanImage {
 public:
  static constexpr int32_t kWidth = 48, kHeight = 3;
  // 2 * 48 + 5 = 101, which is 5 mod 16, so each row starts 5 bytes further round the 16-byte
  // cycle than the one above.
  static constexpr uint64_t kRowPitch = 2 * kWidth + 5;  // odd: rows start at every alignment

  // lead bytes of sentinels before texel (0, 0).
  SpanImage(uint32_t lead, Placement placement)
      : memory_(lead + (kHeight - 1) * kRowPitch + 2 * kWidth, placement),
        pools_(u::host::makeConstantPools()),
        record_(u::host::describe2D(memory_.data() + lead, kWidth, kHeight, kRowPitch, pools_)) {}

  GuardedBuffer& memory() { return memory_; }
  const u::ImageDescriptor* descriptor() const { return &record_; }
  uint8_t* data() const { return static_cast<uint8_t*>(record_.data); }

 private:
  // The declaration order matters: record_ is built from memory_ and pools_, so both must exist
  // first. The storage leaves out the padding of the last row, which puts the last texel at its
  // very end.
  GuardedBuffer memory_;
  u::host::ConstantPools pools_;
  u::ImageDescriptor record_;
};

class SpanStores : public Stores {
 protected:
  // Stores count random colours at (x, y) through the span store of the
  // layout and compares the storage with the model.
  void storeAndCompare(SpanImage& image, bool transposedLayout, int64_t x, int64_t y, uint64_t count, Rng& rng) {
    // The address in the message follows from lead, row and column. With texel (0, 0) at 2 mod 16,
    // the start of row 1 is at 2 + 101 = 103, or 7 mod 16.
    SCOPED_TRACE(::testing::Message() << (transposedLayout ? "transposed" : "interleaved") << " span of " << count
                                      << " at " << x << ", " << y << ", first texel at address mod 16 = "
                                      << ((reinterpret_cast<uintptr_t>(image.data()) + y * SpanImage::kRowPitch + 2 * x) % 16));
    for (std::size_t i = 0; i < image.memory().size(); ++i) image.memory().data()[i] = static_cast<uint8_t>(rng());
    Shadow shadow(image.memory().data(), image.memory().size(), image.data());
    // Room for 64 texels, so count must not exceed that, and x + count must stay within the width
    // of 48. The longest span used below is 40.
    alignas(16) float r[64], g[64], rgba[4 * 64];
    std::vector<model::Colour> colours(count);
    for (uint64_t i = 0; i < count; ++i) {
      colours[i] = randomColour(rng);
      r[i] = colours[i].v[0];
      g[i] = colours[i].v[1];
      // Both layouts are filled from the same colours. The interleaved one also carries B and A,
      // which the transposed call does not take at all.
      std::memcpy(rgba + 4 * i, colours[i].v, 16);
    }
    int32_t result;
    if (transposedLayout) {
      result = slotAs<u::WriteSpanTransposedFn>(tables(), Table::Transposed, u::Transposed_write_array_2d_fi)(
          image.descriptor(), x, y, count, r, g);
    } else {
      result = slotAs<u::WriteSpanFn>(tables(), Table::Plain, u::Plain_write_array_2d_fi)(image.descriptor(), x, y,
                                                                                          count, rgba);
    }
    // The result is 1 for an empty span too, from the routine and from the model alike.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(model::writeSpan(shadow.target(*image.descriptor()), x, y, count, colours.data()), 1);
    // A failed ASSERT leaves only this helper, not the test that called it. A calling loop has to
    // look at HasFatalFailure() itself if it is to stop.
    ASSERT_TRUE(sameBytes(image.memory().data(), shadow));
    auto* readUi = slotAs<u::ReadImageIIFn>(tables(), Table::Transposed, u::Transposed_read_2d_ui);
    for (uint64_t i = 0; i < count; ++i) {
      const Ints4 back = toInts(readUi(image.descriptor(), ivec(static_cast<int32_t>(x + i), static_cast<int32_t>(y))));
      const model::Texel want = model::encode(colours[i]);
      EXPECT_EQ(back.v[0], want.r) << "texel " << i;
      EXPECT_EQ(back.v[1], want.g) << "texel " << i;
    }
  }
};

TEST_P(SpanStores, EveryAlignmentAndCountWritesExactlyItsTexels) {
  Rng rng(0x5A4);
  for (const bool transposedLayout : {true, false}) {
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      // Sixteen lead values move the first texel through the 16 possible offsets from a 16-byte
      // boundary.
      for (uint32_t lead = 0; lead < 16; ++lead) {
        SpanImage image(lead, placement);
        for (uint64_t count = 0; count <= 40; ++count) {
          // The first texel of the storage, the last one, and a middle row.
          storeAndCompare(image, transposedLayout, 0, 0, count, rng);
          // Starting at 48 - count makes the span end at the last byte of the storage. For count 0
          // that is x = 48, just past the row, with nothing to store.
          storeAndCompare(image, transposedLayout, SpanImage::kWidth - static_cast<int64_t>(count),
                          SpanImage::kHeight - 1, count, rng);
          // The start column is at most 6, so the longest span ends at 46 and leaves texels of the
          // row on its right to be checked.
          storeAndCompare(image, transposedLayout, static_cast<int64_t>(lead % 7), 1, count, rng);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// The cases the span store's alignment rules single out: a span of 20 whose
// first texel lies 2 bytes past a 16-byte boundary (singles 0-6, three
// groups, a single), odd addresses, 10 texels from a boundary (two groups and
// a tail of 2), and counts 0 to 3.
TEST_P(SpanStores, AlignmentEdgeCases) {
  struct Case {
    uint32_t lead;  // texel (0, 0) at a page boundary + lead, placed at the start
    uint64_t count;
  };
  // Leads 1, 3 and 15 are odd, and steps of two bytes never bring them to a 16-byte boundary. From
  // lead 14 the second texel is on one, while the two texels from lead 6 end at byte 10, before
  // reaching it.
  const Case kCases[] = {{2, 20}, {1, 20}, {3, 7}, {0, 10}, {0, 0}, {0, 1}, {6, 2}, {14, 3}, {15, 40}};
  Rng rng(0xED6E);
  for (const Case& c : kCases) {
    for (const bool transposedLayout : {true, false}) {
      SpanImage image(c.lead, Placement::AtStart);
      // Confirms what the cases rest on, that the storage begins on a 16-byte boundary when placed
      // at the start.
      ASSERT_EQ(reinterpret_cast<uintptr_t>(image.data()) % 16, c.lead);
      storeAndCompare(image, transposedLayout, 0, 0, c.count, rng);
    }
  }
}

// The eight-texel span store of both layouts (the interleaved one is in no
// table) reads none of its arguments, stores nothing and returns 1.
TEST_P(SpanStores, EightTexelSpanStoreTouchesNothing) {
  auto* transposedStore =
      slotAs<u::WriteSpanTransposedFn>(tables(), Table::Transposed, u::Transposed_write8_array_2d_fi);
  auto* interleavedStore =
      routineAs<u::WriteSpanFn>(routineByName(withBuild("__write8_array_2d_fi_clamp_none", build())));
  // An ASSERT, since the calls below go through these pointers.
  ASSERT_NE(transposedStore, nullptr);
  ASSERT_NE(interleavedStore, nullptr);
  EXPECT_EQ(transposedStore(nullptr, 0, 0, 8, nullptr, nullptr), 1);
  // A negative position and the largest possible count: a store that looped over its count or
  // formed an address from its arguments would not get through this.
  EXPECT_EQ(interleavedStore(nullptr, -1, -1, ~uint64_t{0}, nullptr), 1);
  // Record, texels and colours all in inaccessible memory.
  TestImage image(ImageShape{ImageKind::D2, 16, 2});
  GuardedBuffer hidden(4096, Placement::AtStart);
  // The record has to be copied before the memory is protected. The copy still points at the
  // texels of image, which are protected as well.
  std::memcpy(hidden.data(), image.descriptor(), sizeof(u::ImageDescriptor));
  const auto* hiddenRecord = reinterpret_cast<const u::ImageDescriptor*>(hidden.data());
  const auto* hiddenColours = reinterpret_cast<const float*>(hidden.data() + 1024);
  image.memory().protectAll();
  hidden.protectAll();
  EXPECT_EQ(transposedStore(hiddenRecord, 0, 1, 8, hiddenColours, hiddenColours + 8), 1);
  EXPECT_EQ(interleavedStore(hiddenRecord, 8, 0, 8, hiddenColours), 1);
  // Access is restored before the buffers go out of scope.
  image.memory().unprotectAll();
  hidden.unprotectAll();
}

// A TEST_P body runs only for an instantiated suite, and a derived fixture is a suite of its own,
// so each fixture needs its line here.
RGX_INSTANTIATE_PER_BUILD(Stores);
RGX_INSTANTIATE_PER_BUILD(SpanStores);

}  // namespace
}  // namespace rgx::test
