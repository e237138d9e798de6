/*
 * Holds the hand-worked expectations for four-pixel reads of two-channel images, and the helpers
 * that check results against them. One table gives, per case, the coordinates, the texels or exact
 * bits each pixel must show, and the path, skips and load count of the model's trace; the other
 * lists calls whose colours must agree. A test fills the image with prepareImage, makes the read,
 * sorts the floats with pixelsOf, and passes the pixels to caseViolations and the trace to
 * traceViolations. The image must stay as prepared until then, since expected texels are decoded
 * from it.
 */
#include "gather2d_cases.hpp"

#include "bits.hpp"

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace rgx::test {

namespace {

using namespace smp;
using model::Read4Path;
using F4 = std::array<float, 4>;

// Kept as int because a case stores its path as int, where a negative value means that the path is
// not checked.
constexpr int kRun4 = static_cast<int>(Read4Path::FourTexelRun);
constexpr int kRun8 = static_cast<int>(Read4Path::EightTexelRun);
constexpr int kGather = static_cast<int>(Read4Path::Gather);
constexpr int kMasked = static_cast<int>(Read4Path::MaskedGather);

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kDenormMin = std::numeric_limits<float>::denorm_min();

// pad is in bytes and is added to each row. With two bytes a texel, width 8 and pad 16 give rows
// of 16 bytes at a pitch of 32.
ImageShape image2d(int32_t w, int32_t h, uint32_t pad = 0) { return {ImageKind::D2, w, h, 1, pad, 0}; }
ImageShape image1d(int32_t w) { return {ImageKind::D1, w, 1, 1, 0, 0}; }

F4 all(float v) { return {v, v, v, v}; }
// Texel-unit positions divided by an extent: normalized coordinates.
F4 over(float extent, F4 c) {
  // Dividing here and multiplying by the extent in the sampler must land on the intended position.
  // Extents of 4, 8 and 16 only change the exponent and lose nothing; 5 and 13 may round.
  for (float& v : c) v = v / extent;
  return c;
}
F4 negated(F4 c) {
  for (float& v : c) v = -v;
  return c;
}
// a + step*k for pixels k = 0..3.
F4 steps(float a, float step) { return {a, a + step, a + 2.0f * step, a + 3.0f * step}; }

// Bit patterns of the floats 0.25, 0.5, 0.75 and 1.0, mostly used for the alpha that remains when
// part of a pixel's footprint lies on the border.
constexpr uint32_t kQuarter = 0x3E800000u, kHalf = 0x3F000000u, kThreeQuarters = 0x3F400000u, kOne = 0x3F800000u;

// Builds the table in order of filter and address mode. The designators must follow the
// declaration order of the fields, so a new expectation goes in its place, not at the end. In the
// traces below, a nearest read takes the texel under the coordinate, and a bilinear read subtracts
// 0.5, takes that column and the next, and uses the fraction as the weight of the second. Rows
// work the same way.
std::vector<Read4Case> makeRead4Cases() {
  std::vector<Read4Case> c;

  // ---- nearest ------------------------------------------------------------
  c.push_back({.name = "nearest: centres of texels 3..6 of one row take the four-texel run",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestClamp, kNearestEdge},
               .x = {3.5f, 4.5f, 5.5f, 6.5f}, .y = all(2.5f), .path = kRun4, .loads = 1,
               .reads = {{0, 3, 2}, {1, 4, 2}, {2, 5, 2}, {3, 6, 2}}});
  // 3.5 / 16 times 16 is 3.5 again without rounding, so the normalized samplers must give the same
  // columns, path and single load as the texel-unit ones.
  c.push_back({.name = "nearest normalized: the same run in image units",
               .shape = image2d(16, 4),
               .samplers = {kNormNearestNone, kNormNearestClamp, kNormNearestEdge, kNormNearestRepeat, kNormNearestMirror},
               .x = over(16, {3.5f, 4.5f, 5.5f, 6.5f}), .y = all(2.5f / 4), .path = kRun4, .loads = 1,
               .reads = {{0, 3, 2}, {1, 4, 2}, {2, 5, 2}, {3, 6, 2}}});
  // A run needs ascending columns, because one load delivers texels in memory order. The same four
  // texels reversed cost four loads.
  c.push_back({.name = "nearest: the same texels in the order 6, 5, 4, 3 take the gather path",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestClamp, kNearestEdge},
               .x = {6.5f, 5.5f, 4.5f, 3.5f}, .y = all(2.5f), .path = kGather, .loads = 4,
               .reads = {{0, 6, 2}, {1, 5, 2}, {2, 4, 2}, {3, 3, 2}}});
  // The columns 3, 4, 5, 6 would pass, but pixels 2 and 3 sit on row 1, so a test of the columns
  // alone would read the wrong row.
  c.push_back({.name = "nearest: consecutive texels spread over two rows take the gather path",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestClamp, kNearestEdge},
               .x = {3.5f, 4.5f, 5.5f, 6.5f}, .y = {2.5f, 2.5f, 1.5f, 1.5f}, .path = kGather, .loads = 4,
               .reads = {{0, 3, 2}, {1, 4, 2}, {2, 5, 1}, {3, 6, 1}}});
  // Only the texel index counts, not the spacing: the steps are 1.5, 0.3 and 1.9, yet the columns
  // come out as 4, 5, 6, 7.
  c.push_back({.name = "nearest: x = (4.2, 5.7, 6.0, 7.9) on one row is one run of columns 4 to 7",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .x = {4.2f, 5.7f, 6.0f, 7.9f}, .y = all(1.2f), .path = kRun4, .loads = 1,
               .reads = {{0, 4, 1}, {1, 5, 1}, {2, 6, 1}, {3, 7, 1}}});
  c.push_back({.name = "nearest: x = (5.2, 4.7, 6.0, 7.9) is not in order: gather",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .x = {5.2f, 4.7f, 6.0f, 7.9f}, .y = all(1.2f), .path = kGather, .loads = 4,
               .reads = {{0, 5, 1}, {1, 4, 1}, {2, 6, 1}, {3, 7, 1}}});
  // 16.5 and 17.5 wrap to 0.5 and 1.5. The run test must look at columns after wrapping; before
  // it, 14 to 17 would seem consecutive and the load would leave the row.
  c.push_back({.name = "nearest repeat: texels 14, 15, 0, 1 across the right edge are not consecutive",
               .shape = image2d(16, 4), .samplers = {kNormNearestRepeat},
               .x = over(16, {14.5f, 15.5f, 16.5f, 17.5f}), .y = all(1.5f / 4), .path = kGather, .loads = 4,
               .reads = {{0, 14, 1}, {1, 15, 1}, {2, 0, 1}, {3, 1, 1}}});
  // The first two are clamped up to 0, so three pixels share column 0. Equal columns are as unfit
  // for a run as reversed ones.
  c.push_back({.name = "nearest clamp to edge: x = (-5, -4, 0.5, 1.5) maps to columns 0, 0, 0, 1",
               .shape = image2d(16, 4), .samplers = {kNearestEdge},
               .x = {-5.0f, -4.0f, 0.5f, 1.5f}, .y = all(1.5f), .path = kGather, .loads = 4,
               .reads = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 1, 1}}});
  // x = 20 is past width 16. One pixel outside sends the call to the masked path, even though
  // columns 1, 2 and 3 are in order, and the load count drops to the pixels inside.
  c.push_back({.name = "nearest clamp to border: one pixel outside, three loaded one by one",
               .shape = image2d(16, 4), .samplers = {kNearestClamp},
               .x = {1.5f, 2.5f, 3.5f, 20.0f}, .y = all(1.5f), .path = kMasked, .loads = 3,
               .reads = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}, .border = {3}});
  // Each pixel is outside for its own reason: below 0, equal to the width, NaN, and a good x with
  // y = -0.5.
  c.push_back({.name = "nearest clamp to border: all four outside, nothing loaded",
               .shape = image2d(16, 4), .samplers = {kNearestClamp},
               .x = {-1.0f, 16.0f, kNaN, 2.0f}, .y = {1.0f, 1.0f, 1.0f, -0.5f}, .path = kMasked, .loads = 0,
               .border = {0, 1, 2, 3}});
  // NaN must be turned into a valid index before the load. These two modes send it to the last
  // column, 15, so pixel 0 breaks the order of 1, 2, 3.
  c.push_back({.name = "nearest: a NaN x reads the last column under address mode none and clamp to edge",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestEdge},
               .x = {kNaN, 1.5f, 2.5f, 3.5f}, .y = all(1.5f), .path = kGather, .loads = 4,
               .reads = {{0, 15, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}}});
  // Zeros were chosen for the other coordinates so that they mean texel 0 in both texel units and
  // normalized units, and one expectation serves both samplers.
  c.push_back({.name = "nearest clamp to border: a NaN x, or a NaN y alone, is a border pixel",
               .shape = image2d(16, 4), .samplers = {kNearestClamp, kNormNearestClamp},
               .x = {kNaN, 0.0f, 0.0f, 0.0f}, .y = {0.1f, kNaN, 0.1f, 0.1f}, .path = kMasked, .loads = 2,
               .reads = {{2, 0, 0}, {3, 0, 0}}, .border = {0, 1}});
  // The upper bound catches what is too large, infinite or NaN alike. Four pixels on one column
  // are not a run.
  c.push_back({.name = "nearest none, width 16: 15.999, 20, +inf and NaN all read column 15",
               .shape = image2d(16, 4), .samplers = {kNearestNone},
               .x = {15.999f, 20.0f, kInf, kNaN}, .y = all(0.5f), .path = kGather,
               .reads = {{0, 15, 0}, {1, 15, 0}, {2, 15, 0}, {3, 15, 0}}});
  // Truncation goes towards zero, so -0.99999994 becomes 0 where a floor would give -1. In y, 9.0
  // and NaN are bounded to row 2, the last of three.
  c.push_back({.name = "nearest none, size 5: -0.5 and -0.99999994 read 0 (truncation), 7.0 and 4.5 read 4",
               .shape = image2d(5, 3, 6), .samplers = {kNearestNone},
               .x = {-0.5f, -0.99999994f, 7.0f, 4.5f}, .y = {0.5f, -0.5f, 9.0f, kNaN},
               .reads = {{0, 0, 0}, {1, 0, 0}, {2, 4, 2}, {3, 4, 2}}});
  // Scaled by 5 the columns are -0.5 to 0, 7.5 bounded to 4, NaN to 4 and 2.5 to 2. y is 0.5 * 3 =
  // 1.5, row 1.
  c.push_back({.name = "nearest none normalized, size 5: -0.1 (c = -0.5) reads 0, 1.5 and NaN read 4",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestNone},
               .x = {-0.1f, 1.5f, kNaN, 0.5f}, .y = all(0.5f),
               .reads = {{0, 0, 1}, {1, 4, 1}, {2, 4, 1}, {3, 2, 1}}});
  // The y values repeat the edge cases with a different extent: -0.3 gives row 0, 1.0 * 3 = 3 is
  // bounded to row 2, NaN gives 2 and -inf gives 0.
  c.push_back({.name = "nearest clamp to edge normalized, size 5: 1.0, NaN, +inf read 4; -inf reads 0",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestEdge},
               .x = {1.0f, kNaN, kInf, -kInf}, .y = {-0.3f, 1.0f, kNaN, -kInf},
               .reads = {{0, 4, 0}, {1, 4, 2}, {2, 4, 2}, {3, 0, 0}}});
  // The extent itself is one past the last texel: 5.0 must be bounded to 4 and y = 3.0 to 2, while
  // 4.999 and 2.999 get there by truncation.
  c.push_back({.name = "nearest clamp to edge, size 5: 5.0 and 4.999 read 4, NaN reads 4, -0.5 and -0.0 read 0",
               .shape = image2d(5, 3, 6), .samplers = {kNearestEdge},
               .x = {5.0f, 4.999f, kNaN, -0.5f}, .y = {-0.0f, 3.0f, 2.999f, -kInf},
               .reads = {{0, 4, 0}, {1, 4, 2}, {2, 4, 2}, {3, 0, 0}}});
  // 0.99999994 is the largest float below 1. Times 5 it rounds to 4.9999995, still below 5, so it
  // is inside, whereas 1.0 gives exactly 5 and is out.
  c.push_back({.name = "nearest clamp to border normalized, size 5: 1.0 outside, 0.99999994 reads 4, -0.0 reads 0",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestClamp},
               .x = {1.0f, 0.99999994f, -0.0f, -0.1f}, .y = all(0.5f), .path = kMasked, .loads = 2,
               .reads = {{1, 4, 1}, {2, 0, 1}}, .border = {0, 3}});
  // The smallest negative float is still below zero and so outside. Flushing denormals to zero
  // would turn it into -0.0, which the case before expects inside.
  c.push_back({.name = "nearest clamp to border normalized: -denorm_min, NaN and both infinities are outside",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestClamp},
               .x = {-kDenormMin, kNaN, kInf, -kInf}, .y = all(0.5f), .path = kMasked, .loads = 0,
               .border = {0, 1, 2, 3}});
  // Pixel 3 has an x that is inside, but y = -3e9 alone makes it a border pixel, hence no load at
  // all. 2^31 does not fit a signed 32-bit integer, so the range must be judged on the float.
  c.push_back({.name = "nearest clamp to border, size 5: -0.5, 5.0, 2^31 and -3e9 outside; 4.9999995 reads 4",
               .shape = image2d(5, 3, 6), .samplers = {kNearestClamp},
               .x = {-0.5f, 5.0f, 2147483648.0f, 4.9999995f}, .y = {0.5f, 0.5f, 0.5f, -3.0e9f}, .path = kMasked,
               .loads = 0, .border = {0, 1, 2, 3}});
  // Here -1e-7 is outside, though truncation would make it column 0: the sign is tested before the
  // conversion. -0.0 compares equal to 0 and stays inside.
  c.push_back({.name = "nearest clamp to border: x = 4.9999995 inside; -1e-7 and x = width outside",
               .shape = image2d(5, 3, 6), .samplers = {kNearestClamp},
               .x = {4.9999995f, -1e-7f, 5.0f, -0.0f}, .y = all(2.5f), .path = kMasked, .loads = 2,
               .reads = {{0, 4, 2}, {3, 0, 2}}, .border = {1, 2}});
  // Whole numbers have no fraction left and read column 0. -0.25 becomes 0.75, and 0.75 * 5 = 3.75
  // is column 3; in y, -0.5 becomes 0.5 and 1.5 is row 1.
  c.push_back({.name = "nearest repeat, size 5: 1.0, -1.0 and 3e9 read 0; -0.25 reads 3",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestRepeat},
               .x = {1.0f, -1.0f, 3.0e9f, -0.25f}, .y = {0.5f, 0.5f, -0.5f, 0.5f},
               .reads = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 3, 1}}});
  // -2^-30 plus 1 rounds to exactly 1, so the scaled value is 5, one past the last column. It must
  // wrap to 0 and not be clamped to 4. The same value in y puts the four pixels on row 0.
  c.push_back({.name = "nearest repeat, size 5: 2.5 reads 2, 0.99999994 reads 4, -2^-30 reads 0 (t rounds to 1)",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestRepeat},
               .x = {2.5f, 0.99999994f, -9.3132257e-10f, 0.0f}, .y = all(-9.3132257e-10f),
               .reads = {{0, 2, 0}, {1, 4, 0}, {2, 0, 0}, {3, 0, 0}}});
  // Odd whole numbers fold to 1 and even ones to 0. 1 * 5 = 5 is bounded to column 4, unlike
  // repeat, which wraps it to 0. y = 1e9 is even and reads row 0.
  c.push_back({.name = "nearest mirrored repeat, size 5: 1.0, 3.0, -1.0 read 4; 2.0 reads 0",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestMirror},
               .x = {1.0f, 3.0f, -1.0f, 2.0f}, .y = {-2.0f, 1.0e9f, 0.5f, 1.0f},
               .reads = {{0, 4, 0}, {1, 4, 0}, {2, 4, 1}, {3, 0, 2}}});
  // The four values fold to 0.5, and 0.5 * 5 = 2.5 is column 2. Equal columns take the gather
  // path.
  c.push_back({.name = "nearest mirrored repeat, size 5: 0.5, -0.5, 1.5 and 2.5 read 2",
               .shape = image2d(5, 3, 6), .samplers = {kNormNearestMirror},
               .x = {0.5f, -0.5f, 1.5f, 2.5f}, .y = all(0.5f), .path = kGather,
               .reads = {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}}});
  // 0.99 * 8 = 7.92 is column 7. 1 - 1e-9 rounds to 1 and wraps to column 0, as with the odd width
  // above; a power of two as the width must not change this.
  c.push_back({.name = "nearest repeat, width 8: 1.0 and 0.0 read 0, -1e-9 reads 0, 0.99 reads 7, 3e9 reads 0",
               .shape = image2d(8, 3), .samplers = {kNormNearestRepeat},
               .x = {1.0f, -1e-9f, 0.99f, 3.0e9f}, .y = all(0.0f),
               .reads = {{0, 0, 0}, {1, 0, 0}, {2, 7, 0}, {3, 0, 0}}});
  // 1.5 and -0.5 fold to 0.5, and 0.5 * 8 = 4 falls exactly on the start of column 4.
  c.push_back({.name = "nearest mirrored repeat, width 8: 1.0, 3.0, -1.0 read 7; 1.5 and -0.5 read 4",
               .shape = image2d(8, 3), .samplers = {kNormNearestMirror},
               .x = {1.0f, 3.0f, 1.5f, -0.5f}, .y = all(0.0f),
               .reads = {{0, 7, 0}, {1, 7, 0}, {2, 4, 0}, {3, 4, 0}}});
  // From 2^23 on, floats are whole numbers, so only odd or even matters; from 2^24 on they are
  // even. A fold that loses the last bit would send 8388609 to texel 0 instead of 7.
  c.push_back({.name = "nearest mirrored repeat: 2^23 + 1 is odd and reads the last texel; 2^24 reads texel 0",
               .shape = image2d(8, 3), .samplers = {kNormNearestMirror},
               .x = {8388609.0f, 16777216.0f, -8388609.0f, 8388608.0f}, .y = {0.0f, 0.0f, 8388609.0f, 16777218.0f},
               .reads = {{0, 7, 0}, {1, 0, 0}, {2, 7, 2}, {3, 0, 0}}});
  // The columns are 0, 0, 0, 0. Taking this for a run would load 8 bytes from a row of 2.
  c.push_back({.name = "nearest, width 1: four pixels never form a run",
               .shape = image2d(1, 5, 3), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .x = {0.1f, 0.5f, 0.9f, 0.2f}, .y = all(2.5f), .path = kGather, .loads = 4,
               .reads = {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}});
  // Height is 1 here, so y = 0 is row 0, and the run test works on x as in a 2D image.
  c.push_back({.name = "nearest, 1D image: every mode reads its one row",
               .shape = image1d(13), .samplers = {kNearestNone, kNearestClamp, kNearestEdge},
               .x = {4.5f, 5.5f, 6.5f, 7.5f}, .y = all(0.0f), .path = kRun4, .loads = 1,
               .reads = {{0, 4, 0}, {1, 5, 0}, {2, 6, 0}, {3, 7, 0}}});
  // The pitch is 32, so row 2 starts at byte 64 and columns 4 to 7 are bytes 72 to 79. A load
  // wider than 8 bytes would go past the image, as no padding follows the last row.
  c.push_back({.name = "nearest run at the right edge of the last row ends at the image's last byte",
               .shape = image2d(8, 3, 16), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .x = {4.5f, 5.5f, 6.5f, 7.5f}, .y = all(2.5f), .path = kRun4, .loads = 1,
               .reads = {{0, 4, 2}, {1, 5, 2}, {2, 6, 2}, {3, 7, 2}}});

  // ---- bilinear: paths, skips and loads ------------------------------------
  c.push_back({.name = "bilinear: texel centres one apart: four-texel run, both skips, one 8-byte load",
               .shape = image2d(16, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {3.5f, 4.5f, 5.5f, 6.5f}, .y = all(4.5f), .path = kRun4, .columnSkip = 1, .rowSkip = 1, .loads = 1,
               .reads = {{0, 3, 4}, {1, 4, 4}, {2, 5, 4}, {3, 6, 4}}});
  // 4.5 / 8 restores to 4.5, and 4.5 - 0.5 = 4 has no fraction. Both skips therefore hold in
  // normalized units too.
  c.push_back({.name = "bilinear normalized: texel centres one apart take the four-texel run",
               .shape = image2d(16, 8), .samplers = {kNormLinearNone, kNormLinearClamp, kNormLinearEdge, kNormLinearRepeat, kNormLinearMirror},
               .x = over(16, {3.5f, 4.5f, 5.5f, 6.5f}), .y = all(4.5f / 8), .path = kRun4, .columnSkip = 1,
               .rowSkip = 1, .loads = 1, .reads = {{0, 3, 4}, {1, 4, 4}, {2, 5, 4}, {3, 6, 4}}});
  // 3.3 - 0.5 = 2.8: columns 2 and 3 at weight 0.8; 4.2 gives rows 3 and 4. First columns 2 to 5
  // and second columns 3 to 6 are a load each, on two rows: four loads.
  c.push_back({.name = "bilinear: (3.3 .. 6.3, 4.2): four-texel run with both blends, four 8-byte loads",
               .shape = image2d(16, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {3.3f, 4.3f, 5.3f, 6.3f}, .y = all(4.2f), .path = kRun4, .columnSkip = 0, .rowSkip = 0, .loads = 4});
  // The exact weights may differ a little after the division, but not the columns, so the path and
  // the load count still hold for the five address modes.
  c.push_back({.name = "bilinear normalized: the blended four-texel run in image units",
               .shape = image2d(16, 8), .samplers = {kNormLinearNone, kNormLinearClamp, kNormLinearEdge, kNormLinearRepeat, kNormLinearMirror},
               .x = over(16, {3.3f, 4.3f, 5.3f, 6.3f}), .y = all(4.2f / 8), .path = kRun4, .columnSkip = 0,
               .rowSkip = 0, .loads = 4});
  // The pairs are 2 and 3, 4 and 5, 6 and 7, 8 and 9: eight neighbouring texels, so 16 bytes serve
  // the four pixels on each row.
  c.push_back({.name = "bilinear: (3.3, 5.3, 7.3, 9.3) two apart: eight-texel run, one 16-byte load per row",
               .shape = image2d(16, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {3.3f, 5.3f, 7.3f, 9.3f}, .y = all(4.2f), .path = kRun8, .columnSkip = 0, .rowSkip = 0, .loads = 2});
  c.push_back({.name = "bilinear normalized: the eight-texel run in image units",
               .shape = image2d(16, 8), .samplers = {kNormLinearNone, kNormLinearClamp, kNormLinearEdge, kNormLinearRepeat, kNormLinearMirror},
               .x = over(16, {3.3f, 5.3f, 7.3f, 9.3f}), .y = all(4.2f / 8), .path = kRun8, .loads = 2});
  // At centres the second column equals the first, so the columns are 3, 5, 7, 9 with gaps and the
  // eight-texel pattern is absent. With both skips one texel per pixel is enough.
  c.push_back({.name = "bilinear: centres two apart are coincident: gather with both skips, four loads",
               .shape = image2d(16, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {3.5f, 5.5f, 7.5f, 9.5f}, .y = all(4.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 3, 4}, {1, 5, 4}, {2, 7, 4}, {3, 9, 4}}});
  // Four pixels times four taps. Shared texels are loaded again for each pixel.
  c.push_back({.name = "bilinear: four pixels at one position between centres: sixteen loads, equal colours",
               .shape = image2d(16, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = all(5.3f), .y = all(2.7f), .path = kGather, .columnSkip = 0, .rowSkip = 0, .loads = 16,
               .pixelsEqual = true});
  // 5.7 gives rows 5 and 6, but 5.5 gives row 5 twice. The first rows agree, so the test has to
  // compare the second rows as well; the columns alone would be a four-texel run.
  c.push_back({.name = "bilinear: one pixel with coincident rows breaks the row-uniform test",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {10.25f, 11.25f, 12.25f, 13.25f}, .y = {5.7f, 5.7f, 5.7f, 5.5f}, .path = kGather, .columnSkip = 0,
               .rowSkip = 0, .loads = 16});
  c.push_back({.name = "bilinear: 10.25 .. 13.25 one apart on one row: four-texel run",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {10.25f, 11.25f, 12.25f, 13.25f}, .y = all(3.7f), .path = kRun4, .loads = 4});
  // 10.25 - 0.5 = 9.75, so the taps cover columns 9 to 16, inside width 20.
  c.push_back({.name = "bilinear: 10.25 .. 16.25 two apart: eight-texel run",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {10.25f, 12.25f, 14.25f, 16.25f}, .y = all(3.7f), .path = kRun8, .loads = 2});
  // The column skip halves the taps: four pixels on two rows make eight loads.
  c.push_back({.name = "bilinear: 10.5 .. 16.5 two apart at centres: gather with the column skip",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {10.5f, 12.5f, 14.5f, 16.5f}, .y = all(3.7f), .path = kGather, .columnSkip = 1, .rowSkip = 0,
               .loads = 8});
  // The first columns are 3, 2, 1, 0. Descending order defeats the run for bilinear reads as it
  // does for nearest ones.
  c.push_back({.name = "bilinear: pixels one apart in decreasing order: gather",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {4.25f, 3.25f, 2.25f, 1.25f}, .y = all(3.7f), .path = kGather, .loads = 16});
  // The mirror of the case with pixel 3 at 5.5: here the odd one is pixel 0, the likely reference
  // for comparing the others. Its rows are 1 and 1, theirs 1 and 2.
  c.push_back({.name = "bilinear: pixel 0 on a row centre, the others between rows: gather without the row skip",
               .shape = image2d(8, 3), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {1.25f, 2.25f, 3.25f, 4.25f}, .y = {1.5f, 1.7f, 1.7f, 1.7f}, .path = kGather, .rowSkip = 0,
               .loads = 16});
  // Coincident rows need not be the same row for the four pixels. The skip only asks that each
  // pixel has one row: four pixels times two columns are eight loads.
  c.push_back({.name = "bilinear: y on row centres and x between columns: the row skip",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {2.3f, 7.9f, 11.1f, 4.6f}, .y = {1.5f, 3.5f, 6.5f, 2.5f}, .path = kGather, .columnSkip = 0,
               .rowSkip = 1, .loads = 8});
  // A skip holds for the whole call or not at all, so pixel 3 costs the others their skip and 16
  // texels are loaded. Weights of 0 must still return the three texels bit for bit.
  c.push_back({.name = "bilinear: three pixels at centres and one between texels: no skip, the three exact",
               .shape = image2d(20, 8), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {2.5f, 7.5f, 11.5f, 4.6f}, .y = {1.5f, 3.5f, 6.5f, 2.2f}, .path = kGather, .columnSkip = 0,
               .rowSkip = 0, .loads = 16, .reads = {{0, 2, 1}, {1, 7, 3}, {2, 11, 6}}});
  // 5.5 - 0.5 = 5 is the last column. With weight 0 the second tap stays on 5 instead of moving to
  // 6, which would be outside the image.
  c.push_back({.name = "bilinear none: c = 0.5 and c = size - 0.5 give coincident taps on the edge texels",
               .shape = image2d(6, 4), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {0.5f, 5.5f, 0.5f, 5.5f}, .y = {0.5f, 3.5f, 3.5f, 0.5f}, .path = kGather, .columnSkip = 1,
               .rowSkip = 1, .loads = 4, .reads = {{0, 0, 0}, {1, 5, 3}, {2, 0, 3}, {3, 5, 0}}});
  c.push_back({.name = "bilinear: a four-texel run at the right edge of the last row, pitch twice the width",
               .shape = image2d(8, 3, 16), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {4.5f, 5.5f, 6.5f, 7.5f}, .y = all(2.5f), .path = kRun4, .columnSkip = 1, .rowSkip = 1, .loads = 1,
               .reads = {{0, 4, 2}, {1, 5, 2}, {2, 6, 2}, {3, 7, 2}}});
  // 0.75 - 0.5 = 0.25 starts the taps at column 0 and 6.75 ends them at 7. The 16-byte load covers
  // bytes 64 to 79, the whole last row.
  c.push_back({.name = "bilinear: an eight-texel run ending at the image's last byte",
               .shape = image2d(8, 3, 16), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {0.75f, 2.75f, 4.75f, 6.75f}, .y = all(2.5f), .path = kRun8, .rowSkip = 1, .loads = 1});
  // y = 0 gives -0.5, so the rows are -1 and 0 with weight 0.5. They are different rows to the
  // skip test, hence two loads, although both end up on the same memory.
  c.push_back({.name = "bilinear none, 1D image: rows -1 and 0 both address the one row",
               .shape = image1d(13), .samplers = {kLinearNone},
               .x = {1.25f, 3.25f, 5.25f, 7.25f}, .y = all(0.0f), .path = kRun8, .rowSkip = 0, .loads = 2});
  c.push_back({.name = "bilinear none, 1D image, one apart: four-texel run over the one row twice",
               .shape = image1d(13), .samplers = {kLinearNone},
               .x = {1.25f, 2.25f, 3.25f, 4.25f}, .y = all(0.0f), .path = kRun4, .rowSkip = 0, .loads = 4});

  // ---- bilinear: raw against decoded blend ---------------------------------
  const std::vector<TexelValue> pair0and3 = {{10, 1, 0, 0}, {11, 1, 3, 0}};
  // 11.25 - 0.5 = 10.75, columns 10 and 11 at 0.75. The raw blend weights the bytes, 0 * 0.25 + 3
  // * 0.75 = 2.25, and then scales by 1/255, about 0.0088235. The exact bits pin down that order
  // of rounding.
  c.push_back({.name = "raw blend: bytes 0 and 3 at wx 0.75 through the eight-texel run: 0x3C109091",
               .shape = image2d(20, 3), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {11.25f, 13.25f, 15.25f, 17.25f}, .y = all(1.5f), .texels = pair0and3, .path = kRun8, .rowSkip = 1,
               .loads = 1, .bits = {{0, 0, 0x3C109091u}}});
  // Here each byte is scaled first and blended afterwards, which rounds differently and lands one
  // unit higher. The pair of cases fails if a path uses the other path's blend.
  c.push_back({.name = "decoded blend: the same pixel through the four-texel run: 0x3C109092",
               .shape = image2d(20, 3), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = {11.25f, 12.25f, 13.25f, 14.25f}, .y = all(1.5f), .texels = pair0and3, .path = kRun4, .rowSkip = 1,
               .loads = 2, .bits = {{0, 0, 0x3C109092u}}});
  // Pixel 3 is checked as well as pixel 0, since the four sit on the same position. One row and
  // two columns for four pixels give eight loads.
  c.push_back({.name = "decoded blend: the same pixel through the gather path: 0x3C109092",
               .shape = image2d(20, 3), .samplers = {kLinearNone, kLinearClamp, kLinearEdge},
               .x = all(11.25f), .y = all(1.5f), .texels = pair0and3, .path = kGather, .rowSkip = 1, .loads = 8,
               .bits = {{0, 0, 0x3C109092u}, {3, 0, 0x3C109092u}}});
  // Chosen to make the two blends differ widely: 160 * 0.015625 + 1 * 0.984375 = 3.484375 before
  // scaling.
  const std::vector<TexelValue> pair160and1 = {{10, 1, 160, 0}, {11, 1, 1, 0}};
  c.push_back({.name = "raw blend: bytes 160 and 1 at wx 0.984375: 0x3C5FDFE1",
               .shape = image2d(20, 3), .samplers = {kLinearNone, kLinearEdge, kLinearClamp},
               .x = {11.484375f, 13.484375f, 15.484375f, 17.484375f}, .y = all(1.5f), .texels = pair160and1,
               .path = kRun8, .bits = {{0, 0, 0x3C5FDFE1u}}});
  // 0x3C5FDFE1 minus 0x3C5FDFC0 is 33 units in the last place, so comparing the paths with a
  // tolerance of a unit or two would fail here.
  c.push_back({.name = "decoded blend: bytes 160 and 1 at wx 0.984375: 0x3C5FDFC0",
               .shape = image2d(20, 3), .samplers = {kLinearNone, kLinearEdge, kLinearClamp},
               .x = {11.484375f, 12.484375f, 13.484375f, 14.484375f}, .y = all(1.5f), .texels = pair160and1,
               .path = kRun4, .bits = {{0, 0, 0x3C5FDFC0u}}});
  const std::vector<TexelValue> pair1and3 = {{0, 0, 1, 0}, {1, 0, 3, 0}};
  // 1 * 0.5 + 3 * 0.5 = 2 is exact, so the one rounding is in the scaling. The fill of 0 keeps
  // green at +0, and blue and alpha must be the constants 0 and 1.
  c.push_back({.name = "raw blend: bytes 1 and 3 at 0.5 are 2 * decodeScale rounded once",
               .shape = image2d(8, 2), .samplers = {kLinearNone, kLinearEdge}, .x = {1.0f, 3.0f, 5.0f, 7.0f},
               .y = all(0.5f), .fill = 0, .texels = pair1and3, .path = kRun8, .loads = 1,
               .bits = {{0, 0, 0x3C008081u}, {0, 1, 0}, {0, 2, 0}, {0, 3, kOne}}});
  // 1/255 and 3/255 are each rounded before they are blended, and these errors add up to the extra
  // unit.
  c.push_back({.name = "decoded blend: bytes 1 and 3 at 0.5 through the gather path: one unit more",
               .shape = image2d(8, 2), .samplers = {kLinearNone, kLinearEdge}, .x = all(1.0f), .y = all(0.5f),
               .fill = 0, .texels = pair1and3, .path = kGather, .loads = 8,
               .bits = {{0, 0, 0x3C008082u}, {0, 2, 0}, {0, 3, kOne}}});
  // First columns 0 to 3 and second columns 1 to 4 need two loads, and the result must match the
  // gather path to the bit: both decode before blending.
  c.push_back({.name = "decoded blend: bytes 1 and 3 at 0.5 through the four-texel run: one unit more",
               .shape = image2d(8, 2), .samplers = {kLinearNone, kLinearEdge}, .x = {1.0f, 2.0f, 3.0f, 4.0f},
               .y = all(0.5f), .fill = 0, .texels = pair1and3, .path = kRun4, .loads = 2,
               .bits = {{0, 0, 0x3C008082u}, {0, 2, 0}, {0, 3, kOne}}});
  // 10 * 0.75 + 20 * 0.25 = 12.5 before scaling. In this pair the raw result is the higher one,
  // the reverse of bytes 0 and 3, so no fixed correction turns one blend into the other.
  const std::vector<TexelValue> pair10and20 = {{2, 0, 10, 20}, {3, 0, 20, 10}};
  c.push_back({.name = "raw blend: bytes 10 and 20 at 0.25 give 0x3D48C8CA",
               .shape = image2d(12, 1), .samplers = {kLinearEdge, kLinearClamp}, .x = {2.75f, 4.75f, 6.75f, 8.75f},
               .y = all(0.5f), .texels = pair10and20, .path = kRun8, .bits = {{0, 0, 0x3D48C8CAu}}});
  c.push_back({.name = "decoded blend: bytes 10 and 20 at 0.25 give 0x3D48C8C9",
               .shape = image2d(12, 1), .samplers = {kLinearEdge, kLinearClamp}, .x = {2.75f, 3.75f, 4.75f, 5.75f},
               .y = all(0.5f), .texels = pair10and20, .path = kRun4, .bits = {{0, 0, 0x3D48C8C9u}}});

  // ---- clamp to edge --------------------------------------------------------
  c.push_back({.name = "clamp to edge: x = (0, 1, 2, 3), y = 0: gather in row 0 alone, pixel 0 is texel (0, 0)",
               .shape = image2d(16, 4), .samplers = {kLinearEdge}, .x = {0.0f, 1.0f, 2.0f, 3.0f}, .y = all(0.0f),
               .path = kGather, .columnSkip = 0, .rowSkip = 1, .loads = 8, .reads = {{0, 0, 0}}});
  // Coordinates left of the first centre are pulled to 0 after the 0.5 is taken off, and their
  // fraction goes with them. -1.5 and -0.5 thus have one tap each, and the column skip holds.
  c.push_back({.name = "clamp to edge: x = (-1.5, -0.5, 0.5, 1.5) reads columns 0, 0, 0, 1 (column skip)",
               .shape = image2d(16, 4), .samplers = {kLinearEdge}, .x = {-1.5f, -0.5f, 0.5f, 1.5f}, .y = all(1.5f),
               .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 1, 1}}});
  // 7.75 - 0.5 = 7.25 would use columns 7 and 8. The second is bounded to 7, so the second columns
  // are 5, 6, 7, 7 and no longer a run.
  c.push_back({.name = "clamp to edge, width 8: 4.75 .. 7.75, the last pixel bounded: gather, column 7",
               .shape = image2d(8, 3), .samplers = {kLinearEdge}, .x = {4.75f, 5.75f, 6.75f, 7.75f}, .y = all(1.5f),
               .path = kGather, .columnSkip = 0, .rowSkip = 1, .loads = 8, .reads = {{3, 7, 1}}});
  // One texel further left, the second columns are 4, 5, 6, 7. This is the last position where the
  // run fits, and it has to be taken.
  c.push_back({.name = "clamp to edge, width 8: 3.75 .. 6.75: four-texel run whose second load ends at column 7",
               .shape = image2d(8, 3), .samplers = {kLinearEdge}, .x = {3.75f, 4.75f, 5.75f, 6.75f}, .y = all(1.5f),
               .path = kRun4, .rowSkip = 1, .loads = 2});
  // 8.2 - 0.5 = 7.7 is bounded to column 7 for both taps. The other pixels lie between columns, so
  // the loads for pixel 3 are not saved.
  c.push_back({.name = "clamp to edge, width 8: 5.2 .. 8.2, pixel 3 bounded: gather, eight loads per row",
               .shape = image2d(8, 3), .samplers = {kLinearEdge}, .x = {5.2f, 6.2f, 7.2f, 8.2f}, .y = all(1.2f),
               .path = kGather, .columnSkip = 0, .rowSkip = 0, .loads = 16});
  // Rows are compared after clamping. 0.5, -3, 0.25 and -inf become row 0 without a fraction, so
  // unequal y values still allow a run and the row skip.
  c.push_back({.name = "clamp to edge: different y all above the first row's centre share row 0: four-texel run",
               .shape = image2d(16, 4), .samplers = {kLinearEdge}, .x = {10.25f, 11.25f, 12.25f, 13.25f},
               .y = {0.5f, -3.0f, 0.25f, -kInf}, .path = kRun4, .columnSkip = 0, .rowSkip = 1, .loads = 2});
  // The same at the lower edge: the four values become row 3. Columns 2 to 9 are eight neighbours
  // on one row, one 16-byte load.
  c.push_back({.name = "clamp to edge, 16 x 4: y = +inf, NaN, 1e30, 40 read the last row: eight-texel run",
               .shape = image2d(16, 4), .samplers = {kLinearEdge}, .x = {3.25f, 5.25f, 7.25f, 9.25f},
               .y = {kInf, kNaN, 1e30f, 40.0f}, .path = kRun8, .rowSkip = 1, .loads = 1});
  c.push_back({.name = "clamp to edge: all eight coordinates NaN read the last texel of the last row",
               .shape = image2d(16, 4), .samplers = {kLinearEdge, kNormLinearEdge}, .x = all(kNaN), .y = all(kNaN),
               .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 15, 3}, {1, 15, 3}, {2, 15, 3}, {3, 15, 3}}});
  // 1.0 scales to 16, and 15.5 after the half texel would pair columns 15 and 16. Bounding leaves
  // column 15 alone, and the same happens with row 3.
  c.push_back({.name = "clamp to edge normalized: s = 1.0 everywhere reads the last texel alone",
               .shape = image2d(16, 4, 4), .samplers = {kNormLinearEdge}, .x = all(1.0f), .y = all(1.0f),
               .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 15, 3}, {1, 15, 3}, {2, 15, 3}, {3, 15, 3}}});
  // Each pixel mixes a different pair of edges, so an x clamp applied to y, or the wrong extent,
  // shows up: NaN in y is row 3 while -inf is row 0.
  c.push_back({.name = "clamp to edge: -inf reads texel 0, +inf and NaN the last, -0.0 and 0.5 texel 0",
               .shape = image2d(6, 4), .samplers = {kLinearEdge}, .x = {-kInf, kInf, -0.0f, 0.5f},
               .y = {kNaN, -kInf, 0.5f, kInf}, .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 0, 3}, {1, 5, 0}, {2, 0, 0}, {3, 0, 3}}});
  c.push_back({.name = "clamp to edge normalized: 1.0 and 7.5 map to the extent, -3.0 to 0",
               .shape = image2d(6, 4), .samplers = {kNormLinearEdge}, .x = {1.0f, 7.5f, -3.0f, -0.0f},
               .y = {-3.0f, 7.5f, 1.0f, kNaN}, .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 5, 0}, {1, 5, 3}, {2, 0, 3}, {3, 0, 3}}});
  // The only column is both the first and the last, so each tap is bounded to it. y = 1.2 still
  // blends rows 0 and 1: two loads per pixel.
  c.push_back({.name = "clamp to edge, width 1: every call has the column skip",
               .shape = image2d(1, 5, 3), .samplers = {kLinearEdge}, .x = {0.2f, 0.7f, -3.0f, 5.0f},
               .y = all(1.2f), .path = kGather, .columnSkip = 1, .rowSkip = 0, .loads = 8});
  // Under address mode none the same y = 0 gives rows -1 and 0 and no skip. Clamping makes both
  // row 0, and the loads halve.
  c.push_back({.name = "clamp to edge, 1D image: only row 0 is read (row skip)",
               .shape = image1d(13), .samplers = {kLinearEdge}, .x = {3.3f, 4.3f, 5.3f, 6.3f},
               .y = all(0.0f), .path = kRun4, .rowSkip = 1, .loads = 2});
  c.push_back({.name = "clamp to edge: a group wholly beyond the last column reads column max",
               .shape = image2d(6, 4), .samplers = {kLinearEdge}, .x = {6.0f, 7.5f, 100.0f, 1e9f}, .y = all(2.5f),
               .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 5, 2}, {1, 5, 2}, {2, 5, 2}, {3, 5, 2}}});

  // ---- clamp to border ------------------------------------------------------
  c.push_back({.name = "clamp to border, 1 x 1: (0, 0) covers a quarter: A = 0.25, R and G a quarter",
               .shape = image2d(1, 1), .samplers = {kLinearClamp}, .x = all(0.0f), .y = all(0.0f),
               .texels = {{0, 0, 255, 51}}, .path = kMasked, .columnSkip = 0, .rowSkip = 0, .loads = 4,
               .bits = {{0, 0, kQuarter}, {0, 1, 0x3D4CCCCEu}, {0, 2, 0}, {0, 3, kQuarter}, {3, 3, kQuarter}},
               .pixelsEqual = true});
  // 0.25 - 0.5 = -0.25: column -1 at 0.25 and column 0 at 0.75. The border adds nothing, so red is
  // 100/255 * 0.75, about 0.294, and alpha 0.75. The call loads eight taps less the one outside,
  // as pixels 1 to 3 lack the skip.
  c.push_back({.name = "clamp to border, 4 x 3: x = 0.25 fades pixel 0 to A = 0.75, the others are exact",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {0.25f, 1.5f, 2.5f, 3.5f}, .y = all(1.5f),
               .texels = {{0, 1, 100, 200}}, .path = kMasked, .columnSkip = 0, .rowSkip = 1, .loads = 7,
               .reads = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}},
               .bits = {{0, 0, 0x3E969698u}, {0, 1, 0x3F169698u}, {0, 2, 0}, {0, 3, kThreeQuarters}}});
  // Three of pixel 0's four corners are outside; the one left has weight 0.5 * 0.5. Byte 255 gives
  // exactly 0.25, and 51 gives 0.2 * 0.25, about 0.05.
  c.push_back({.name = "clamp to border, 4 x 3: pixel 0 at (0, 0): only corner (0, 0) inside",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {0.0f, 1.5f, 2.5f, 3.5f},
               .y = {0.0f, 1.5f, 1.5f, 1.5f}, .texels = {{0, 0, 255, 51}}, .path = kMasked,
               .reads = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}},
               .bits = {{0, 0, kQuarter}, {0, 1, 0x3D4CCCCEu}, {0, 2, 0}, {0, 3, kQuarter}}});
  c.push_back({.name = "clamp to border, 4 x 3: pixel 0 at (0, 1.5) has half coverage",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {0.0f, 1.5f, 2.5f, 3.5f}, .y = all(1.5f),
               .path = kMasked, .rowSkip = 1, .reads = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}}, .bits = {{0, 3, kHalf}}});
  // -0.25 becomes -0.75, which leaves column 0 a weight of 0.25. At (6, 3) the taps start at
  // column 5 and row 2 with 0.5 each, so 0.25 remains. 0 and -0 must agree.
  c.push_back({.name = "clamp to border: x = 0, -0, -0.25 and the corner (W, H): halves and quarters",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {0.0f, -0.0f, -0.25f, 6.0f},
               .y = {1.5f, 1.5f, 1.5f, 3.0f}, .path = kMasked,
               .bits = {{0, 3, kHalf}, {1, 3, kHalf}, {2, 3, kQuarter}, {3, 3, kQuarter}}});
  // -0.5 becomes exactly -1 and 6.5 exactly 6, with no weight on an inside column. 6.0 becomes
  // 5.5, so column 5 keeps half.
  c.push_back({.name = "clamp to border: x = -0.5 and width + 0.5 are the border colour; x = width is half",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {-0.5f, 6.5f, 6.0f, -7.0f},
               .y = {1.5f, 0.2f, 2.5f, 1.0f}, .path = kMasked, .border = {0, 1, 3}, .bits = {{2, 3, kHalf}}});
  // Row -1 is outside for y = 0 and row 3 for y = 3. Either way the one inside row has weight 0.5.
  c.push_back({.name = "clamp to border: y = 0 and y = height fade by half",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {1.5f, 2.5f, 3.5f, 4.5f},
               .y = {0.0f, 0.0f, 3.0f, 3.0f}, .path = kMasked, .columnSkip = 1, .rowSkip = 0,
               .bits = {{0, 3, kHalf}, {1, 3, kHalf}, {2, 3, kHalf}, {3, 3, kHalf}}});
  // The border mode keeps row -1 apart from the only row, where clamp to edge reads row 0 alone. A
  // 1D read at y = 0 is therefore half faded.
  c.push_back({.name = "clamp to border, 1D image: y = 0 takes row -1 as border: half of the row, A = 0.5",
               .shape = image1d(13), .samplers = {kLinearClamp}, .x = {3.5f, 4.5f, 5.5f, 6.5f},
               .y = all(0.0f), .path = kMasked, .columnSkip = 1, .rowSkip = 0, .loads = 4,
               .bits = {{0, 3, kHalf}, {1, 3, kHalf}, {2, 3, kHalf}, {3, 3, kHalf}}});
  // The rows work out to 0, -0.25, 0.75 and 1. Loads are two for pixel 0, whose coincident taps
  // are both inside, one each for pixels 1 and 2, and none for pixel 3: four.
  c.push_back({.name = "clamp to border, height 1: y = 0.5 reads row 0 at full alpha; 0.25 and 1.25 fade",
               .shape = image2d(7, 1, 2), .samplers = {kLinearClamp}, .x = all(3.5f), .y = {0.5f, 0.25f, 1.25f, 1.5f},
               .path = kMasked, .columnSkip = 1, .rowSkip = 0, .loads = 4, .border = {3},
               .bits = {{0, 3, kOne}, {1, 3, kThreeQuarters}, {2, 3, kQuarter}}});
  // The masked path depends on where the taps fall, not on the address mode. Coincident taps on
  // row 0 touch no border, so the call is an ordinary run.
  c.push_back({.name = "clamp to border, height 1: y = 0.5 alone: no tap outside, the run, alpha 1",
               .shape = image2d(7, 1, 2), .samplers = {kLinearClamp}, .x = {1.5f, 2.5f, 3.5f, 4.5f}, .y = all(0.5f),
               .path = kRun4, .columnSkip = 1, .rowSkip = 1, .loads = 1,
               .reads = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}}});
  c.push_back({.name = "clamp to border: 3e9, -3e9, 1e20, -1e38: the border colour, no load",
               .shape = image2d(6, 3), .samplers = {kLinearClamp, kNormLinearClamp}, .x = {3.0e9f, -3.0e9f, 1.5f, 1e20f},
               .y = {1.5f, 0.5f, -1e38f, 1e30f}, .path = kMasked, .loads = 0, .border = {0, 1, 2, 3}});
  c.push_back({.name = "clamp to border: four pixels all outside: no load, four border colours",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {-0.5f, 6.5f, -3.0f, 20.0f},
               .y = {1.5f, 1.5f, 1.5f, 1.5f}, .path = kMasked, .loads = 0, .border = {0, 1, 2, 3}});
  // Both taps of +inf are beyond the last column and count as coincident. With the column skip no
  // weight is used, and the pixel is cleanly the border colour.
  c.push_back({.name = "clamp to border: x = +inf with every other pixel x-coincident: the border colour",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {kInf, 1.5f, 2.5f, 3.5f}, .y = all(1.5f),
               .path = kMasked, .columnSkip = 1, .rowSkip = 1, .loads = 3, .reads = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}},
               .border = {0}});
  // 1.3 lies between columns, so the skip is lost and the weight of pixel 0 counts. inf -
  // floor(inf) is NaN, which reaches alpha and blue as well. One pixel's position thus changes
  // another's result.
  c.push_back({.name = "clamp to border: x = +inf beside a pixel between columns: NaN in all four channels",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {kInf, 1.3f, 2.5f, 3.5f}, .y = all(1.5f),
               .path = kMasked, .columnSkip = 0, .rowSkip = 1, .nan = {0}});
  // The same rule for rows, this time with -inf. The three remaining pixels lie at centres on rows
  // 0, 1 and 2 and load one texel each.
  c.push_back({.name = "clamp to border: y = -inf with every other pixel y-coincident: the border colour",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {1.5f, 1.5f, 2.5f, 3.5f},
               .y = {-kInf, 0.5f, 1.5f, 2.5f}, .path = kMasked, .columnSkip = 1, .rowSkip = 1, .loads = 3,
               .reads = {{1, 1, 0}, {2, 2, 1}, {3, 3, 2}}, .border = {0}});
  // 0.7 gives rows 0 and 1, which removes the row skip for the call and exposes the NaN weight of
  // pixel 0.
  c.push_back({.name = "clamp to border: y = -inf beside a pixel between rows: NaN",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {1.5f, 1.5f, 2.5f, 3.5f},
               .y = {-kInf, 0.7f, 1.5f, 2.5f}, .path = kMasked, .rowSkip = 0, .nan = {0}});
  // Only pixel 0 is checked, since x means different places to the two samplers: 0.375 is 1.5, a
  // centre, in normalized units of width 4, but left of the first centre in texel units.
  c.push_back({.name = "clamp to border: NaN x gives NaN, the other pixels keep their texels",
               .shape = image2d(4, 3), .samplers = {kLinearClamp, kNormLinearClamp}, .x = {kNaN, 0.375f, 0.625f, 0.875f},
               .y = all(0.5f), .path = kMasked, .nan = {0}});
  // NaN is not coincident with anything, so the row skip fails. It must win over the border
  // colour: pixel 2 is far outside in x and still has to be NaN.
  c.push_back({.name = "clamp to border: NaN y gives NaN whatever x is, far outside included",
               .shape = image2d(4, 3), .samplers = {kLinearClamp}, .x = {-0.5f, 1.5f, 1e30f, 2.5f},
               .y = {kNaN, kNaN, kNaN, 1.5f}, .path = kMasked, .columnSkip = 1, .rowSkip = 0, .nan = {0, 1, 2}});
  // 8 - 0.5 = 7.5 gives columns 7 and 8, both past column 5. They are treated as one place, so the
  // other pixels keep the skip and cost one load each.
  c.push_back({.name = "clamp to border: taps both beyond the last column count as coincident",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {1.5f, 2.5f, 3.5f, 8.0f}, .y = all(1.5f),
               .path = kMasked, .columnSkip = 1, .rowSkip = 1, .loads = 3, .reads = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}},
               .border = {3}});
  // -2 - 0.5 = -2.5 gives columns -3 and -2, which stay distinct. The skip is lost, and the three
  // centre pixels load two taps each. The colours do not change, only the trace does.
  c.push_back({.name = "clamp to border: two different taps before column 0 do not",
               .shape = image2d(6, 3), .samplers = {kLinearClamp}, .x = {1.5f, 2.5f, 3.5f, -2.0f}, .y = all(1.5f),
               .path = kMasked, .columnSkip = 0, .rowSkip = 1, .loads = 6, .reads = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}},
               .border = {3}});
  c.push_back({.name = "clamp to border: all inside two apart is the eight-texel run",
               .shape = image2d(12, 6), .samplers = {kLinearClamp}, .x = {3.3f, 5.3f, 7.3f, 9.3f}, .y = all(4.2f),
               .path = kRun8, .loads = 2});
  // 0.2 - 0.5 = -0.3 puts one column of pixel 3 outside, on both rows: 16 taps less 2 are 14
  // loads.
  c.push_back({.name = "clamp to border: pixel 3 moved onto the edge makes it a border call",
               .shape = image2d(12, 6), .samplers = {kLinearClamp}, .x = {3.3f, 5.3f, 7.3f, 0.2f}, .y = all(4.2f),
               .path = kMasked, .columnSkip = 0, .rowSkip = 0, .loads = 14});
  c.push_back({.name = "clamp to border, 20 x 2: raw blend 0x3C109091 in the eight-texel run",
               .shape = image2d(20, 2), .samplers = {kLinearClamp}, .x = {11.25f, 13.25f, 15.25f, 17.25f},
               .y = all(1.5f), .texels = pair0and3, .path = kRun8, .bits = {{0, 0, 0x3C109091u}}});
  // Pixel 0 has not moved, but the call now takes the masked path, which decodes before blending.
  // Its result changes by one unit because of pixel 3.
  c.push_back({.name = "clamp to border, 20 x 2: with pixel 3 at 30 the same pixel is decoded, 0x3C109092",
               .shape = image2d(20, 2), .samplers = {kLinearClamp}, .x = {11.25f, 13.25f, 15.25f, 30.0f},
               .y = all(1.5f), .texels = pair0and3, .path = kMasked, .border = {3}, .bits = {{0, 0, 0x3C109092u}}});

  // ---- repeat ---------------------------------------------------------------
  const std::vector<TexelValue> row40 = {{0, 0, 40, 7}, {1, 0, 80, 7}, {2, 0, 120, 7}, {3, 0, 200, 9}};
  // 0.025 * 4 - 0.5 = -0.4, so column -1 wraps to 3 and column 0 has weight 0.6. Red is 200 * 0.4
  // + 40 * 0.6 = 104, over 255 about 0.408; green is 9 * 0.4 + 7 * 0.6 = 7.8. Height 1 makes the
  // odd y values harmless.
  c.push_back({.name = "repeat, 4 x 1: x = 0.025 blends columns 3 and 0 at wx 0.6",
               .shape = image2d(4, 1), .samplers = {kNormLinearRepeat}, .x = all(0.025f), .y = {0.3f, -7.1f, 0.0f, 12.6f},
               .texels = row40, .path = kGather, .columnSkip = 0, .rowSkip = 1, .loads = 8,
               .bits = {{0, 0, 0x3ED0D0D1u}, {0, 1, 0x3CFA942Fu}, {0, 2, 0}, {0, 3, kOne}, {3, 0, 0x3ED0D0D1u}},
               .pixelsEqual = true});
  // 0.975 * 4 - 0.5 = 3.4: column 3 first, then column 4 wrapped to 0 at 0.4. Red is 200 * 0.6 +
  // 40 * 0.4 = 136, about 0.533. The same columns as above, in the same order, with other weights.
  c.push_back({.name = "repeat, 4 x 1: x = 0.975 blends columns 3 and 0",
               .shape = image2d(4, 1), .samplers = {kNormLinearRepeat}, .x = all(0.975f), .y = all(0.5f),
               .texels = row40, .path = kGather, .rowSkip = 1, .loads = 8,
               .bits = {{0, 0, 0x3F088888u}, {0, 1, 0x3D03B6EAu}, {2, 0, 0x3F088888u}}});
  // 3.8 - 0.5 = 3.3 pairs row 3 with row 4, which wraps to 0. The second row lies at a lower
  // address than the first, so a fixed step of one pitch would leave the image.
  c.push_back({.name = "repeat, 16 x 4: the four-texel run on rows 3 and 0, reached backwards",
               .shape = image2d(16, 4), .samplers = {kNormLinearRepeat}, .x = over(16, steps(3.3f, 1.0f)),
               .y = all(3.8f / 4), .path = kRun4, .columnSkip = 0, .rowSkip = 0, .wraps = 1, .loads = 4});
  // 0.2 - 0.5 = -0.3: now it is the first row, -1, that wraps, to 3. The resulting pair and the
  // wrap flag are the same as for y = 3.8.
  c.push_back({.name = "repeat, 16 x 4: y = 0.2/4 pairs rows 3 and 0 too",
               .shape = image2d(16, 4, 6), .samplers = {kNormLinearRepeat}, .x = over(16, steps(3.3f, 1.0f)),
               .y = all(0.2f / 4), .path = kRun4, .wraps = 1, .loads = 4});
  // 2.8 - 0.5 = 2.3 starts the eight columns at 2 and they end at 9. Wrapped rows do not rule out
  // the wide run, only wrapped columns do.
  c.push_back({.name = "repeat, 16 x 4: the eight-texel run on rows 3 and 0",
               .shape = image2d(16, 4), .samplers = {kNormLinearRepeat}, .x = over(16, steps(2.8f, 2.0f)),
               .y = all(3.7f / 4), .path = kRun8, .wraps = 1, .loads = 2});
  // 15.8 - 0.5 = 15.3 pairs column 15 with 0. The first columns 12 to 15 are still a run, so the
  // second columns must be tested too.
  c.push_back({.name = "repeat, 16 x 4: pixel 3 straddles the right edge: gather",
               .shape = image2d(16, 4), .samplers = {kNormLinearRepeat}, .x = over(16, steps(12.8f, 1.0f)),
               .y = all(1.3f / 4), .path = kGather, .columnSkip = 0, .rowSkip = 0, .loads = 16});
  // 0.2 - 0.5 = -0.3 pairs column 15 with 0, so the first columns are 15, 0, 1, 2.
  c.push_back({.name = "repeat, 16 x 4: pixel 0 straddles the left edge: gather",
               .shape = image2d(16, 4), .samplers = {kNormLinearRepeat}, .x = over(16, steps(0.2f, 1.0f)),
               .y = all(1.3f / 4), .path = kGather, .loads = 16});
  // The pixels start at columns 9, 11, 13 and 15. The eighth texel would be column 16, which wraps
  // to 0 and cannot come from the same load.
  c.push_back({.name = "repeat, 16 x 4: the eight-texel pattern reaching the edge: gather",
               .shape = image2d(16, 4), .samplers = {kNormLinearRepeat}, .x = over(16, steps(9.8f, 2.0f)),
               .y = all(1.3f / 4), .path = kGather, .loads = 16});
  // At centres only four columns are needed, 0 to 3, the whole width. 1.2 - 0.5 = 0.7 uses rows 0
  // and 1, so no wrap and one load per row.
  c.push_back({.name = "repeat, width 4: centres one apart: four-texel run with the column skip",
               .shape = image2d(4, 3), .samplers = {kNormLinearRepeat}, .x = over(4, steps(0.5f, 1.0f)),
               .y = all(1.2f / 3), .path = kRun4, .columnSkip = 1, .rowSkip = 0, .wraps = 0, .loads = 2});
  // Four pixels one apart between centres touch five columns, and the image has four, so one
  // column has to wrap.
  c.push_back({.name = "repeat, width 4: one apart between centres always wraps a pixel: gather",
               .shape = image2d(4, 3), .samplers = {kNormLinearRepeat}, .x = over(4, steps(0.3f, 1.0f)),
               .y = all(1.5f / 3), .path = kGather});
  // With width 5 the five columns fit, provided the first pixel starts at column 0: 0.8 - 0.5 =
  // 0.3, up to 3.3, which uses columns 3 and 4.
  c.push_back({.name = "repeat, width 5: (k + 0.8)/5 takes the four-texel run",
               .shape = image2d(5, 3), .samplers = {kNormLinearRepeat}, .x = over(5, steps(0.8f, 1.0f)),
               .y = all(1.5f / 3), .path = kRun4, .columnSkip = 0});
  // 0 - 0.5 = -0.5 makes row -1, wrapped to 2, and row 0 with equal weight. y = 0 blends the two
  // edges under repeat, where clamp to edge reads row 0 alone.
  c.push_back({.name = "repeat, 8 x 3: y = 0 pairs rows 2 and 0 at 0.5 in a four-texel run",
               .shape = image2d(8, 3), .samplers = {kNormLinearRepeat}, .x = over(8, steps(1.5f, 1.0f)), .y = all(0.0f),
               .path = kRun4, .columnSkip = 1, .rowSkip = 0, .wraps = 1, .loads = 2});
  // 1.25 - 0.5 = 0.75 starts at column 0 and 7.25 ends at column 7, so each 16-byte load is one
  // full row.
  c.push_back({.name = "repeat, 8 x 3: the eight-texel run on rows 2 and 0",
               .shape = image2d(8, 3), .samplers = {kNormLinearRepeat}, .x = over(8, steps(1.25f, 2.0f)),
               .y = all(2.75f / 3), .path = kRun8, .wraps = 1, .loads = 2});
  // The wrap breaks the run but not the skips: the fractions are 0, so each pixel still needs one
  // load.
  c.push_back({.name = "repeat, 8 x 3: centres folding to columns 6, 7, 0, 1: gather",
               .shape = image2d(8, 3), .samplers = {kNormLinearRepeat}, .x = over(8, steps(6.5f, 1.0f)),
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 6, 1}, {1, 7, 1}, {2, 0, 1}, {3, 1, 1}}});
  // Rows that wrap into a single row are the same row, so the fraction of y does not matter and
  // the skip holds even for -3.3.
  c.push_back({.name = "repeat, height 1: every pixel is y-coincident whatever y is",
               .shape = image2d(8, 1, 2), .samplers = {kNormLinearRepeat}, .x = over(8, steps(1.5f, 1.0f)),
               .y = {0.1f, 0.7f, -3.3f, 12.9f}, .path = kRun4, .columnSkip = 1, .rowSkip = 1, .loads = 1,
               .reads = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}}});
  c.push_back({.name = "repeat, width 1: every pixel is x-coincident",
               .shape = image2d(1, 5, 3), .samplers = {kNormLinearRepeat}, .x = {0.1f, 0.7f, -3.3f, 12.9f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}});
  // Row -1 wraps to the only row, so the rows coincide, unlike address mode none, which keeps -1
  // and 0 apart at the same y.
  c.push_back({.name = "repeat, 1D image: y = 0 wraps row -1 to row 0",
               .shape = image1d(13), .samplers = {kNormLinearRepeat}, .x = over(13, steps(1.5f, 1.0f)), .y = all(0.0f),
               .rowSkip = 1});
  // 0.05 * 5 - 0.5 = -0.25 and 0.97 * 5 - 0.5 = 4.35 both pair columns 4 and 0; the y values pair
  // rows 2 and 0. Shared corners are still loaded once per pixel.
  c.push_back({.name = "repeat: a pixel at the image's corner reads its four corner texels",
               .shape = image2d(5, 3), .samplers = {kNormLinearRepeat}, .x = {0.05f, 0.05f, 0.97f, 0.97f},
               .y = {0.05f, 0.97f, 0.05f, 0.97f}, .path = kGather, .loads = 16});

  // ---- mirrored repeat ------------------------------------------------------
  c.push_back({.name = "mirrored repeat, width 5: 0.0, 2.0, -2.0 and 1e30 read column 0 alone",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror}, .x = {0.0f, 2.0f, -2.0f, 1e30f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}});
  // Odd whole numbers fold to 1, so 5 - 0.5 = 4.5 would use columns 4 and 5, and 5 is bounded to
  // 4. 0.95 gives 4.25 and the same pair, which shows that the skip follows from equal columns,
  // not from a zero weight.
  c.push_back({.name = "mirrored repeat, width 5: 1.0, -1.0, 0.95 and 3.0 read column 4",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror}, .x = {1.0f, -1.0f, 0.95f, 3.0f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1, .loads = 4,
               .reads = {{0, 4, 1}, {1, 4, 1}, {2, 4, 1}, {3, 4, 1}}});
  // The values fold to 0.5, and 0.5 * 5 - 0.5 = 2 exactly.
  c.push_back({.name = "mirrored repeat, width 5: 0.5, 1.5, 2.5 and -0.5 read column 2 alone",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror}, .x = {0.5f, 1.5f, 2.5f, -0.5f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1,
               .reads = {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}}});
  // -0.3 folds to 0.3, and 0.3 * 5 - 0.5 must come out as exactly 1. A rounding error in the fold
  // would leave a tiny weight and lose the skip.
  c.push_back({.name = "mirrored repeat, width 5: x = -0.3 gives taps 1 and 1 with weight 0",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror}, .x = {-0.3f, 0.3f, -0.3f, 0.3f},
               .y = {0.5f, 0.5f, 1.5f, -0.5f}, .path = kGather, .columnSkip = 1, .rowSkip = 1,
               .reads = {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}}});
  // In y, 1e10 is even and reads row 0, and 8388609 is odd and reads row 2. The linear sampler
  // must end on one texel here, so one set of expected texels serves both filters.
  c.push_back({.name = "mirrored repeat: 2^23 + 1 is odd: the last texel; 2^24 and 2^32 even: texel 0",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror, kNormNearestMirror},
               .x = {8388609.0f, 16777216.0f, 4294967296.0f, -8388609.0f}, .y = {0.5f, 0.5f, 1e10f, 8388609.0f},
               .reads = {{0, 4, 1}, {1, 0, 1}, {2, 0, 0}, {3, 4, 2}}});
  // 0.05 * 8 - 0.5 = -0.1 uses columns -1 and 0, which become 0 and 0; 7.26 uses 7 and 8, which
  // become 7 and 7. An edge is doubled, not blended with its neighbour.
  c.push_back({.name = "mirrored repeat, width 8: 0.05 reads column 0 alone, 0.97 column 7 alone",
               .shape = image2d(8, 3), .samplers = {kNormLinearMirror}, .x = {0.05f, 0.97f, 0.05f, 0.97f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .reads = {{0, 0, 1}, {1, 7, 1}}});
  // 3.75 - 0.5 = 3.25, so the first columns are 3 to 6 and the second 4 to 7. y = 0.375 * 4 - 0.5
  // = 1 is exactly row 1.
  c.push_back({.name = "mirrored repeat, 16 x 4, y = 0.375: the four-texel run over columns 3 to 7",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror}, .x = over(16, steps(3.75f, 1.0f)),
               .y = all(0.375f), .path = kRun4, .columnSkip = 0, .rowSkip = 1, .loads = 2});
  // The run is recognised after folding. The raw coordinates descend from -3.75 / 16, yet the
  // columns ascend.
  c.push_back({.name = "mirrored repeat, 16 x 4: the same run mirrored about 0",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror}, .x = negated(over(16, steps(3.75f, 1.0f))),
               .y = all(0.375f), .path = kRun4, .columnSkip = 0, .rowSkip = 1, .loads = 2});
  // The pixels start at columns 3, 5, 7 and 9, and the last tap is column 10: 16 bytes from column
  // 3.
  c.push_back({.name = "mirrored repeat, 16 x 4: the eight-texel run over columns 3 to 10",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror}, .x = over(16, steps(3.75f, 2.0f)),
               .y = all(0.375f), .path = kRun8, .rowSkip = 1, .loads = 1});
  // 0.875 * 4 - 0.5 = 3 is a centre as well, so the row skip stays, but a run needs one row shared
  // by the four pixels.
  c.push_back({.name = "mirrored repeat, 16 x 4: pixel 3 on another row sends the run to the gather path",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror}, .x = over(16, steps(3.75f, 1.0f)),
               .y = {0.375f, 0.375f, 0.375f, 0.875f}, .path = kGather, .columnSkip = 0, .rowSkip = 1});
  // Each folds to about 0.01, and 0.08 - 0.5 is above the first centre, so both rows become 0. The
  // comparison of rows has to come after the fold.
  c.push_back({.name = "mirrored repeat, height 8: y = 0.01, -0.01, 1.99, 2.01 share row 0 (row skip)",
               .shape = image2d(16, 8), .samplers = {kNormLinearMirror}, .x = over(16, steps(3.3f, 1.0f)),
               .y = {0.01f, -0.01f, 1.99f, 2.01f}, .path = kRun4, .rowSkip = 1, .loads = 2});
  // Width 1 bounds both columns to 0 whatever the fold returns, so even 1e20 is a valid read.
  c.push_back({.name = "mirrored repeat, width 1: every coordinate takes texel 0",
               .shape = image2d(1, 5, 3), .samplers = {kNormLinearMirror}, .x = {0.3f, -7.7f, 1e20f, 1.0f},
               .y = all(0.5f), .path = kGather, .columnSkip = 1, .rowSkip = 1,
               .reads = {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}});

  return c;
}

// Builds groups of calls that must give the same colours. These cases state no expected value,
// only agreement, so they catch differences between coordinates or paths that a single read would
// not show. The mask in pixels narrows the comparison: 0x7 leaves out pixel 3.
std::vector<SameColours> makeSameColourCases() {
  std::vector<SameColours> s;
  using Call = SameColours::Call;
  // Makes one call per x, with that x on the four pixels and y left alone, so a group differs in x
  // only.
  auto calls = [](std::initializer_list<float> xs, F4 y) {
    std::vector<Call> v;
    for (float x : xs) v.push_back({all(x), y});
    return v;
  };
  // 0 * 5 - 0.5 = -0.5 pairs column 4 with column 0. The tiny negative values come to 1 after the
  // floor is removed and 4.5 after scaling, which is the same pair at the same weight.
  s.push_back({.name = "repeat: 0.0, 1.0, -1.0, 3e9 and -2^-30 all give taps (max, 0) at weight 0.5",
               .shape = image2d(5, 3), .samplers = {kNormLinearRepeat},
               .calls = calls({0.0f, 1.0f, -1.0f, 3.0e9f, -9.3132257e-10f, -1e-9f}, all(0.3f))});
  // Quarters are exact in binary, so removing the whole part leaves exactly 0.25 and the colours
  // can be compared by their bits.
  s.push_back({.name = "repeat: 0.25 and 1.25 agree",
               .shape = image2d(5, 3), .samplers = {kNormLinearRepeat, kNormNearestRepeat},
               .calls = calls({0.25f, 1.25f, -0.75f}, all(0.3f))});
  s.push_back({.name = "repeat: -0.25 and 0.75 agree",
               .shape = image2d(5, 3), .samplers = {kNormLinearRepeat, kNormNearestRepeat},
               .calls = calls({-0.25f, 0.75f, 2.75f}, all(0.3f))});
  // Both large values are even whole numbers that a float holds exactly, so repeat and the mirror
  // fold agree on 0. 2^32 + 512 also lies beyond 32-bit integers, so a fold through int would
  // fail.
  s.push_back({.name = "repeat and mirrored repeat: s = 3e9 reads as s = 0",
               .shape = image2d(6, 4), .samplers = {kNormLinearRepeat, kNormNearestRepeat, kNormLinearMirror, kNormNearestMirror},
               .calls = calls({0.0f, 3.0e9f, 4294967808.0f /* 2^32 + 512 */}, all(0.3f))});
  // 2 - 1.75 = 0.25 and 2.25 - 2 = 0.25: the pattern repeats with period 2 and is even about 0.
  s.push_back({.name = "mirrored repeat: 0.25, -0.25, 1.75, -1.75 and 2.25 all fold to 0.25",
               .shape = image2d(5, 3), .samplers = {kNormLinearMirror, kNormNearestMirror},
               .calls = calls({0.25f, -0.25f, 1.75f, -1.75f, 2.25f}, all(0.3f))});
  s.push_back({.name = "mirrored repeat: 0.75 and 1.25 agree",
               .shape = image2d(8, 3), .samplers = {kNormLinearMirror, kNormNearestMirror},
               .calls = calls({0.75f, 1.25f, -0.75f}, all(0.3f))});
  s.push_back({.name = "mirrored repeat: a run and its mirror image about 0 agree",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror},
               .calls = {{over(16, steps(3.75f, 1.0f)), all(0.375f)}, {negated(over(16, steps(3.75f, 1.0f))), all(0.375f)}}});
  // The first call is a four-texel run and the second a gather, as the table above expects. Both
  // blend decoded values, so the three unmoved pixels must not show which path was taken.
  s.push_back({.name = "mirrored repeat: moving pixel 3 off the four-texel run keeps pixels 0-2",
               .shape = image2d(16, 4), .samplers = {kNormLinearMirror},
               .calls = {{over(16, steps(3.75f, 1.0f)), all(0.375f)},
                         {over(16, steps(3.75f, 1.0f)), {0.375f, 0.375f, 0.375f, 0.875f}}},
               .pixels = 0x7});
  // 6.0 - 0.5 = 5.5 and anything larger is bounded to column 5. NaN must take the upper bound, not
  // the lower one.
  s.push_back({.name = "clamp to edge: NaN x reads as +inf and as x = size",
               .shape = image2d(6, 4), .samplers = {kLinearEdge},
               .calls = calls({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 6.0f, 9.0f},
                              {0.7f, 1.2f, 2.9f, 3.3f})});
  s.push_back({.name = "clamp to edge normalized: NaN x reads as +inf and as 1.0",
               .shape = image2d(6, 4), .samplers = {kNormLinearEdge, kNormNearestEdge},
               .calls = calls({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0f, 1.5f},
                              {0.1f, 0.3f, 0.6f, 0.9f})});
  // Below the first centre the coordinate is pulled to column 0 with weight 0. If only the column
  // were clamped and the fraction kept, 0.25 and -7 could still give different blends.
  s.push_back({.name = "clamp to edge: -inf, -0.0 and any x below 0.5 read as x = 0.5",
               .shape = image2d(6, 4), .samplers = {kLinearEdge},
               .calls = calls({-std::numeric_limits<float>::infinity(), -0.0f, 0.0f, 0.25f, 0.5f, -7.0f}, {0.7f, 1.2f, 2.9f, 3.3f})});
  // The two calls differ in the column skip, which holds for 8 and not for -2. Skipping the blend
  // must not show in the colours.
  s.push_back({.name = "clamp to border: three texels and a far pixel agree whether the far pixel is right or left",
               .shape = image2d(6, 3), .samplers = {kLinearClamp},
               .calls = {{{1.5f, 2.5f, 3.5f, 8.0f}, all(1.5f)}, {{1.5f, 2.5f, 3.5f, -2.0f}, all(1.5f)}}});
  // Only pixel 3 becomes NaN, and it is masked out. Pixel 0 at 0.2 already makes both calls border
  // calls, so the comparison is within one path.
  s.push_back({.name = "clamp to border: a NaN pixel changes nothing for the other three",
               .shape = image2d(6, 3), .samplers = {kLinearClamp},
               .calls = {{{0.2f, 2.3f, 3.5f, 4.7f}, {0.7f, 1.2f, 2.9f, 1.5f}},
                         {{0.2f, 2.3f, 3.5f, std::numeric_limits<float>::quiet_NaN()}, {0.7f, 1.2f, 2.9f, 1.5f}}},
               .pixels = 0x7});
  // One 8-byte load in the first call becomes four single loads in the second.
  s.push_back({.name = "nearest: a pixel moved to another row leaves the other three bit for bit",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .calls = {{{3.5f, 4.5f, 5.5f, 6.5f}, all(2.5f)}, {{3.5f, 4.5f, 5.5f, 6.5f}, {2.5f, 2.5f, 2.5f, 0.5f}}},
               .pixels = 0x7});
  // The two calls read different places, so agreement is claimed between the samplers for each
  // call. 0.5 and 11.5 are the centres of the outer columns and 5.5 that of the last row, so no
  // tap leaves the image and the border mode fades nothing.
  s.push_back({.name = "clamp to border inside the image equals clamp to edge and address mode none",
               .shape = image2d(12, 6), .samplers = {kLinearClamp, kLinearEdge, kLinearNone},
               .calls = {{{3.3f, 5.3f, 7.3f, 9.3f}, all(4.2f)}, {{2.5f, 3.7f, 0.5f, 11.5f}, {0.5f, 2.2f, 5.5f, 3.3f}}},
               .acrossSamplers = true});
  return s;
}

}  // namespace

// Built on the first call and kept until exit, so references to a case stay valid. It is a
// function, not a global, so that it does not depend on the order in which other files' globals
// are set up.
const std::vector<Read4Case>& read4Cases() {
  static const std::vector<Read4Case> cases = makeRead4Cases();
  return cases;
}
const std::vector<SameColours>& sameColourCases() {
  static const std::vector<SameColours> cases = makeSameColourCases();
  return cases;
}

// A fill of 0 or more sets one byte value throughout; a negative fill asks for random bytes.
void prepareImage(TestImage& image, const std::string& name, int fill, const std::vector<TexelValue>& texels) {
  if (fill >= 0) {
    image.fill(static_cast<uint8_t>(fill));
  } else {
    // Seeded by the case name, so preparing the same case again in one run, for example for
    // another sampler, gives the same bytes. Renaming a case changes its image.
    std::mt19937_64 rng(std::hash<std::string>{}(name));
    image.fillRandom(rng);
  }
  // Written after the fill, which would otherwise overwrite them.
  for (const TexelValue& t : texels) {
    uint8_t* p = image.texel(t.x, t.y);
    p[0] = t.r;
    p[1] = t.g;
  }
}

// The images store red and green only; blue reads as 0 and alpha as 1. Expected texels go through
// the model's own byte decoding, so they can be compared bit for bit.
model::Colour decodedTexel(const TestImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.texel(x, y);
  return {{model::decodeByte(p[0]), model::decodeByte(p[1]), 0.0f, 1.0f}};
}

// Turns the 16 floats of a result into one colour per pixel, whichever layout the read used, so
// the checks need only one form.
void pixelsOf(const float* v, model::Layout layout, model::Colour (&out)[4]) {
  for (int k = 0; k < 4; ++k) {
    // Pixel 2, channel 1 is at 1 * 4 + 2 = 6 when transposed, and at 2 * 4 + 1 = 9 otherwise.
    for (int ch = 0; ch < 4; ++ch) out[k].v[ch] = v[layout == model::Layout::Transposed ? ch * 4 + k : k * 4 + ch];
  }
}

std::string colourText(const model::Colour& c) {
  char text[160];
  // Prints bits, not decimals, because many cases differ by one unit in the last place or by the
  // sign of zero.
  std::snprintf(text, sizeof text, "(%08x %08x %08x %08x)", bitsOf(c.v[0]), bitsOf(c.v[1]), bitsOf(c.v[2]),
                bitsOf(c.v[3]));
  return text;
}

::testing::AssertionResult sameColour(const model::Colour& got, const model::Colour& want) {
  // Stops at the first channel that differs and names it with both values.
  for (int ch = 0; ch < 4; ++ch) {
    if (!sameFloat(got.v[ch], want.v[ch])) {
      return ::testing::AssertionFailure()
             << "channel " << ch << ": " << describeFloat(got.v[ch]) << " against " << describeFloat(want.v[ch]);
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares only pixels whose bit is set in the mask and returns text for the first mismatch; an
// empty string means agreement.
std::string firstDifferentPixel(const model::Colour (&got)[4], const model::Colour (&want)[4], unsigned pixels) {
  for (int k = 0; k < 4; ++k) {
    if (((pixels >> k) & 1u) == 0) continue;
    const ::testing::AssertionResult same = sameColour(got[k], want[k]);
    if (!same) return "pixel " + std::to_string(k) + " " + same.message();
  }
  return "";
}

// Copies the arrays of a case into the plain arrays that a read call takes.
void coordsOf(const std::array<float, 4>& x, const std::array<float, 4>& y, float (&outX)[4], float (&outY)[4]) {
  for (int k = 0; k < 4; ++k) outX[k] = x[k], outY[k] = y[k];
}

// Collects the mismatches instead of stopping at the first, so one run shows the whole picture.
// The image must be the one the pixels were read from. An empty result means that the case holds.
std::string caseViolations(const Read4Case& c, const TestImage& image, const model::Colour (&pixels)[4]) {
  std::string out;
  auto fail = [&](int pixel, const std::string& what, const model::Colour& got) {
    out += "pixel " + std::to_string(pixel) + " should be " + what + ", is " + colourText(got) + "\n";
  };
  for (const PixelTexel& r : c.reads) {
    const model::Colour want = decodedTexel(image, r.x, r.y);
    for (int ch = 0; ch < 4; ++ch) {
      // Compared as bits, so an expected +0 in blue is not met by -0.
      if (bitsOf(pixels[r.pixel].v[ch]) != bitsOf(want.v[ch])) {
        fail(r.pixel, "texel (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + colourText(want),
             pixels[r.pixel]);
        // One line per pixel is enough, as the message prints the four channels.
        break;
      }
    }
  }
  for (int k : c.border) {
    for (int ch = 0; ch < 4; ++ch) {
      // Zero bits mean +0 exactly; alpha must be 0 too, unlike a texel inside the image.
      if (bitsOf(pixels[k].v[ch]) != 0u) {
        fail(k, "the border colour (+0, +0, +0, +0)", pixels[k]);
        break;
      }
    }
  }
  for (int k : c.nan) {
    for (int ch = 0; ch < 4; ++ch) {
      // Only NaN differs from itself. Compiler options that assume there are no NaNs would remove
      // this test.
      if (!(pixels[k].v[ch] != pixels[k].v[ch])) {
        fail(k, "NaN in all four channels", pixels[k]);
        break;
      }
    }
  }
  // Looks at single channels, so a pixel with two wrong channels is reported twice.
  for (const PixelBits& b : c.bits) {
    if (bitsOf(pixels[b.pixel].v[b.channel]) != b.bits) {
      char text[64];
      std::snprintf(text, sizeof text, "channel %d = %08x", b.channel, b.bits);
      fail(b.pixel, text, pixels[b.pixel]);
    }
  }
  if (c.pixelsEqual) {
    for (int k = 1; k < 4; ++k) {
      // Pixel 0 is the reference. This says the pixels agree, not that they are right; the bits or
      // loads of the case cover that.
      if (!sameColour(pixels[k], pixels[0])) fail(k, "equal to pixel 0 " + colourText(pixels[0]), pixels[k]);
    }
  }
  return out;
}

// Checks how the model got the result, not the colours: path, skips, row wrap and loads. An empty
// string means the trace fits the case.
std::string traceViolations(const Read4Case& c, const model::Read4Trace& t) {
  std::string out;
  // A case may leave out what it does not want to pin down; negative expectations are passed over
  // here and below.
  if (c.path >= 0 && static_cast<int>(t.path) != c.path) {
    out += std::string("path ") + model::pathName(t.path) + ", should be " +
           model::pathName(static_cast<model::Read4Path>(c.path)) + "\n";
  }
  auto flag = [&](const char* what, int want, bool got) {
    // want has three states: negative is unchecked, 0 must not hold, other values must hold. With
    // want = 1 and got = false the message says that it does not hold.
    if (want >= 0 && (want != 0) != got) out += std::string(what) + (got ? " holds" : " does not hold") + ", against the rules\n";
  };
  flag("column skip", c.columnSkip, t.columnSkip);
  flag("row skip", c.rowSkip, t.rowSkip);
  flag("second-row wrap", c.wraps, t.secondRowWraps);
  if (c.loads >= 0 && t.loads != c.loads) {
    out += "loads " + std::to_string(t.loads) + ", should be " + std::to_string(c.loads) + "\n";
  }
  // These last two checks do not depend on the case: a trace must be within the contract and must
  // not load outside the image, even when nothing else is expected.
  if (!t.inContract) out += "outside the contract\n";
  if (t.loadedOutside) out += "loads outside the image\n";
  return out;
}

}  // namespace rgx::test
