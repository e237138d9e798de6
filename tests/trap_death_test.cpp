// A trap slot stops the process: called through its table with the
// arguments of its slot's family, it never returns.
#include <gtest/gtest.h>

#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

namespace u = unorm8_rgx;

class TrapDeathTest : public PerBuild {
 protected:
  void SetUp() override {
    PerBuild::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  TestImage image_{ImageShape{ImageKind::D2, 4, 4}};
};

// Integer-coordinate block, s = 3: integer coordinates with repeat.
TEST_P(TrapDeathTest, IntegerCoordinateRepeatSlotStops) {
  auto* fn = slotAs<u::ReadImageFIFn>(tables(), Table::Transposed, 259);
  EXPECT_DEATH(fn(image_.descriptor(), ivec(0, 0)), "");
}

// Float-result block, s = 19: repeat with unnormalized coordinates, linear.
TEST_P(TrapDeathTest, UnnormalizedRepeatSlotStops) {
  auto* fn = slotAs<u::ReadImageFFn>(tables(), Table::Transposed, 531);
  EXPECT_DEATH(fn(image_.descriptor(), vec(0.5f, 0.5f)), "");
}

// read_imagei of 3D images, s = 20: the mirrored-repeat trap.
TEST_P(TrapDeathTest, ReadImageIMirroredSlotStops) {
  auto* fn = slotAs<u::ReadImageIFFn>(tables(), Table::Transposed, 3608);
  EXPECT_DEATH(fn(image_.descriptor(), vec(0.5f, 0.5f, 0.5f)), "");
}

// Mip modes 1 to 3 of the eight-pixel block, called without any argument
// the family would pass: a trap reads none.
TEST_P(TrapDeathTest, MipModeSlotsStop) {
  for (unsigned s : {64u + 10u, 128u + 26u, 192u + 1u}) {
    auto* fn = slotAs<void()>(tables(), Table::Transposed, u::Transposed_read8_2d_ff + s);
    EXPECT_DEATH(fn(), "") << "s = " << s;
  }
}

// The interleaved table's own trap copies: the four-pixel block (called as
// the build's four-pixel read) and the span-read block.
TEST_P(TrapDeathTest, InterleavedTrapSlotsStop) {
  const void* read4Trap = routineAt(tables(), Table::Plain, u::Plain_read4_2d_ff + 37);  // filter 2
  const float x[4] = {0, 1, 2, 3}, y[4] = {0, 0, 0, 0};
  EXPECT_DEATH(unorm8_rgx::host::callRead4(build(), read4Trap, image_.descriptor(), x, y), "");
  auto* span = slotAs<u::ReadSpanFn>(tables(), Table::Plain, u::Plain_read_array_2d_ff + 5);  // address mode 5
  alignas(16) float out[16];
  EXPECT_DEATH(span(image_.descriptor(), vec(0, 0), vec(1, 0), 0, 4, out), "");
}

RGX_INSTANTIATE_PER_BUILD(TrapDeathTest);

}  // namespace
}  // namespace rgx::test
