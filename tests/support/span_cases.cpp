/*
 * Builds a fixed table of span calls, each with statements about its result, and checks a scalar
 * model output and its trace against them. The steps go in order: see whether a case's statements
 * hold for the sampler and layout at hand, fill the image, turn the case into call arguments, then
 * pass the output and the trace to the two checkers. Expected colours are read from the image
 * while checking, so it must still hold what the span was read from. Both checkers return one line
 * of text per broken statement and an empty string when none is broken.
 */
#include "span_cases.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>

#include "bits.hpp"

namespace rgx::test {

namespace {

using namespace smp;
using model::SpanPath;
using F4 = std::array<float, 4>;

// The non-finite values do two jobs: as a coordinate or step in lanes 0 and 1 they must lead the
// nearest clamp samplers to the border colour, and in lanes 2 and 3 they must change nothing.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using namespace span_table;

// Held as int because a case stores its path as a number, where a negative value means the path is
// not checked.
constexpr int kPerGroup = static_cast<int>(SpanPath::PerGroup);
constexpr int kFill = static_cast<int>(SpanPath::RowOutsideFill);
constexpr int kWalk = static_cast<int>(SpanPath::UnitStepWalk);

// The nearest clamp samplers stay out of both lists because their traces can show a fill or a
// walk, where these show the generic loop; plus() adds them for cases that cover both kinds.
const std::vector<unsigned> kUnnormGeneric = {kNearestNone, kNearestEdge, kLinearNone};
const std::vector<unsigned> kNormGeneric = {kNormNearestNone,  kNormNearestEdge, kNormNearestRepeat,
                                            kNormNearestMirror, kNormLinearNone,  kNormLinearClamp,
                                            kNormLinearEdge,    kNormLinearRepeat, kNormLinearMirror};
// The list comes in by value, so the shared constant passed to it keeps its contents.
std::vector<unsigned> plus(std::vector<unsigned> list, std::initializer_list<unsigned> more) {
  list.insert(list.end(), more);
  return list;
}

// Pixels m from `from` on read texel (column0 + m - from, row), up to `to`.
std::vector<PixelTexel> columns(int from, int to, int32_t column0, int32_t row) {
  // The upper end is exclusive and the column advances with the pixel: columns(8, 12, 2, 2) says
  // that pixels 8 to 11 hold columns 2 to 5 of row 2. If to is not above from, the list is empty.
  std::vector<PixelTexel> r;
  for (int m = from; m < to; ++m) r.push_back({m, column0 + (m - from), row});
  return r;
}

// Pixel m lies at origin + (firstIndex + m) * step, as far as floats can hold the index. Whole
// groups of four are written, so a statement may reach past count to the next multiple of four.
// The checkers skip empty lists and negative expectations, so a case tests just what it spells
// out.
std::vector<SpanCase> makeSpanCases() {
  std::vector<SpanCase> c;
  // The two families need separate cases because the same origin means different places to them: x
  // = 2.5 in texels is 0.15625 in normalized units on an image 16 wide.
  const std::vector<unsigned> everyUnnorm = plus(kUnnormGeneric, {kNearestClamp});
  const std::vector<unsigned> everyNorm = plus(kNormGeneric, {kNormNearestClamp});
  std::vector<unsigned> every = everyUnnorm;
  every.insert(every.end(), everyNorm.begin(), everyNorm.end());

  // ---- the frame and the generic loop ---------------------------------------
  c.push_back({.name = "count 0 writes nothing", .shape = image2d(5, 3), .samplers = every,
               .origin = xy(1.5f, 1.5f), .step = xy(1.0f, 0.0f), .count = 0});
  // With the group count taken as (count + 3) / 4 in 64 bits, the sum wraps to 2 and the division
  // gives 0.
  c.push_back({.name = "count 2^64 - 1: the group count wraps to 0 and nothing is written", .shape = image2d(5, 3),
               .samplers = every, .origin = xy(1.5f, 1.5f), .step = xy(1.0f, 0.0f),
               .count = ~uint64_t{0}});
  // Here count + 3 wraps to exactly 0. This is the smallest count that wraps; one less would still
  // ask for 2^62 - 1 groups.
  c.push_back({.name = "count 2^64 - 3: the group count wraps to 0", .shape = image2d(5, 3), .samplers = every,
               .origin = xy(0.25f, 0.25f), .step = xy(0.0f, 0.0f), .count = ~uint64_t{0} - 2});
  // The extra entries are real samples, not zeros: with step 1 they continue at 3.5, 4.5 and 5.5.
  // A version that masked off the pixels past count would break the last three statements.
  c.push_back({.name = "count 1: one group; entries 1 to 3 hold the samples of the next indices",
               .shape = image2d(16, 4), .samplers = everyUnnorm, .origin = xy(2.5f, 1.5f),
               .step = xy(1.0f, 0.0f), .count = 1,
               .samples = {{0, 2.5f, 1.5f}, {1, 3.5f, 1.5f}, {2, 4.5f, 1.5f}, {3, 5.5f, 1.5f}}, .ownIndex = true});
  // The same texel positions as the case above, divided by the 16 x 4 size: 0.15625 * 16 = 2.5,
  // and the step of 0.0625 is one column.
  c.push_back({.name = "count 1, normalized: entries 1 to 3 hold the samples of the next indices",
               .shape = image2d(16, 4), .samplers = everyNorm, .origin = xy(0.15625f, 0.375f),
               .step = xy(0.0625f, 0.0f), .count = 1,
               .samples = {{0, 0.15625f, 0.375f}, {1, 0.21875f, 0.375f}, {2, 0.28125f, 0.375f}, {3, 0.34375f, 0.375f}},
               .ownIndex = true});
  c.push_back({.name = "count 4 is one group, count 5 two", .shape = image2d(16, 4), .samplers = everyUnnorm,
               .origin = xy(1.5f, 2.5f), .step = xy(1.0f, 0.0f), .count = 5, .ownIndex = true});
  c.push_back({.name = "count 5, normalized, a diagonal step", .shape = image2d(16, 4, 6), .samplers = everyNorm,
               .origin = xy(0.1f, 0.2f), .step = xy(0.05f, 0.04f), .count = 5, .ownIndex = true});
  c.push_back({.name = "firstIndex -2 with step (1, 0) and origin (10, 3): pixel 0 at x = 8",
               .shape = image2d(16, 4), .samplers = {kNearestNone, kNearestEdge, kNearestClamp},
               .origin = xy(10.0f, 3.0f), .step = xy(1.0f, 0.0f), .firstIndex = -2, .count = 4,
               .reads = columns(0, 4, 8, 3), .ownIndex = true});
  c.push_back({.name = "firstIndex -2 with step (1, 0) and origin (10, 3), linear", .shape = image2d(16, 4),
               .samplers = {kLinearNone}, .origin = xy(10.0f, 3.0f), .step = xy(1.0f, 0.0f), .firstIndex = -2,
               .count = 4, .samples = {{0, 8.0f, 3.0f}}, .ownIndex = true});
  // Pixel 0 has index -3, so x = 6.5 - 3 * 0.5 = 5.0 and y = 1.25 - 3 * 0.25 = 0.5. Pixel 3 has
  // index 0 and falls on the origin itself.
  c.push_back({.name = "firstIndex -3, count 4: indices -3 to 0", .shape = image2d(16, 4), .samplers = everyUnnorm,
               .origin = xy(6.5f, 1.25f), .step = xy(0.5f, 0.25f), .firstIndex = -3, .count = 4,
               .samples = {{0, 5.0f, 0.5f}, {3, 6.5f, 1.25f}}, .ownIndex = true});
  // The nonzero firstIndex is multiplied by a zero step, so it must drop out, and the three groups
  // must not drift apart.
  c.push_back({.name = "step (0, 0): every entry is the sample at the origin", .shape = image2d(16, 4),
               .samplers = everyUnnorm, .origin = xy(5.3f, 2.7f), .step = xy(0.0f, 0.0f), .firstIndex = 7,
               .count = 9, .samples = {{0, 5.3f, 2.7f}}, .allEqual = true});
  c.push_back({.name = "step (0, 0), normalized", .shape = image2d(16, 4), .samplers = everyNorm,
               .origin = xy(0.33f, 0.67f), .step = xy(0.0f, 0.0f), .firstIndex = -7, .count = 9,
               .samples = {{0, 0.33f, 0.67f}}, .allEqual = true});
  // Lanes 0 and 1 are an ordinary span, so a NaN or infinity that leaked from the other lanes
  // would show up against the samples at each pixel's own index.
  c.push_back({.name = "lanes 2 and 3 of origin and step hold anything", .shape = image2d(16, 4),
               .samplers = everyUnnorm, .origin = {1.25f, 0.5f, kNaN, 3.0e38f}, .step = {1.0f, 0.0f, -kInf, kNaN},
               .count = 11, .ownIndex = true});
  c.push_back({.name = "lanes 2 and 3 of origin and step hold anything, normalized", .shape = image2d(16, 4),
               .samplers = everyNorm, .origin = {0.078125f, 0.375f, -kInf, kNaN},
               .step = {0.0625f, 0.0f, 3.0e38f, -0.0f}, .count = 11, .ownIndex = true});
  // (Not linear clamp_none: 1.25 lies outside its contract.)
  c.push_back({.name = "normalized positions reach the four-pixel read unscaled", .shape = image2d(16, 4),
               .samplers = {kNormNearestNone, kNormNearestEdge, kNormNearestRepeat, kNormNearestMirror,
                            kNormLinearClamp, kNormLinearEdge, kNormLinearRepeat, kNormLinearMirror, kNormNearestClamp}, .origin = xy(0.5f, 0.5f), .step = xy(0.25f, 0.0f), .count = 4,
               .samples = {{0, 0.5f, 0.5f}, {1, 0.75f, 0.5f}, {2, 1.0f, 0.5f}, {3, 1.25f, 0.5f}}});
  // The largest index becomes 2^31 as a float and times 2^-31 adds 1, giving 2.5. The next three
  // overflow to about -2^31, which floats cannot tell apart, and subtract 1, giving 0.5.
  c.push_back({.name = "firstIndex 2^31 - 1: lanes 1 to 3 wrap to -2^31", .shape = image2d(16, 4),
               .samplers = everyUnnorm, .origin = xy(1.5f, 1.5f), .step = xy(p2(-31), 0.0f),
               .firstIndex = INT32_MAX, .count = 4,
               .samples = {{0, 2.5f, 1.5f}, {1, 0.5f, 1.5f}, {2, 0.5f, 1.5f}, {3, 0.5f, 1.5f}}});
  // The step of 2^-35 turns an index of 2^31 into 2^-4, one column of 16: pixel 0 lands at 0.09375
  // + 0.0625, and the wrapped lanes at 0.09375 - 0.0625.
  c.push_back({.name = "firstIndex 2^31 - 1, normalized: lanes 1 to 3 wrap to -2^31", .shape = image2d(16, 4),
               .samplers = everyNorm, .origin = xy(0.09375f, 0.5f), .step = xy(p2(-35), 0.0f),
               .firstIndex = INT32_MAX, .count = 4,
               .samples = {{0, 0.15625f, 0.5f}, {1, 0.03125f, 0.5f}, {2, 0.03125f, 0.5f}, {3, 0.03125f, 0.5f}}});
  // Index 2^25 + 4 is sampled where the fresh index would give 2^25 + 8.
  // (Not linear clamp_none: positions near 2^19 lie outside its contract.)
  std::vector<unsigned> farNorm = everyNorm;
  std::erase(farNorm, kNormLinearNone);
  // Floats near 2^25 are 4 apart, so the first group's indices round to 2^25, then 2^25 + 4 three
  // times. The next group adds 4 to those rounded values: pixel 4 gets 2^25 + 4, while converting
  // its own index 2^25 + 6 would tie upward to 2^25 + 8. ownIndex would therefore not hold here.
  c.push_back({.name = "firstIndex 2^25 + 2: pixel 4 samples index 2^25 + 4", .shape = image2d(16, 4),
               .samplers = farNorm, .origin = xy(0.0f, 0.5f), .step = xy(p2(-6), 0.0f),
               .firstIndex = (1 << 25) + 2, .count = 8,
               .samples = {{0, p2(19), 0.5f}, {1, p2(19) + p2(-4), 0.5f}, {4, p2(19) + p2(-4), 0.5f},
                           {5, p2(19) + p2(-3), 0.5f}}});
  // Repeat keeps the fraction of the position: 2^19 leaves 0, 2^19 + 1/16 leaves column 1 of 16,
  // and 2^19 + 1/8 leaves column 2. The row is 0.5 * 4 = 2.
  c.push_back({.name = "firstIndex 2^25 + 2, repeat: pixel 4 reads column 1, not 2", .shape = image2d(16, 4),
               .samplers = {kNormNearestRepeat}, .origin = xy(0.0f, 0.5f), .step = xy(p2(-6), 0.0f),
               .firstIndex = (1 << 25) + 2, .count = 8, .reads = {{0, 0, 2}, {4, 1, 2}, {5, 2, 2}}});
  // The origin of -2^23 cancels 0.25 * 2^25, so the rounded indices show directly as columns: an
  // index 4 higher is one column further.
  c.push_back({.name = "firstIndex 2^25 + 2, unnormalized: pixel 4 reads column 1, not 2", .shape = image2d(16, 4),
               .samplers = {kNearestNone, kNearestEdge, kNearestClamp}, .origin = xy(-p2(23), 1.5f),
               .step = xy(0.25f, 0.0f), .firstIndex = (1 << 25) + 2, .count = 8,
               .path = kPerGroup, .reads = {{0, 0, 1}, {1, 1, 1}, {4, 1, 1}, {5, 2, 1}}});
  // Floats from 2^26 on are 8 apart. Adding 4 lands halfway and ties back to 2^26, so no group
  // moves on, and all 40 pixels sit at 1.5 + 2^26 * 2^-24 = 5.5.
  c.push_back({.name = "firstIndex 2^26 - 1: every index stalls at 2^26", .shape = image2d(16, 4),
               .samplers = everyUnnorm, .origin = xy(1.5f, 2.5f), .step = xy(p2(-24), 0.0f),
               .firstIndex = (1 << 26) - 1, .count = 40, .samples = {{0, 5.5f, 2.5f}}, .allEqual = true});
  // Here the stalled index adds 2^26 * 2^-20 = 64. The expected x is summed in float as well, so
  // it carries the same rounding as the position.
  c.push_back({.name = "firstIndex 2^26 - 1, normalized: every index stalls at 2^26", .shape = image2d(16, 4),
               .samplers = farNorm, .origin = xy(0.1f, 0.5f), .step = xy(p2(-20), 0.0f),
               .firstIndex = (1 << 26) - 1, .count = 40, .samples = {{0, 64.0f + 0.1f, 0.5f}}, .allEqual = true});

  // ---- nearest clamp to border: the unit-step test ----------------------------
  const ImageShape w8 = image2d(8, 4);
  // Pixel m lies at m - 5.5. The first four are left of the image, pixels 6 and 7 enter at columns
  // 0 and 1, pixels 8 to 11 fall wholly inside, and pixels 14 and 15 are past column 7. The two
  // groups that straddle an edge account for the two four-pixel reads.
  c.push_back({.name = "W 8, H 4, origin (-5.5, 2), count 16: zeros, left edge, one run group, right edge",
               .shape = w8, .samplers = {kNearestClamp}, .origin = xy(-5.5f, 2.0f), .step = xy(1.0f, 0.0f),
               .count = 16, .path = kWalk, .groups = "zLRE", .read4Calls = 2,
               .reads = join(join(columns(6, 8, 0, 2), columns(8, 12, 2, 2)), columns(12, 14, 6, 2)),
               .border = {{0, 6}, {14, 16}}, .ownIndex = true});
  // One value at the height and one just above the image, so both sides of the row range are
  // covered. The x values would reach the image, so zeros can come only from the row.
  for (float y0 : {4.0f, -0.5f}) {
    c.push_back({.name = "the same span with y0 = " + std::to_string(y0) + ": row outside, zeros, no read",
                 .shape = w8, .samplers = {kNearestClamp}, .origin = xy(-5.5f, y0), .step = xy(1.0f, 0.0f),
                 .count = 16, .path = kFill, .groups = "ffff", .read4Calls = 0, .loads = 0, .border = {{0, 16}}});
  }
  c.push_back({.name = "row test: y0 = height is outside", .shape = w8, .samplers = {kNearestClamp, kNormNearestClamp},
               .origin = xy(0.5f, 4.0f), .step = xy(1.0f, 0.0f), .count = 6, .path = kFill, .loads = 0,
               .border = {{0, 8}}});
  // Even the smallest denormal has floor -1, so rounding it to zero first would wrongly read row
  // 0.
  c.push_back({.name = "row test: the negative float nearest 0 is outside", .shape = w8,
               .samplers = {kNearestClamp, kNormNearestClamp}, .origin = xy(0.5f, -std::numeric_limits<float>::denorm_min()),
               .step = xy(1.0f, 0.0f), .count = 6, .path = kFill, .loads = 0, .border = {{0, 8}}});
  c.push_back({.name = "row test: a NaN y0 is outside", .shape = w8, .samplers = {kNearestClamp, kNormNearestClamp},
               .origin = xy(0.5f, kNaN), .step = xy(1.0f, 0.0f), .count = 6, .path = kFill, .loads = 0,
               .border = {{0, 8}}});
  // Negative zero compares equal to zero, so it must count as inside, unlike the denormal above. A
  // test on the sign bit would get this wrong.
  c.push_back({.name = "row test: y0 = -0.0 reads row 0", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(0.5f, -0.0f), .step = xy(1.0f, 0.0f), .count = 8, .path = kWalk, .groups = "RR",
               .read4Calls = 0, .reads = columns(0, 8, 0, 0)});
  // The fill works in whole groups too: five pixels need two groups, and entries 5 to 7 must be
  // zeroed as well.
  c.push_back({.name = "row-outside fill, count 5: 8 entries in every array", .shape = w8,
               .samplers = {kNearestClamp, kNormNearestClamp}, .origin = xy(2.0f, -3.0f), .step = xy(1.0f, -0.0f),
               .count = 5, .path = kFill, .groups = "ff", .loads = 0, .border = {{0, 8}}});
  c.push_back({.name = "firstIndex 0 and x0 = W: zeros, no read", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(8.0f, 1.0f), .step = xy(1.0f, 0.0f), .count = 12, .path = kWalk, .groups = "rrr",
               .read4Calls = 0, .loads = 0, .border = {{0, 12}}});
  c.push_back({.name = "x0 right of the image", .shape = w8, .samplers = {kNearestClamp}, .origin = xy(9.75f, 1.0f),
               .step = xy(1.0f, 0.0f), .firstIndex = 3, .count = 9, .path = kWalk, .groups = "rrr",
               .read4Calls = 0, .loads = 0, .border = {{0, 12}}});
  c.push_back({.name = "a span wholly left of the image: zeros, no read", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(-40.5f, 1.0f), .step = xy(1.0f, 0.0f), .count = 8, .path = kWalk, .groups = "zz",
               .read4Calls = 0, .loads = 0, .border = {{0, 8}}});
  // Pixels 0 to 3 lie at -1, 0, 1 and 2, so this one group crosses both edges of the image. It is
  // classed as a left edge, and its four-pixel read supplies the zeros on either side.
  c.push_back({.name = "W 2, x0 = -1: one four-pixel read, then zeros", .shape = image2d(2, 2),
               .samplers = {kNearestClamp}, .origin = xy(-1.0f, 0.5f), .step = xy(1.0f, 0.0f), .count = 12,
               .path = kWalk, .groups = "Lrr", .read4Calls = 1, .reads = columns(1, 3, 0, 0),
               .border = {{0, 1}, {3, 12}}});
  // The count's bounds in these cases follow 1 - (count - 1) * 2^-23, and frac(x0) must be below
  // it. The fraction is taken from the floor, so -0.25 gives 0.75.
  c.push_back({.name = "count 1: the bound is 1.0 and x0 = -0.25 passes", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(-0.25f, 1.0f), .step = xy(1.0f, 0.0f), .count = 1, .path = kWalk, .groups = "L",
               .read4Calls = 1, .reads = columns(1, 4, 0, 1), .border = {{0, 1}}});
  // The exact fraction 1 - 2^-30 has no float, so it becomes 1.0 and is not below the bound.
  // Positions round the same way: pixel 1 becomes 1.0 and reads column 1, where a run would give
  // column 0.
  c.push_back({.name = "count 1: x0 = -2^-30 fails, its frac rounds to 1.0", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(-p2(-30), 1.0f), .step = xy(1.0f, 0.0f), .count = 1,
               .path = kPerGroup, .groups = "i", .read4Calls = 0, .reads = columns(1, 4, 1, 1),
               .border = {{0, 1}}});
  // 1 - 2^-25 lies halfway between 1 - 2^-24 and 1.0, and the tie goes to 1.0, so this is the last
  // power of two that fails the count's bound.
  c.push_back({.name = "count 1: x0 = -2^-25 fails too", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(-p2(-25), 1.0f), .step = xy(1.0f, 0.0f), .count = 1, .path = kPerGroup,
               .border = {{0, 1}}});
  // The count's bound passes, but pixel 2 (past count) lies at 2 - 2^-24,
  // whose float is 2.0: a run would read column 1 for it.
  c.push_back({.name = "count 1: x0 = -2^-24 passes the count's bound, not the positions'", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(-p2(-24), 1.0f), .step = xy(1.0f, 0.0f), .count = 1,
               .path = kPerGroup, .groups = "i", .reads = {{1, 0, 1}, {2, 2, 1}, {3, 3, 1}}, .border = {{0, 1}}});
  // The fraction 1 - 2^-20 is below the positions' bound 1 - 4 * 2^-23 = 1 - 2^-21. All four
  // pixels keep their columns, so the walk may be used.
  c.push_back({.name = "count 1: x0 = -2^-20 passes both (Pm 4, bound 1 - 2^-21)", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(-p2(-20), 1.0f), .step = xy(1.0f, 0.0f), .count = 1,
               .path = kWalk, .groups = "L", .reads = columns(1, 4, 0, 1), .border = {{0, 1}}});
  // Group by group, pixels 2 and 3 round up to columns 3 and 4; a run would
  // have read columns 2 and 3.
  c.push_back({.name = "count 2: x0 = 1 - 2^-23 fails (its frac equals the bound)", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(1.0f - p2(-23), 1.0f), .step = xy(1.0f, 0.0f), .count = 2,
               .path = kPerGroup, .reads = {{0, 0, 1}, {1, 1, 1}, {2, 3, 1}, {3, 4, 1}}});
  // The bound is cautious here: the positions up to 4 - 2^-22 are exact floats, and a run would
  // give the same four columns. The path is what tells the two apart, not the pixels.
  c.push_back({.name = "count 2: x0 = 1 - 2^-22 passes the count's bound, not the positions' (Pm 4)", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(1.0f - p2(-22), 1.0f), .step = xy(1.0f, 0.0f), .count = 2,
               .path = kPerGroup, .reads = columns(0, 4, 0, 1)});
  c.push_back({.name = "count 2: x0 = 1 - 2^-20 passes both", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(1.0f - p2(-20), 1.0f), .step = xy(1.0f, 0.0f), .count = 2, .path = kWalk,
               .reads = columns(0, 4, 0, 1)});
  // The third pixel lowers the count's bound to 1 - 2^-22, which the fraction equals, so the span
  // already fails there.
  c.push_back({.name = "count 3: x0 = 1 - 2^-22 fails", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(1.0f - p2(-22), 1.0f), .step = xy(1.0f, 0.0f), .count = 3, .path = kPerGroup,
               .reads = columns(0, 4, 0, 1)});
  // Float spacing grows along the span. At 16 the fraction still rounds down, but at 32 the
  // spacing is 2^-18 and the position rounds up to 33. From then on pixels read one column ahead,
  // so pixel 63 lands on 64, outside the image.
  c.push_back({.name = "count 1,000,001 and x0 = 0.999999: the test fails; the generic loop's entries",
               .shape = image2d(64, 2), .samplers = {kNearestClamp}, .origin = xy(0.999999f, 0.5f),
               .step = xy(1.0f, 0.0f), .count = 1000001, .path = kPerGroup,
               .reads = {{0, 0, 0}, {16, 16, 0}, {32, 33, 0}, {40, 41, 0}, {62, 63, 0}}, .border = {{63, 1000004}},
               .ownIndex = true});
  // The bound is 1 - 2^23 * 2^-23 = 0, and even a fraction of 0 is not below it. The entries run
  // on to the next multiple of four, 2^23 + 4.
  c.push_back({.name = "count 2^23 + 1: the bound is 0 and no span passes", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(0.0f, 1.0f), .step = xy(1.0f, 0.0f), .count = (1u << 23) + 1, .path = kPerGroup,
               .reads = columns(0, 8, 0, 1), .border = {{8, (1u << 23) + 4}}});
  c.push_back({.name = "dy = -0.0 passes", .shape = w8, .samplers = {kNearestClamp}, .origin = xy(0.25f, 2.0f),
               .step = xy(1.0f, -0.0f), .count = 8, .path = kWalk, .reads = columns(0, 8, 0, 2)});
  // The step test is exact: one float above 1 is refused, although these eight pixels hardly move.
  c.push_back({.name = "dx = 1 + 2^-23 fails", .shape = w8, .samplers = {kNearestClamp}, .origin = xy(0.25f, 2.0f),
               .step = xy(1.0f + p2(-23), 0.0f), .count = 8, .path = kPerGroup, .ownIndex = true});
  // The row test looks at y0 alone, which is inside, so the span is not filled. Index 0 does not
  // help either, since 0 * NaN is NaN, and so even pixel 0 has no valid row.
  c.push_back({.name = "dy NaN: the per-group path, every pixel the border colour", .shape = w8,
               .samplers = {kNearestClamp, kNormNearestClamp}, .origin = xy(0.5f, 1.5f), .step = xy(1.0f, kNaN),
               .count = 7, .path = kPerGroup, .loads = 0, .border = {{0, 8}}});
  c.push_back({.name = "dx NaN: the per-group path, every pixel the border colour", .shape = w8,
               .samplers = {kNearestClamp, kNormNearestClamp}, .origin = xy(0.5f, 1.5f), .step = xy(kNaN, 0.0f),
               .count = 7, .path = kPerGroup, .loads = 0, .border = {{0, 8}}});
  // An infinity minus its own floor is NaN, and comparisons with NaN are false, so the fraction
  // test refuses all three values without a check of their own.
  for (float x0 : {kInf, -kInf, kNaN}) {
    c.push_back({.name = "x0 = " + std::to_string(x0) + " fails the unit-step test; every pixel the border colour",
                 .shape = w8, .samplers = {kNearestClamp, kNormNearestClamp}, .origin = xy(x0, 1.0f),
                 .step = xy(1.0f, 0.0f), .count = 6, .path = kPerGroup, .loads = 0, .border = {{0, 8}}});
  }
  // A step of 1 is the whole image width here, so pixel 0 lies at 0.3 * 10 = 3 and pixel 1 already
  // at 13, outside. The unit-step walk must scale by the width and not move by one column.
  c.push_back({.name = "normalized, W = H = 10, origin (0.3, 0.5), count 4: entry 0 is texel (3, 5)",
               .shape = image2d(10, 10), .samplers = {kNormNearestClamp}, .origin = xy(0.3f, 0.5f),
               .step = xy(1.0f, 0.0f), .count = 4, .path = kWalk, .groups = "E", .read4Calls = 1,
               .reads = {{0, 3, 5}}, .border = {{1, 4}}});
  // Pixel 0 now has index -1 and lies at -0.7, left of the image, so the same texel appears one
  // entry later and the group counts as a left edge.
  c.push_back({.name = "the same with firstIndex -1: entry 1 is texel (3, 5)", .shape = image2d(10, 10),
               .samplers = {kNormNearestClamp}, .origin = xy(0.3f, 0.5f), .step = xy(1.0f, 0.0f), .firstIndex = -1,
               .count = 4, .path = kWalk, .groups = "L", .read4Calls = 1, .reads = {{1, 3, 5}},
               .border = {{0, 1}, {2, 4}}});
  c.push_back({.name = "normalized, W 4, origin (0.25, 0.5): pixel 0 is column 1 of row 2", .shape = image2d(4, 4),
               .samplers = {kNormNearestClamp}, .origin = xy(0.25f, 0.5f), .step = xy(1.0f, 0.0f), .count = 4,
               .path = kWalk, .read4Calls = 1, .reads = {{0, 1, 2}}, .border = {{1, 4}}});
  // The row test compares the unscaled y0 = 2.5 with the height 4 and lets it through. The scaled
  // row is 2.5 * 4 = 10, outside, so the walk itself has to produce the zeros.
  c.push_back({.name = "normalized, y0 from 1 up to height passes the row test; every pixel the border colour",
               .shape = image2d(4, 4), .samplers = {kNormNearestClamp}, .origin = xy(0.25f, 2.5f),
               .step = xy(1.0f, 0.0f), .firstIndex = -2, .count = 9, .path = kWalk, .border = {{0, 12}}});

  // ---- nearest clamp to border: the walk -------------------------------------
  c.push_back({.name = "W 8, x0 0.75, count 8: the tested run reads both groups", .shape = w8,
               .samplers = {kNearestClamp}, .origin = xy(0.75f, 3.0f), .step = xy(1.0f, 0.0f), .count = 8,
               .members = Members::TestedRun, .path = kWalk, .groups = "RR", .read4Calls = 0,
               .reads = columns(0, 8, 0, 3)});
  // Same span and same texels as the case before. Only the treatment of columns 4 to 7 differs, so
  // groups and read4Calls are stated separately for each kind of member.
  c.push_back({.name = "W 8, x0 0.75, count 8: the counted run reads one group, the right edge the other",
               .shape = w8, .samplers = {kNearestClamp}, .origin = xy(0.75f, 3.0f), .step = xy(1.0f, 0.0f),
               .count = 8, .members = Members::CountedRun, .path = kWalk, .groups = "RE", .read4Calls = 1,
               .reads = columns(0, 8, 0, 3)});
  c.push_back({.name = "left edge: W 8, x0 -0.75, count 8", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(-0.75f, 1.0f), .step = xy(1.0f, 0.0f), .count = 8, .path = kWalk, .groups = "LR",
               .read4Calls = 1, .reads = columns(1, 8, 0, 1), .border = {{0, 1}}});
  c.push_back({.name = "narrow image: W 2, x0 0, count 8", .shape = image2d(2, 3), .samplers = {kNearestClamp},
               .origin = xy(0.0f, 2.0f), .step = xy(1.0f, 0.0f), .count = 8, .path = kWalk, .groups = "Er",
               .read4Calls = 1, .reads = columns(0, 2, 0, 2), .border = {{2, 8}}});
  c.push_back({.name = "entries past count: count 1, x0 2.0", .shape = w8, .samplers = {kNearestClamp},
               .origin = xy(2.0f, 0.0f), .step = xy(1.0f, 0.0f), .count = 1, .path = kWalk,
               .reads = columns(0, 4, 2, 0)});
  // Spans whose positions round onto the next column (pixel 20 here lies at
  // 4097 - 2^-12, whose float is 4097; a run from column 4076 would read
  // 4096 for it; in the second span the counted and the tested run parted)
  // fail the positions' bound and are read group by group: each pixel its
  // own column, in every member.
  c.push_back({.name = "a position that rounds up a column: group by group, pixel 20 reads column 4097",
               .shape = image2d(4128, 2), .samplers = {kNearestClamp}, .origin = xy(4096.0f - p2(-12), 1.0f),
               .step = xy(1.0f, 0.0f), .firstIndex = -19, .count = 26, .path = kPerGroup,
               .reads = join(columns(0, 20, 4076, 1), {{20, 4097, 1}}), .ownIndex = true});
  c.push_back({.name = "where the counted and the tested run parted: group by group, the same in every member",
               .shape = image2d(36, 3), .samplers = {kNearestClamp}, .origin = xy(8.0f - p2(-19) - p2(-21), 1.5f),
               .step = xy(1.0f, 0.0f), .firstIndex = 9, .count = 20, .path = kPerGroup, .ownIndex = true});

  // Runtime-style spans split by work-group: the positions' bound takes
  // firstIndex and x0 in. Pixel 28 (index 128) lies at 129 - 2^-17, whose
  // float is 129.0: column 129, where a run from column 100 reads 128.
  c.push_back({.name = "firstIndex 100, x0 = 1 - 2^-17: pixel 28 rounds onto column 129, group by group",
               .shape = image2d(300, 200), .samplers = {kNearestClamp}, .origin = xy(1.0f - p2(-17), 113.5f),
               .step = xy(1.0f, 0.0f), .firstIndex = 100, .count = 50, .path = kPerGroup,
               .reads = {{27, 127, 113}, {28, 129, 113}}, .ownIndex = true});
  // The same positions as above, with 100 moved from firstIndex into x0. The count's bound 1 - 39
  // * 2^-23 would accept the fraction 1 - 2^-17, so the refusal has to come from the size of the
  // positions, about 140.
  c.push_back({.name = "firstIndex 0, x0 = 101 - 2^-17, count 40: group by group", .shape = image2d(300, 200),
               .samplers = {kNearestClamp}, .origin = xy(101.0f - p2(-17), 113.5f), .step = xy(1.0f, 0.0f),
               .count = 40, .path = kPerGroup, .ownIndex = true});
  // The positions' bound at x0 in (0, 1): Pm = 1 + M, M the largest |pixel
  // index| (firstIndex + 7, count 8); frac(x0) = x0 fails at 1 - Pm 2^-23
  // and passes one float below.
  struct UnitBound {
    // The first pixel index; with count 8 the last one is seven higher.
    int32_t firstIndex;
    float bound;  // 1 - Pm 2^-23
  };
  // The largest index sizes are 7, 107 and 2^22, so Pm is 8, 108 and 2^22 + 1. For the negative
  // start the first index is the largest in size, and 1 - (2^22 + 1) * 2^-23 = 0.5 - 2^-23.
  for (const UnitBound b : {UnitBound{0, 1.0f - 8 * p2(-23)}, UnitBound{100, 1.0f - 108 * p2(-23)},
                            UnitBound{-(1 << 22), 0.5f - p2(-23)}}) {
    for (const bool atBound : {true, false}) {
      // Stepping towards 0 by one float tests the limit exactly: equality must fail and the next
      // smaller value must pass.
      const float x0 = atBound ? b.bound : std::nextafter(b.bound, 0.0f);
      c.push_back({.name = "unit step from firstIndex " + std::to_string(b.firstIndex) +
                           (atBound ? ": frac(x0) at the positions' bound" : ": one float below it"),
                   .shape = image2d(128, 4), .samplers = {kNearestClamp}, .origin = xy(x0, 1.5f),
                   .step = xy(1.0f, 0.0f), .firstIndex = b.firstIndex, .count = 8,
                   .path = atBound ? kPerGroup : kWalk, .ownIndex = true});
    }
  }

  // ---- spans whose pixel indices leave -2^24 .. 2^24 ---------------------------
  c.push_back({.name = "indices that stall at 2^26 do not walk past a 1 x 1 image", .shape = image2d(1, 1),
               .samplers = {kNearestClamp, kNormNearestClamp, kNearestNone, kNearestEdge},
               .origin = xy(-67108864.0f, 0.0f), .step = xy(1.0f, 0.0f), .firstIndex = 1 << 26, .count = 4096,
               .path = kPerGroup, .reads = {{0, 0, 0}}, .allEqual = true});
  // The first group's indices round to 2^25 and three times 2^25 + 4, giving columns 0, 4, 4, 4.
  // The next group adds 4 to each. A walk would have read columns 0 to 7 in turn.
  c.push_back({.name = "firstIndex 2^25 + 2 with unit step: read group by group, pixel 1 is column 4",
               .shape = image2d(16, 4), .samplers = {kNearestClamp, kNearestNone, kNearestEdge},
               .origin = xy(-p2(25), 1.5f), .step = xy(1.0f, 0.0f), .firstIndex = (1 << 25) + 2, .count = 8,
               .path = kPerGroup,
               .reads = {{0, 0, 1}, {1, 4, 1}, {2, 4, 1}, {3, 4, 1}, {4, 4, 1}, {5, 8, 1}, {6, 8, 1}, {7, 8, 1}}});
  // The last index is 2^24 - 6 + 7 = 2^24 + 1, the first whole number a float cannot hold.
  c.push_back({.name = "the last pixel index at 2^24 + 1 sends the span group by group", .shape = image2d(16, 4),
               .samplers = {kNearestClamp}, .origin = xy(-p2(24) + 2.0f, 1.5f), .step = xy(1.0f, 0.0f),
               .firstIndex = (1 << 24) - 6, .count = 8, .path = kPerGroup});
  // Indices up to 2^24 are exact floats, so each pixel can still be compared with the sample at
  // its own index. The path is per group all the same, because positions this large push the bound
  // below 0.
  c.push_back({.name = "the last pixel index at 2^24: within the index limit, past the positions' bound",
               .shape = image2d(16, 4), .samplers = {kNearestClamp}, .origin = xy(-p2(24) + 2.0f, 1.5f),
               .step = xy(1.0f, 0.0f), .firstIndex = (1 << 24) - 7, .count = 8, .path = kPerGroup, .ownIndex = true});
  // The same limit on the negative side, where the first index is the one out of range.
  c.push_back({.name = "the first pixel index at -2^24 - 1 sends the span group by group", .shape = image2d(16, 4),
               .samplers = {kNearestClamp}, .origin = xy(p2(24), 1.5f), .step = xy(1.0f, 0.0f),
               .firstIndex = -(1 << 24) - 1, .count = 8, .path = kPerGroup});
  c.push_back({.name = "firstIndex 2^31 - 1 with unit step", .shape = image2d(16, 4), .samplers = {kNearestClamp},
               .origin = xy(-p2(31) + 128.0f, 1.5f), .step = xy(1.0f, 0.0f), .firstIndex = INT32_MAX, .count = 9,
               .path = kPerGroup});
  return c;
}

}  // namespace

// Picks the one sampler and layout whose walk splits groups as the counted-run cases state; the
// normalized sampler and the interleaved layout go with the tested run.
bool walksWithCountedRun(unsigned sampler, model::Layout layout) {
  return sampler == kNearestClamp && layout == model::Layout::Transposed;
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid and later calls return the same cases.
const std::vector<SpanCase>& spanCases() {
  static const std::vector<SpanCase> cases = makeSpanCases();
  return cases;
}

// All four lanes are copied, unlike makeSpan, which sets two. The cases with NaN and infinity in
// lanes 2 and 3 depend on this.
model::SpanArgs argsOf(const SpanCase& c) {
  model::SpanArgs a;
  for (int k = 0; k < 4; ++k) a.origin[k] = c.origin[k], a.step[k] = c.step[k];
  a.firstIndex = c.firstIndex;
  a.count = c.count;
  return a;
}

// Ask this before using either checker: they do not look at members themselves and would report a
// counted-run case as broken for a tested-run member.
bool statementsApply(const SpanCase& c, unsigned sampler, model::Layout layout) {
  switch (c.members) {
    case Members::All: return true;
    case Members::CountedRun: return walksWithCountedRun(sampler, layout);
    case Members::TestedRun: return !walksWithCountedRun(sampler, layout);
    case Members::Transposed: return layout == model::Layout::Transposed;
    case Members::Interleaved: return layout == model::Layout::Interleaved;
  }
  // Reached only by a value outside the enumerators, for which no statement is claimed.
  return false;
}

// Seeding from the name gives the same name and shape the same image within a run, so a failure
// can be repeated. The random fill must come first, because the loop then overwrites two bytes of
// each texel.
void prepareSpanImage(TestImage& image, const std::string& name) {
  std::mt19937_64 rng(std::hash<std::string>{}(name));
  image.fillRandom(rng);
  for (int32_t y = 0; y < image.shape().height; ++y) {
    for (int32_t x = 0; x < image.shape().width; ++x) {
      uint8_t* p = image.texel(x, y);
      // The low byte of the column makes neighbours differ, so a read one column off cannot pass
      // unnoticed.
      p[0] = static_cast<uint8_t>(x);
      // Mixes the column's high byte with the row, so texels 256 columns apart still differ: in
      // row 0, column 0 gives 11 and column 256 gives 1 ^ 11 = 10. As 37 is odd, 256 successive
      // rows give different values at the same column.
      p[1] = static_cast<uint8_t>((x >> 8) ^ (37 * y + 11));
    }
  }
}

namespace {

// The model reads four pixels at once, so the position is repeated in all lanes and lane 0 is
// taken.
model::Colour sampleAt(const TestImage& image, unsigned sampler, float x, float y) {
  const float xs[4] = {x, x, x, x}, ys[4] = {y, y, y, y};
  return model::read4(*image.descriptor(), sampler, xs, ys).pixel[0];
}

// One character per group lets a case write its expected walk as a short string, compared place by
// place. An unknown kind becomes a question mark, which matches none of the strings in the table.
char letterOf(model::GroupKind kind) {
  switch (kind) {
    case model::GroupKind::LeftZero: return 'z';
    case model::GroupKind::LeftEdge: return 'L';
    case model::GroupKind::Run: return 'R';
    case model::GroupKind::RightEdge: return 'E';
    case model::GroupKind::RightZero: return 'r';
    case model::GroupKind::Fill: return 'f';
    case model::GroupKind::Inline: return 'i';
    case model::GroupKind::Read: return 'g';
  }
  return '?';
}

}  // namespace

// Expects a case whose statements apply to this sampler and layout. Listed reads and samples are
// each reported when wrong, while a border range, the own-index check and the equality check stop
// at their first wrong pixel to keep the text short.
std::string spanCaseViolations(const SpanCase& c, unsigned sampler, const TestImage& image,
                               const model::SpanOutput& out) {
  std::string broken;
  // Counts the entries of whole groups, so the ones past the case's count are checked too.
  const uint64_t pixels = 4 * out.groups;
  auto fail = [&](uint64_t m, const std::string& want, const model::Colour& got) {
    broken += "pixel " + std::to_string(m) + " should be " + want + ", is " + colourText(got) + "\n";
  };
  for (const PixelTexel& r : c.reads) {
    // A statement about an entry the output does not have is passed over. The cast also turns a
    // negative pixel number into a huge one, which is skipped the same way.
    if (static_cast<uint64_t>(r.pixel) >= pixels) continue;
    const model::Colour want = decodedTexel(image, r.x, r.y);
    const model::Colour got = model::spanPixel(out, static_cast<uint64_t>(r.pixel));
    if (!sameColour(got, want)) {
      fail(r.pixel, "texel (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + colourText(want), got);
    }
  }
  for (const PixelRange& range : c.border) {
    for (uint64_t m = range.from; m < range.to && m < pixels; ++m) {
      const model::Colour got = model::spanPixel(out, m);
      bool zero = true;
      // Compares bits, not values, because -0.0 equals 0 but is not the border colour meant here.
      for (float v : got.v) zero = zero && bitsOf(v) == 0u;
      if (!zero) {
        fail(m, "the border colour (+0, +0, +0, +0)", got);
        // Leaves this range only; the next one is still checked. Without it a range of a million
        // pixels could produce a million lines.
        break;
      }
    }
  }
  for (const PixelSample& s : c.samples) {
    if (static_cast<uint64_t>(s.pixel) >= pixels) continue;
    const model::Colour want = sampleAt(image, sampler, s.x, s.y);
    const model::Colour got = model::spanPixel(out, static_cast<uint64_t>(s.pixel));
    if (!sameColour(got, want)) fail(s.pixel, "the sample at (" + describeFloat(s.x) + ", " + describeFloat(s.y) + ")", got);
  }
  if (c.ownIndex) {
    // Each group read at the positions of the pixels' own indices.
    const model::SpanArgs args = argsOf(c);
    // The index is worked out anew for each group, not carried on from the one before. Cases whose
    // float indices round or stall on the way therefore leave ownIndex off and state their samples
    // one by one.
    for (uint64_t g = 0; g < out.groups; ++g) {
      const model::GroupPositions p = model::positionsOf(args, model::freshPixelIndex(c.firstIndex, g));
      const model::Read4Result want = model::read4(*image.descriptor(), sampler, p.x, p.y);
      bool bad = false;
      for (int k = 0; k < 4 && !bad; ++k) {
        const model::Colour got = model::spanPixel(out, 4 * g + static_cast<uint64_t>(k));
        if (!sameColour(got, want.pixel[k])) {
          fail(4 * g + static_cast<uint64_t>(k), "the sample at its own index " + colourText(want.pixel[k]), got);
          bad = true;
        }
      }
      if (bad) break;
    }
  }
  // A span of no groups has no entry 0 to compare with, so it counts as equal.
  if (c.allEqual && pixels > 0) {
    const model::Colour first = model::spanPixel(out, 0);
    for (uint64_t m = 1; m < pixels; ++m) {
      const model::Colour got = model::spanPixel(out, m);
      if (!sameColour(got, first)) {
        fail(m, "entry 0's colour " + colourText(first), got);
        break;
      }
    }
  }
  return broken;
}

// Checks how the result was reached, which the colours alone cannot show: a walk and a
// group-by-group read often give the same pixels.
std::string spanTraceViolations(const SpanCase& c, unsigned sampler, const model::SpanTrace& t) {
  std::string broken;
  if (t.loadedOutside) broken += "a load outside the image\n";
  // Other samplers must use the generic loop whatever path the case names. This lets one case list
  // nearest clamp beside generic samplers and still state a per-group path.
  if (!model::hasNearestBorderFastPath(sampler)) {
    if (t.path != SpanPath::GenericLoop) broken += "not the generic loop\n";
    return broken;
  }
  if (c.path >= 0 && static_cast<int>(t.path) != c.path) {
    broken += std::string("path ") + model::pathName(t.path) + ", should be " +
              model::pathName(static_cast<SpanPath>(c.path)) + "\n";
  }
  // An empty string means that the groups are not checked, not that there should be none.
  if (!c.groups.empty()) {
    std::string got;
    for (model::GroupKind k : t.kinds) got += letterOf(k);
    if (got != c.groups) broken += "groups " + got + ", should be " + c.groups + "\n";
  }
  // Zero is a real expectation and is checked, as for spans that need no four-pixel read; a
  // negative number turns the check off.
  if (c.read4Calls >= 0 && t.read4Calls != static_cast<uint64_t>(c.read4Calls)) {
    broken += "four-pixel reads " + std::to_string(t.read4Calls) + ", should be " + std::to_string(c.read4Calls) + "\n";
  }
  if (c.loads >= 0 && t.texelLoads != static_cast<uint64_t>(c.loads)) {
    broken += "texel loads " + std::to_string(t.texelLoads) + ", should be " + std::to_string(c.loads) + "\n";
  }
  return broken;
}

}  // namespace rgx::test
