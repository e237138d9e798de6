/*
 * Picks one entry of a fixed table with a single draw, so signed zeros, halves, infinities, NaN
 * and range limits come up often.
 */
#include "random.hpp"

#include <limits>

namespace rgx::test {

float specialFloat(Rng& rng) {
  // 8388607.5 is the largest float with a fraction; the last two entries are the neighbours of
  // 1.0.
  static const float kSpecials[] = {
      0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, 0.25f, 0.75f, 1.5f, 2.5f,
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 8388608.0f, 8388607.5f,
      16777216.0f, 2147483648.0f, -2147483648.0f, 3.0e9f, -3.0e9f, 3.0e38f, -3.0e38f,
      fromBits(0x3F7FFFFFu) /* 1 - 2^-24 */, fromBits(0x3F800001u) /* 1 + 2^-23 */};
  return kSpecials[rng() % (sizeof kSpecials / sizeof kSpecials[0])];
}

}  // namespace rgx::test
