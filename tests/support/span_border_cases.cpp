// The edge cases of the bilinear clamp-to-border span read (sampler 17) as a
// table. Letters of the groups (model::groupLetter): Z zero fill, z leading
// zeros (diagonal: beyond the near edge on y), w diagonal leading zeros on
// x, m and M masked groups before and after the full groups F, n near edge,
// R run, E the transposed window's border-tap group, e far edge, l and x
// edge groups before and after the run, c the constant span, o trailing
// zeros.
#include <limits>

#include "bits.hpp"
#include "span_cases.hpp"

namespace rgx::test {

namespace {

using BP = model::BilinearPath;
using LK = model::LoopKind;
using WE = model::WindowEnd;
using PF = model::PassForm;
using F4 = std::array<float, 4>;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using namespace span_table;
// Lists the expected form of a two-pass blend in pass order, so it lines up with rows: rows {-1,
// 0} go with forms(Zero, Row), the first form for row -1 and the second for row 0.
std::vector<int> forms(PF first, PF second) { return {static_cast<int>(first), static_cast<int>(second)}; }
// Gives an expected alpha as its bit pattern for the bits lists, so a result one unit off in the
// last place fails where a comparison with a tolerance would pass.
uint32_t alpha(float a) { return bitsOf(a); }

// Builds the table block by block: a span is appended first, then its expectations are written
// through the returned reference. Entries are counted from 0 at firstIndex and come in groups of
// four, so a span of 7 has entries 0 to 7 and two letters in zones. Ranges such as {0, 8} are half
// open. Pixel i samples origin + i * step, and its taps are floor(x - 0.5) and the column after
// it, weighted by the fraction of x - 0.5.
std::vector<SpanCase> makeCases() {
  std::vector<SpanCase> cases;
  // Appending past the reserved capacity would move the cases and leave references from add and
  // pointers from addPair dangling. Raise the number if the table, with the shared cases added
  // below, can grow beyond it.
  cases.reserve(512);
  // Fixes the vector and the sampler so that a case states only its geometry. The returned
  // reference points into cases, so set the expectations before appending more.
  auto add = [&](std::string name, ImageShape shape, F4 origin, F4 step, int32_t first, uint64_t count) -> SpanCase& {
    return addCase(cases, smp::kLinearClamp, std::move(name), shape, origin, step, first, count);
  };
  // A case stated for one layout, and its twin for the other.
  auto addPair = [&](const std::string& name, ImageShape shape, F4 origin, F4 step, int32_t firstIndex,
                     uint64_t count) -> std::pair<SpanCase*, SpanCase*> {
    // The index is kept rather than a reference, and both addresses are taken after the second
    // append, so they point into the storage as it stands then.
    const std::size_t first = cases.size();
    add(name + " [transposed]", shape, origin, step, firstIndex, count).members = Members::Transposed;
    add(name + " [interleaved]", shape, origin, step, firstIndex, count).members = Members::Interleaved;
    return {&cases[first], &cases[first + 1]};
  };
  // The widths and heights recur in the numbers below: on w8, W is 8 and H is 4, so x = 8.5 and y
  // = 4.5 are the first positions past the image without any weight on a texel.
  const ImageShape w8 = image2d(8, 4), w8h8 = image2d(8, 8, 6);

  // ---- entry, zero fill and decision ------------------------------------------
  {
    addCountZeroCases(cases, smp::kLinearClamp);
    addPositionBoundCases(cases, smp::kLinearClamp);
    // With a zero step each pixel samples (2.5, 1.5), so one read answers for the whole span
    // however large count is. Rounding this count up to whole groups by adding 3 would wrap to 2
    // in 64 bits, less than one group.
    SpanCase& c = add("count 2^64 - 1: no group and no whole-span-outside test; the constant span still samples", w8,
                      xy(2.5f, 1.5f), xy(0.0f, 0.0f), 3, ~uint64_t{0});
    c.bilinearPath = path(BP::ConstantSpan);
    c.outsideTestMade = 0;
    c.singleReads = 1;
    c.zones = "";
  }
  {
    // Count 7 fills two groups, so the last position is that of entry 7: -7.5 + 7 = -0.5. There x
    // - 0.5 is exactly -1, the whole weight falls on column -1, and the limit itself still belongs
    // to the outside.
    SpanCase& a = add("wholly left, the last position at x = -0.5: zero fill", w8, xy(-7.5f, 1.5f), xy(1.0f, 0.0f), 0,
                      7);
    a.bilinearPath = path(BP::ZeroFill);
    a.outsideLane = 0;
    a.zones = "ZZ";
    a.border = {{0, 8}};
    a.loads = 0;
    a.read4Calls = 0;
    // The same limit met by the first position, with the span moving away from the image.
    SpanCase& b = add("origin (-0.5, 2.3), step (-1, 0), count 7: the first pixel at -0.5 counts as outside", w8,
                      xy(-0.5f, 2.3f), xy(-1.0f, 0.0f), 0, 7);
    b.bilinearPath = path(BP::ZeroFill);
    b.zones = "ZZ";
    b.border = {{0, 8}};
    // x = 8.5 gives x - 0.5 = 8 = W with fraction 0, so both taps lie past the last column, 7.
    SpanCase& c = add("every pixel at x >= W + 0.5: zero fill", w8, xy(8.5f, 1.5f), xy(1.0f, 0.0f), 0, 5);
    c.bilinearPath = path(BP::ZeroFill);
    c.zones = "ZZ";
    c.border = {{0, 8}};
    // Here x - 0.5 = 7.99, so column 7 keeps a weight of about 0.01 and the span may not be zero
    // filled. Entry 1 at 9.49 is already outside, hence the border range from 1.
    SpanCase& d = add("the nearest pixel at x = W + 0.49: not outside; a far edge group", w8, xy(8.49f, 1.5f),
                      xy(1.0f, 0.0f), 0, 5);
    d.bilinearPath = path(BP::RowRightward);
    d.zones = "eo";
    d.border = {{1, 8}};
    // The first position is 1.5 + 0 * inf = NaN, which fails ordered comparisons, while the last
    // is +inf. The span must still count as outside.
    SpanCase& e = add("step (+inf, 0), count 3: P0.x NaN, PL.x +inf decides", w8, xy(1.5f, 1.5f), xy(kInf, 0.0f), 0, 3);
    e.bilinearPath = path(BP::ZeroFill);
    e.outsideLane = 0;
    e.zones = "Z";
    // The outside test covers the two lanes behind x and y as well. x and y start inside the image
    // here, and 3.0 against a size of 1.0 alone decides.
    SpanCase& f = add("origin lane 2 = 3.0, sizeF lane 2 = 1.0: zero fill", w8, {1.5f, 1.5f, 3.0f, 0.0f},
                      xy(1.0f, 0.0f), 0, 8);
    f.bilinearPath = path(BP::ZeroFill);
    f.outsideLane = 2;
    f.zones = "ZZ";
    // The limit on lane 3 is 0 + 0.5, so an origin of 0.5 meets it exactly, as x = 8.5 does on
    // lane 0.
    SpanCase& g = add("origin lane 3 = 0.5, sizeF lane 3 = 0: zero fill", w8, {1.5f, 1.5f, 0.0f, 0.5f},
                      xy(1.0f, 0.0f), 0, 8);
    g.bilinearPath = path(BP::ZeroFill);
    g.outsideLane = 3;
    g.zones = "ZZ";
    // x runs from 2.5 to 9.5 and starts inside, but y only climbs from -3 to -3 + 7 * 0.25 =
    // -1.25, which stays above the image. One axis is enough for a zero fill.
    SpanCase& h = add("wholly above: zero fill on lane 1", w8h8, xy(2.5f, -3.0f), xy(1.0f, 0.25f), 0, 8);
    h.bilinearPath = path(BP::ZeroFill);
    h.outsideLane = 1;
    h.zones = "ZZ";
    SpanCase& i = add("origin y +inf: zero fill", w8, xy(2.5f, kInf), xy(1.0f, 0.0f), 0, 8);
    i.bilinearPath = path(BP::ZeroFill);
    i.outsideLane = 1;
  }
  {
    // x - 0.5 = -0.75 has its floor at -1 and a fraction of 0.25, so the border takes 0.75 and
    // column 0 takes 0.25. Entries 4 to 7 at x = 3.75 to 6.75 tap columns 3 to 7, all inside, so
    // the second group is a run.
    SpanCase& c = add("first position x = -0.25 on a row centre: a quarter of texel (0, 1), alpha 0.25", w8,
                      xy(-0.25f, 1.5f), xy(1.0f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::RowRightward);
    c.zones = "nR";
    c.weighted = {{0, 0, 1, 0.25f}};
    c.loopKind = kind(LK::SlidingWindow);
  }
  {
    // Neither step is zero or a whole number, so the fractions change from pixel to pixel and no
    // path with fixed weights applies.
    SpanCase& a = add("steps (1.5, 0.25): general", w8h8, xy(1.5f, 1.5f), xy(1.5f, 0.25f), 0, 8);
    a.bilinearPath = path(BP::General);
    // Pixel 3 at x = 16.25 taps columns 15 and 16 and keeps a quarter of column 15; pixel 4 at
    // 18.25 is outside. Of the 25 groups only the first needs a read.
    SpanCase& b = add("16 x 16, origin (10.25, 3.5), step (2, 0), count 100: one far edge group, then zeros",
                      image2d(16, 16), xy(10.25f, 3.5f), xy(2.0f, 0.0f), 0, 100);
    b.bilinearPath = path(BP::RowRightward);
    b.zones = runs("e1o24");
    b.read4Calls = 1;
    b.border = {{4, 100}};
    b.samples = {{0, 10.25f, 3.5f}, {1, 12.25f, 3.5f}, {2, 14.25f, 3.5f}, {3, 16.25f, 3.5f}};
  }
  {
    // N = 2^21: bound 0.75.
    SpanCase& a = add("a fraction equal to the bound does not qualify: general", w8, xy(-2097146.5f, 1.25f),
                      xy(1.0f, 0.0f), (1 << 21) - 3, 4);
    a.bilinearPath = path(BP::General);
    a.zones = "F";
    // The large origin and index cancel: -2097146.5 + 2097149 = 2.5, so x walks texel centres 2.5
    // to 5.5 inside the image while y has just under three quarters of row 1.
    SpanCase& b = add("a fraction just below the bound qualifies", w8, xy(-2097146.5f, 1.2499999f), xy(1.0f, 0.0f),
                      (1 << 21) - 3, 4);
    b.bilinearPath = path(BP::RowRightward);
    b.loopKind = kind(LK::EightByteRun);
    b.passes = 2;
    b.rows = {0, 1};
    b.passForms = forms(PF::Row, PF::Row);
    b.zones = "R";
    b.equalsGeneral = true;
    // With a bound of 0 even a fraction of exactly 0 is not below it, so indices this large end
    // the run paths for any origin.
    SpanCase& c = add("N = 2^23: bound 0, general", w8, xy(-8388605.5f, 1.5f), xy(1.0f, 0.0f), (1 << 23) - 3, 4);
    c.bilinearPath = path(BP::General);
  }
  {
    // x - 0.5 = -2^-25 has its floor at -1, and the fraction 1 - 2^-25 rounds to 1.0 in float.
    // That is not below the bound, so x fails although its step is whole; y still qualifies, which
    // leaves the constant-row path.
    SpanCase& a = add("origin x 0.5 - 2^-25 with a whole step: the fraction rounds to 1, constant-row", w8,
                      xy(0.5f - p2(-25), 1.5f), xy(1.0f, 0.0f), 0, 4);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.zones = "l";
    a.equalsGeneral = true;
    // x - 0.5 = 2 has fraction 0, so the right tap carries no weight and one texel per pixel is
    // enough: entry m reads column m + 2.
    SpanCase& b = add("origin x 2.5: coincident x taps, eight-byte run", w8, xy(2.5f, 1.5f), xy(1.0f, 0.0f), 0, 4);
    b.bilinearPath = path(BP::RowRightward);
    b.loopKind = kind(LK::EightByteRun);
    b.zones = "R";
    b.reads = {{0, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 5, 1}};
    // The last index is 2^23 - 1. The fractions, 0.8 on x and 0.2 on y, are both far above 2^-23,
    // so even a zero step does not make this a constant span. Eight entries of four taps give the
    // 32 loads.
    SpanCase& c = add("step (0, 0), origin (1.3, 1.7), firstIndex 2^23 - 5, count 5: the bound 2^-23, general", w8,
                      xy(1.3f, 1.7f), xy(0.0f, 0.0f), (1 << 23) - 5, 5);
    c.bilinearPath = path(BP::General);
    c.zones = "FF";
    c.allEqual = true;
    c.loads = 32;
    // x - 0.5 has the fraction 0.99995, above 1 - 1000 * 2^-23 = 0.99988, so x fails. y - 0.5 = 3
    // has fraction 0, so only row 3 is blended, in one pass over 251 groups.
    SpanCase& d = add("step (0, 0), origin (1.49995, 3.5), count 1001: only y qualifies, constant-row inside",
                      image2d(4, 4), xy(1.49995f, 3.5f), xy(0.0f, 0.0f), 0, 1001);
    d.bilinearPath = path(BP::ConstantRowRightward);
    d.zones = runs("R251");
    d.passes = 1;
    d.rows = {3};
    d.equalsGeneral = true;
    d.allEqual = true;
  }
  {
    struct Signed {
      F4 step;
      BP path;
    };
    // A step of -0.0 counts as zero and not as negative. The quadrant follows from the signs: dx
    // below zero adds 1 and dy below zero adds 2, so (0, -1) is quadrant 2 and (-1, 1) further
    // down is quadrant 1.
    for (const Signed& s : {Signed{xy(-0.0f, -0.0f), BP::ConstantSpan}, Signed{xy(-0.0f, 1.0f), BP::Diagonal0},
                            Signed{xy(0.0f, -1.0f), BP::Diagonal2}, Signed{xy(1.0f, -0.0f), BP::RowRightward}}) {
      SpanCase& c = add("step (" + std::to_string(s.step[0]) + ", " + std::to_string(s.step[1]) + ")", w8h8,
                        xy(2.5f, 3.5f), s.step, 0, 4);
      c.bilinearPath = path(s.path);
    }
  }
  {
    // A NaN step fails ordered comparisons: it is neither outside the image nor at or above zero,
    // so the span is not zero filled and goes leftward. This path carries the NaN into the
    // entries.
    SpanCase& a = add("step (NaN, 0), rows inside: constant-row leftward, every entry NaN", w8, xy(2.5f, 1.5f),
                      xy(kNaN, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantRowLeftward);
    a.zones = "ll";
    a.nan = {{0, 8}};
    a.inlineEdgeGroups = 0;
    // The same NaN with a fractional dy lands on the general path, where a group without a lane
    // inside is filled with zeros. NaN in x thus gives zeros here but NaN on the constant-row
    // path.
    SpanCase& b = add("step (NaN, 0.5): general, every group outside, zeros", w8, xy(2.5f, 1.5f), xy(kNaN, 0.5f), 0, 8);
    b.bilinearPath = path(BP::General);
    b.zones = "zz";
    b.border = {{0, 8}};
    b.loads = 0;
    // Here the step is finite and the NaN comes from the origin, so the direction is rightward. No
    // column can be chosen for a NaN lane, so nothing is loaded.
    SpanCase& c = add("1 x 2, origin (NaN, 0.5), step (0.5, 0): constant-row, NaN without a load", image2d(1, 2),
                      xy(kNaN, 0.5f), xy(0.5f, 0.0f), 0, 4);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.zones = "l";
    c.nan = {{0, 4}};
    c.loads = 0;
  }

  // ---- spans whose taps leave int32 or whose pixel indices wrap ----------------
  {
    // Pixel 0 at 2^31 does not fit an int32 column. Pixel 1 is 2^31 - 2^31 = 0, half way between
    // columns -1 and 0, and must come out right although its neighbours are out of range.
    SpanCase& a = add("origin x 2^31, step (-2^31, 0), count 2: constant-row; pixel 1 at x = 0 is half texel (0, 1)",
                      w8, xy(p2(31), 1.5f), xy(-p2(31), 0.0f), 0, 2);
    a.bilinearPath = path(BP::ConstantRowLeftward);
    a.zones = "l";
    a.weighted = {{1, 0, 1, 0.5f}};
    a.border = {{0, 1}, {2, 4}};
    a.equalsGeneral = true;
    // Whole steps and a zero fraction would suit a row path, but pixel 4 lies 4 * 2^30 = 2^32
    // further on. In wrapping 32-bit arithmetic that is column 0 again, and a texel would show up
    // where zeros belong.
    SpanCase& b = add("step (2^30, 0), rows inside: constant-row", w8, xy(0.5f, 0.5f), xy(p2(30), 0.0f), 0, 8);
    b.bilinearPath = path(BP::ConstantRowRightward);
    b.zones = "ll";
    b.reads = {{0, 0, 0}};
    b.border = {{1, 8}};
    b.equalsGeneral = true;
    // 3 * 1431655808 = 2^32 + 128, so wrapped columns would put pixel 3 at column 128, inside the
    // width of 256.
    SpanCase& c = add("step (1431655808, 0) on width 256: constant-row", image2d(256, 2), xy(0.5f, 0.5f),
                      xy(1431655808.0f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::ConstantRowRightward);
    c.equalsGeneral = true;
    // The origin itself is below the int32 range, but 1024 * 2^21 = 2^31 brings the first position
    // to -2^30, still far left of the image.
    SpanCase& d = add("origin (-3 2^30, 0.5), step (1024, 0), firstIndex 2^21: wholly left, zero fill",
                      image2d(4096, 1), xy(-3.0f * p2(30), 0.5f), xy(1024.0f, 0.0f), 1 << 21, 4);
    d.bilinearPath = path(BP::ZeroFill);
    d.zones = "Z";
    // Pixel 0 is at 2^24 - 2048 * 8196 = -8192 and pixel 4 at 0, half on column -1 and half on
    // column 0. Float cannot hold 2^24 - 0.5, so a fraction taken once at the origin would miss
    // that half.
    SpanCase& e = add("8192 x 1, origin (2^24, 0.5), step (2048, 0), firstIndex -8196: constant-row", image2d(8192, 1),
                      xy(p2(24), 0.5f), xy(2048.0f, 0.0f), -8196, 16);
    e.bilinearPath = path(BP::ConstantRowRightward);
    e.zones = "zlll";
    e.equalsGeneral = true;
    // The counterpart of the 2^30 step with y moving: pixel 4 would wrap to column 0 on row 4,
    // which exists. The four loads are those of pixel 0.
    SpanCase& f = add("step (2^30, 1), origin (0.5, 0.5), count 12: general; texel (0, 0), then zeros", w8h8,
                      xy(0.5f, 0.5f), xy(p2(30), 1.0f), 0, 12);
    f.bilinearPath = path(BP::General);
    f.zones = "mmm";
    f.reads = {{0, 0, 0}};
    f.border = {{1, 12}};
    f.loads = 4;
    SpanCase& g = add("origin (-1e10, 0.5), step (-1, 1): wholly left, zero fill", w8h8, xy(-1.0e10f, 0.5f),
                      xy(-1.0f, 1.0f), 0, 8);
    g.bilinearPath = path(BP::ZeroFill);
    // Pixel 0 lands on 2^23 - 4 * (2^21 - 2) = 8 and the next ones on 4, 0 and -4, so the span
    // does cross the image. An origin of magnitude 2^23 is already too large for the row paths.
    SpanCase& h = add("origin (2^23, 1.5), step (-4, 0), firstIndex 2^21 - 2: |o| = 2^23, constant-row", image2d(8, 4),
                      xy(p2(23), 1.5f), xy(-4.0f, 0.0f), (1 << 21) - 2, 8);
    h.bilinearPath = path(BP::ConstantRowLeftward);
    h.zones = "ll";
    h.equalsGeneral = true;
    // Pixel indices 2^31 - 1000 on: no whole-span-outside test; the general
    // path's running index stays at float(2^31 - 1000) = 2^31 - 1024, every
    // pixel samples x = -1024.
    SpanCase& i = add("firstIndex 2^31 - 1000, count 2000: the indices wrap; general, zeros", w8h8,
                      xy(-p2(31), 3.5f), xy(1.0f, 0.0f), INT32_MAX - 999, 2000);
    i.bilinearPath = path(BP::General);
    i.outsideTestMade = 0;
    i.zones = runs("z500");
    i.border = {{0, 2000}};
    i.loads = 0;
    // The first and last positions both lie right of the image, yet lanes 2
    // and 3 of every group (pixel indices -2^31 and -2^31 + 1, the running
    // index stalled there) sample x = 4: with the indices wrapping there is
    // no whole-span-outside test, and the general path reads them.
    SpanCase& w = add("firstIndex 2^31 - 2, count 2^20: P0 and PL right of the image, lanes 2 and 3 at x = 4", w8,
                      xy(p2(15) + 4.0f, 1.5f), xy(p2(-16), 0.0f), INT32_MAX - 1, uint64_t{1} << 20);
    w.bilinearPath = path(BP::General);
    w.outsideTestMade = 0;
    w.zones = runs("m262144");
    // Lanes 0 and 1 have indices near 2^31 and sample about 2^15 + 4 + 2^15, far to the right.
    // Since the running index is stalled, the last group has the same two border lanes as the
    // first.
    w.border = {{0, 2}, {(1u << 20) - 4, (1u << 20) - 2}};
    // 2^-16 * -2^31 = -2^15 cancels the 2^15 in the origin and leaves x = 4.
    w.samples = {{2, 4.0f, 1.5f}, {3, 4.0f, 1.5f}, {(1 << 20) - 2, 4.0f, 1.5f}, {(1 << 20) - 1, 4.0f, 1.5f}};
    // Indices 2^31 - 2 and 2^31 - 1 add about 8 and give x = 18.5, outside; the wrapped index
    // -2^31 adds -8 and gives 2.5. The y step of 1e-30 adds about 2e-21 at most, which is lost
    // against 2.5.
    SpanCase& j = add("firstIndex 2^31 - 2, count 4: lanes 2 and 3 wrap to -2^31 and sample x = 2.5", w8h8,
                      xy(10.5f, 2.5f), xy(p2(-28), 1.0e-30f), INT32_MAX - 1, 4);
    j.bilinearPath = path(BP::General);
    j.outsideTestMade = 0;
    j.zones = "m";
    j.border = {{0, 2}};
    j.reads = {{2, 2, 2}, {3, 2, 2}};
    // Floats above 2^25 are 4 apart, so index 2^25 + 2 rounds to 2^25 and 2^25 + 3 to 2^25 + 4:
    // entries 0 and 1 sample x = 0 and 4. Adding 4 per group moves them to 4 and 8, which is why
    // entries 1 and 4 agree.
    SpanCase& k = add("firstIndex 2^25 + 2: general, at the running index", image2d(16, 4), xy(-p2(25), 1.5f),
                      xy(1.0f, 0.0f), (1 << 25) + 2, 40);
    k.bilinearPath = path(BP::General);
    k.samples = {{0, 0.0f, 1.5f}, {1, 4.0f, 1.5f}, {4, 4.0f, 1.5f}, {5, 8.0f, 1.5f}, {8, 8.0f, 1.5f}};
  }

  // ---- constant span --------------------------------------------------------------
  for (int32_t first : {0, -9, 77}) {
    // With a zero step the first index must not matter, so zero, a negative and a positive index
    // share one expectation. The weight 0.25 is listed for eight entries because count 6 is filled
    // up to two groups.
    SpanCase& c = add("constant span of 4 x 4 at (-0.25, 1.5), firstIndex " + std::to_string(first) +
                          ": a quarter of texel (0, 1), alpha 0.25",
                      image2d(4, 4), xy(-0.25f, 1.5f), xy(0.0f, 0.0f), first, 6);
    c.bilinearPath = path(BP::ConstantSpan);
    c.zones = "cc";
    c.singleReads = 1;
    c.read4Calls = 0;
    for (int m = 0; m < 8; ++m) c.weighted.push_back({m, 0, 1, 0.25f});
    c.allEqual = true;
  }
  {
    SpanCase& a = add("constant span at (2.75, 1.5): the single-pixel read's raw blend", w8, xy(2.75f, 1.5f),
                      xy(0.0f, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantSpan);
    a.singleSamples = {{0, 2.75f, 1.5f}};
    a.allEqual = true;
    // x - 0.5 = 7.25 and y - 0.5 = 3.25 leave texel (7, 3) with 0.75 * 0.75 = 0.5625; the other
    // three taps are border. The step of -0.0 on x must still count as zero.
    SpanCase& b = add("constant span at (7.75, 3.75): a corner blended with the border", w8, xy(7.75f, 3.75f),
                      xy(-0.0f, 0.0f), 5, 4);
    b.bilinearPath = path(BP::ConstantSpan);
    b.singleSamples = {{0, 7.75f, 3.75f}};
    b.allEqual = true;
    SpanCase& c = add("constant span at (2.5, 1.5): texel (2, 1)", w8, xy(2.5f, 1.5f), xy(0.0f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::ConstantSpan);
    c.reads = same(0, 8, 2, 1);
  }

  // ---- general path ---------------------------------------------------------------
  {
    // The y step of 1e-30 is not zero, which keeps the span off the row paths, yet it is too small
    // to move y from 1.5. The second group is masked because entry 7 at x = 8.5 is outside; the
    // other seven entries make 7 * 4 = 28 loads.
    SpanCase& a = add("general: pixels on texel centres read their texel, four loads each", w8, xy(1.5f, 1.5f),
                      xy(1.0f, 1.0e-30f), 0, 6);
    a.bilinearPath = path(BP::General);
    a.zones = "FM";
    a.reads = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}};
    a.border = {{7, 8}};
    a.loads = 28;
    // x - 0.5 = -0.25 has its floor at -1 and the fraction 0.75, which is the weight of column 0.
    // Pixel 1 at 0.5 sits on the centre of that column.
    SpanCase& b = add("general: x = 0.25 on a row centre, three quarters of texel (0, 1)", w8, xy(0.25f, 1.5f),
                      xy(0.25f, 1.0e-30f), 0, 4);
    b.bilinearPath = path(BP::General);
    b.zones = "m";
    b.weighted = {{0, 0, 1, 0.75f}};
    b.reads = {{1, 0, 1}};
    // x - 0.5 = 7 has fraction 0, so column 8 beyond the edge has no weight and must not darken
    // the texel.
    SpanCase& c = add("general: x = maxIndex + 0.5 reads the last column alone", w8, xy(7.5f, 2.5f),
                      xy(0.25f, 1.0e-30f), 0, 4);
    c.bilinearPath = path(BP::General);
    c.reads = {{0, 7, 2}};
    SpanCase& d = add("general: x <= -0.5 and x >= W + 1.5 are wholly outside", w8, xy(-0.5f, 2.5f),
                      xy(1.0f, 0.5f), 0, 12);
    d.bilinearPath = path(BP::General);
    d.border = {{0, 1}, {10, 12}};
    // Groups start at x = -3, -1, 1, 3 and 5. The first ends at -1.5 and is zero; the second
    // straddles the left edge with 0 and 0.5; the third and fourth run from 1 to 4.5; the fifth
    // still holds half of column 4 at x = 5. From x = 7 on only zeros follow.
    SpanCase& e = add("5 x 4, origin (-3, 1.5), step (0.5, 0.01), count 48: the five stages, 40 texels",
                      image2d(5, 4), xy(-3.0f, 1.5f), xy(0.5f, 0.01f), 0, 48);
    e.bilinearPath = path(BP::General);
    e.zones = "zmFFM" + runs("o7");
    e.loads = 40;
    e.border = {{0, 4}, {20, 48}};
    // The step carries x from -2 to 0.5 and from 18 to 20.5 exactly between groups, so no group
    // straddles an edge: entries 4 to 11 are eight full pixels of four loads.
    SpanCase& f = add("20 x 4, origin (-9.5, 1.5), step (2.5, 0.013), count 16: no masked group, 32 texels",
                      image2d(20, 4), xy(-9.5f, 1.5f), xy(2.5f, 0.013f), 0, 16);
    f.bilinearPath = path(BP::General);
    f.zones = "zFFo";
    f.loads = 32;
    // Only pixel 0 at x = 0.5 touches the image. The two later groups hold nothing but zeros and
    // are still reported as masked, without a load.
    SpanCase& g = add("general: the first group straddles, the rest move away: masked, no zero stage", w8,
                      xy(0.5f, 1.5f), xy(-1.0f, 0.5f), 0, 12);
    g.bilinearPath = path(BP::General);
    g.zones = "mmm";
    g.reads = {{0, 0, 1}};
    g.border = {{1, 12}};
    g.loads = 4;
    SpanCase& h = add("general: origin x NaN, every group outside, zeros", w8, xy(kNaN, 1.5f), xy(0.5f, 0.5f), 0, 8);
    h.bilinearPath = path(BP::General);
    h.zones = "zz";
    h.border = {{0, 8}};
    h.loads = 0;
    // Lane 2 is 1.5 + 4e38, above the largest float, so it becomes +inf, and inf less its floor is
    // NaN. Since lane 0 is inside, the group is blended and the NaN shows; lane 1 at 2e38 is
    // finite and gives zeros.
    SpanCase& i = add("general: dx = 2e38, count 1: lane 0 its sample, lane 1 zeros, lanes 2 and 3 +inf: NaN", w8,
                      xy(1.5f, 1.5f), xy(2.0e38f, 0.5f), 0, 1);
    i.bilinearPath = path(BP::General);
    i.zones = "m";
    i.reads = {{0, 1, 1}};
    i.border = {{1, 2}};
    i.nan = {{2, 4}};
    // The lanes are -inf, NaN, +inf and +inf. None is inside, so the group is skipped as a whole
    // and yields zeros, unlike the case above where one lane was inside.
    SpanCase& j = add("general: step (+inf, 0.5), firstIndex -1: -inf, NaN and +inf, every group outside", w8,
                      xy(1.5f, 1.5f), xy(kInf, 0.5f), -1, 2);
    j.bilinearPath = path(BP::General);
    j.zones = "z";
    j.border = {{0, 4}};
    // A whole dy with a qualifying fraction is not enough for a diagonal path: dx = 0.5 changes
    // the x weights from pixel to pixel.
    SpanCase& k = add("general: dy = 1 with a qualifying y origin and a fractional dx", w8h8, xy(1.5f, 1.5f),
                      xy(0.5f, 1.0f), 0, 8);
    k.bilinearPath = path(BP::General);
    k.ownIndex = true;
  }

  // ---- constant-row path ----------------------------------------------------------
  {
    // y - 0.5 = 3 has fraction 0, so row 4 has no weight and one pass does.
    SpanCase& a = add("constant-row on row 3 (y0 = 3.5)", w8h8, xy(1.3f, 3.5f), xy(0.5f, 0.0f), 0, 8);
    a.bilinearPath = path(BP::ConstantRowRightward);
    a.passes = 1;
    a.rows = {3};
    a.zones = "RR";
    a.equalsGeneral = true;
    // y - 0.5 = 2.75 blends a quarter of row 2 with three quarters of row 3, hence two passes.
    SpanCase& b = add("constant-row on rows 2 and 3 (y0 = 3.25)", w8h8, xy(1.3f, 3.25f), xy(0.5f, 0.0f), 0, 8);
    b.passes = 2;
    b.rows = {2, 3};
    b.equalsGeneral = true;
    // y - 0.5 = -0.25 puts a weight on row -1. This path needs its weighted rows inside the image;
    // otherwise the span falls back to the general path.
    SpanCase& c = add("constant-row: y0 = 0.25 (row -1): general", w8, xy(1.3f, 0.25f), xy(0.5f, 0.0f), 0, 8);
    c.bilinearPath = path(BP::General);
    SpanCase& d = add("constant-row: y0 = H - 0.25 (row H): general", w8, xy(1.3f, 3.75f), xy(0.5f, 0.0f), 0, 8);
    d.bilinearPath = path(BP::General);
    // y - 0.5 = 3 taps row 3 alone, so row 4 outside the image does not matter and the span stays
    // on this path.
    SpanCase& e = add("constant-row: y0 = H - 0.5, the last row alone", w8, xy(1.3f, 3.5f), xy(0.5f, 0.0f), 0, 8);
    e.bilinearPath = path(BP::ConstantRowRightward);
    e.rows = {3};
    e.equalsGeneral = true;
    SpanCase& f = add("constant-row rightward from x0 = -3: zeros, edge group, run", w8, xy(-3.0f, 3.5f),
                      xy(0.5f, 0.0f), 0, 16);
    f.bilinearPath = path(BP::ConstantRowRightward);
    f.zones = "zlRR";
    f.border = {{0, 4}};
    f.equalsGeneral = true;
    // Groups start at x = -2, 0, 2, 4 and 6. The first ends exactly at -0.5 and is still zeros;
    // the group at 0 touches column -1, and the one at 6 keeps half of column 5. Only these two
    // edge groups call the four-lane read.
    SpanCase& g = add("constant-row: width 6, x0 = -2, dx = 0.5, count 44", image2d(6, 2), xy(-2.0f, 1.0f),
                      xy(0.5f, 0.0f), 0, 44);
    g.bilinearPath = path(BP::ConstantRowRightward);
    g.zones = "zlRRx" + runs("o6");
    g.read4Calls = 2;
    g.passes = 2;
    g.rows = {0, 1};
    g.equalsGeneral = true;
    // The mirror image: x falls from 8, and 6.5 = W + 0.5 ends the leading zeros. The letters
    // follow the direction of travel, so l is now at the right edge and x at the left.
    SpanCase& h = add("constant-row: width 6, x0 = 8, dx = -0.5, count 44", image2d(6, 2), xy(8.0f, 1.0f),
                      xy(-0.5f, 0.0f), 0, 44);
    h.bilinearPath = path(BP::ConstantRowLeftward);
    h.zones = "zlRRx" + runs("o6");
    h.read4Calls = 2;
    h.equalsGeneral = true;
    SpanCase& i = add("constant-row: dx = -0.75 from right of the image", w8, xy(12.3f, 1.5f), xy(-0.75f, 0.0f), 0, 24);
    i.bilinearPath = path(BP::ConstantRowLeftward);
    i.zones = "zlRRxo";
    i.equalsGeneral = true;
    // The fraction of x - 0.5 is about 0.9999998, above 1 - 10 * 2^-23, so the zero step is not
    // taken as a constant span. The three groups must still agree.
    SpanCase& j = add("constant-row: dx = 0, x failing its fraction: every group alike", w8, xy(2.4999998f, 1.5f),
                      xy(0.0f, 0.0f), 0, 11);
    j.bilinearPath = path(BP::ConstantRowRightward);
    j.zones = "RRR";
    j.allEqual = true;
    j.equalsGeneral = true;
    SpanCase& k = add("constant-row: dx = -0.0 goes rightward", w8, xy(1.49995f, 1.5f), xy(-0.0f, 0.0f), 0, 1001);
    k.bilinearPath = path(BP::ConstantRowRightward);
    k.allEqual = true;
    k.equalsGeneral = true;
    // One pixel is asked for, but the whole group decides the kind: lanes 2 and 3 at x = 7.8 and
    // 8.3 put weight on column 8, so this is an edge group.
    SpanCase& l = add("constant-row: count 1, lane 3 an edge lane", w8, xy(6.8f, 1.5f), xy(0.5f, 0.0f), 0, 1);
    l.bilinearPath = path(BP::ConstantRowRightward);
    l.zones = "l";
    l.read4Calls = 1;
    l.equalsGeneral = true;
    // A lane is inside from x = 0.5 to W - 0.5. With W = 1 these limits meet in one position,
    // where column 0 has the full weight.
    SpanCase& m = add("constant-row: one texel wide, x = 0.5 is inside", image2d(1, 2), xy(0.5f, 0.5f),
                      xy(1.0e-30f, 0.0f), 0, 4);
    m.bilinearPath = path(BP::ConstantRowRightward);
    m.zones = "R";
    m.reads = same(0, 4, 0, 0);
    // The smallest shift tested past that position: the fraction 2^-23 gives column 1 a weight,
    // and column 1 does not exist.
    SpanCase& n = add("constant-row: one texel wide, x = 0.5 + 2^-23 is an edge lane", image2d(1, 2),
                      xy(0.5f + p2(-23), 0.5f), xy(1.0e-30f, 0.0f), 0, 4);
    n.zones = "l";
    n.equalsGeneral = true;
    SpanCase& o = add("constant-row: a lane at x = -0.5 is wholly outside", w8, xy(-0.5f, 1.5f), xy(0.25f, 0.0f), 0, 4);
    o.bilinearPath = path(BP::ConstantRowRightward);
    o.zones = "l";
    o.border = {{0, 1}};
    SpanCase& q = add("constant-row leftward: a lane at x - 0.5 = W is wholly outside", w8, xy(8.5f, 1.5f),
                      xy(-0.25f, 0.0f), 0, 4);
    q.bilinearPath = path(BP::ConstantRowLeftward);
    q.zones = "l";
    q.border = {{0, 1}};
    // Lanes at +inf: edge groups blended in place, NaN, in every build.
    SpanCase& r = add("4 x 4, origin (0.5, 1.5), step (1e38, 0), count 5: group 1 at +inf is NaN", image2d(4, 4),
                      xy(0.5f, 1.5f), xy(1.0e38f, 0.0f), 0, 5);
    r.bilinearPath = path(BP::ConstantRowRightward);
    r.zones = "ll";
    r.reads = {{0, 0, 1}};
    r.border = {{1, 4}};
    r.nan = {{4, 8}};
    r.inlineEdgeGroups = 1;
    r.read4Calls = 1;
    SpanCase& s = add("constant-row: dx = 2e38, count 1: lane 0 its sample, lane 1 zeros, lanes 2 and 3 NaN", w8,
                      xy(1.5f, 1.5f), xy(2.0e38f, 0.0f), 0, 1);
    s.bilinearPath = path(BP::ConstantRowRightward);
    s.zones = "l";
    s.reads = {{0, 1, 1}};
    s.border = {{1, 2}};
    s.nan = {{2, 4}};
    s.inlineEdgeGroups = 1;
    s.equalsGeneral = true;
    SpanCase& t = add("step (-inf, 0): P0.x NaN, PL.x -inf decides, zero fill", w8, xy(3.5f, 1.25f), xy(-kInf, 0.0f),
                      0, 8);
    t.bilinearPath = path(BP::ZeroFill);
    t.zones = "ZZ";
  }

  // ---- row paths -------------------------------------------------------------------
  {
    // The first x is 2.5 - 20 = -17.5. Entries 16 to 19 cover -1.5 to 1.5, the near edge; 20 to 23
    // cover 2.5 to 5.5, the run; 24 to 27 cover 6.5 to 9.5, the far edge.
    SpanCase& a = add("rightward, firstIndex -20: zeros, near edge, run, far edge, zeros", w8, xy(2.5f, 1.5f),
                      xy(1.0f, 0.0f), -20, 40);
    a.bilinearPath = path(BP::RowRightward);
    a.loopKind = kind(LK::EightByteRun);
    a.zones = "zzzznReooo";
    a.read4Calls = 2;
    a.border = {{0, 16}, {28, 40}};
    a.equalsGeneral = true;
    // Four pixels one apart need at least four columns, so an image three wide has no run. Entry 3
    // at 1.75 and entry 4 at 2.75 fall into the near and the far edge group.
    SpanCase& b = add("rightward, narrower than a group: near and far edge groups", image2d(3, 2), xy(-1.25f, 0.5f),
                      xy(1.0f, 0.0f), 0, 12);
    b.bilinearPath = path(BP::RowRightward);
    b.zones = "neo";
    b.read4Calls = 2;
    SpanCase& c = add("leftward, narrower than a group", image2d(3, 2), xy(4.25f, 0.5f), xy(-1.0f, 0.0f), 0, 12);
    c.bilinearPath = path(BP::RowLeftward);
    c.zones = "neo";
    // Both fractions are 0, so the columns are simply 1, 3, 5 and so on. A group at step 2 spans 2
    // * 3 + 1 = 7 texels.
    SpanCase& d = add("kx = 0 and ky = 0: plain texels", image2d(16, 4), xy(1.5f, 2.5f), xy(2.0f, 0.0f), 0, 8);
    d.bilinearPath = path(BP::RowRightward);
    d.loopKind = kind(LK::SevenTexelRun);
    d.passes = 1;
    d.zones = "RR";
    d.reads = {{0, 1, 2}, {1, 3, 2}, {2, 5, 2}, {3, 7, 2}, {4, 9, 2}, {5, 11, 2}, {6, 13, 2}, {7, 15, 2}};
    // y - 0.5 = -0.25 gives row -1 a weight of 0.25 and row 0 a weight of 0.75. The first pass
    // only contributes zeros, and three quarters of the texel remain. The row path accepts a row
    // outside the image, unlike the constant-row path.
    SpanCase& e = add("row -1 and row 0 (y0 = 0.25): zero form, then row 0 times wy", image2d(16, 4), xy(2.5f, 0.25f),
                      xy(1.0f, 0.0f), 0, 8);
    e.bilinearPath = path(BP::RowRightward);
    e.loopKind = kind(LK::EightByteRun);
    e.passes = 2;
    e.rows = {-1, 0};
    e.passForms = forms(PF::Zero, PF::Row);
    e.zones = "RR";
    for (int m = 0; m < 8; ++m) e.weighted.push_back({m, m + 2, 0, 0.75f});
    // y - 0.5 = 3.25 leaves 0.75 on row 3. Row 4 adds nothing, so the second pass only scales what
    // the first one wrote.
    SpanCase& f = add("rows 3 and 4 of 4 (y0 = 3.75): row 3, then the scaling form, alpha 1 - wy", image2d(16, 4),
                      xy(2.5f, 3.75f), xy(1.0f, 0.0f), 0, 8);
    f.bilinearPath = path(BP::RowRightward);
    f.passes = 2;
    f.rows = {3, 4};
    f.passForms = forms(PF::Row, PF::Scaling);
    f.zones = "RR";
    for (int m = 0; m < 8; ++m) f.bits.push_back({m, 3, alpha(0.75f)});
    f.equalsGeneral = true;
  }
  {
    // Raw against decoded blends: texels 0 and 1 of row 2 hold R 10 and 200.
    struct Raw {
      float dx;
      LK kind;
      uint32_t bits;
    };
    // x - 0.5 = 0.3 gives 0.7 * 10 + 0.3 * 200 = 67, and 67 / 255 is about 0.26275. The loops
    // round at different points, so the sliding window ends one unit higher in the last place. dx
    // selects the loop: 1, 2 and 5 give three different kinds.
    for (const Raw& r : {Raw{2.0f, LK::SixteenByteRun, 0x3E868687u}, Raw{5.0f, LK::PairGather, 0x3E868687u},
                         Raw{1.0f, LK::SlidingWindow, 0x3E868688u}}) {
      SpanCase& c = add("20 x 4, x0 = 0.8, R bytes 10 and 200: entry 0 of the " + std::string(model::loopKindName(r.kind)),
                        image2d(20, 4), xy(0.8f, 2.5f), xy(r.dx, 0.0f), 0, 8);
      c.texels = {{0, 2, 10, 0}, {1, 2, 200, 0}};
      c.bilinearPath = path(BP::RowRightward);
      c.loopKind = kind(r.kind);
      c.bits = {{0, 0, r.bits}};
    }
  }
  {
    // Entry 15 at x = 9.75 taps columns 9 and 10 with 0.75 and 0.25, and column 10 is the first
    // one outside. The other taps of group 3 are inside, so the transposed window takes it with a
    // border tap and saves the second four-lane read that the interleaved layout makes.
    auto [t, i] = addPair("W 10, origin (-5.25, 1.25), step (1, 0), count 20: the worked rightward span",
                          image2d(10, 3), xy(-5.25f, 1.25f), xy(1.0f, 0.0f), 0, 20);
    t->bilinearPath = path(BP::RowRightward);
    t->loopKind = kind(LK::SlidingWindow);
    t->passes = 2;
    t->rows = {0, 1};
    t->zones = "znREo";
    t->edgeTapGroup = 3;
    t->read4Calls = 1;
    t->bits = {{15, 3, alpha(0.75f)}};
    t->windowEnd = end(WE::TailTwoBorderTap);
    i->zones = "znReo";
    i->edgeTapGroup = -1;
    i->read4Calls = 2;
  }
  {
    // Leftward the border tap is column -1: entry 11 at x = -0.25 keeps a quarter of column 0,
    // hence alpha 0.25. The first start tap is 10, and 10 - 2 is a multiple of 8.
    auto [t, i] = addPair("W 12, origin (10.75, 1.25), step (-1, 0), count 16: the worked leftward span",
                          image2d(12, 3), xy(10.75f, 1.25f), xy(-1.0f, 0.0f), 0, 16);
    t->bilinearPath = path(BP::RowLeftward);
    t->zones = "RREo";
    t->edgeTapGroup = 2;
    t->bits = {{11, 3, alpha(0.25f)}};
    t->windowEnd = end(WE::TailOneBorderTap);
    i->zones = "RReo";
    i->read4Calls = 1;
  }
  {
    // Group 1 has the same taps as the border-tap group above, 2 down to -1, but the start tap is
    // 6, and 6 - 2 = 4 is not a multiple of 8. The window ends before it in both layouts.
    SpanCase& c = add("leftward window from start tap 6: the second group is the far edge group", image2d(12, 3),
                      xy(6.75f, 1.25f), xy(-1.0f, 0.0f), 0, 12);
    c.bilinearPath = path(BP::RowLeftward);
    c.zones = "Reo";
    c.edgeTapGroup = -1;
  }
  {
    // Entries 28 to 31 lie at x = 17.7 to 20.7. Both 19.7 and 20.7 tap column 20, so more than the
    // last right tap is outside and this is an ordinary far edge group.
    SpanCase& c = add("20 x 4, origin (-10.3, 1.8), step (1, 0), count 40: the road of one span", image2d(20, 4),
                      xy(-10.3f, 1.8f), xy(1.0f, 0.0f), 0, 40);
    c.bilinearPath = path(BP::RowRightward);
    c.loopKind = kind(LK::SlidingWindow);
    c.zones = "zznRRRReoo";
    c.passes = 2;
    c.rows = {1, 2};
    c.read4Calls = 2;
    c.samples = {{8, 8.0f - 10.3f, 1.8f}, {11, 11.0f - 10.3f, 1.8f}};
    c.border = {{0, 8}, {32, 40}};
  }
  {
    // Entry 11 at x = 11.8 taps columns 11 and 12, with only the latter outside: a border-tap
    // group in the transposed layout, a far edge group in the other.
    auto [t, i] = addPair("W 12, x0 = 0.8, y0 = 1.5, count 16: group 2 ends on the border", image2d(12, 3),
                          xy(0.8f, 1.5f), xy(1.0f, 0.0f), 0, 16);
    t->zones = "RREo";
    t->edgeTapGroup = 2;
    i->zones = "RReo";
    // The columns are those of the pair above; only the rows change. With row 3 outside, the
    // second pass scales, and the transposed window then leaves group 2 to the edge read.
    auto [t2, i2] = addPair("W 12, x0 = 0.8, y0 = 2.7 (row 3 outside): the scaling form; group 2 the far edge group",
                            image2d(12, 3), xy(0.8f, 2.7f), xy(1.0f, 0.0f), 0, 16);
    t2->passForms = forms(PF::Row, PF::Scaling);
    t2->zones = "RReo";
    t2->edgeTapGroup = -1;
    t2->extraRewritten = 2;
    t2->equalsGeneral = false;
    i2->zones = "RReo";
    i2->extraRewritten = -1;
    // Column 11 has the weight 0.7. The window uses one fraction taken at the origin and gets 0.7
    // to the last bit; the edge read takes it from x = 12 - 0.2 = 11.8, where floats are coarser,
    // and lands three units lower.
    auto [t3, i3] = addPair("W 12, x0 = -0.2, firstIndex 1, count 16: entry 11's alpha from wx or its own weight",
                            image2d(12, 3), xy(-0.2f, 1.5f), xy(1.0f, 0.0f), 1, 16);
    t3->zones = "RREo";
    t3->bits = {{11, 3, 0x3F333333u}};
    i3->zones = "RReo";
    i3->bits = {{11, 3, 0x3F333330u}};
    i3->samples = {{8, 9.0f - 0.2f, 1.5f}, {11, 12.0f - 0.2f, 1.5f}};
    SpanCase& c = add("W 12, x0 = 0.8, count 8: the last group's lane-3 right tap is texel 8, nothing past entry 7",
                      image2d(12, 3), xy(0.8f, 1.5f), xy(1.0f, 0.0f), 0, 8);
    c.zones = "RR";
    c.edgeTapGroup = -1;
  }
  {
    // The taps start at a = 0 and reach column 2 * 3 + 1 = 7, so a group needs eight columns. At
    // width 7 the last right tap is outside and the group becomes a far edge group.
    SpanCase& a = add("sixteen-byte run: width a + 8 is still inside", image2d(8, 1), xy(0.75f, 0.5f), xy(2.0f, 0.0f),
                      0, 4);
    a.loopKind = kind(LK::SixteenByteRun);
    a.zones = "R";
    SpanCase& b = add("sixteen-byte run: width a + 7 is not", image2d(7, 1), xy(0.75f, 0.5f), xy(2.0f, 0.0f), 0, 4);
    b.zones = "e";
    // With fraction 0 the right taps have no weight and column 6 is the last one needed, so the
    // width that fails above is enough here.
    SpanCase& c = add("seven-texel run: texels a to a + 6 only", image2d(7, 1), xy(0.5f, 0.5f), xy(2.0f, 0.0f), 0, 4);
    c.loopKind = kind(LK::SevenTexelRun);
    c.zones = "R";
    c.reads = {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}};
  }
  {
    // Leftward x starts right of the image. Entries 4 and 5 at 21.3 and 20.3 cross the right edge,
    // and entries 24 to 27 at 1.3 to -1.7 cross the left one. Two lanes of that last group touch
    // the border, so it is not a border-tap group.
    SpanCase& a = add("width 20, x0 = 25.3, step (-1, 0), count 40", image2d(20, 3), xy(25.3f, 1.5f), xy(-1.0f, 0.0f),
                      0, 40);
    a.bilinearPath = path(BP::RowLeftward);
    a.loopKind = kind(LK::SlidingWindow);
    a.zones = "znRRRReooo";
    a.samples = {{4, 25.3f - 4.0f, 1.5f}, {7, 25.3f - 7.0f, 1.5f}, {24, 25.3f - 24.0f, 1.5f}, {27, 25.3f - 27.0f, 1.5f}};
    a.read4Calls = 2;
    a.border = {{0, 4}, {28, 40}};
    // The near edge group covers x = 14.8 to 11.8, so the window starts at tap 10 and group 3 ends
    // with taps -1 and 0.
    auto [t, i] = addPair("width 12, x0 = 14.8, step (-1, 0), count 24: group 3 ends on the border", image2d(12, 3),
                          xy(14.8f, 1.5f), xy(-1.0f, 0.0f), 0, 24);
    t->zones = "nRREoo";
    t->edgeTapGroup = 3;
    i->zones = "nRReoo";
    i->samples = {{12, 14.8f - 12.0f, 1.5f}, {15, 14.8f - 15.0f, 1.5f}};
    auto [t2, i2] = addPair("width 12, x0 = 14.8, y0 = 2.7: the scaling form, group 3 the far edge group",
                            image2d(12, 3), xy(14.8f, 2.7f), xy(-1.0f, 0.0f), 0, 24);
    t2->zones = "nRReoo";
    t2->extraRewritten = 3;
    i2->zones = "nRReoo";
    // y - 0.5 = -0.3 puts row -1 first. Unlike the scaling form above, a zero first pass does not
    // push group 3 out of the transposed window.
    auto [t3, i3] = addPair("width 12, x0 = 14.8, y0 = 0.2: the zero form keeps group 3 in the window",
                            image2d(12, 3), xy(14.8f, 0.2f), xy(-1.0f, 0.0f), 0, 24);
    t3->zones = "nRREoo";
    t3->passForms = forms(PF::Zero, PF::Row);
    t3->edgeTapGroup = 3;
    i3->zones = "nRReoo";
    // The first x is 22.25 - 7 = 15.25, start tap 14, with three run groups. Group 3 ends at x =
    // 0.25 with only column -1 outside, yet 14 - 2 = 12 is not a multiple of 8, so it is read as
    // an edge group.
    SpanCase& b = add("width 20, x0 = 22.25, firstIndex 7, count 56: an odd run, then the far edge group",
                      image2d(20, 2), xy(22.25f, 0.5f), xy(-1.0f, 0.0f), 7, 56);
    b.zones = "RRRe" + runs("o10");
    b.samples = {{12, 3.25f, 0.5f}, {15, 0.25f, 0.5f}};
    // Pixel 11 is at -0.7 + 12 - 11 = 0.3 and keeps 0.8 of column 0. The two layouts differ by one
    // unit in the last place, so each has its own bits.
    auto [t4, i4] = addPair("width 40, x0 = -0.7, firstIndex -12, count 64: pixel 11's alpha", image2d(40, 3),
                            xy(-0.7f, 1.3f), xy(-1.0f, 0.0f), -12, 64);
    t4->zones = "RRE" + runs("o13");
    t4->bits = {{11, 3, 0x3F4CCCCCu}};
    i4->zones = "RRe" + runs("o13");
    i4->bits = {{11, 3, 0x3F4CCCCDu}};
    // Start tap 14: 14 - 2 is a multiple of 4 but not of 8, so the leftward
    // window ends after group 2 and group 3 (c = 2) is the far edge group in
    // both layouts; taking it into the window would change entry 15's G and
    // A in the last bit.
    SpanCase& f = add("width 40, x0 = -0.7, firstIndex -16, count 64: the window does not take group 3",
                      image2d(40, 3), xy(-0.7f, 1.3f), xy(-1.0f, 0.0f), -16, 64);
    f.zones = "RRRe" + runs("o12");
    f.edgeTapGroup = -1;
    f.bits = {{15, 1, 0x3E026DF4u}, {15, 3, 0x3F4CCCCDu}};
    // Indices start at 3, so the first x is 30.5 - 6 = 24.5. Centres two apart with fraction 0
    // select the seven-texel run leftward too; entry 12 at 0.5 is the last one inside.
    SpanCase& c = add("width 20, x0 = 30.5, step (-2, 0), firstIndex 3, count 30: the seven-texel run",
                      image2d(20, 3), xy(30.5f, 1.25f), xy(-2.0f, 0.0f), 3, 30);
    c.loopKind = kind(LK::SevenTexelRun);
    c.zones = "nRReoooo";
    c.samples = {{0, 24.5f, 1.25f}, {3, 18.5f, 1.25f}, {12, 0.5f, 1.25f}, {13, -1.5f, 1.25f}};
    // A negative first index starts the span further right, at 9.25 + 6 = 15.25. Group 0 ends at
    // 6.25 inside the image, while group 1 runs from 3.25 to -5.75 across the edge.
    SpanCase& d = add("width 16, x0 = 9.25, step (-3, 0), firstIndex -2, count 20: a run of one group",
                      image2d(16, 2), xy(9.25f, 0.5f), xy(-3.0f, 0.0f), -2, 20);
    d.loopKind = kind(LK::PairGather);
    d.zones = "Reooo";
    d.samples = {{4, 3.25f, 0.5f}, {7, -5.75f, 0.5f}};
    // Only entry 3 at x = 0.5 meets the single column. One group covers both edges of the image
    // and is reported as the near one, so no far edge group follows.
    SpanCase& e = add("width 1, x0 = 3.5, step (-1, 0), count 12: one near edge group, then zeros", image2d(1, 2),
                      xy(3.5f, 0.75f), xy(-1.0f, 0.0f), 0, 12);
    e.zones = "noo";
    e.read4Calls = 1;
    e.border = {{4, 12}};
  }
  {
    // Entry 7 is at -1.845 + 15 = 13.155, so column 12 keeps about 0.345 and column 13 is outside.
    // The weight is taken at the origin in the window and at the position in the edge read, which
    // shows in the low bits.
    auto [t, i] = addPair("13 x 7, step (1, 0), origin (-1.845, 3.322), firstIndex 8, count 22: pixels 4 to 7",
                          image2d(13, 7), xy(-1.845f, 3.322f), xy(1.0f, 0.0f), 8, 22);
    t->bilinearPath = path(BP::RowRightward);
    t->loopKind = kind(LK::SlidingWindow);
    t->passes = 2;
    t->rows = {2, 3};
    t->zones = "REoooo";
    t->edgeTapGroup = 1;
    t->windowEnd = end(WE::TailTwoBorderTap);
    t->bits = {{7, 3, 0x3EB0A3D8u}};
    i->zones = "Reoooo";
    i->bits = {{7, 3, 0x3EB0A3E0u}};
    i->windowEnd = end(WE::SingleStep);
  }

  // ---- diagonal run paths ----------------------------------------------------------
  {
    // Both coordinates run together from -5.5. Entries 4 to 7 cross the corner from -1.5 to 1.5, 8
    // to 11 read texels (2, 2) to (5, 5), and 12 to 15 leave the image after 7.5.
    SpanCase& a = add("8 x 8, origin (-5.5, -5.5), step (1, 1), count 24: quadrant 0", w8h8, xy(-5.5f, -5.5f),
                      xy(1.0f, 1.0f), 0, 24);
    a.bilinearPath = path(BP::Diagonal0);
    a.loopKind = kind(LK::SingleGather);
    a.passes = 1;
    a.zones = "zlRxoo";
    a.read4Calls = 2;
    a.reads = {{8, 2, 2}, {9, 3, 3}, {10, 4, 4}, {11, 5, 5}};
    a.border = {{0, 4}, {16, 24}};
    a.samples = {{4, -1.5f, -1.5f}, {7, 1.5f, 1.5f}, {12, 6.5f, 6.5f}, {15, 9.5f, 9.5f}};
    SpanCase& b = add("8 x 8, origin (10.5, -2.5), step (-1, 1), count 16: quadrant 1", w8h8, xy(10.5f, -2.5f),
                      xy(-1.0f, 1.0f), 0, 16);
    b.bilinearPath = path(BP::Diagonal1);
    b.zones = "lRxo";
    b.reads = {{4, 6, 1}, {5, 5, 2}, {6, 4, 3}, {7, 3, 4}};
    b.border = {{12, 16}};
    // x stays at 3.5, so the span does not leave the image sideways. Groups wholly below the image
    // stay edge groups instead of becoming trailing zeros, and each costs a four-lane read.
    SpanCase& c = add("8 x 8, origin (3.5, 2.5), step (0, 1), count 16: a column; edge groups below the image",
                      w8h8, xy(3.5f, 2.5f), xy(0.0f, 1.0f), 0, 16);
    c.bilinearPath = path(BP::Diagonal0);
    c.zones = "Rxxx";
    c.reads = {{0, 3, 2}, {1, 3, 3}, {2, 3, 4}, {3, 3, 5}, {4, 3, 6}, {5, 3, 7}};
    c.border = {{6, 16}};
    c.read4Calls = 3;
    // Column 8 has a weight in each pixel, so no group lies fully inside, even where the rows do.
    SpanCase& d = add("8 x 8, origin (7.75, 2.5), step (0, 1): column taps 7 and 8, no run", w8h8, xy(7.75f, 2.5f),
                      xy(0.0f, 1.0f), 0, 16);
    d.bilinearPath = path(BP::Diagonal0);
    d.zones = "xxxx";
    // The left-hand counterpart: column 0 keeps 0.25 in each row, and the groups count as lying
    // before the run rather than after it.
    SpanCase& e = add("8 x 8, origin (-0.25, 2.5), step (0, 1): column taps -1 and 0, no run", w8h8,
                      xy(-0.25f, 2.5f), xy(0.0f, 1.0f), 0, 16);
    e.zones = "llll";
    e.weighted = {{0, 0, 2, 0.25f}, {5, 0, 7, 0.25f}};
    SpanCase& f = add("8 x 16, origin (7.75, 13.5), step (0, -1): quadrant 2, no run", image2d(8, 16),
                      xy(7.75f, 13.5f), xy(0.0f, -1.0f), 0, 16);
    f.bilinearPath = path(BP::Diagonal2);
    f.zones = "xxxx";
    // Count 5 asks for pixel 4 only, at 4.5, but the group also holds pixels 6 and 7 at 6.5 and
    // 7.5, past the six columns. A run group needs all four lanes inside.
    SpanCase& g = add("count 5: pixel 7's footprint keeps group 1 out of the run", image2d(6, 6), xy(0.5f, 0.5f),
                      xy(1.0f, 1.0f), 0, 5);
    g.zones = "Rx";
    SpanCase& h = add("kx = 0 at column W - 1 is inside", w8h8, xy(4.5f, 0.5f), xy(1.0f, 1.0f), 0, 4);
    h.zones = "R";
    // Pixel 3 at x = 7.75 gives column 8 a quarter of the weight, whereas in the case before it
    // sat at 7.5 on the centre of column 7.
    SpanCase& i = add("kx = 1 at column W - 1 is not", w8h8, xy(4.75f, 0.5f), xy(1.0f, 1.0f), 0, 4);
    i.zones = "x";
    // The pixels pass (-0.5, -0.5) and (0.5, -1.5). The span starts within the rows and ends
    // within the columns, so no single axis proves it outside; the edge groups have to produce the
    // zeros.
    SpanCase& j = add("a span passing the corner outside the image: every entry zero", w8h8, xy(-2.5f, 1.5f),
                      xy(1.0f, -1.0f), 0, 8);
    j.bilinearPath = path(BP::Diagonal2);
    j.zones = "lx";
    j.border = {{0, 8}};
    // Group 0 has y from -4.5 to -1.5, above the image. Group 1 has y from -0.5 to 2.5 but x only
    // up to -2.5, so it is beside the image. Group 2 crosses the left edge at x = -1.5 to 1.5.
    SpanCase& k = add("first groups above the image, then beside it: zeros on y, then on x", image2d(16, 16),
                      xy(-9.5f, -4.5f), xy(1.0f, 1.0f), 0, 24);
    k.bilinearPath = path(BP::Diagonal0);
    k.zones = "zwlRRx";
    // x and y fall from 11.25 to 8.25 in group 0, where pixel 3 still has a quarter of column 7
    // and of row 7. The fraction 0.75 on both axes asks for both rows, hence two passes.
    SpanCase& l = add("quadrant 3 entering across the lower right corner", image2d(8, 8), xy(11.25f, 11.25f),
                      xy(-1.0f, -1.0f), 0, 20);
    l.bilinearPath = path(BP::Diagonal3);
    l.loopKind = kind(LK::PairGather);
    l.passes = 2;
    l.zones = "lRxoo";
    l.read4Calls = 2;
    SpanCase& m = add("quadrant 1 leaving through the bottom: one trailing edge group", image2d(16, 8),
                      xy(12.5f, 0.5f), xy(-1.0f, 2.0f), 0, 16);
    m.bilinearPath = path(BP::Diagonal1);
    m.zones = "Rxoo";
    // y leaves the image at entry 4, but x = 0.5 + 2 * i stays within 40 columns up to entry 19.
    // The four groups in between remain edge groups, and trailing zeros start at entry 20 with x =
    // 40.5.
    SpanCase& n = add("quadrant 0 leaving through the bottom: edge groups while I < W", image2d(40, 4),
                      xy(0.5f, 0.5f), xy(2.0f, 1.0f), 0, 32);
    n.bilinearPath = path(BP::Diagonal0);
    n.zones = "Rxxxxooo";
  }
  // Returned by value, after which no reference from add is in use.
  return cases;
}

}  // namespace

// Builds the table on the first call and hands out the same constant vector from then on, so
// references to its cases stay valid between calls. Initialisation of a local static runs once
// even when several threads call at the same time.
const std::vector<SpanCase>& bilinearBorderCases() {
  static const std::vector<SpanCase> cases = makeCases();
  return cases;
}

}  // namespace rgx::test
