// The vector primitives of every build against the exact results: floor and
// round-to-nearest-even over all 2^32 float bit patterns (and the scalar
// model's own floor and rint against the C library on the same sweep), the
// float -> int32 conversions (INT32_MIN for NaN and out-of-range values),
// and min/max returning the second operand on NaN and on two zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/processor.hpp"
#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/random.hpp"
#include "support/sweep.hpp"

// The probe's block functions, one set per build (primitives_probe.cpp).
#define RGX_DECLARE_PROBES(build)                                                                   \
  void rgx_probe_floorExact_##build(const float*, float*, std::size_t);                             \
  void rgx_probe_rintExact_##build(const float*, float*, std::size_t);                              \
  void rgx_probe_truncToInt_##build(const float*, int32_t*, std::size_t);                           \
  void rgx_probe_roundToInt_##build(const float*, int32_t*, std::size_t);                           \
  void rgx_probe_vmin_##build(const float*, const float*, float*, std::size_t);                     \
  void rgx_probe_vmax_##build(const float*, const float*, float*, std::size_t);                     \
  void rgx_probe_vminI32_##build(const int32_t*, const int32_t*, int32_t*, std::size_t);            \
  void rgx_probe_vmaxI32_##build(const int32_t*, const int32_t*, int32_t*, std::size_t);
extern "C" {
RGX_DECLARE_PROBES(SSE3)
RGX_DECLARE_PROBES(SSE41)
RGX_DECLARE_PROBES(AVX10)
}

namespace rgx::test {
namespace {

struct Probes {
  void (*floorExact)(const float*, float*, std::size_t);
  void (*rintExact)(const float*, float*, std::size_t);
  void (*truncToInt)(const float*, int32_t*, std::size_t);
  void (*roundToInt)(const float*, int32_t*, std::size_t);
  void (*vmin)(const float*, const float*, float*, std::size_t);
  void (*vmax)(const float*, const float*, float*, std::size_t);
  void (*vminI32)(const int32_t*, const int32_t*, int32_t*, std::size_t);
  void (*vmaxI32)(const int32_t*, const int32_t*, int32_t*, std::size_t);
};
#define RGX_PROBES_OF(build)                                                                                 \
  Probes {                                                                                                   \
    rgx_probe_floorExact_##build, rgx_probe_rintExact_##build, rgx_probe_truncToInt_##build,                 \
        rgx_probe_roundToInt_##build, rgx_probe_vmin_##build, rgx_probe_vmax_##build, rgx_probe_vminI32_##build, \
        rgx_probe_vmaxI32_##build                                                                            \
  }

Probes probesOf(Build build) {
  switch (build) {
    case Build::SSE3: return RGX_PROBES_OF(SSE3);
    case Build::SSE41: return RGX_PROBES_OF(SSE41);
    case Build::AVX10: return RGX_PROBES_OF(AVX10);
  }
  return RGX_PROBES_OF(SSE3);
}

constexpr int32_t kIndefinite = std::numeric_limits<int32_t>::min();
constexpr uint32_t kChunk = 1u << 16;

// The exact results, from the C library in double precision where ranges
// matter: floor and nearbyint (default mode: nearest, ties to even) keep the
// sign of a zero; a conversion outside the int32 range, of an infinity or a
// NaN gives INT32_MIN, as the processor does.
float exactFloor(float x) { return std::floor(x); }
float exactRint(float x) { return std::nearbyint(x); }
int32_t toInt32OrIndefinite(double integral) {
  if (!(integral >= -2147483648.0 && integral <= 2147483647.0)) return kIndefinite;
  return static_cast<int32_t>(integral);
}
int32_t exactTrunc(float x) { return toInt32OrIndefinite(std::trunc(static_cast<double>(x))); }
int32_t exactRound(float x) { return toInt32OrIndefinite(std::nearbyint(static_cast<double>(x))); }

std::string mismatch(const char* what, float x, const std::string& got, const std::string& want) {
  return std::string(what) + "(" + describeFloat(x) + ") = " + got + ", exact " + want;
}

// ---------------------------------------------------------------------------
// Every float bit pattern.

TEST(ModelPrimitives, FloorRintAndConversionsAreExactForEveryFloat) {
  MismatchLog log;
  sweepAllPatterns(kChunk, [&](uint64_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const float x = fromBits(static_cast<uint32_t>(first + i));
      const float f = model::floorExact(x), r = model::rintExact(x);
      if (!sameFloat(f, exactFloor(x))) log.add(mismatch("floorExact", x, describeFloat(f), describeFloat(exactFloor(x))));
      if (!sameFloat(r, exactRint(x))) log.add(mismatch("rintExact", x, describeFloat(r), describeFloat(exactRint(x))));
      const int32_t t = model::truncToInt(x), n = model::roundToInt(x);
      if (t != exactTrunc(x)) log.add(mismatch("truncToInt", x, std::to_string(t), std::to_string(exactTrunc(x))));
      if (n != exactRound(x)) log.add(mismatch("roundToInt", x, std::to_string(n), std::to_string(exactRound(x))));
    }
  });
  EXPECT_EQ(log.count(), 0u) << log.report();
}

class Primitives : public PerBuild {
 protected:
  Probes probes() const { return probesOf(build()); }
};

TEST_P(Primitives, FloorRintAndConversionsAreExactForEveryFloat) {
  const Probes p = probes();
  MismatchLog log;
  sweepAllPatterns(kChunk, [&](uint64_t first, uint32_t count) {
    // One set of buffers per thread, reused for every chunk.
    thread_local std::vector<float> in(kChunk), floors(kChunk), rints(kChunk);
    thread_local std::vector<int32_t> truncs(kChunk), rounds(kChunk);
    for (uint32_t i = 0; i < count; ++i) in[i] = fromBits(static_cast<uint32_t>(first + i));
    p.floorExact(in.data(), floors.data(), count);
    p.rintExact(in.data(), rints.data(), count);
    p.truncToInt(in.data(), truncs.data(), count);
    p.roundToInt(in.data(), rounds.data(), count);
    for (uint32_t i = 0; i < count; ++i) {
      const float x = in[i];
      if (!sameFloat(floors[i], exactFloor(x)))
        log.add(mismatch("floorExact", x, describeFloat(floors[i]), describeFloat(exactFloor(x))));
      if (!sameFloat(rints[i], exactRint(x)))
        log.add(mismatch("rintExact", x, describeFloat(rints[i]), describeFloat(exactRint(x))));
      if (truncs[i] != exactTrunc(x))
        log.add(mismatch("truncToInt", x, std::to_string(truncs[i]), std::to_string(exactTrunc(x))));
      if (rounds[i] != exactRound(x))
        log.add(mismatch("roundToInt", x, std::to_string(rounds[i]), std::to_string(exactRound(x))));
    }
  });
  EXPECT_EQ(log.count(), 0u) << log.report();
}

// ---------------------------------------------------------------------------
// Tables. The values go through memory into the probes, and the model's
// conversions are inline asm: a constant NaN, infinity or out-of-range value
// handed to _mm_cvttss_si32 and friends would be folded by GCC to a number
// the instruction never gives (0, INT32_MAX), so these rows test hardware.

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
