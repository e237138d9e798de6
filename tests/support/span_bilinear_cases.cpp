// The edge cases of the bilinear clamp-to-edge span read (sampler 18) as a
// table, and the checks of their statements.
#include <cmath>
#include <limits>

#include "bits.hpp"
#include "model/single_reads.hpp"
#include "span_calls.hpp"
#include "span_cases.hpp"

namespace rgx::test {

namespace {

using BP = model::BilinearPath;
using LK = model::LoopKind;
using WE = model::WindowEnd;
using F4 = std::array<float, 4>;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using namespace span_table;

// Pixels 0..n-1 at x0 + dx m on texel centres (or beyond an edge) of row
// `row`: the texel of that column, clamped to the image.
std::vector<PixelTexel> centres(int n, float x0, float dx, int32_t width, int32_t row) {
  std::vector<PixelTexel> r;
  for (int m = 0; m < n; ++m) {
    // The position is formed in double, so small indices do not round onto another column, and the
    // clamp works in int64 before narrowing because a position may lie off the image.
    const double x = static_cast<double>(x0) + static_cast<double>(dx) * m;
    const int64_t c = static_cast<int64_t>(std::floor(x));
    r.push_back({m, static_cast<int32_t>(c < 0 ? 0 : c >= width ? width - 1 : c), row});
  }
  return r;
}
// Builds the table block by block: add returns the new entry, and the block then sets just the
// expectations that matter to it. A zones string has one letter per group of four pixels: R for
// the run, n and e for the near and far edge groups, f and t for the fills before and after, g for
// the general path, c for the constant span, l for four-pixel reads before any run, and x for
// those after it or where the far test fails.
std::vector<SpanCase> makeCases() {
  std::vector<SpanCase> cases;
  // addCase returns a reference into this vector. Reserving the room up front keeps such
  // references valid as long as the table stays within 512 entries.
  cases.reserve(512);
  auto add = [&](std::string name, ImageShape shape, F4 origin, F4 step, int32_t first, uint64_t count) -> SpanCase& {
    return addCase(cases, smp::kLinearEdge, std::move(name), shape, origin, step, first, count);
  };
  const ImageShape w8 = image2d(8, 4), w8h8 = image2d(8, 8, 6);

  // ---- entry and decision -------------------------------------------------------
  {
    addCountZeroCases(cases, smp::kLinearEdge);
    addPositionBoundCases(cases, smp::kLinearEdge);
    SpanCase& c = add("count 2^64 - 1: no group, the constant span still samples", w8, xy(2.5f, 1.5f),
                      xy(0.0f, 0.0f), 3, ~uint64_t{0});
    c.bilinearPath = path(BP::ConstantSpan);
    c.singleReads = 1;
    // With no groups the trace check compares even an empty string, so this does state an
    // expectation; for a span with groups it would mean "not checked".
    c.zones = "";
  }
  {
    // Pixel 3 lies at 5.5 - 2^-22, whose float is 5.5: its own taps are
    // (5, 5), a run's would be (4, 5).
    SpanCase& c = add("firstIndex 0, count 1: the count's bound is 1, but pixel 3 rounds onto its next tap: x fails",
                      w8, xy(2.4999998f, 1.5f), xy(1.0f, 0.0f), 0, 1);
    // Here y has fraction 0 and its row is inside, so a failing x sends the span to the
    // constant-row path and not to the general one. That path goes by the pixels' own positions,
    // hence the match with the general path.
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.equalsGeneral = true;
  }
  {
    // The count's bound passes, but pixel 2^23 - 1 lies at 2^23 + 1.5, whose
    // float is 2^23 + 2, where a run's tap would be 2^23 + 1.
    SpanCase& a = add("count 2^23, o - 0.5 integral: the count's bound passes, the positions' fails", w8,
                      xy(2.5f, 1.5f), xy(1.0f, 0.0f), 0, uint64_t{1} << 23);
    a.bilinearPath = path(BP::ConstantRowRightward);
    // Stops the trace check after the decision, before the zones and read counts, which are not
    // written out for a span of 2^23 pixels.
    a.classifyOnly = true;
    SpanCase& b = add("count 2^23, x fraction 0.25: x fails, constant-row", w8, xy(2.75f, 1.5f), xy(1.0f, 0.0f), 0,
                      uint64_t{1} << 23);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.classifyOnly = true;
    SpanCase& c = add("count 2^23 + 1: bound 0, the general path", w8, xy(2.5f, 1.5f), xy(1.0f, 0.0f), 0,
                      (uint64_t{1} << 23) + 1);
    // N is firstIndex + count - 1 = 2^23, and the count's bound is 1 - N * 2^-23 = 0. No fraction
    // is below 0, so y fails along with x and only the general path is left.
    c.bilinearPath = path(BP::General);
    c.classifyOnly = true;
  }
  {
    // N = -1000 + 1001 - 1 = 0. Pixel 0 lies at 2.3, so groups 0 to 2 have left taps 1 to 12 and
    // right taps up to 13, inside 16 columns. Group 3 reaches past column 15, and the remaining
    // 247 of the 251 groups are one fill.
    SpanCase& c = add("firstIndex -1000, count 1001: N 0, bound 1", image2d(16, 4), xy(1002.3f, 1.5f),
                      xy(1.0f, 0.0f), -1000, 1001);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::SlidingWindow);
    c.zones = runs("R3e1t247");
    c.read4Calls = 1;
    c.singleReads = 1;
  }
  {
    // The count's formula alone would give this negative N a bound above 1, so a further test has
    // to turn the span down.
    SpanCase& c = add("firstIndex 2^31 - 1, count 2: N wraps to -2^31, general", w8, xy(2.5f, 1.5f),
                      xy(1.0f, 0.0f), INT32_MAX, 2);
    c.bilinearPath = path(BP::General);
    c.zones = "g";
    SpanCase& d = add("count 2^32 + 3: N 2, but the indices pass 2^24: general", w8, xy(2.5f, 1.5f),
                      xy(1.0f, 0.0f), 0, (uint64_t{1} << 32) + 3);
    d.bilinearPath = path(BP::General);
    d.classifyOnly = true;
  }
  for (uint64_t count : {1u, 2u}) {
    // 3.4999998 is 3.5 - 2^-22, so the fraction of y is 1 - 2^-22. Count 2 gives N = 1 and the
    // bound 1 - 2^-23, which is still larger. Count 11 in the next block gives 1 - 10 * 2^-23,
    // which is smaller, so y fails there.
    SpanCase& c = add("origin (2.5, 3.4999998), count " + std::to_string(count) + ": y qualifies, two passes",
                      w8h8, xy(2.5f, 3.4999998f), xy(1.0f, 0.0f), 0, count);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::EightByteRun);
    c.passes = 2;
    c.rows = {2, 3};
    c.zones = "R";
    c.equalsGeneral = true;
  }
  {
    SpanCase& c = add("origin (2.5, 3.4999998), count 11: y fails, general", w8h8, xy(2.5f, 3.4999998f),
                      xy(1.0f, 0.0f), 0, 11);
    c.bilinearPath = path(BP::General);
    c.zones = "ggg";
  }
  // The row still qualifies, as y = 2.5 has fraction 0, so only x decides the path. NaN, +inf and
  // 5e9 have to end on the same column, 7.
  for (float x0 : {kNaN, kInf, 5.0e9f}) {
    SpanCase& c = add("origin x " + std::to_string(x0) + ": limited to 2^30, never qualifies; constant-row, last column",
                      w8, xy(x0, 2.5f), xy(1.0f, 0.0f), 0, 12);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.zones = "lll";
    c.passes = 1;
    c.rows = {2};
    c.reads = same(0, 12, 7, 2);
    c.equalsGeneral = true;
  }
  {
    SpanCase& c = add("origin y NaN: general, last row", w8, xy(2.5f, kNaN), xy(1.0f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::General);
    c.reads = centres(8, 2.5f, 1.0f, 8, 3);
    // 2 * 3e38 overflows float, so from pixel 2 on the offset is +inf and the last column is read;
    // pixels 0 and 1 still lie far to the left.
    SpanCase& d = add("origin x -inf, dx 3e38: constant-row; -inf reads column 0, NaN the last", w8,
                      xy(-kInf, 1.5f), xy(3.0e38f, 0.0f), 0, 8);
    d.bilinearPath = path(BP::ConstantRowRightward);
    d.zones = "ll";
    d.reads = join(same(0, 2, 0, 1), same(2, 8, 7, 1));
    d.equalsGeneral = true;
    SpanCase& e = add("origin y -inf: general, row 0", w8, xy(2.5f, -kInf), xy(1.0f, 0.0f), 0, 4);
    e.bilinearPath = path(BP::General);
    e.reads = centres(4, 2.5f, 1.0f, 8, 0);
  }
  {
    // Pixel 0 stays on its centre at 3.5 and reads column 3. Pixel 1 is already 2^31 further left,
    // so all later pixels clamp to column 0.
    SpanCase& c = add("step (-2^31, 0): integral, but its taps leave int32: constant-row leftward", w8,
                      xy(3.5f, 1.5f), xy(-p2(31), 0.0f), 0, 8);
    c.bilinearPath = path(BP::ConstantRowLeftward);
    c.zones = "ll";
    c.reads = join(same(0, 1, 3, 1), same(1, 8, 0, 1));
    c.equalsGeneral = true;
    // 2^31 is one more than the largest int32, while -2^31 in the case above is representable;
    // hence the different verdicts on two steps of equal size.
    SpanCase& d = add("step (2^31, 0) is not integral: constant-row rightward", w8, xy(3.5f, 1.5f),
                      xy(p2(31), 0.0f), 0, 4);
    d.bilinearPath = path(BP::ConstantRowRightward);
    d.zones = "l";
    d.reads = join(same(0, 1, 3, 1), same(1, 4, 7, 1));
    // Index 0 times an infinite step is NaN, so pixel 0 reads the last column whatever the sign of
    // the step. With +inf the other pixels land there too; with -inf, two cases below, they read
    // column 0.
    SpanCase& e = add("step (inf, 0): pixel 0 is NaN (last column), the others +inf", w8, xy(3.5f, 1.5f),
                      xy(kInf, 0.0f), 0, 8);
    e.bilinearPath = path(BP::ConstantRowRightward);
    e.zones = "ll";
    e.reads = same(0, 8, 7, 1);
    e.equalsGeneral = true;
    SpanCase& f = add("step (-inf, 0): leftward; pixel 0 is NaN (last column), the others column 0", w8,
                      xy(3.5f, 1.25f), xy(-kInf, 0.0f), 0, 8);
    f.bilinearPath = path(BP::ConstantRowLeftward);
    f.zones = "ll";
    f.equalsGeneral = true;
    SpanCase& g = add("step (1, NaN): general", w8, xy(2.5f, 1.5f), xy(1.0f, kNaN), 0, 4);
    g.bilinearPath = path(BP::General);
    SpanCase& h = add("step (1, 0.5): y not integral, general", w8, xy(1.5f, 1.5f), xy(1.0f, 0.5f), 0, 4);
    h.bilinearPath = path(BP::General);
    h.zones = "g";
  }
  // A zero step must be recognized by value and not by its bits, so all sign combinations beside
  // +0, +0 are listed. std::to_string keeps the minus sign, which keeps the three names apart.
  for (F4 step : {xy(0.0f, -0.0f), xy(-0.0f, 0.0f), xy(-0.0f, -0.0f)}) {
    SpanCase& c = add("step (" + std::to_string(step[0]) + ", " + std::to_string(step[1]) +
                          ") with signs: the constant span at (2.5, 1.5)",
                      w8, xy(2.5f, 1.5f), step, 0, 5);
    c.bilinearPath = path(BP::ConstantSpan);
    c.zones = "cc";
    c.singleReads = 1;
    c.read4Calls = 0;
    // Count 5 makes two groups, and the three padding pixels are written as well, so eight pixels
    // are expected.
    c.reads = same(0, 8, 2, 1);
    c.allEqual = true;
  }
  {
    // Pixels on texel centres need one texel each: columns 2, 4, 6 and 8 span seven texels. A
    // fraction in x would need column 9 as well, which makes eight.
    SpanCase& c = add("step (2, -0.0): rightward, seven-texel run", image2d(16, 4), xy(2.5f, 1.5f),
                      xy(2.0f, -0.0f), 0, 4);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::SevenTexelRun);
    c.zones = "R";
    c.reads = centres(4, 2.5f, 2.0f, 16, 1);
  }
  {
    const ImageShape six = image2d(8, 6);
    struct Row {
      float y;
      std::vector<int32_t> rows;
    };
    // The rows are floor(y - 0.5) and the one below it, which is left out when the fraction is 0:
    // 2.5 gives row 2 alone, 2.25 gives 1.75 and so rows 1 and 2.
    for (const Row& r : {Row{2.5f, {2}}, Row{5.5f, {5}}, Row{0.5f, {0}}, Row{2.25f, {1, 2}}}) {
      SpanCase& c = add("6 rows, step (0.75, 0), origin y " + std::to_string(r.y) + ": constant-row", six,
                        xy(1.3f, r.y), xy(0.75f, 0.0f), 0, 8);
      c.bilinearPath = path(BP::ConstantRowRightward);
      c.passes = static_cast<int>(r.rows.size());
      c.rows = r.rows;
      c.zones = "RR";
      c.read4Calls = 0;
      c.equalsGeneral = true;
    }
    // 5.75 needs rows 5 and 6 and 0.25 needs rows -1 and 0. The constant-row path takes only rows
    // inside the image, so these go to the general path, unlike the whole-step row runs further
    // down, which clamp their rows.
    for (float y : {5.75f, 0.25f}) {
      SpanCase& c = add("6 rows, step (0.75, 0), origin y " + std::to_string(y) + ": rows outside, general", six,
                        xy(1.3f, y), xy(0.75f, 0.0f), 0, 8);
      c.bilinearPath = path(BP::General);
      c.zones = "gg";
    }
  }
  {
    SpanCase& a = add("step (-0.5, 0): constant-row leftward, all inside", w8, xy(5.3f, 1.5f), xy(-0.5f, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantRowLeftward);
    a.zones = "RR";
    a.equalsGeneral = true;
    // NaN does not compare as zero or more, so the expected direction is leftward, where a step of
    // 0 or -0.0 counts as rightward.
    SpanCase& b = add("step (NaN, 0): constant-row leftward, every group four-pixel read, last column", w8,
                      xy(5.3f, 1.25f), xy(kNaN, 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantRowLeftward);
    b.zones = "ll";
    b.read4Calls = 2;
    b.equalsGeneral = true;
    // The fraction 1 - 2^-22 is above the bound 1 - 10 * 2^-23, so even a zero step does not make
    // this a constant span. The pixels must still all be equal.
    SpanCase& c = add("step (0, 0), origin x 2.4999998, count 11: x fails its fraction; constant-row, inside", w8,
                      xy(2.4999998f, 1.5f), xy(0.0f, 0.0f), 0, 11);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.zones = "RRR";
    c.equalsGeneral = true;
    c.allEqual = true;
  }
  {
    const ImageShape tall = image2d(8, 12, 2);
    // A vertical step belongs to a diagonal quadrant, with dx = 0 counted as rightward. Rows 1, 4,
    // 7 and 10 all fit in 12 rows, so the only group is a run.
    SpanCase& a = add("step (0, 3): diagonal quadrant 0", tall, xy(2.5f, 1.5f), xy(0.0f, 3.0f), 0, 4);
    a.bilinearPath = path(BP::Diagonal0);
    a.loopKind = kind(LK::SingleGather);
    a.zones = "R";
    a.passes = 1;
    a.reads = {{0, 2, 1}, {1, 2, 4}, {2, 2, 7}, {3, 2, 10}};
    SpanCase& b = add("step (0, -3): diagonal quadrant 2", tall, xy(2.5f, 10.5f), xy(0.0f, -3.0f), 0, 4);
    b.bilinearPath = path(BP::Diagonal2);
    b.zones = "R";
    b.reads = {{0, 2, 10}, {1, 2, 7}, {2, 2, 4}, {3, 2, 1}};
  }
  {
    SpanCase& c = add("step (2, 0), y failing its fraction: general", image2d(32, 8), xy(2.75f, 3.4999998f),
                      xy(2.0f, 0.0f), 0, 11);
    c.bilinearPath = path(BP::General);
    c.zones = "ggg";
    // Floats past 2^25 are 4 apart. The first group's indices 2^25 + 2 to 2^25 + 5 convert to 2^25
    // plus 0, 4, 4 and 4, and later groups add 4 to these lanes. Pixel 4 is therefore at 4.0;
    // converting 2^25 + 6 afresh would round to 2^25 + 8 and give 8.0.
    SpanCase& d = add("firstIndex 2^25 + 2: general, at the running index", image2d(16, 4), xy(-p2(25), 1.5f),
                      xy(1.0f, 0.0f), (1 << 25) + 2, 40);
    d.bilinearPath = path(BP::General);
    d.samples = {{0, 0.0f, 1.5f}, {1, 4.0f, 1.5f}, {4, 4.0f, 1.5f}, {5, 8.0f, 1.5f}, {8, 8.0f, 1.5f}};
  }
  {
    // A y step of 1e-30 is no whole number, which forces the general path, yet it is too small to
    // move y off 2.5, so the row stays fixed.
    SpanCase& a = add("general near the edges: x = -1000 reads column 0", w8, xy(-1000.0f, 2.5f),
                      xy(0.5f, 1.0e-30f), 0, 8);
    a.bilinearPath = path(BP::General);
    a.reads = same(0, 8, 0, 2);
    SpanCase& b = add("general near the edges: x = +inf reads the last column", w8, xy(kInf, 1.5f),
                      xy(0.25f, 0.5f), 0, 8);
    b.bilinearPath = path(BP::General);
    // Only even pixels are listed, as they lie on row centres 1.5, 2.5, 3.5 and 4.5, the last
    // clamped to row 3. Odd pixels blend two rows.
    b.reads = {{0, 7, 1}, {2, 7, 2}, {4, 7, 3}, {6, 7, 3}};
    SpanCase& c = add("general near the edges: x NaN reads the last column", w8, xy(1.5f, 1.5f),
                      xy(kNaN, 1.0e-30f), 0, 8);
    c.bilinearPath = path(BP::General);
    c.reads = same(0, 8, 7, 1);
    SpanCase& d = add("general: pixels on texel centres read their texel", w8, xy(1.5f, 1.5f), xy(1.0f, 1.0e-30f),
                      0, 6);
    d.bilinearPath = path(BP::General);
    // Count 6 fills two groups, so eight pixels are checked; the last one, at 8.5, clamps to
    // column 7.
    d.reads = centres(8, 1.5f, 1.0f, 8, 1);
  }
  {
    SpanCase& a = add("constant span at (2.5, 1.5): texel (2, 1)", w8, xy(2.5f, 1.5f), xy(0.0f, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantSpan);
    a.zones = "cc";
    a.reads = same(0, 8, 2, 1);
    SpanCase& b = add("constant span at (2.75, 1.5): the single-pixel read's raw blend", w8, xy(2.75f, 1.5f),
                      xy(0.0f, 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantSpan);
    // This ties pixel 0 to the model's single-pixel read, and allEqual carries the result to the
    // other pixels, so the two together fix the whole span.
    b.singleSamples = {{0, 2.75f, 1.5f}};
    b.allEqual = true;
    SpanCase& c = add("constant span at (2.75, 1.25): raw rows blended", w8, xy(2.75f, 1.25f), xy(0.0f, 0.0f), -7,
                      9);
    c.bilinearPath = path(BP::ConstantSpan);
    c.singleSamples = {{0, 2.75f, 1.25f}};
    c.allEqual = true;
  }
  {
    // Pixels 0 to 3 lie at 10.25 to 16.25. The last has taps 15 and 16, so group 0 is a far edge
    // group. From pixel 4, at 18.25, both taps clamp to column 15, and one read fills the other 24
    // groups.
    SpanCase& c = add("step (2, 0), origin (10.25, 3.5), count 100 on 16 x 16: far edge, then one fill",
                      image2d(16, 16), xy(10.25f, 3.5f), xy(2.0f, 0.0f), 0, 100);
    c.bilinearPath = path(BP::RowRightward);
    c.zones = runs("e1t24");
    c.read4Calls = 1;
    c.singleReads = 1;
    c.reads = same(4, 100, 15, 3);
    c.singleSamples = {{4, 18.25f, 3.5f}};
  }
  {
    SpanCase& a = add("step (0.5, 0.5): general", w8h8, xy(1.25f, 1.25f), xy(0.5f, 0.5f), 0, 8);
    a.bilinearPath = path(BP::General);
    a.zones = "gg";
    SpanCase& b = add("step (0.5, 0), origin y 2.25: constant-row on rows 1, 2", w8, xy(1.25f, 2.25f),
                      xy(0.5f, 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.passes = 2;
    b.rows = {1, 2};
    b.zones = "RR";
    b.equalsGeneral = true;
    SpanCase& c = add("step (0.5, 0), origin y 0.25: row -1, general", w8, xy(1.25f, 0.25f), xy(0.5f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::General);
    SpanCase& d = add("step (-0.75, 0): constant-row leftward", w8, xy(6.3f, 1.5f), xy(-0.75f, 0.0f), 0, 8);
    d.bilinearPath = path(BP::ConstantRowLeftward);
    d.zones = "RR";
    d.equalsGeneral = true;
  }
  {
    // N = 2^21: bound 0.75.
    SpanCase& a = add("a fraction equal to the bound does not qualify", w8, xy(2.5f, 1.25f), xy(1.0f, 0.0f),
                      (1 << 21) - 3, 4);
    // N = 2^21 - 3 + 4 - 1 = 2^21 gives the bound 1 - 2^21 / 2^23 = 0.75, exactly the fraction of
    // 1.25 - 0.5. The comparison is strict, so equality fails.
    a.bilinearPath = path(BP::General);
    // The large negative origin cancels the index: pixel 0 lies at -2097146.5 + 2097149 = 2.5,
    // well inside. That leaves the y fraction, now just under 0.75, to decide.
    SpanCase& b = add("a fraction just below the bound qualifies", w8, xy(-2097146.5f, 1.2499999f), xy(1.0f, 0.0f),
                      (1 << 21) - 3, 4);
    b.bilinearPath = path(BP::RowRightward);
    b.loopKind = kind(LK::EightByteRun);
    b.zones = "R";
    b.passes = 2;
    b.rows = {0, 1};
    b.equalsGeneral = true;
    SpanCase& c = add("N = 2^23: bound 0, general", w8, xy(2.5f, 1.5f), xy(1.0f, 0.0f), (1 << 23) - 3, 4);
    c.bilinearPath = path(BP::General);
  }
  {
    // N = 1000 puts the bound at about 0.99988, and the fraction of x is 0.99995, so x fails and
    // the zero step takes the constant row. 1001 pixels make 251 groups.
    SpanCase& a = add("step (0, 0), origin (1.49995, 3.5), count 1001: constant-row, every pixel inside",
                      image2d(4, 4), xy(1.49995f, 3.5f), xy(0.0f, 0.0f), 0, 1001);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.zones = runs("R251");
    a.passes = 1;
    a.rows = {3};
    a.equalsGeneral = true;
    a.allEqual = true;
    SpanCase& b = add("dx = -0.0, origin (1.49995, 3.5), count 1001: constant-row rightward", image2d(4, 4),
                      xy(1.49995f, 3.5f), xy(-0.0f, 0.0f), 0, 1001);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.zones = runs("R251");
    b.equalsGeneral = true;
    // x - 0.5 is slightly negative, so its fraction is close to 1 and its left tap is column -1.
    // Inside starts at x = 0.5, so all 251 groups are four-pixel reads.
    SpanCase& c = add("dx = 0, x = 0.4999999 fails its fraction and is never inside", w8, xy(0.4999999f, 1.5f),
                      xy(0.0f, 0.0f), 0, 1001);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.zones = runs("l251");
    c.read4Calls = 251;
    c.equalsGeneral = true;
  }
  {
    SpanCase& a = add("origin x 5e9, step (0.5, 0.5): general, last column", w8h8, xy(5.0e9f, 1.5f),
                      xy(0.5f, 0.5f), 0, 8);
    a.bilinearPath = path(BP::General);
    a.reads = {{0, 7, 1}, {2, 7, 2}, {4, 7, 3}, {6, 7, 4}};
    SpanCase& b = add("origin (NaN, 3.5), step (0, 0): constant-row, every group the last column", w8,
                      xy(kNaN, 3.5f), xy(0.0f, 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.zones = "ll";
    b.reads = same(0, 8, 7, 3);
    b.equalsGeneral = true;
  }
  {
    // Pixels 5 to 7 are padding, but the run writes them like the others, at their own texels 6 to
    // 8.
    SpanCase& c = add("count 5: two groups", image2d(16, 4), xy(1.5f, 1.5f), xy(1.0f, 0.0f), 0, 5);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::EightByteRun);
    c.zones = "RR";
    c.reads = centres(8, 1.5f, 1.0f, 16, 1);
    c.equalsGeneral = true;
  }

  // ---- row paths --------------------------------------------------------------------
  {
    const ImageShape road = image2d(64, 8);
    SpanCase& c = add("64 x 8, origin (-2.25, 3.5), step (1, 0), count 100", road, xy(-2.25f, 3.5f), xy(1.0f, 0.0f),
                      0, 100);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::SlidingWindow);
    c.passes = 1;
    c.rows = {3};
    // The left taps start at -3, so group 0 is the near edge. Groups 1 to 15 have left taps 1 to
    // 60 and right taps up to 61, all inside 64 columns. Group 16 passes column 63 and is the far
    // edge, and groups 17 to 24 are the fill, starting at pixel 68.
    c.zones = runs("n1R15e1t8");
    c.read4Calls = 2;
    c.singleReads = 1;
    c.reads = same(68, 100, 63, 3);
    c.singleSamples = {{68, 65.75f, 3.5f}};
    // The path and zones do not depend on the layout here, but the way the window finishes does,
    // so each layout gets a case that states only this.
    for (Members m : {Members::Transposed, Members::Interleaved}) {
      SpanCase& e = add("64 x 8 road: the window's end", road, xy(-2.25f, 3.5f), xy(1.0f, 0.0f), 0, 100);
      e.members = m;
      e.windowEnd = end(m == Members::Transposed ? WE::TailOne : WE::SingleStep);
    }
  }
  {
    // A fill costs one single-pixel read however many groups it covers. Its letter tells whether
    // it comes before the span enters the image, f, or after it has left, t.
    SpanCase& a = add("rightward, wholly left: one fill of column 0", w8, xy(-20.5f, 1.5f), xy(1.0f, 0.0f), 0, 8);
    a.bilinearPath = path(BP::RowRightward);
    a.zones = "ff";
    a.read4Calls = 0;
    a.singleReads = 1;
    a.reads = same(0, 8, 0, 1);
    SpanCase& b = add("rightward, wholly right: one fill of the last column", w8, xy(10.5f, 1.5f), xy(1.0f, 0.0f), 0,
                      8);
    b.bilinearPath = path(BP::RowRightward);
    b.zones = "tt";
    b.read4Calls = 0;
    b.singleReads = 1;
    b.reads = same(0, 8, 7, 1);
    // Pixel 0 is at -17.5. Groups 0 to 3 end at column -3, group 4 holds columns -2 to 1, group 5
    // holds 2 to 5 inside, group 6 holds 6 to 9, and groups 7 to 9 lie beyond the image.
    SpanCase& c = add("rightward, firstIndex -20: fill, near edge, run, far edge, fill", w8, xy(2.5f, 1.5f),
                      xy(1.0f, 0.0f), -20, 40);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::EightByteRun);
    c.zones = "ffffnRettt";
    c.read4Calls = 2;
    c.singleReads = 2;
    c.reads = centres(40, -17.5f, 1.0f, 8, 1);
    // With three columns no group fits inside. Left taps -2 to 1 make the near group, 2 to 5 the
    // far group, and from 6 on the fill applies.
    SpanCase& d = add("rightward, image narrower than a group: near and far edge groups", image2d(3, 2),
                      xy(-1.25f, 0.5f), xy(1.0f, 0.0f), 0, 12);
    d.bilinearPath = path(BP::RowRightward);
    d.zones = "net";
    d.read4Calls = 2;
    d.singleReads = 1;
  }
  {
    struct Row {
      float y;
      std::vector<int32_t> rows;
    };
    // Rows of a whole-step run are clamped, and two taps that clamp to the same row need just one
    // pass. Thus 0.25, with rows -1 and 0, reads row 0 once, while 2.75 needs rows 2 and 3 and so
    // two passes.
    for (const Row& r : {Row{0.25f, {0}}, Row{3.75f, {3}}, Row{2.5f, {2}}, Row{2.75f, {2, 3}}, Row{-5.3f, {0}},
                         Row{100.5f, {3}}}) {
      SpanCase& c = add("rows of the run, origin y " + std::to_string(r.y), w8, xy(2.5f, r.y), xy(1.0f, 0.0f), 0, 4);
      c.bilinearPath = path(BP::RowRightward);
      c.passes = static_cast<int>(r.rows.size());
      c.rows = r.rows;
      c.zones = "R";
      c.equalsGeneral = true;
    }
  }
  {
    const ImageShape eight = image2d(8, 1);
    // The left taps of group 1 are 4 to 7, and tap 7 has its right neighbour outside the image.
    // The window can still finish the group by taking texel 7 alone for that lane.
    SpanCase& t = add("8 x 1, origin (0.7, 0.5), step (1, 0): the transposed window does group 1, texel 7 alone",
                      eight, xy(0.7f, 0.5f), xy(1.0f, 0.0f), 0, 8);
    t.members = Members::Transposed;
    t.texels = alternatingRow(8);
    t.bilinearPath = path(BP::RowRightward);
    t.loopKind = kind(LK::SlidingWindow);
    t.windowEnd = end(WE::TailTwoEdgeTap);
    t.zones = "RR";
    // Odd columns are red 255, so pixels 4 to 6 show the weights 0.2, 0.8 and 0.2, and pixel 7 is
    // the full texel. The weight comes from the origin 0.7 and keeps all its bits.
    t.bits = redBits(4, {0x3E4CCCCCu, 0x3F4CCCCDu, 0x3E4CCCCCu, 0x3F800000u});
    SpanCase& i = add("8 x 1, origin (0.7, 0.5), step (1, 0): the interleaved window leaves group 1 to the far edge",
                      eight, xy(0.7f, 0.5f), xy(1.0f, 0.0f), 0, 8);
    i.members = Members::Interleaved;
    i.texels = alternatingRow(8);
    i.windowEnd = end(WE::SingleStep);
    i.zones = "Re";
    // These differ from the transposed bits because the far edge group takes its weights from its
    // own positions. 4.7 has fewer fraction bits than 0.7, which gives 0x3E4CCCC0 instead of
    // 0x3E4CCCCC.
    i.bits = redBits(4, {0x3E4CCCC0u, 0x3F4CCCD0u, 0x3E4CCCC0u, 0x3F800000u});
  }
  {
    SpanCase& a = add("leftward, wholly right: one fill of the last column", w8, xy(20.5f, 1.5f), xy(-1.0f, 0.0f), 0,
                      8);
    a.bilinearPath = path(BP::RowLeftward);
    a.zones = "ff";
    a.read4Calls = 0;
    a.reads = same(0, 8, 7, 1);
    SpanCase& b = add("leftward, wholly left: one fill of column 0", w8, xy(-5.5f, 1.5f), xy(-1.0f, 0.0f), 0, 8);
    b.bilinearPath = path(BP::RowLeftward);
    b.zones = "tt";
    b.reads = same(0, 8, 0, 1);
    // Leftward the near side is the right edge: columns 10 to 7 make the near group, 6 to 3 the
    // run, 2 to -1 the far edge group, and the rest is filled from column 0.
    SpanCase& c = add("leftward, entering and leaving", w8, xy(10.5f, 1.5f), xy(-1.0f, 0.0f), 0, 20);
    c.bilinearPath = path(BP::RowLeftward);
    c.loopKind = kind(LK::EightByteRun);
    c.zones = "nRett";
    c.read4Calls = 2;
    c.reads = centres(20, 10.5f, -1.0f, 8, 1);
    c.equalsGeneral = true;
    // The left taps are 3 to 0, then -1 to -4. The second group still touches the image through
    // its first right tap, column 0, so it is an edge group and not a fill.
    SpanCase& d = add("leftward, image narrower than a group", image2d(3, 2), xy(4.25f, 0.5f), xy(-1.0f, 0.0f), 0,
                      12);
    d.bilinearPath = path(BP::RowLeftward);
    d.zones = "net";
  }
  {
    SpanCase& c = add("origin x 0.7, pixel index 100: the run takes the origin's weight", image2d(128, 2),
                      xy(0.7f, 0.5f), xy(1.0f, 0.0f), 100, 4);
    // Texel 100 is black and texel 101 full red, so the red of pixel 0 is simply the weight of the
    // right tap.
    c.texels = {{100, 0, 0, 0}, {101, 0, 255, 0}};
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::SlidingWindow);
    c.zones = "R";
    c.bits = {{0, 0, 0x3E4CCCCCu}};
    // The general path would take the weight from 100.7, whose float has fewer fraction bits than
    // 0.7, so its entries must differ from the run's.
    c.apartFromGeneral = true;
  }
  {
    const ImageShape row16 = image2d(16, 4);
    // The taps 0 and 1 at weight 0.5 blend the bytes 1 and 3 to exactly 2. Scaling that once gives
    // 0x3C008081, which is 2 / 255. Decoding each texel first and then blending rounds
    // differently, which is why the general path must not match.
    const std::vector<TexelValue> bytes13 = {{0, 0, 1, 1}, {1, 0, 3, 3}};
    struct Raw {
      F4 step;
      BP path;
      LK kind;
      int loads;  // the pairs of the four taps, or one 16-byte load
    };
    for (const Raw& r : {Raw{xy(3.0f, 0.0f), BP::RowRightward, LK::PairGather, 4},
                         Raw{xy(2.0f, 0.0f), BP::RowRightward, LK::SixteenByteRun, 1},
                         Raw{xy(3.0f, 1.0f), BP::Diagonal0, LK::PairGather, 4}}) {
      SpanCase& c = add(std::string("bytes 1 and 3 at weight 0.5: raw blend 2 decodeScale, ") + model::pathName(r.path),
                        row16, xy(1.0f, 0.5f), r.step, 0, 4);
      c.texels = bytes13;
      c.bilinearPath = path(r.path);
      c.loopKind = kind(r.kind);
      c.zones = "R";
      c.loads = r.loads;
      c.bits = {{0, 0, 0x3C008081u}, {0, 1, 0x3C008081u}};
      c.apartFromGeneral = true;
    }
  }
  {
    for (float dx : {1.0f, 2.0f, 3.0f, 7.0f, -1.0f, -2.0f, -3.0f, -7.0f}) {
      SpanCase& c = add("o.x - 0.5 integral: the coincident kind is the general path, step " + std::to_string(dx),
                        image2d(40, 4, 2), xy(20.5f, 1.25f), xy(dx, 0.0f), -2, 9);
      c.bilinearPath = path(dx > 0 ? BP::RowRightward : BP::RowLeftward);
      // The fraction of x is 0 here, so the loop kind is asked for with 0 as its second argument.
      // The steps cover both directions and several sizes.
      c.loopKind = kind(model::chooseLoopKind(static_cast<int32_t>(dx), 0));
      c.passes = 2;
      c.rows = {0, 1};
      c.equalsGeneral = true;
    }
  }
  {
    // Leftward windows: lane 0's left tap 6, 10, 11 and 7 at the first group.
    const ImageShape w16 = image2d(16, 2);
    struct Window {
      float x0;
      uint64_t count;
      Members members;
      std::string zones;
      WE end;
    };
    // In the 10.8 case group 2 has left taps 2 to -1 and lane 3 has only its right tap inside: the
    // transposed window finishes that group, while the interleaved one leaves it to the far edge,
    // R against e. From 6.8 the same taps come one group earlier, and there both layouts use the
    // far edge.
    const Window windows[] = {
        {6.8f, 12, Members::Transposed, "Ret", WE::TailOne},
        {6.8f, 12, Members::Interleaved, "Ret", WE::SingleStep},
        {10.8f, 16, Members::Transposed, "RRRt", WE::TailOneEdgeTap},
        {10.8f, 16, Members::Interleaved, "RRet", WE::PairsOnly},
        {11.8f, 20, Members::Transposed, "RRRet", WE::TailOne},
        {11.8f, 20, Members::Interleaved, "RRRet", WE::SingleStep},
        {7.8f, 16, Members::Transposed, "RRet", WE::TailTwo},
        {7.8f, 16, Members::Interleaved, "RRet", WE::PairsOnly},
    };
    for (const Window& w : windows) {
      SpanCase& c = add("leftward window from start tap " + std::to_string(static_cast<int>(w.x0 - 0.5f)) +
                            (w.members == Members::Transposed ? ", transposed" : ", interleaved"),
                        w16, xy(w.x0, 0.5f), xy(-1.0f, 0.0f), 0, w.count);
      c.members = w.members;
      c.bilinearPath = path(BP::RowLeftward);
      c.loopKind = kind(LK::SlidingWindow);
      c.zones = w.zones;
      c.windowEnd = end(w.end);
      // Pixel 11 lies at 10.8 - 11 = -0.2, with taps -1 and 0. Both clamp to column 0, so it has
      // to equal that texel.
      if (w.end == WE::TailOneEdgeTap) c.reads = {{11, 0, 0}};
    }
  }
  {
    for (Members m : {Members::Transposed, Members::Interleaved}) {
      SpanCase& c = add("a run of one group, rightward window", image2d(16, 1), xy(2.7f, 0.5f), xy(1.0f, 0.0f), 0, 4);
      c.members = m;
      c.zones = "R";
      c.windowEnd = end(m == Members::Transposed ? WE::TailOne : WE::SingleStep);
    }
    // Index -3 puts pixel 0 at 3.7, and the left taps run 3, 2, 1, 0. At weight 0.2 for the right
    // tap, an odd left tap gives red 0.8 and an even one 0.2.
    SpanCase& c = add("8 x 1, leftward from start tap 3, one group: the run does it in every layout", image2d(8, 1),
                      xy(0.7f, 0.5f), xy(-1.0f, 0.0f), -3, 4);
    c.texels = alternatingRow(8);
    c.bilinearPath = path(BP::RowLeftward);
    c.loopKind = kind(LK::SlidingWindow);
    c.zones = "R";
    c.bits = redBits(0, {0x3F4CCCCDu, 0x3E4CCCCCu, 0x3F4CCCCDu, 0x3E4CCCCCu});
  }
  {
    // Pixels on centres need no right neighbour, so columns 4 to 7 still belong to the run on
    // eight columns.
    SpanCase& a = add("eight-byte run ending on the last column", image2d(8, 2), xy(0.5f, 0.5f), xy(1.0f, 0.0f), 0, 12);
    a.loopKind = kind(LK::EightByteRun);
    a.zones = "RRt";
    // The left taps 0, 2, 4 and 6 each need the next column, and 6 + 1 = 7 is the last one, so
    // group 0 just fits.
    SpanCase& b = add("sixteen-byte run ending on the last column", image2d(8, 2), xy(0.75f, 0.5f), xy(2.0f, 0.0f), 0,
                      8);
    b.loopKind = kind(LK::SixteenByteRun);
    b.zones = "Rt";
    // Columns 0, 2, 4 and 6 are read alone, so seven columns are enough.
    SpanCase& c = add("seven-texel run: width c + 7 is still inside", image2d(7, 1), xy(0.5f, 0.5f), xy(2.0f, 0.0f), 0,
                      4);
    c.loopKind = kind(LK::SevenTexelRun);
    c.zones = "R";
    // The fraction 0.25 brings in column 7, which a width of 7 does not have, and the same step
    // now ends in a far edge group.
    SpanCase& d = add("sixteen-byte run: width c + 7 is not inside", image2d(7, 1), xy(0.75f, 0.5f), xy(2.0f, 0.0f), 0,
                      4);
    d.bilinearPath = path(BP::RowRightward);
    d.zones = "e";
  }

  // ---- diagonal run paths -----------------------------------------------------------
  {
    // Group 0 has left taps 2 to 5 and rows 0 to 4. Group 1 has left taps 6 to 9, whose last right
    // tap is column 10 of 10, so the run ends and two four-pixel reads follow.
    SpanCase& a = add("diagonal 0: 10 x 10, origin (2.75, 1.25), step (1, 1), count 12", image2d(10, 10),
                      xy(2.75f, 1.25f), xy(1.0f, 1.0f), 0, 12);
    a.bilinearPath = path(BP::Diagonal0);
    a.loopKind = kind(LK::PairGather);
    a.passes = 2;
    a.rows = {0, 1};
    a.zones = "Rxx";
    a.read4Calls = 2;
    for (uint64_t count : {8u, 12u}) {
      SpanCase& b = add("diagonal 1 on texel centres, count " + std::to_string(count), w8h8, xy(7.5f, 0.5f),
                        xy(-1.0f, 1.0f), 0, count);
      b.bilinearPath = path(BP::Diagonal1);
      b.loopKind = kind(LK::SingleGather);
      b.passes = 1;
      // Pixels 0 to 7 walk from (7, 0) to (0, 7), which fills both groups exactly. Count 12 adds a
      // group past the corner, whose pixels clamp to column 0 and row 7.
      b.zones = count == 8 ? "RR" : "RRx";
      b.reads = {{0, 7, 0}, {1, 6, 1}, {2, 5, 2}, {3, 4, 3}, {4, 3, 4}, {5, 2, 5}, {6, 1, 6}, {7, 0, 7}};
      if (count == 12) b.reads = join(b.reads, same(8, 12, 0, 7));
    }
    const ImageShape tall = image2d(8, 16);
    // x = 2.25 has the fraction 0.75 and so needs texel pairs, while the rows 0 to 14 lie on
    // centres and need one pass.
    SpanCase& c = add("vertical step (0, 2): quadrant 0, pair gather", tall, xy(2.25f, 0.5f), xy(0.0f, 2.0f), 0, 8);
    c.bilinearPath = path(BP::Diagonal0);
    c.loopKind = kind(LK::PairGather);
    c.zones = "RR";
    SpanCase& d = add("vertical step (0, -2): quadrant 2", tall, xy(2.25f, 15.5f), xy(0.0f, -2.0f), 0, 8);
    d.bilinearPath = path(BP::Diagonal2);
    d.zones = "RR";
    // Column tap -1 lies outside for the whole span, so no group can enter the run, although the
    // clamped reads stay on column 0.
    SpanCase& e = add("vertical step (0, 1), column tap -1: every group a four-pixel read", w8h8, xy(-0.5f, 0.5f),
                      xy(0.0f, 1.0f), 0, 8);
    e.bilinearPath = path(BP::Diagonal0);
    e.zones = "ll";
    e.reads = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5}, {6, 0, 6}, {7, 0, 7}};
    // The span starts beyond the far sides and moves further away, so there is no run to wait for
    // and the letter is x rather than l.
    SpanCase& f = add("wholly outside, quadrant 3: near passes, far fails", w8h8, xy(-10.5f, -10.5f),
                      xy(-1.0f, -1.0f), 0, 8);
    f.bilinearPath = path(BP::Diagonal3);
    f.zones = "xx";
    f.reads = same(0, 8, 0, 0);
    SpanCase& g = add("diagonal entering and leaving: 16 x 16, origin (-3.5, 1.5)", image2d(16, 16),
                      xy(-3.5f, 1.5f), xy(1.0f, 1.0f), 0, 40);
    g.bilinearPath = path(BP::Diagonal0);
    // Group 0 has columns -4 to -1. Groups 1 and 2 cover columns 0 to 7 and rows 5 to 12. Group 3
    // would need row 16 of 16, so the run ends there and seven groups follow as four-pixel reads.
    g.zones = "lRRxxxxxxx";
    g.read4Calls = 8;
    // Columns 5 to 8 on a width of 8: three lanes are inside, but a run needs all four, so the
    // group is read as four pixels.
    SpanCase& h = add("first near-passing group with lane 3 outside: no run", w8h8, xy(5.5f, 0.5f), xy(1.0f, 1.0f),
                      0, 8);
    h.bilinearPath = path(BP::Diagonal0);
    h.zones = "xx";
    // Pixel 4 lies on texel (4, 4), inside, but the padding pixels 6 and 7 of its group are past
    // column 5, so group 1 cannot be part of the run.
    SpanCase& i = add("count 5: the padding pixels take part in the far test", image2d(6, 6), xy(0.5f, 0.5f),
                      xy(1.0f, 1.0f), 0, 5);
    i.zones = "Rx";
    // Pixel 3 lies on row 3, the last one. With fraction 0 in y no row below it is needed, so the
    // group stays inside.
    SpanCase& j = add("one row pass: the last row is never the second", image2d(4, 4), xy(0.5f, 0.5f),
                      xy(1.0f, 1.0f), 0, 4);
    j.zones = "R";
    j.passes = 1;
    j.reads = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    SpanCase& k = add("diagonal 0, 8 x 8, origin (1.5, 0.5), count 12", w8h8, xy(1.5f, 0.5f), xy(1.0f, 1.0f), 0, 12);
    k.zones = "Rxx";
    k.reads = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 5, 4}, {5, 6, 5}, {6, 7, 6}, {7, 7, 7}};
    k.reads = join(k.reads, same(8, 12, 7, 7));
    // Group 1 has left taps 1, 0, -1 and -2 and so leaves the image. Its blends are compared with
    // samples at the pixels' positions, as they are no single texels.
    SpanCase& l = add("diagonal 1, 8 x 8, origin (6.25, 1.75), count 8", w8h8, xy(6.25f, 1.75f), xy(-1.0f, 1.0f), 0,
                      8);
    l.bilinearPath = path(BP::Diagonal1);
    l.loopKind = kind(LK::PairGather);
    l.passes = 2;
    l.rows = {1, 2};
    l.zones = "Rx";
    l.samples = {{4, 2.25f, 5.75f}, {5, 1.25f, 6.75f}, {6, 0.25f, 7.75f}, {7, -0.75f, 8.75f}};
    // Both cases have left taps 4 to 7. On centres column 7 is read alone; at 4.75 it needs column
    // 8 too, and the group fails.
    SpanCase& m = add("single texel at column W - 1 is inside", w8h8, xy(4.5f, 0.5f), xy(1.0f, 1.0f), 0, 4);
    m.zones = "R";
    SpanCase& n = add("a texel pair at column W - 1 is not", w8h8, xy(4.75f, 0.5f), xy(1.0f, 1.0f), 0, 4);
    n.zones = "x";
    // Pixels 0 to 3 lie at columns and rows -2 to 1, so the near test fails for group 0, and the
    // run starts with pixel 4 on texel (2, 2).
    SpanCase& o = add("diagonal with firstIndex -4", w8h8, xy(2.5f, 2.5f), xy(1.0f, 1.0f), -4, 8);
    o.bilinearPath = path(BP::Diagonal0);
    o.zones = "lR";
    o.reads = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {4, 2, 2}, {5, 3, 3}, {6, 4, 4}, {7, 5, 5}};
  }

  // ---- constant-row path ------------------------------------------------------------
  {
    const ImageShape wide = image2d(20, 10, 4);
    // A pixel is inside while 0.5 <= x <= 19.5. That holds for pixels 6 to 30, and a run takes
    // whole groups, so groups 2 to 6 are the run and the other five are four-pixel reads.
    SpanCase& a = add("constant-row rightward: 20 x 10, origin (-3.3, 4.25), step (0.75, 0)", wide,
                      xy(-3.3f, 4.25f), xy(0.75f, 0.0f), 0, 40);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.passes = 2;
    a.rows = {3, 4};
    a.zones = "llRRRRRxxx";
    a.read4Calls = 5;
    a.equalsGeneral = true;
    // Pixels 4 to 29 are inside, which gives the whole groups 1 to 6. The direction changes which
    // side counts as near: here the span enters from the right.
    SpanCase& b = add("constant-row leftward: 20 x 10, origin (22.3, 4.25), step (-0.75, 0)", wide,
                      xy(22.3f, 4.25f), xy(-0.75f, 0.0f), 0, 40);
    b.bilinearPath = path(BP::ConstantRowLeftward);
    b.zones = "lRRRRRRxxx";
    b.equalsGeneral = true;
    SpanCase& c = add("constant-row: x = 0.5 is inside", wide, xy(0.5f, 4.25f), xy(0.5f, 0.0f), 0, 4);
    c.zones = "R";
    c.equalsGeneral = true;
    SpanCase& d = add("constant-row: x = 19.5 is inside", wide, xy(19.5f, 4.25f), xy(-0.5f, 0.0f), 0, 4);
    d.bilinearPath = path(BP::ConstantRowLeftward);
    d.zones = "R";
    d.equalsGeneral = true;
  }
  {
    const ImageShape ten = image2d(10, 4);
    // Pixels 7 to 25 are inside, so groups 2 to 5 form the run, and two groups before it and four
    // after it are four-pixel reads.
    SpanCase& a = add("constant-row: 10 x 4, origin (-3, 2.25), step (0.5, 0): six four-pixel reads", ten,
                      xy(-3.0f, 2.25f), xy(0.5f, 0.0f), 0, 40);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.passes = 2;
    a.rows = {1, 2};
    a.zones = "llRRRRxxxx";
    a.read4Calls = 6;
    a.equalsGeneral = true;
    // 2^-20 is one float step at 9.5, so this is the first position past the limit W - 0.5; the
    // case below sits on the limit and passes.
    SpanCase& b = add("constant-row: x = 9.5 + 2^-20 on 10 columns is not inside", ten, xy(9.5f + p2(-20), 2.5f),
                      xy(-0.5f, 0.0f), 0, 4);
    b.bilinearPath = path(BP::ConstantRowLeftward);
    b.zones = "l";
    b.equalsGeneral = true;
    SpanCase& c = add("constant-row: x = 9.5 on 10 columns is inside", ten, xy(9.5f, 2.5f), xy(-0.5f, 0.0f), 0, 4);
    c.zones = "R";
    c.reads = {{0, 9, 2}, {2, 8, 2}};
  }
  {
    for (const auto& [y, rows] : {std::pair<float, std::vector<int32_t>>{2.5f, {2}}, {3.5f, {3}}}) {
      SpanCase& c = add("constant-row on one row, origin y " + std::to_string(y), w8, xy(1.3f, y), xy(0.5f, 0.0f), 0,
                        4);
      c.bilinearPath = path(BP::ConstantRowRightward);
      c.passes = 1;
      c.rows = rows;
      c.zones = "R";
    }
    // 3.75 - 0.5 = 3.25 needs rows 3 and 4 of a four-row image, and row 4 does not exist.
    SpanCase& c = add("constant-row: origin y = H - 0.25 fails the rows test", w8, xy(1.3f, 3.75f), xy(0.5f, 0.0f), 0,
                      4);
    c.bilinearPath = path(BP::General);
  }
  {
    SpanCase& a = add("constant-row: steps (inf, 0) with a finite origin: every group a four-pixel read", w8,
                      xy(3.3f, 1.25f), xy(kInf, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.zones = "ll";
    a.equalsGeneral = true;
    // Pixel 3 is at 8.55, beyond 7.5, so group 0 fails the near test. Pixels 4 to 7 run from 7.3
    // to 3.55. Pixel 10 is at -0.2, which ends the run at group 2.
    SpanCase& b = add("constant-row: dx = -1.25 from right of the image", w8, xy(12.3f, 1.5f), xy(-1.25f, 0.0f), 0,
                      16);
    b.bilinearPath = path(BP::ConstantRowLeftward);
    b.zones = "lRxx";
    b.equalsGeneral = true;
    SpanCase& c = add("constant-row: pixels on texel centres read their texel", w8, xy(0.5f, 1.5f), xy(0.5f, 0.0f), 0,
                      4);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.zones = "R";
    c.reads = {{0, 0, 1}, {2, 1, 1}};
    // Lanes 1 to 3 have left taps 1, 2 and 3, but 0.45 is below 0.5, and one lane outside is
    // enough to keep the group out of the run.
    SpanCase& d = add("constant-row: a group with lane 0 clamped and lanes 1 to 3 consecutive", w8, xy(0.45f, 1.5f),
                      xy(1.1f, 0.0f), 0, 4);
    d.bilinearPath = path(BP::ConstantRowRightward);
    d.zones = "l";
    d.equalsGeneral = true;
  }

  // ---- spans whose taps leave int32 or whose pixels leave their taps ---------------
  {
    SpanCase& a = add("origin (-1e10, 0.5), step (-1, 1): general", w8h8, xy(-1.0e10f, 0.5f), xy(-1.0f, 1.0f), 0, 8);
    a.bilinearPath = path(BP::General);
    a.zones = "gg";
    a.equalsGeneral = true;
    // Pixel 2 already lies 2^31 to the right, so x fails although the step is whole. Row 0 is
    // inside, so the constant row is used; the next case has its row outside and goes to the
    // general path.
    SpanCase& b = add("step (2^30, 0), rows inside: constant-row", w8, xy(0.5f, 0.5f), xy(p2(30), 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.zones = "ll";
    b.equalsGeneral = true;
    SpanCase& c = add("step (2^30, 0), rows outside: general", w8, xy(0.5f, -3.0f), xy(p2(30), 0.0f), 0, 8);
    c.bilinearPath = path(BP::General);
    c.equalsGeneral = true;
    SpanCase& d = add("step (2^30, 1): general", w8h8, xy(0.5f, 0.5f), xy(p2(30), 1.0f), 0, 8);
    d.bilinearPath = path(BP::General);
    d.equalsGeneral = true;
    // 3 * 1431655808 is 2^32 + 128, which in 32 bits wraps to 128, a column inside this image. The
    // taps must be checked without wrapping, or pixel 3 would look like an inside pixel.
    SpanCase& e = add("step (1431655808, 0) on width 256: constant-row", image2d(256, 2), xy(0.5f, 0.5f),
                      xy(1431655808.0f, 0.0f), 0, 8);
    e.bilinearPath = path(BP::ConstantRowRightward);
    e.equalsGeneral = true;
    // The offset of pixel 0 is 2^21 * 1024 = 2^31, so it lies at -3 * 2^30 + 2^31 = -2^30, still
    // far to the left, hence column 0.
    SpanCase& f = add("origin (-3 2^30, 0.5), step (1024, 0): constant-row, column 0", image2d(4096, 1),
                      xy(-3.0f * p2(30), 0.5f), xy(1024.0f, 0.0f), 1 << 21, 4);
    f.bilinearPath = path(BP::ConstantRowRightward);
    f.zones = "l";
    f.reads = same(0, 4, 0, 0);
    f.equalsGeneral = true;
    // Pixel 0 is at 2^24 - 8196 * 2048 = -8192. Pixels 4 to 7 lie at 0, 2048, 4096 and 6144; 0 is
    // left of 0.5, so that group fails as well, and later pixels are past the last column.
    SpanCase& g = add("8192 x 1, origin (2^24, 0.5), step (2048, 0), firstIndex -8196: constant-row", image2d(8192, 1),
                      xy(p2(24), 0.5f), xy(2048.0f, 0.0f), -8196, 16);
    g.bilinearPath = path(BP::ConstantRowRightward);
    g.zones = "llll";
    g.equalsGeneral = true;
  }
  return cases;
}

}  // namespace

namespace span_table {

// The range is half open: pixel `to` is not included, so adjoining ranges such as 0 to 2 and 2 to
// 8 can be joined without overlap.
std::vector<PixelTexel> same(int from, int to, int32_t column, int32_t row) {
  std::vector<PixelTexel> r;
  for (int m = from; m < to; ++m) r.push_back({m, column, row});
  return r;
}
std::vector<PixelTexel> join(std::vector<PixelTexel> a, const std::vector<PixelTexel>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Appends a case holding only its inputs. The returned reference lasts until the vector
// reallocates, so the caller should fill in its expectations before adding another case, unless
// enough room was reserved.
SpanCase& addCase(std::vector<SpanCase>& cases, unsigned sampler, std::string name, ImageShape shape,
                  std::array<float, 4> origin, std::array<float, 4> step, int32_t firstIndex, uint64_t count) {
  SpanCase c;
  c.name = std::move(name);
  c.shape = shape;
  c.samplers = {sampler};
  c.origin = origin;
  c.step = step;
  c.firstIndex = firstIndex;
  c.count = count;
  cases.push_back(c);
  return cases.back();
}

void addPositionBoundCases(std::vector<SpanCase>& cases, unsigned sampler) {
  // The table serves two samplers whose geometry is the same. They differ where clamp to border
  // finds the whole span outside and fills zeros.
  const bool border = sampler == smp::kLinearClamp;
  // A whole x step s from an origin o in (0.5, 1.5) with y on the rows 1
  // and 2: x qualifies while frac(o - 0.5) < 1 - Pm 2^-23, Pm = ceil(o) + s M,
  // M the largest |pixel index| (firstIndex + 7 here, count 8). At the bound
  // x fails and the span takes the constant row; one float of o below, the
  // row run. With firstIndex -2^22 the positions lie far left: clamp to
  // border fills zeros without classifying, and for s 2 and 5 Pm passes 2^23.
  struct Bound {
    int32_t step, firstIndex;
    int64_t pm;
  };
  // M is 7 for firstIndex 0, 107 for 100 and 2^22 for -2^22, where the first pixel is the
  // farthest. With steps 2 and 5 the last group would exceed 2^23, which is written as pm 0.
  const Bound bounds[] = {{1, 0, 2 + 7},           {2, 0, 2 + 14},          {5, 0, 2 + 35},
                          {1, 100, 2 + 107},       {2, 100, 2 + 214},       {5, 100, 2 + 535},
                          {1, -(1 << 22), 1 + (1 << 22)}, {2, -(1 << 22), 0}, {5, -(1 << 22), 0}};
  for (const Bound& b : bounds) {
    for (const bool atBound : {true, false}) {
      // o - 0.5 = 1 - Pm 2^-23 (o in [1, 1.5)), or 0.5 - 2^-23 for -2^22 (o
      // just below 1, so ceil(o) = 1); pm 0: no fraction passes.
      const bool far = b.firstIndex < 0;
      // For step 1 from index 0, Pm is 9 and o is 1.5 - 9 * 2^-23, so the fraction of o - 0.5
      // equals the bound. Both forms are exact floats, which the test of equality relies on.
      const float atO = far ? 1.0f - 0x1p-23f : 1.5f - static_cast<float>(b.pm) * 0x1p-23f;
      const float o = atBound ? atO : std::nextafter(atO, 0.0f);
      // With pm 0 the lower origin fails as well, so both of its cases expect the same path.
      const bool qualifies = !atBound && b.pm != 0;
      SpanCase& c = addCase(cases, sampler,
                            "step " + std::to_string(b.step) + ", firstIndex " + std::to_string(b.firstIndex) +
                                (atBound ? ": fraction at the positions' bound" : ": one float below it") +
                                (b.pm == 0 ? " (Pm past 2^23)" : ""),
                            image2d(640, 4), xy(o, 1.75f), xy(static_cast<float>(b.step), 0.0f), b.firstIndex, 8);
      // The origin y 1.75 uses rows 1 and 2, both inside, so a failing x leads to the constant
      // row. Zero fill comes first, as it is decided before any classification.
      c.bilinearPath = path(border && far ? BP::ZeroFill : qualifies ? BP::RowRightward : BP::ConstantRowRightward);
      // Only a span that fails is held to the general path's entries; a row run takes its weights
      // from the origin, so its bits may differ.
      if (!qualifies) c.equalsGeneral = true;
    }
  }
  // A span that starts beside the image: the four-pixel read at its own
  // position names texel 16777026 for pixel 0, which lies at 16777025.265625
  // + 5 * 3355405 rounded; a run from the origin's tap would read about
  // 16777025.
  SpanCase& e = addCase(cases, sampler, "16777217 x 1, step 5 from firstIndex 3355405: x fails, general",
                        image2d(16777217, 1), xy(0.515625f, 0.75f), xy(5.0f, 0.0f), 3355405, 4);
  // On one row, y = 0.75 needs rows 0 and 1. Row 1 is outside, so the constant-row path is closed
  // too and the general path remains.
  e.bilinearPath = path(BP::General);
  // The taps of the last pixel pass 2^31: the int32 check (and the
  // positions' bound) turn x down.
  SpanCase& t = addCase(cases, sampler, "2^20 x 1, step 65536, count 32776: taps past int32, x fails",
                        image2d(1 << 20, 1), xy(0.3f, 0.5f), xy(65536.0f, 0.0f), 0, 32776);
  // 32768 * 65536 is 2^31, so the last group's taps leave int32 even though the origin and the
  // step are small.
  t.bilinearPath = path(BP::ConstantRowRightward);
  t.equalsGeneral = true;
  // The last pixel of the count-2^23 span: 2^23 + 1.5 rounds to 2^23 + 2.
  SpanCase& l = addCase(cases, sampler, "firstIndex 2^23 - 8, count 8 from 2.5: the last position rounds, x fails",
                        image2d(8, 4), xy(2.5f, 1.5f), xy(1.0f, 0.0f), (1 << 23) - 8, 8);
  // The pixels lie near 2^23 on an eight-column image, so clamp to border finds them all outside
  // and fills zeros.
  l.bilinearPath = path(border ? BP::ZeroFill : BP::ConstantRowRightward);
  if (!border) l.equalsGeneral = true;
}

// Adds one case per path with count 0. The path is still decided and traced, but no group may be
// produced, so zones, loads and four-pixel reads are all expected to be empty or 0.
void addCountZeroCases(std::vector<SpanCase>& cases, unsigned sampler) {
  using BP = model::BilinearPath;
  struct Zero {
    const char* name;
    std::array<float, 4> origin, step;
    BP path;
  };
  const Zero zero[] = {
      {"zero fill", xy(-5.0f, 1.5f), xy(1.0f, 0.0f), BP::ZeroFill},
      {"general", xy(1.5f, 1.5f), xy(0.5f, 0.5f), BP::General},
      {"constant span", xy(2.5f, 1.5f), xy(0.0f, 0.0f), BP::ConstantSpan},
      {"constant-row rightward", xy(1.3f, 1.5f), xy(0.5f, 0.0f), BP::ConstantRowRightward},
      {"constant-row leftward", xy(1.3f, 1.5f), xy(-0.5f, 0.0f), BP::ConstantRowLeftward},
      {"row rightward", xy(1.3f, 1.5f), xy(1.0f, 0.0f), BP::RowRightward},
      {"row leftward", xy(1.3f, 1.5f), xy(-1.0f, 0.0f), BP::RowLeftward},
      {"diagonal 0", xy(1.3f, 1.5f), xy(1.0f, 1.0f), BP::Diagonal0},
      {"diagonal 1", xy(1.3f, 1.5f), xy(-1.0f, 1.0f), BP::Diagonal1},
      {"diagonal 2", xy(1.3f, 1.5f), xy(1.0f, -1.0f), BP::Diagonal2},
      {"diagonal 3", xy(1.3f, 1.5f), xy(-1.0f, -1.0f), BP::Diagonal3},
  };
  const bool border = sampler == smp::kLinearClamp;
  for (const Zero& z : zero) {
    if (z.path == BP::ZeroFill && !border) continue;  // clamp to edge has no zero fill
    SpanCase& c = addCase(cases, sampler, std::string("count 0, ") + z.name + ": nothing read or written",
                          image2d(8, 4), z.origin, z.step, 0, 0);
    c.read4Calls = 0;
    c.loads = 0;
    c.bilinearPath = path(z.path);
    c.zones = "";
    // The constant span takes its one sample before looking at the number of groups, so its trace
    // shows a read even for count 0.
    c.singleReads = z.path == BP::ConstantSpan ? 1 : 0;
    // Clamp to border is expected to test for a span wholly outside even when there is nothing to
    // write; for clamp to edge the field stays unset.
    if (border) c.outsideTestMade = 1;
  }
}

// Even columns are red 0 and odd ones red 255, so a blend of two neighbours shows the weight of
// the odd one directly in red.
std::vector<TexelValue> alternatingRow(int32_t width) {
  std::vector<TexelValue> t;
  for (int32_t x = 0; x < width; ++x) t.push_back({x, 0, static_cast<uint8_t>(x % 2 ? 255 : 0), 0});
  return t;
}
// Lists expected red values, as float bits, for consecutive pixels starting at `from`.
std::vector<PixelBits> redBits(int from, std::initializer_list<uint32_t> bits) {
  std::vector<PixelBits> r;
  int m = from;
  for (uint32_t b : bits) r.push_back({m++, 0, b});
  return r;
}

}  // namespace span_table

// Expands letter and count pairs: "R3e1t247" becomes three R, one e and 247 t. A letter without
// digits has count 0 and adds nothing, so single groups need an explicit 1.
std::string runs(const std::string& counts) {
  std::string out;
  // The body moves i past the letter and its digits, so the loop header has no increment.
  for (std::size_t i = 0; i < counts.size();) {
    const char letter = counts[i++];
    std::size_t n = 0;
    while (i < counts.size() && counts[i] >= '0' && counts[i] <= '9') n = 10 * n + static_cast<std::size_t>(counts[i++] - '0');
    out.append(n, letter);
  }
  return out;
}

// The table is built on the first call and then shared, so references to its cases stay valid for
// the rest of the program.
const std::vector<SpanCase>& bilinearEdgeCases() {
  static const std::vector<SpanCase> cases = makeCases();
  return cases;
}

// Any sampler other than kLinearClamp gets the clamp-to-edge table.
const std::vector<SpanCase>& bilinearCases(unsigned sampler) {
  return sampler == smp::kLinearClamp ? bilinearBorderCases() : bilinearEdgeCases();
}

// The image is first filled from the case's name and the listed texels are written over that. The
// order matters, since the fill would wipe them out.
void prepareCaseImage(TestImage& image, const SpanCase& c) {
  prepareSpanImage(image, c.name);
  for (const TexelValue& t : c.texels) {
    uint8_t* p = image.texel(t.x, t.y);
    p[0] = t.r;
    p[1] = t.g;
  }
}

// Checks the written pixels against the case and returns one line of text per broken statement, or
// an empty string when all hold. It starts with the checks of spanCaseViolations and adds the
// bilinear ones; the path taken is judged separately by bilinearTraceViolations.
std::string bilinearCaseViolations(const SpanCase& c, unsigned sampler, model::Layout layout, const TestImage& image,
                                   const model::SpanOutput& out) {
  std::string broken = spanCaseViolations(c, sampler, image, out);
  // Output is counted in whole groups, so the padding pixels past count are checked too.
  const uint64_t pixels = 4 * out.groups;
  const bool border = sampler == smp::kLinearClamp;
  for (const PixelBits& b : c.bits) {
    // A pixel beyond the output is skipped without a message, and a negative one becomes huge in
    // the cast and is skipped as well.
    if (static_cast<uint64_t>(b.pixel) >= pixels) continue;
    const float got = model::spanPixel(out, static_cast<uint64_t>(b.pixel)).v[b.channel];
    // Comparing bits separates values that differ in the last place, such as 0x3E4CCCCC and
    // 0x3E4CCCCD, and +0.0 from -0.0.
    if (bitsOf(got) != b.bits) {
      broken += "pixel " + std::to_string(b.pixel) + " channel " + std::to_string(b.channel) + " should be " +
                describeFloat(fromBits(b.bits)) + ", is " + describeFloat(got) + "\n";
    }
  }
  const model::ImageView view = model::viewOf(*image.descriptor());
  for (const PixelSample& s : c.singleSamples) {
    if (static_cast<uint64_t>(s.pixel) >= pixels) continue;
    // Clamp to edge samples from the limited origin, clamp to border from
    // the origin as passed.
    const float o2 = border ? c.origin[2] : model::limitedOriginLane(c.origin[2]);
    const float o3 = border ? c.origin[3] : model::limitedOriginLane(c.origin[3]);
    const model::Coord coord{{s.x, s.y, o2, o3}};
    // The expected colour is computed by the model's single-pixel read at the written position, so
    // the case needs no literal colour.
    const model::Colour want = model::readImageF(model::Family::Read2D, model::samplerFromIndex(sampler), view, coord);
    const model::Colour got = model::spanPixel(out, static_cast<uint64_t>(s.pixel));
    if (!sameColour(got, want)) {
      broken += "pixel " + std::to_string(s.pixel) + " should be the single-pixel read at (" + describeFloat(s.x) +
                ", " + describeFloat(s.y) + ") " + colourText(want) + ", is " + colourText(got) + "\n";
    }
  }
  for (const PixelRange& range : c.nan) {
    for (uint64_t m = range.from; m < range.to && m < pixels; ++m) {
      const model::Colour got = model::spanPixel(out, m);
      bool nan = true;
      // Only NaN differs from itself, so nan stays true just when all channels are NaN.
      for (float v : got.v) nan = nan && v != v;
      if (!nan) {
        broken += "pixel " + std::to_string(m) + " should be NaN in every channel, is " + colourText(got) + "\n";
        // Leaves the current range after its first bad pixel to keep the report short; the next
        // range is still checked.
        break;
      }
    }
  }
  for (const PixelWeight& w : c.weighted) {
    if (static_cast<uint64_t>(w.pixel) >= pixels) continue;
    const model::Colour t = decodedTexel(image, w.x, w.y);
    // The rest of the weight falls on the border, which adds nothing, so red and green are scaled
    // by w and alpha is w itself. For w = 0.25 alpha is 0.25.
    const model::Colour want{{t.v[0] * w.w, t.v[1] * w.w, 0.0f, w.w}};
    const model::Colour got = model::spanPixel(out, static_cast<uint64_t>(w.pixel));
    if (!sameColour(got, want)) {
      broken += "pixel " + std::to_string(w.pixel) + " should be texel (" + std::to_string(w.x) + ", " +
                std::to_string(w.y) + ") times " + describeFloat(w.w) + " " + colourText(want) + ", is " +
                colourText(got) + "\n";
    }
  }
  for (uint64_t m = 0; m < pixels; ++m) {
    const model::Colour got = model::spanPixel(out, m);
    // Blue has no source in a two-channel texel and must be exactly +0.0. Clamp to edge also
    // requires alpha 1.0, while clamp to border lets alpha vary and accepts a NaN in blue.
    const bool plain = border ? bitsOf(got.v[2]) == 0u || got.v[2] != got.v[2]
                              : bitsOf(got.v[2]) == 0u && bitsOf(got.v[3]) == 0x3F800000u;
    if (!plain) {
      broken += "pixel " + std::to_string(m) + (border ? " should have B +0.0 or NaN, is " : " should have B +0.0 and A 1.0, is ") +
                colourText(got) + "\n";
      break;
    }
  }
  // The general path is run only for cases that refer to it. equalsGeneral requires no difference
  // at all, and apartFromGeneral requires at least one, which shows that the case really tells the
  // two computations apart.
  if (c.equalsGeneral || c.apartFromGeneral) {
    const model::SpanOutput general = model::bilinearGeneralPath(sampler, *image.descriptor(), layout, argsOf(c));
    const std::string apart = compareSpan(out, general);
    if (c.equalsGeneral && !apart.empty()) broken += "not the general path's entries: " + apart + "\n";
    if (c.apartFromGeneral && apart.empty()) broken += "every entry is the general path's\n";
  }
  return broken;
}

// Compares the recorded trace with the case and returns the differences as text. For most fields a
// negative expectation means "not stated" and is skipped, so a case names only what it is about.
std::string bilinearTraceViolations(const SpanCase& c, const model::BilinearTrace& t) {
  std::string broken;
  auto say = [&](const std::string& what, const std::string& got, const std::string& want) {
    broken += what + " " + got + ", should be " + want + "\n";
  };
  // Applies to all cases, whatever they state, because no path may load texels outside the image.
  if (t.loadedOutside) broken += "a load outside the image\n";
  if (c.bilinearPath >= 0 && static_cast<int>(t.path) != c.bilinearPath) {
    say("path", model::pathName(t.path), model::pathName(static_cast<model::BilinearPath>(c.bilinearPath)));
  }
  if (c.loopKind >= 0 && static_cast<int>(t.kind) != c.loopKind) {
    say("loop kind", model::loopKindName(t.kind), model::loopKindName(static_cast<model::LoopKind>(c.loopKind)));
  }
  if (c.windowEnd >= 0 && static_cast<int>(t.windowEnd) != c.windowEnd) {
    say("window end", model::windowEndName(t.windowEnd), model::windowEndName(static_cast<model::WindowEnd>(c.windowEnd)));
  }
  if (c.passes >= 0 && t.passes != c.passes) say("passes", std::to_string(t.passes), std::to_string(c.passes));
  // The expected forms are matched by pass number from the first, and a shorter list leaves the
  // later passes unchecked. The rows below work the same way.
  for (std::size_t i = 0; i < c.passForms.size(); ++i) {
    const auto want = static_cast<model::PassForm>(c.passForms[i]);
    if (t.passForm[i] != want) say("pass " + std::to_string(i + 1), model::passFormName(t.passForm[i]), model::passFormName(want));
  }
  if (c.outsideTestMade >= 0 && t.outsideTestMade != (c.outsideTestMade == 1)) {
    say("whole-span-outside test made", std::to_string(t.outsideTestMade), std::to_string(c.outsideTestMade));
  }
  if (c.outsideLane >= 0 && t.outsideLane != c.outsideLane) {
    say("outside lane", std::to_string(t.outsideLane), std::to_string(c.outsideLane));
  }
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    if (t.rows[i] != c.rows[i]) say("row " + std::to_string(i), std::to_string(t.rows[i]), std::to_string(c.rows[i]));
  }
  // Everything above concerns the decision and holds without counting groups. A new check on
  // groups, reads or loads belongs below this line, or it would also apply to the classify-only
  // cases.
  if (c.classifyOnly) return broken;
  // An empty zones string normally means that nothing is stated. For a span without groups it is
  // the only correct trace, so it is compared then too.
  if ((!c.zones.empty() || c.count == 0 || model::spanGroups(c.count) == 0) && t.zones() != c.zones) {
    say("groups", "\"" + t.zones() + "\"", "\"" + c.zones + "\"");
  }
  if (c.read4Calls >= 0 && t.read4Calls != static_cast<uint64_t>(c.read4Calls)) {
    say("four-pixel reads", std::to_string(t.read4Calls), std::to_string(c.read4Calls));
  }
  if (c.singleReads >= 0 && t.singleReads != static_cast<uint64_t>(c.singleReads)) {
    say("single-pixel reads", std::to_string(t.singleReads), std::to_string(c.singleReads));
  }
  if (c.loads >= 0 && t.texelLoads != static_cast<uint64_t>(c.loads)) {
    say("texel loads", std::to_string(t.texelLoads), std::to_string(c.loads));
  }
  if (c.inlineEdgeGroups >= 0 && t.inlineEdgeGroups != static_cast<uint64_t>(c.inlineEdgeGroups)) {
    say("edge groups blended in place", std::to_string(t.inlineEdgeGroups), std::to_string(c.inlineEdgeGroups));
  }
  // In this field and the next, -1 is a value to compare with, so only an expectation below -1
  // leaves the check out.
  if (c.edgeTapGroup >= -1 && t.edgeTapGroup != c.edgeTapGroup) {
    say("border-tap group", std::to_string(t.edgeTapGroup), std::to_string(c.edgeTapGroup));
  }
  if (c.extraRewritten >= -1 && t.extraRewritten != c.extraRewritten) {
    say("border-tap group read again", std::to_string(t.extraRewritten), std::to_string(c.extraRewritten));
  }
  return broken;
}

}  // namespace rgx::test
