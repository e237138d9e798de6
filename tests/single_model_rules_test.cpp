// The scalar model's coordinate rules and blends against the cases the rules
// spell out: the nearest index, the array layer, the linear taps and weights,
// and the raw against the decoded blend. The library tests trust the model
// only as far as these hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/codec.hpp"
#include "model/coords.hpp"
#include "model/single_reads.hpp"
#include "support/bits.hpp"
#include "support/single_read_cases.hpp"

namespace rgx::test {
namespace {

using model::AddressMode;

using cases::kInf;
using cases::kNaN;

// The model's index of a written case on an axis of sizeF size.
void expectNearestIndex(const cases::NearestCase& c, float size, int32_t maxIndex) {
  const model::NearestAxis n = model::nearestIndex(c.mode, c.normalized, c.s, size, maxIndex);
  SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " normalized " << c.normalized << " s "
                                  << describeFloat(c.s) << " size " << describeFloat(size));
  // An outside case compares only the flag; whatever index the model returns with it stays
  // unchecked. An inside case must have both a clear flag and the exact index.
  if (c.expected == cases::kOutside) {
    EXPECT_TRUE(n.outside);
  } else {
    EXPECT_FALSE(n.outside);
    EXPECT_EQ(n.index, c.expected);
  }
}

// The expected indices hold for a five-texel axis only, so size 5.0 and last index 4 belong to the
// table and have to change with it.
TEST(ModelRules, NearestIndexOfTheWrittenCases) {
  for (const cases::NearestCase& c : cases::kNearestCases) expectNearestIndex(c, 5.0f, 4);
}

// An axis of 2^24 + 3 texels: sizeF rounds up to 2^24 + 4, which the rules'
// upper bounds start from, yet no index passes the last texel 2^24 + 2.
TEST(ModelRules, NearestIndexNeverPassesTheLastTexel) {
  // 16777219 lies halfway between the floats 16777218 and 16777220, and the tie goes to the even
  // significand, hence this size.
  constexpr float kSize = 16777220.0f;
  // Written out rather than derived from kSize: 16777220 - 1 is already one past the last texel.
  constexpr int32_t kLast = 16777218;
  // Clamp turns outside between 16777218, the last texel, and the next float, kSize. For repeat at
  // -2^-25, s minus its floor is 1 - 2^-25, which rounds to 1.0, a full turn, so the index wraps
  // to 0 instead of stopping at kLast. The odd mirrored coordinates 1, 3 and -1 all fold onto the
  // far end.
  const cases::NearestCase kCases[] = {
      {AddressMode::None, false, kInf, kLast},          {AddressMode::None, false, kNaN, kLast},
      {AddressMode::None, false, kSize, kLast},         {AddressMode::None, false, 3.0e38f, kLast},
      {AddressMode::None, false, 16777218.0f, kLast},   {AddressMode::None, false, 16777216.0f, 16777216},
      {AddressMode::None, true, 1.0f, kLast},           {AddressMode::None, true, 2.0f, kLast},
      {AddressMode::ClampEdge, false, kSize, kLast},    {AddressMode::ClampEdge, false, kInf, kLast},
      {AddressMode::ClampEdge, false, kNaN, kLast},     {AddressMode::ClampEdge, true, 1.0f, kLast},
      {AddressMode::ClampEdge, true, kNaN, kLast},      {AddressMode::Clamp, false, 16777218.0f, kLast},
      {AddressMode::Clamp, false, kSize, cases::kOutside}, {AddressMode::Clamp, true, 1.0f, cases::kOutside},
      {AddressMode::Repeat, true, -0x1p-25f, 0},        {AddressMode::MirroredRepeat, true, 1.0f, kLast},
      {AddressMode::MirroredRepeat, true, 3.0f, kLast}, {AddressMode::MirroredRepeat, true, -1.0f, kLast},
  };
  for (const cases::NearestCase& c : kCases) expectNearestIndex(c, kSize, kLast);
}

TEST(ModelRules, LayerOfTheWrittenCases) {
  for (const cases::LayerCase& c : cases::kLayerCases) {
    // The last layer is computed in integers, so it stays exact even where the float count would
    // round.
    EXPECT_EQ(model::layerIndex(c.s, static_cast<float>(c.layers), c.layers - 1), c.expected) << describeFloat(c.s) << " of " << c.layers;
  }
}

TEST(ModelRules, ExactFloorAndRint) {
  // Compared as bits because -0.0 == 0.0 would let a lost sign pass.
  EXPECT_EQ(bitsOf(model::floorExact(-0.0f)), bitsOf(-0.0f));
  EXPECT_EQ(model::floorExact(-0.25f), -1.0f);
  // 8388607.5 is the largest float with a fractional part; from 2^23 on, floats are whole numbers.
  EXPECT_EQ(model::floorExact(8388607.5f), 8388607.0f);
  EXPECT_EQ(model::floorExact(-8388607.5f), -8388608.0f);
  // 3.0e9 exceeds the int32_t range, so a floor that went through a 32-bit integer would fail
  // here.
  EXPECT_EQ(model::floorExact(3.0e9f), 3.0e9f);
  EXPECT_EQ(bitsOf(model::rintExact(-0.3f)), bitsOf(-0.0f));
  // Ties go to the even neighbour: rounding halves up would give 1 for 0.5 and 3 for 2.5.
  EXPECT_EQ(model::rintExact(0.5f), 0.0f);
  EXPECT_EQ(model::rintExact(1.5f), 2.0f);
  EXPECT_EQ(model::rintExact(2.5f), 2.0f);
  EXPECT_EQ(model::rintExact(-2.5f), -2.0f);
  EXPECT_EQ(model::rintExact(8388607.5f), 8388608.0f);
  EXPECT_TRUE(std::isnan(model::floorExact(kNaN)));
  EXPECT_EQ(model::rintExact(-kInf), -kInf);
}

// One linear footprint: i0 and i1 are the taps after the address mode is applied, and w is the
// weight of i1, so i0 gets 1 - w.
struct TapCase {
  AddressMode mode;
  bool normalized;
  float s;
  float size;
  int32_t i0, i1;
  float w;  // NaN: NaN expected
};
// With u as the texel position less 0.5, the taps are the floor and ceiling of u, and w is u minus
// its floor. Clamp to edge limits the position first: 9 on five texels becomes 5, u = 4.5, taps 4
// and 5, the latter held to 4, w = 0.5. Repeat at 0.0625 on four texels gives u = -0.25, taps -1
// and 0, the former wrapped to 3, w = 0.75. Under clamp to border, positions that do not fit
// int32_t expect INT32_MIN.
const TapCase kTapCases[] = {
    // Texel centre: the taps coincide, weight 0.
    {AddressMode::None, false, 2.5f, 5, 2, 2, 0.0f},
    {AddressMode::Clamp, false, 4.5f, 5, 4, 4, 0.0f},
    {AddressMode::ClampEdge, false, 0.0f, 5, 0, 0, 0.5f},
    {AddressMode::ClampEdge, false, 5.0f, 5, 4, 4, 0.5f},
    {AddressMode::ClampEdge, false, 9.0f, 5, 4, 4, 0.5f},
    {AddressMode::ClampEdge, false, kInf, 5, 4, 4, 0.5f},
    {AddressMode::ClampEdge, false, kNaN, 5, 4, 4, 0.5f},
    {AddressMode::ClampEdge, false, -kInf, 5, 0, 0, 0.5f},
    {AddressMode::ClampEdge, true, kNaN, 5, 4, 4, 0.5f},
    {AddressMode::Clamp, false, 0.25f, 7, -1, 0, 0.75f},
    {AddressMode::Clamp, false, 7.0f, 7, 6, 7, 0.5f},
    {AddressMode::Clamp, false, -0.5f, 7, -1, -1, 0.0f},
    {AddressMode::Clamp, false, 7.5f, 7, 7, 7, 0.0f},
    {AddressMode::Clamp, false, kNaN, 7, INT32_MIN, INT32_MIN + 1, kNaN},
    {AddressMode::Clamp, false, kInf, 7, INT32_MIN, INT32_MIN, kNaN},
    {AddressMode::Clamp, false, -kInf, 7, INT32_MIN, INT32_MIN, kNaN},
    {AddressMode::Clamp, false, 3.0e9f, 7, INT32_MIN, INT32_MIN, 0.0f},
    {AddressMode::Repeat, true, 0.0f, 4, 3, 0, 0.5f},
    {AddressMode::Repeat, true, -1.0e-30f, 4, 3, 0, 0.5f},
    {AddressMode::Repeat, true, 0.0625f, 4, 3, 0, 0.75f},
    {AddressMode::Repeat, true, 3.0e9f, 4, 3, 0, 0.5f},
    {AddressMode::Repeat, true, 0.3f, 1, 0, 0, 0.0f},  // u = -0.2: one texel, the taps coincide
    {AddressMode::MirroredRepeat, true, 1.0f, 4, 3, 3, 0.5f},
    {AddressMode::MirroredRepeat, true, 3.0f, 4, 3, 3, 0.5f},
    {AddressMode::MirroredRepeat, true, 2.0f, 4, 0, 0, 0.5f},
    {AddressMode::MirroredRepeat, true, -0.25f, 4, 0, 1, 0.5f},
    {AddressMode::MirroredRepeat, true, 0.5625f, 4, 1, 2, 0.75f},
};

TEST(ModelRules, LinearTapsOfTheWrittenCases) {
  for (const TapCase& c : kTapCases) {
    const model::LinearAxis a =
        model::linearTaps(c.mode, c.normalized, c.s, c.size, static_cast<int32_t>(c.size) - 1);
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " s " << describeFloat(c.s));
    EXPECT_EQ(a.i0, c.i0);
    EXPECT_EQ(a.i1, c.i1);
    // The indices have been checked by now; only the 0.0 written in that row goes uncompared.
    if (c.mode == AddressMode::Repeat && c.size == 1) continue;  // weight of an axis one texel wide: any
    // A NaN may have any sign or payload; every other weight must match bit for bit, including the
    // sign of zero.
    if (std::isnan(c.w)) {
      EXPECT_TRUE(std::isnan(a.w));
    } else {
      EXPECT_EQ(bitsOf(a.w), bitsOf(c.w));
    }
  }
  // Mirrored repeat at -0.25 folds to t = 0.25.
  EXPECT_EQ(model::mappedCoord(AddressMode::MirroredRepeat, true, -0.25f, 4.0f), 1.0f);
  // Clamp to border marks taps outside the image.
  const model::LinearAxis border = model::linearTaps(AddressMode::Clamp, false, 0.25f, 7.0f, 6);
  // u = 0.25 - 0.5 = -0.25, so the taps are -1, outside, and 0, inside.
  EXPECT_TRUE(border.outside0);
  EXPECT_FALSE(border.outside1);
}

TEST(ModelRules, RawAndDecodedBlendDiffer) {
  const uint8_t pair[4] = {10, 0, 20, 0};
  // Two neighbouring texels of two channels, (10, 0) and (20, 0). At weight 0.25 the first channel
  // blends to 12.5. Scaling that once by the float nearest 1/255 rounds to the value ending in CA,
  // while decoding 10 and 20 first rounds each of them and ends one unit in the last place lower.
  // A tolerant comparison would hide the difference.
  EXPECT_EQ(bitsOf(model::rawBlend(pair, 0.25f).v[0]), 0x3D48C8CAu);
  const model::Colour decoded =
      model::lerp(model::decode({10, 0}), model::decode({20, 0}), 0.25f);
  EXPECT_EQ(bitsOf(decoded.v[0]), 0x3D48C8C9u);
  const uint8_t extremes[4] = {0, 0, 255, 255};
  EXPECT_EQ(model::rawBlend(extremes, 0.5f).v[0], 0.5f);
  EXPECT_EQ(model::lerp(model::decode({0, 0}), model::decode({255, 255}), 0.5f).v[1], 0.5f);
  const model::Colour raw = model::rawBlend(pair, 0.75f);
  // The format stores two channels, so the third lane is filled with positive zero and the fourth
  // with 1.
  EXPECT_EQ(bitsOf(raw.v[2]), 0u);
  EXPECT_EQ(raw.v[3], 1.0f);
}

// The expected bits are the byte times the float nearest 1/255, 0x3B808081, and not the correctly
// rounded quotient: 127 / 255 would round to 0x3EFEFEFF, one unit lower. For 255 the product lies
// just above 1 and rounds to exactly 1.0.
TEST(ModelRules, DecodeOfTheWrittenBytes) {
  EXPECT_EQ(bitsOf(model::decodeByte(1)), 0x3B808081u);
  EXPECT_EQ(bitsOf(model::decodeByte(127)), 0x3EFEFF00u);
  EXPECT_EQ(bitsOf(model::decodeByte(128)), 0x3F008081u);
  EXPECT_EQ(bitsOf(model::decodeByte(254)), 0x3F7EFF00u);
  EXPECT_EQ(model::decodeByte(255), 1.0f);
}

}  // namespace
}  // namespace rgx::test
