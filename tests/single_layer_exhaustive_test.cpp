// The array layer of every float in the SSE3 build, which has no rounding
// instruction and rounds through the pool's rounding threshold: against the
// layer rule (what the other builds' rounding instruction gives), for all
// 2^32 bit patterns of the layer coordinate, on an array of 2^24 layers so
// that every rounding below 2^24 shows. The sweep is split into chunks, each
// a test of its own, so that they run side by side.
#include <gtest/gtest.h>

#include "support/pixel_reads.hpp"

namespace rgx::test {
namespace {

constexpr int32_t kLayers = 1 << 24;
constexpr unsigned kChunks = 16;
constexpr unsigned kSlot = 5638 + 2;  // read_imageui, 2D array, unnormalized nearest clamp_edge

// Layer l holds the texel (l & 255, (l >> 8) & 255): one layer off in either
// direction always shows.
const TestImage& layeredImage() {
  static const TestImage image = [] {
    TestImage t({ImageKind::Array2D, 1, 1, kLayers});
    for (int32_t l = 0; l < kLayers; ++l) {
      uint8_t* p = t.texel(0, 0, l);
      p[0] = static_cast<uint8_t>(l);
      p[1] = static_cast<uint8_t>(l >> 8);
    }
    return t;
  }();
  return image;
}

class LayerSweep : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    if (!cpuRuns(Build::SSE3)) GTEST_SKIP() << "this processor does not run the build";
  }
};

TEST_P(LayerSweep, EveryFloatSelectsTheLayerOfTheRule) {
  const TestImage& image = layeredImage();
  auto* read = slotAs<unorm8_rgx::ReadImageIFFn>(tablesOf(Build::SSE3), Table::Transposed, kSlot);
  const uint64_t first = uint64_t{GetParam()} << 28, end = first + (uint64_t{1} << 28);
  uint64_t mismatches = 0;
  for (uint64_t bits = first; bits < end; ++bits) {
    const float s = fromBits(static_cast<uint32_t>(bits));
    const Ints4 r = toInts(read(image.descriptor(), _mm_setr_ps(0.5f, 0.5f, s, 0.0f)));
    const int32_t expected = model::layerIndex(s, static_cast<float>(kLayers), kLayers - 1) & 0xFFFF;
    if (r.v[0] + (r.v[1] << 8) != expected && mismatches++ < 10) {
      ADD_FAILURE() << describeFloat(s) << ": layer " << (r.v[0] + (r.v[1] << 8)) << " (mod 2^16), rule "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sse3Chunks, LayerSweep, ::testing::Range(0u, kChunks));

}  // namespace
}  // namespace rgx::test
