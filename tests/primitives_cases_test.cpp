// The vector primitives of every build on tables of cases and seeded random
// inputs, bit for bit: floor and round-to-nearest-even (signs of zero
// included), the float -> int32 conversions (INT32_MIN for NaN and
// out-of-range values), and min/max returning the second operand on NaN and
// on two zeros. The model's primitives meet the same tables. The sweeps over
// every float are in primitives_exhaustive_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/processor.hpp"
#include "primitives_probes.hpp"
#include "support/bits.hpp"
#include "support/random.hpp"

namespace rgx::test {
namespace {

// ---------------------------------------------------------------------------
// Tables. The values go through memory into the probes, and the model's
// conversions are inline asm: a constant NaN, infinity or out-of-range value
// handed to _mm_cvttss_si32 and friends would be folded by GCC to a number
// the instruction never gives (0, INT32_MAX), so these rows test hardware.

// floor and rint bit for bit: a negative value that rounds to zero gives
// -0.0, ties go to even, magnitudes of 2^23 and more, infinities and NaN
// pass unchanged.
struct RoundingCase {
  uint32_t bits, floor, rint;
};
const RoundingCase kRoundings[] = {
    {0xBE99999Au, 0xBF800000u, 0x80000000u},  // -0.3
    {0x80000000u, 0x80000000u, 0x80000000u},  // -0.0
    {0x00000000u, 0x00000000u, 0x00000000u},  // +0.0
    {0x3E99999Au, 0x00000000u, 0x00000000u},  // 0.3
    {0x3F000000u, 0x00000000u, 0x00000000u},  // 0.5
    {0xBF000000u, 0xBF800000u, 0x80000000u},  // -0.5
    {0x3FC00000u, 0x3F800000u, 0x40000000u},  // 1.5
    {0x40200000u, 0x40000000u, 0x40000000u},  // 2.5
    {0xBFC00000u, 0xC0000000u, 0xC0000000u},  // -1.5
    {0xC0200000u, 0xC0400000u, 0xC0000000u},  // -2.5
    {0x3EFFFFFFu, 0x00000000u, 0x00000000u},  // just below 0.5
    {0xBEFFFFFFu, 0xBF800000u, 0x80000000u},  // just above -0.5
    {0x00000001u, 0x00000000u, 0x00000000u},  // smallest denormal
    {0x80000001u, 0xBF800000u, 0x80000000u},  // its negative
    {0x3F7FFFFFu, 0x00000000u, 0x3F800000u},  // just below 1
    {0xBF7FFFFFu, 0xBF800000u, 0xBF800000u},  // just above -1
    {0x4AFFFFFFu, 0x4AFFFFFEu, 0x4B000000u},  // 8388607.5
    {0xCAFFFFFFu, 0xCB000000u, 0xCB000000u},  // -8388607.5
    {0x4B000000u, 0x4B000000u, 0x4B000000u},  // 2^23
    {0xCB000001u, 0xCB000001u, 0xCB000001u},  // -8388609
    {0x4EFFFFFFu, 0x4EFFFFFFu, 0x4EFFFFFFu},  // largest float below 2^31
    {0x4F000000u, 0x4F000000u, 0x4F000000u},  // 2^31
    {0xCF000000u, 0xCF000000u, 0xCF000000u},  // -2^31
    {0xCF32D05Eu, 0xCF32D05Eu, 0xCF32D05Eu},  // -3.0e9
    {0x60AD78ECu, 0x60AD78ECu, 0x60AD78ECu},  // 1.0e20
    {0x7F7FFFFFu, 0x7F7FFFFFu, 0x7F7FFFFFu},  // largest float
    {0xFF7FFFFFu, 0xFF7FFFFFu, 0xFF7FFFFFu},  // its negative
    {0x7F800000u, 0x7F800000u, 0x7F800000u},  // +infinity
    {0xFF800000u, 0xFF800000u, 0xFF800000u},  // -infinity
    {0x7FC00000u, 0x7FC00000u, 0x7FC00000u},  // NaN (any NaN matches)
};

TEST(ModelPrimitives, FloorAndRintOfTheCases) {
  for (const RoundingCase& c : kRoundings) {
    SCOPED_TRACE(describeFloat(fromBits(c.bits)));
    EXPECT_TRUE(sameFloat(model::floorExact(fromBits(c.bits)), fromBits(c.floor)));
    EXPECT_TRUE(sameFloat(model::rintExact(fromBits(c.bits)), fromBits(c.rint)));
  }
}

TEST_P(Primitives, FloorAndRintOfTheCases) {
  std::vector<float> in;
  for (const RoundingCase& c : kRoundings) in.push_back(fromBits(c.bits));
  while (in.size() % 4 != 0) in.push_back(0.0f);
  std::vector<float> floors(in.size()), rints(in.size());
  probes().floorExact(in.data(), floors.data(), in.size());
  probes().rintExact(in.data(), rints.data(), in.size());
  for (std::size_t i = 0; i < std::size(kRoundings); ++i) {
    SCOPED_TRACE(describeFloat(in[i]));
    EXPECT_EQ(describeFloat(floors[i]), describeFloat(fromBits(kRoundings[i].floor))) << "floor";
    EXPECT_EQ(describeFloat(rints[i]), describeFloat(fromBits(kRoundings[i].rint))) << "rint";
  }
}

// Seeded random floats, mostly small (where the SSE2 forms convert through
// int32 and must restore the sign), against the C library bit for bit.
TEST_P(Primitives, FloorAndRintMatchTheCLibraryOnRandomFloats) {
  Rng rng(0x5EED0003);
  const std::size_t n = 1 << 20;
  std::vector<float> in(n), floors(n), rints(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (rng() % 4) {
      case 0: in[i] = uniform(rng, -4.0f, 4.0f); break;
      case 1: in[i] = uniform(rng, -1.0e7f, 1.0e7f); break;
      case 2: in[i] = specialFloat(rng); break;
      default: in[i] = anyFloat(rng); break;
    }
  }
  probes().floorExact(in.data(), floors.data(), n);
  probes().rintExact(in.data(), rints.data(), n);
  int failures = 0;
  for (std::size_t i = 0; i < n && failures < 10; ++i) {
    if (!sameFloat(floors[i], exactFloor(in[i])) || !sameFloat(rints[i], exactRint(in[i]))) {
      ++failures;
      ADD_FAILURE() << describeFloat(in[i]) << ": floor " << describeFloat(floors[i]) << " rint "
                    << describeFloat(rints[i]);
    }
  }
}

struct ConversionCase {
  uint32_t bits;
  int32_t trunc, round;
};
const ConversionCase kConversions[] = {
    {0x7FC00000u, kIndefinite, kIndefinite},  // quiet NaN
    {0xFFC00000u, kIndefinite, kIndefinite},  // negative NaN
    {0x7F800001u, kIndefinite, kIndefinite},  // signalling NaN
    {0x7F800000u, kIndefinite, kIndefinite},  // +infinity
    {0xFF800000u, kIndefinite, kIndefinite},  // -infinity
    {0x4F000000u, kIndefinite, kIndefinite},  // 2^31
    {0xCF000000u, kIndefinite, kIndefinite},  // -2^31: in range, the same bits
    {0xCF000001u, kIndefinite, kIndefinite},  // just below -2^31
    {0x4EFFFFFFu, 2147483520, 2147483520},    // largest float below 2^31
    {0x4F32D05Eu, kIndefinite, kIndefinite},  // 3.0e9
    {0xCF32D05Eu, kIndefinite, kIndefinite},  // -3.0e9
    {0x7F7FFFFFu, kIndefinite, kIndefinite},  // largest float
    {0x40200000u, 2, 2},                      // 2.5: ties to even
    {0x40600000u, 3, 4},                      // 3.5
    {0xC0200000u, -2, -2},                    // -2.5
    {0xC0600000u, -3, -4},                    // -3.5
    {0x3F000000u, 0, 0},                      // 0.5
    {0x3FC00000u, 1, 2},                      // 1.5
    {0xBF000000u, 0, 0},                      // -0.5
    {0x3EFFFFFFu, 0, 0},                      // just below 0.5
    {0x80000000u, 0, 0},                      // -0.0
    {0x00000001u, 0, 0},                      // smallest denormal
    {0x4AFFFFFFu, 8388607, 8388608},          // 8388607.5
    {0xBF7FFFFFu, 0, -1},                     // just above -1
};

TEST(ModelPrimitives, ConversionsGiveIndefiniteForNaNAndOutOfRange) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(describeFloat(fromBits(c.bits)));
    EXPECT_EQ(model::truncToInt(fromBits(c.bits)), c.trunc);
    EXPECT_EQ(model::roundToInt(fromBits(c.bits)), c.round);
  }
}

TEST_P(Primitives, ConversionsGiveIndefiniteForNaNAndOutOfRange) {
  std::vector<float> in;
  for (const ConversionCase& c : kConversions) in.push_back(fromBits(c.bits));
  while (in.size() % 4 != 0) in.push_back(0.0f);
  std::vector<int32_t> truncs(in.size()), rounds(in.size());
  probes().truncToInt(in.data(), truncs.data(), in.size());
  probes().roundToInt(in.data(), rounds.data(), in.size());
  for (std::size_t i = 0; i < std::size(kConversions); ++i) {
    SCOPED_TRACE(describeFloat(in[i]));
    EXPECT_EQ(truncs[i], kConversions[i].trunc);
    EXPECT_EQ(rounds[i], kConversions[i].round);
  }
}

// min(a, b) = a < b ? a : b and max(a, b) = a > b ? a : b, bit for bit: a NaN
// in either operand, or two zeros, give b itself (its payload included).
struct MinMaxCase {
  uint32_t a, b, min, max;
};
const MinMaxCase kMinMax[] = {
    {0x3F800000u, 0x40000000u, 0x3F800000u, 0x40000000u},  // 1, 2
    {0x40000000u, 0x3F800000u, 0x3F800000u, 0x40000000u},  // 2, 1
    {0x7FC00000u, 0x3F800000u, 0x3F800000u, 0x3F800000u},  // NaN, 1: b
    {0x3F800000u, 0x7FC00001u, 0x7FC00001u, 0x7FC00001u},  // 1, NaN: b
    {0x7FC00002u, 0xFFC00003u, 0xFFC00003u, 0xFFC00003u},  // two NaNs: b
    {0x7F800001u, 0x40400000u, 0x40400000u, 0x40400000u},  // signalling NaN, 3: b
    {0x40400000u, 0x7F800001u, 0x7F800001u, 0x7F800001u},  // 3, signalling NaN: b as it is
    {0x00000000u, 0x80000000u, 0x80000000u, 0x80000000u},  // +0, -0: b
    {0x80000000u, 0x00000000u, 0x00000000u, 0x00000000u},  // -0, +0: b
    {0xFF800000u, 0x7F800000u, 0xFF800000u, 0x7F800000u},  // -inf, +inf
    {0x00000001u, 0x80000001u, 0x80000001u, 0x00000001u},  // denormals
    {0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u},  // equal
};

TEST(ModelPrimitives, MinMaxReturnTheSecondOperandOnNaNAndZeros) {
  for (const MinMaxCase& c : kMinMax) {
    SCOPED_TRACE(describeFloat(fromBits(c.a)) + ", " + describeFloat(fromBits(c.b)));
    EXPECT_EQ(bitsOf(model::minOf(fromBits(c.a), fromBits(c.b))), c.min);
    EXPECT_EQ(bitsOf(model::maxOf(fromBits(c.a), fromBits(c.b))), c.max);
  }
}

TEST_P(Primitives, MinMaxReturnTheSecondOperandOnNaNAndZeros) {
  std::vector<float> a, b;
  for (const MinMaxCase& c : kMinMax) {
    a.push_back(fromBits(c.a));
    b.push_back(fromBits(c.b));
  }
  while (a.size() % 4 != 0) a.push_back(0.0f), b.push_back(0.0f);
  std::vector<float> mins(a.size()), maxs(a.size());
  probes().vmin(a.data(), b.data(), mins.data(), a.size());
  probes().vmax(a.data(), b.data(), maxs.data(), a.size());
  for (std::size_t i = 0; i < std::size(kMinMax); ++i) {
    SCOPED_TRACE(describeFloat(a[i]) + ", " + describeFloat(b[i]));
    EXPECT_EQ(bitsOf(mins[i]), kMinMax[i].min);
    EXPECT_EQ(bitsOf(maxs[i]), kMinMax[i].max);
  }
}

// Seeded random pairs, special values often, against the model bit for bit.
TEST_P(Primitives, MinMaxMatchTheModelOnRandomPairs) {
  Rng rng(0x5EED0001);
  const std::size_t n = 1 << 20;
  std::vector<float> a(n), b(n), mins(n), maxs(n);
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = (rng() & 3) == 0 ? specialFloat(rng) : anyFloat(rng);
    b[i] = (rng() & 3) == 0 ? specialFloat(rng) : (rng() & 7) == 0 ? a[i] : anyFloat(rng);
  }
  probes().vmin(a.data(), b.data(), mins.data(), n);
  probes().vmax(a.data(), b.data(), maxs.data(), n);
  int failures = 0;
  for (std::size_t i = 0; i < n && failures < 10; ++i) {
    const uint32_t wantMin = bitsOf(model::minOf(a[i], b[i])), wantMax = bitsOf(model::maxOf(a[i], b[i]));
    if (bitsOf(mins[i]) != wantMin || bitsOf(maxs[i]) != wantMax) {
      ++failures;
      ADD_FAILURE() << describeFloat(a[i]) << ", " << describeFloat(b[i]) << ": min " << describeFloat(mins[i])
                    << " max " << describeFloat(maxs[i]);
    }
  }
}

TEST_P(Primitives, SignedMinMaxOnEdgesAndRandomPairs) {
  const int32_t kEdges[] = {kIndefinite, kIndefinite + 1, -256, -1, 0, 1, 255, 256, 0x7FFFFFFE, 0x7FFFFFFF};
  std::vector<int32_t> a, b;
  for (int32_t x : kEdges) {
    for (int32_t y : kEdges) a.push_back(x), b.push_back(y);
  }
  Rng rng(0x5EED0002);
  while (a.size() < (1u << 16)) a.push_back(anyInt(rng)), b.push_back(anyInt(rng));
  std::vector<int32_t> mins(a.size()), maxs(a.size());
  probes().vminI32(a.data(), b.data(), mins.data(), a.size());
  probes().vmaxI32(a.data(), b.data(), maxs.data(), a.size());
  int failures = 0;
  for (std::size_t i = 0; i < a.size() && failures < 10; ++i) {
    if (mins[i] != std::min(a[i], b[i]) || maxs[i] != std::max(a[i], b[i])) {
      ++failures;
      ADD_FAILURE() << a[i] << ", " << b[i] << ": min " << mins[i] << " max " << maxs[i];
    }
  }
}

RGX_INSTANTIATE_PER_BUILD(Primitives);

}  // namespace
}  // namespace rgx::test
