// The vector primitives of every build against the exact results over all
// 2^32 float bit patterns: floor and round-to-nearest-even, and the float ->
// int32 conversions (INT32_MIN for NaN and out-of-range values); and the
// scalar model's own floor, rint and conversions on the same sweep. The
// tables of cases and the seeded random checks of the same primitives run in
// primitives_cases_test.
#include <gtest/gtest.h>

#include <vector>

#include "model/processor.hpp"
#include "primitives_probes.hpp"
#include "support/bits.hpp"
#include "support/sweep.hpp"

namespace rgx::test {
namespace {

constexpr uint32_t kChunk = 1u << 16;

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

RGX_INSTANTIATE_PER_BUILD(Primitives);

}  // namespace
}  // namespace rgx::test
