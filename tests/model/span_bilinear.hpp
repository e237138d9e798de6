// The bilinear span fast paths, as the rules state them.
//
// Shared by both address modes: the entry (integral steps, the
// qualification of each axis with its exact tap checks, the origin taps,
// weights and spreads, the start taps), the decision list, the regions of a
// row span, the six loop kinds of a row pass with both layouts' sliding
// windows, the tests of the four diagonal quadrants and the inside test of
// the constant-row path.
//
// Clamp to edge (sampler 18): the origin limited to 2^30, the general path,
// the constant span and constant fills from the single-pixel read, the
// constant-row path, both row paths with their rows and passes, the
// diagonal run paths.
//
// Clamp to border (sampler 17): the origin as passed, the whole-span-outside
// fill, the general path's five stages, the constant span, the constant-row
// path with its zero phases, both row paths with border row passes and the
// transposed window's border tap, the diagonal run paths with their zero
// stretches.
//
// Both keep a trace of the path, the loop kind, the rows and passes, the
// window's end and what every group was.
//
// Like the other models this one never touches memory outside the image: a
// load of the span's own whose texels lie outside is recorded in the trace
// and reads as zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "span.hpp"

namespace model {

// ---------------------------------------------------------------------------
// Entry.

// Clamp to edge limits the origin to at most 2^30 in every lane (NaN becomes
// 2^30) and samples from there; clamp to border takes the origin as passed.
enum class OriginRule { LimitedTo2To30, AsPassed };
float limitedOriginLane(float origin);  // min(origin, 2^30)

struct AxisTaps {
  float u = 0.0f, f = 0.0f, w = 0.0f;  // u = o + (-0.5), f = floor(u), w = u - f
  int32_t i0 = 0, i1 = 0;              // int(f), and i0 + 1 unless u is integral; not bounded
  int spread = 0;                      // i1 - i0: 0 (coincident taps) or 1
};

struct BilinearSetup {
  float origin[4] = {};  // the origin the span samples from (limited or as passed)
  uint64_t groups = 0;   // G
  bool integral[2] = {};
  int32_t step[2] = {};  // sx, sy: int(step), to nearest even
  bool qualificationFormed = false;  // at least one step lane is integral
  int32_t lastIndex = 0;             // N = firstIndex + count - 1, 32-bit wrapping
  float bound = 0.0f;                // 1 - |float(N) * 2^-23|
  float fraction[2] = {};            // (o - 0.5) - floor(o - 0.5)
  // The parts of the qualification: the written rule (integral, fraction
  // below the bound), and the exact checks that keep the run paths' taps on
  // the pixels: |o| < 2^23 on the axis, every pixel index of the 4G pixels
  // within -2^24 .. 2^24, every tap of the 4G pixels (second taps included)
  // within int32, and for a step other than 0 every float position on the
  // taps of its exact one (positionsKeepTheirTexel).
  bool fractionBelowBound[2] = {};
  bool originNear[2] = {};
  bool indicesNear = false;
  bool tapsFit[2] = {};
  bool positionsOwnTexel[2] = {};  // step 0, or positionsKeepTheirTexel(o, fraction, step)
  bool qualified[2] = {};
  AxisTaps axis[2];        // formed when y qualifies
  bool zeroStep[2] = {};   // step lane == 0.0 (-0.0 too)
  int64_t startTap[2] = {};  // ax, ay: i0 + s * firstIndex, exact
  int64_t width = 0, height = 0;  // maxIndex + 1
  int32_t maxIndex[2] = {};
};
BilinearSetup bilinearSetup(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args, OriginRule rule);

enum class BilinearPath {
  General,
  ConstantSpan,
  ConstantRowRightward,
  ConstantRowLeftward,
  RowRightward,
  RowLeftward,
  Diagonal0,  // sx >= 0, sy > 0
  Diagonal1,  // sx < 0, sy > 0
  Diagonal2,  // sx >= 0, sy < 0
  Diagonal3,  // sx < 0, sy < 0
  ZeroFill,   // clamp to border: the span misses the image
};
inline constexpr int kBilinearPaths = 11;
const char* pathName(BilinearPath path);
// The decision list: y not qualified: general; x not qualified: the
// constant-row path when dy is a zero step and the origin's rows lie inside
// (leftward for dx < 0 or NaN), else general; dy not zero: the diagonal
// quadrant (sx < 0) + 2 (sy < 0); then by sx: rightward, leftward, constant.
BilinearPath chooseBilinearPath(const BilinearSetup& setup, float dx);
bool isDiagonal(BilinearPath path);
bool isConstantRow(BilinearPath path);
bool isRowPath(BilinearPath path);
int quadrantOf(BilinearPath path);

// ---------------------------------------------------------------------------
// Loop kinds of a row pass of the row paths.

enum class LoopKind { None, EightByteRun, SlidingWindow, SevenTexelRun, SixteenByteRun, SingleGather, PairGather };
inline constexpr int kLoopKinds = 7;
const char* loopKindName(LoopKind kind);
// |sx| 1, 2, 3 or more; coincident x taps (spread 0) or two taps.
LoopKind chooseLoopKind(int32_t sx, int spread);
// Decode, raw blend of the pair, or decoded blend.
enum class RowBlend { Decode, RawBlend, DecodedBlend };
RowBlend blendOf(LoopKind kind);

// How a sliding window's pass ended.
enum class WindowEnd {
  None,
  PairsOnly,          // interleaved: the two-group steps ended the run
  SingleStep,         // interleaved: one group after the two-group steps
  TailTwo,            // transposed: the tail did the pending group and the next
  TailTwoEdgeTap,     // ... the next one's lane-3 tap the edge texel
  TailOne,            // transposed: the tail did the pending group alone
  TailOneEdgeTap,     // ... its lane-3 tap the edge texel
  TailTwoBorderTap,   // clamp to border: the next group's lane-3 far tap the border colour
  TailOneBorderTap,   // clamp to border: the pending group's lane-3 far tap the border colour
};
inline constexpr int kWindowEnds = 9;
const char* windowEndName(WindowEnd end);

struct RunLane {
  int64_t left, right;  // texel columns of the pixel's two taps (right == left when coincident)
  bool leftBorder = false, rightBorder = false;  // the tap is the border colour, never loaded
};
struct RunGroup {
  uint64_t group;
  int64_t start;  // c(g): lane 0's left tap
  RunLane lane[4];
};
struct TexelRange {
  int64_t first, last;  // one load of texels first..last of the row
};
// One pass of a loop kind over a row: the groups it does, from the run's
// first group (which the path found inside), with each lane's taps, and the
// loads it makes. Both passes of a run make the same.
struct RowRun {
  std::vector<RunGroup> groups;
  std::vector<TexelRange> loads;
  WindowEnd end = WindowEnd::None;
  // Transposed window: the group whose lane-3 far tap lies beyond the row's
  // end and takes the edge texel or the border colour instead.
  int64_t edgeTapGroup = -1;
};
// What the transposed window puts in place of a far tap beyond the row: the
// edge texel (clamp to edge) or the border colour without a load (clamp to
// border).
enum class FarTap { EdgeTexel, Border };
RowRun rowRun(LoopKind kind, Layout layout, int32_t sx, int spread, int64_t firstStart, uint64_t firstGroup,
              uint64_t groups, int64_t width, FarTap farTap);

// ---------------------------------------------------------------------------
// Region tests.

// A row span's groups: c(g) = ax + 4 sx g, the lowest and highest x
// tap, and the tests of the five regions, exact.
struct RowGroups {
  int64_t startTap;  // ax
  int32_t sx;
  int spread;
  int64_t width;
  int64_t start(uint64_t g) const { return startTap + 4 * static_cast<int64_t>(sx) * static_cast<int64_t>(g); }
  int64_t lowest(uint64_t g) const { return sx > 0 ? start(g) : start(g) + 3 * static_cast<int64_t>(sx); }
  int64_t highest(uint64_t g) const { return sx > 0 ? start(g) + 3 * static_cast<int64_t>(sx) + spread : start(g) + spread; }
  bool beforeNearEdge(uint64_t g) const { return sx > 0 ? highest(g) < 0 : lowest(g) >= width; }  // leading fill
  bool straddlesNearEdge(uint64_t g) const { return sx > 0 ? start(g) < 0 : highest(g) >= width; }
  bool runStarts(uint64_t g) const { return sx > 0 ? highest(g) < width : lowest(g) >= 0; }
  bool reachesIn(uint64_t g) const { return sx > 0 ? start(g) < width : highest(g) >= 0; }  // far edge group
};

// A diagonal span: pixel m has columns i(m), i(m) + kx and rows j(m), j(m) + ky.
struct DiagonalTaps {
  int64_t ax, ay;
  int32_t sx, sy;
  int kx, ky;
  int64_t width, height;
  int quadrant;
  int64_t column(uint64_t m) const { return ax + static_cast<int64_t>(sx) * static_cast<int64_t>(m); }
  int64_t row(uint64_t m) const { return ay + static_cast<int64_t>(sy) * static_cast<int64_t>(m); }
  bool nearTest(uint64_t g) const;  // the group's first pixel against the near edges
  bool farTest(uint64_t g) const;   // its last pixel against the far edges
  // Clamp to border: the last pixel wholly beyond the near edge on y, on x;
  // the first pixel beyond the far edges of both axes.
  bool nearOutsideY(uint64_t g) const;
  bool nearOutsideX(uint64_t g) const;
  bool farOutside(uint64_t g) const;
};

// The last column as a float for the constant-row tests: the largest float
// not above maxIndex.x (float(maxIndex.x) itself up to 2^24 + 1 texels; past
// that float(maxIndex.x) may round up beyond the last column).
float lastColumnFloat(int32_t maxIndexX);
// The constant-row path's inside test: 0.5 <= x and x - 0.5 <= the last
// column as a float, both ordered, so NaN is never inside.
bool constantRowInside(float x, int32_t maxIndexX);

// ---------------------------------------------------------------------------
// Traces of both address modes.

// What one group of the span was.
enum class BilinearGroup : uint8_t {
  General,       // clamp to edge: the general path's inline arithmetic
  Constant,      // the constant span's sample
  LeadingFill,   // clamp to edge, row path: the sample at the span's first pixel
  NearEdge,      // row path: four-pixel read of the group straddling the near edge
  Run,           // the inside run (row passes, gathers, or the constant-row inside loop)
  FarEdge,       // row path: four-pixel read after the run
  TrailingFill,  // clamp to edge, row path: the sample at the first pixel of the fill
  LeadingRead,   // constant-row, diagonal: four-pixel read before the run
  TrailingRead,  // constant-row, diagonal: four-pixel read after it
  // Clamp to border.
  ZeroFill,        // the whole-span-outside fill
  LeadingZero,     // zeros before the image (diagonal: wholly beyond the near edge on y)
  LeadingZeroX,    // diagonal: zeros wholly beyond the near edge on x
  LeadingMasked,   // general path: masked gather and blend before the full groups
  Full,            // general path: all sixteen corners inside
  TrailingMasked,  // general path: masked gather and blend after them
  Extra,           // row path, transposed window: the run group with a border tap
  TrailingZero,    // zeros after the image
};
inline constexpr int kBilinearGroups = 17;
const char* groupName(BilinearGroup group);
char groupLetter(BilinearGroup group);  // g c f n R e t l x, Z z w m F M E o

// How a row pass of the row path's run treats its row (clamp to border): the
// row's values (and blending them in on pass 2), zeros for a pass 1 whose
// row lies above the image, out - wy out for a pass 2 whose row lies below.
enum class PassForm { None, Row, Zero, Scaling };
const char* passFormName(PassForm form);

struct BilinearTrace {
  unsigned sampler = 18;
  BilinearSetup setup;
  BilinearPath path = BilinearPath::General;
  LoopKind kind = LoopKind::None;  // row paths
  int passes = 0;                  // row passes of the run (row, diagonal); constant-row: rows read
  int32_t rows[2] = {0, 0};
  PassForm passForm[2] = {PassForm::None, PassForm::None};  // clamp to border, row path's run
  WindowEnd windowEnd = WindowEnd::None;
  // Transposed window: the group done with an edge-texel tap (clamp to
  // edge) or, as its final value, with a border tap (clamp to border).
  int64_t edgeTapGroup = -1;
  // Clamp to border: the group pass 1 did with a border tap and the far edge
  // group read again, pass 2 having been the scaling form.
  int64_t extraRewritten = -1;
  // Clamp to border: whether the whole-span-outside test was made (the
  // span's pixel indices do not wrap), and the lane that found the span
  // outside, or -1.
  bool outsideTestMade = false;
  int outsideLane = -1;
  uint64_t inlineEdgeGroups = 0;  // constant-row edge groups with an infinite lane, blended in place
  std::vector<BilinearGroup> groups;
  std::vector<bool> predicted;  // per group: the reads it relies on lie inside their models' contract
  uint64_t read4Calls = 0, singleReads = 0, texelLoads = 0;
  uint64_t calleeLoads = 0;    // texels the four-pixel and single-pixel reads called load (clamp to border)
  bool loadedOutside = false;  // a load of the span's own addressed a texel outside the image
  uint64_t groupsOf(BilinearGroup group) const;
  std::string zones() const;  // one letter per group
};

struct BilinearSpanResult {
  SpanOutput output;
  BilinearTrace trace;
};

// ---------------------------------------------------------------------------
// Clamp to edge (sampler 18).

// The whole routine of slot 18 in one layout.
BilinearSpanResult bilinearEdgeSpan(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);
// The entry and the decision alone, for spans too long to write out.
BilinearTrace bilinearEdgeClassify(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args);
// The general path for every group of the span, whatever the decision.
SpanOutput bilinearEdgeGeneralPath(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);

// ---------------------------------------------------------------------------
// Clamp to border (sampler 17).

// The whole-span-outside test on all four lanes of the first and last
// positions, made only when firstIndex + count - 1 stays within int32 (else
// the two positions need not bound the span): the lane that finds the span
// outside, or -1.
struct OutsideTest {
  bool made = false;
  int lane = -1;
};
OutsideTest wholeSpanOutside(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args);

// The whole routine of slot 17 in one layout.
BilinearSpanResult bilinearBorderSpan(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);
// The entry and the decision alone (the zero fill included).
BilinearTrace bilinearBorderClassify(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args);
// The general path's five stages for every group of the span, whatever the
// decision.
SpanOutput bilinearBorderGeneralPath(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);

// Either address mode by its sampler index, 17 (clamp to border) or 18
// (clamp to edge).
BilinearSpanResult bilinearSpan(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, Layout layout,
                                const SpanArgs& args);
BilinearTrace bilinearClassify(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args);
SpanOutput bilinearGeneralPath(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, Layout layout,
                               const SpanArgs& args);

// Both address modes: the groups where the two layouts' sliding windows may
// give different entries: the group the transposed window does with an
// edge-texel tap, or ends on with a border tap, which the interleaved window
// leaves to the far edge group.
std::vector<bool> layoutsMayDiffer(const BilinearTrace& transposed);

std::string describeBilinearTrace(const BilinearTrace& trace);

}  // namespace model
