// Encode over every float: for all 2^32 bit patterns, convert_pixel and the
// 2D write_imagef store the byte that the encode rule gives, in every build.
// R and G carry different patterns in each call (G runs through all patterns
// in another order), B and A arbitrary ones, NaN included.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "model/codec.hpp"
#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/sweep.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace u = unorm8_rgx;

// A bijection of the 32-bit patterns, so G sees every pattern once.
uint32_t otherPattern(uint32_t p) { return p * 0x9E3779B1u + 0x7F4A7C15u; }

class EncodeEveryFloat : public PerBuild {};

TEST_P(EncodeEveryFloat, ConvertPixelAndWriteImagefStoreTheRuleByte) {
  auto* convertPixel = slotAs<u::ConvertPixelFn>(tables(), Table::Transposed, u::Transposed_convert_pixel);
  auto* writeImagef = slotAs<u::WriteImageFFn>(tables(), Table::Transposed, u::Transposed_write_2d_fi);
  ASSERT_NE(convertPixel, nullptr);
  ASSERT_NE(writeImagef, nullptr);
  MismatchLog log;
  sweepAllPatterns(1u << 16, [&](uint64_t first, uint32_t count) {
    thread_local std::unique_ptr<TestImage> image;
    if (!image) image = std::make_unique<TestImage>(ImageShape{ImageKind::D2, 1, 1});
    const u::ImageDescriptor* record = image->descriptor();
    uint8_t* stored = image->texel(0, 0);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t p = static_cast<uint32_t>(first + i), q = otherPattern(p);
      const float colour[4] = {fromBits(p), fromBits(q), fromBits(p ^ 0xFFC00000u), fromBits(std::rotl(q, 9))};
      const uint8_t r = model::encodeChannel(colour[0]), g = model::encodeChannel(colour[1]);
      uint8_t texel[2] = {0x5A, 0xA5};
      convertPixel(colour, texel, record->writePool);
      if (texel[0] != r || texel[1] != g) {
        log.add("convert_pixel(" + describeFloat(colour[0]) + ", " + describeFloat(colour[1]) + ") stored " +
                std::to_string(texel[0]) + ", " + std::to_string(texel[1]) + "; rule " + std::to_string(r) + ", " +
                std::to_string(g));
      }
      stored[0] = 0x5A, stored[1] = 0xA5;
      writeImagef(record, _mm_loadu_ps(colour), ivec(0, 0, static_cast<int32_t>(p), static_cast<int32_t>(~q)));
      if (stored[0] != r || stored[1] != g) {
        log.add("write_imagef(" + describeFloat(colour[0]) + ", " + describeFloat(colour[1]) + ") stored " +
                std::to_string(stored[0]) + ", " + std::to_string(stored[1]) + "; rule " + std::to_string(r) + ", " +
                std::to_string(g));
      }
    }
  });
  EXPECT_EQ(log.count(), 0u) << log.report();
}

RGX_INSTANTIATE_PER_BUILD(EncodeEveryFloat);

}  // namespace
}  // namespace rgx::test
