// Written cases of the nearest index and the array layer, shared by the
// model's own checks and the library's edge-case tests.
#pragma once

#include <cstdint>
#include <limits>

#include "model/coords.hpp"

namespace rgx::test::cases {

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Negative, so it cannot be mistaken for an index, which starts at 0.
inline constexpr int kOutside = -1000;  // expected verdict "outside" (clamp to border)

struct NearestCase {
  model::AddressMode mode;
  bool normalized;
  float s;
  int expected;  // index (on an axis of extent 5 in kNearestCases), or kOutside
};

// The rows sit where rounding or the order of tests decides the answer. Repeat at -0.25 keeps the
// fraction 0.75, and 0.75 * 5 = 3.75 gives 3; at -2^-30 the fraction rounds up to 1.0 in float,
// which would be index 5, so 0 is expected. Mirroring takes the distance to the nearest even
// integer: 3.0 gives 1, which scales to 5 and is held at 4. NaN gives the last index under
// ClampEdge and None, but kOutside under Clamp. Clamp takes -0.0 as index 0, yet the smallest
// negative denormal is outside.
inline constexpr NearestCase kNearestCases[] = {
    {model::AddressMode::ClampEdge, true, 1.0f, 4},
    {model::AddressMode::ClampEdge, true, kNaN, 4},
    {model::AddressMode::ClampEdge, true, kInf, 4},
    {model::AddressMode::ClampEdge, true, -kInf, 0},
    {model::AddressMode::ClampEdge, true, -0.3f, 0},
    {model::AddressMode::ClampEdge, false, 5.0f, 4},
    {model::AddressMode::ClampEdge, false, 4.999f, 4},
    {model::AddressMode::ClampEdge, false, kNaN, 4},
    {model::AddressMode::ClampEdge, false, -0.5f, 0},
    {model::AddressMode::Clamp, true, 1.0f, kOutside},
    {model::AddressMode::Clamp, true, 0.99999994f, 4},
    {model::AddressMode::Clamp, true, -0.0f, 0},
    {model::AddressMode::Clamp, true, -0.1f, kOutside},
    {model::AddressMode::Clamp, true, -std::numeric_limits<float>::denorm_min(), kOutside},
    {model::AddressMode::Clamp, true, kNaN, kOutside},
    {model::AddressMode::Clamp, true, kInf, kOutside},
    {model::AddressMode::Clamp, true, -kInf, kOutside},
    {model::AddressMode::Clamp, false, -0.5f, kOutside},
    {model::AddressMode::Clamp, false, 5.0f, kOutside},
    {model::AddressMode::Clamp, false, 4.9999995f, 4},
    {model::AddressMode::Clamp, false, 2147483648.0f, kOutside},
    {model::AddressMode::Clamp, false, -3.0e9f, kOutside},
    {model::AddressMode::None, false, -0.5f, 0},
    {model::AddressMode::None, false, -0.99999994f, 0},
    {model::AddressMode::None, false, 7.0f, 4},
    {model::AddressMode::None, false, 4.5f, 4},
    {model::AddressMode::None, false, kInf, 4},
    {model::AddressMode::None, false, kNaN, 4},
    {model::AddressMode::None, true, -0.1f, 0},
    {model::AddressMode::None, true, 1.5f, 4},
    {model::AddressMode::None, true, kNaN, 4},
    {model::AddressMode::Repeat, true, 1.0f, 0},
    {model::AddressMode::Repeat, true, -1.0f, 0},
    {model::AddressMode::Repeat, true, 3.0e9f, 0},
    {model::AddressMode::Repeat, true, -0.25f, 3},
    {model::AddressMode::Repeat, true, 2.5f, 2},
    {model::AddressMode::Repeat, true, 0.99999994f, 4},
    {model::AddressMode::Repeat, true, -9.31322575e-10f /* -2^-30 */, 0},
    {model::AddressMode::Repeat, true, 16777216.0f, 0},
    {model::AddressMode::MirroredRepeat, true, 1.0f, 4},
    {model::AddressMode::MirroredRepeat, true, 3.0f, 4},
    {model::AddressMode::MirroredRepeat, true, -1.0f, 4},
    {model::AddressMode::MirroredRepeat, true, 2.0f, 0},
    {model::AddressMode::MirroredRepeat, true, -2.0f, 0},
    {model::AddressMode::MirroredRepeat, true, 1.0e9f, 0},
    {model::AddressMode::MirroredRepeat, true, 0.5f, 2},
    {model::AddressMode::MirroredRepeat, true, -0.5f, 2},
    {model::AddressMode::MirroredRepeat, true, 1.5f, 2},
    {model::AddressMode::MirroredRepeat, true, 2.5f, 2},
    {model::AddressMode::MirroredRepeat, true, 16777218.0f, 0},
};

// The expected layer lies in 0 to layers - 1 in all rows, so the table covers the rounding and the
// clamping together.
struct LayerCase {
  float s;
  int32_t layers;
  int32_t expected;
};

inline constexpr LayerCase kLayerCases[] = {
    {2.5f, 5, 2},        {3.5f, 5, 4},       {4.5f, 5, 4},
    {5.5f, 5, 4},        {-0.5f, 5, 0},      {-0.7f, 5, 0},
    {kNaN, 5, 4},        {kInf, 5, 4},       {-kInf, 5, 0},
    {1.0e30f, 5, 4},     {2147483648.0f, 5, 4}, {0.75f, 5, 1},
    {7.2f, 5, 4},        {123.0f, 1, 0},     {kNaN, 1, 0},
    {-3.0f, 5, 0},       {99.0f, 5, 4},      {0.6f, 4, 1},
    {3.0f, 4, 3},        {9.0f, 4, 3},       {-5.0f, 4, 0},
    {100.0f, 4, 3},      {1.5f, 3, 2},       {2.5f, 3, 2},
    {1.4999999f, 3, 1},  {0.5f, 3, 0},       {-0.7f, 3, 0},
    {7.0f, 3, 2},        {1.0f, 3, 1},       {0.7f, 3, 1},
    {-0.0f, 3, 0},       {-kInf, 3, 0},      {kInf, 3, 2},
    {kNaN, 3, 2},        {8388607.5f, 16777216, 8388608},
    {8388609.0f, 16777216, 8388609},
    // 2^24 + 3 layers: the float count is 2^24 + 4, and so is count - 1.0;
    // no coordinate reads past layer 2^24 + 2.
    {kInf, 16777219, 16777218}, {kNaN, 16777219, 16777218}, {3.0e38f, 16777219, 16777218},
    {16777220.0f, 16777219, 16777218}, {16777218.0f, 16777219, 16777218}, {16777216.0f, 16777219, 16777216},
    {-kInf, 16777219, 0},
};

}  // namespace rgx::test::cases
