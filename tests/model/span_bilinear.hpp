// The bilinear span fast paths, as the rules state them.
//
// Shared by both address modes (clamp to edge now, clamp to border next):
// the entry (integral steps, the qualification of each axis with its exact
// tap checks, the origin taps, weights and spreads, the start taps), the
// decision list, the regions of a horizontal span, the six loop kinds of a
// row pass with both layouts' sliding windows, the near and far tests of the
// four diagonal quadrants and the inside test of the constant-row path.
//
// Clamp to edge (sampler 18): the origin limited to 2^30, the general path,
// the constant span and constant fills from the single-pixel read, the
// constant-row path, both horizontal run paths with their rows and passes,
// the diagonal run paths; with a trace of the path, the loop kind, the rows,
// the window's end and what every group was.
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
  // within int32.
  bool fractionBelowBound[2] = {};
  bool originNear[2] = {};
  bool indicesNear = false;
  bool tapsFit[2] = {};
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
  ConstantRowRight,
  ConstantRowLeft,
  HorizontalRight,
  HorizontalLeft,
  Diagonal0,  // sx >= 0, sy > 0
  Diagonal1,  // sx < 0, sy > 0
  Diagonal2,  // sx >= 0, sy < 0
  Diagonal3,  // sx < 0, sy < 0
};
inline constexpr int kBilinearPaths = 10;
const char* pathName(BilinearPath path);
// The decision list: y not qualified: general; x not qualified: the
// constant-row path when dy is a zero step and the origin's rows lie inside
// (leftward for dx < 0 or NaN), else general; dy not zero: the diagonal
// quadrant (sx < 0) + 2 (sy < 0); then by sx: rightward, leftward, constant.
BilinearPath chooseBilinearPath(const BilinearSetup& setup, float dx);
bool isDiagonal(BilinearPath path);
int quadrantOf(BilinearPath path);

// ---------------------------------------------------------------------------
// Loop kinds of a horizontal row pass.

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
};
inline constexpr int kWindowEnds = 7;
const char* windowEndName(WindowEnd end);

struct RunLane {
  int64_t left, right;  // texel columns of the pixel's two taps (right == left when coincident)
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
  int64_t edgeTapGroup = -1;  // transposed window: the group whose lane-3 tap is the edge texel
};
RowRun rowRun(LoopKind kind, Layout layout, int32_t sx, int spread, int64_t firstStart, uint64_t firstGroup,
              uint64_t groups, int64_t width);

// ---------------------------------------------------------------------------
// Region tests.

// A horizontal span's groups: c(g) = ax + 4 sx g, the lowest and highest x
// tap, and the tests of the five regions, exact.
struct HorizontalGroups {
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
};

// The constant-row path's inside test: 0.5 <= x and x - 0.5 <= float(maxIndex.x),
// both ordered, so NaN is never inside.
bool constantRowInside(float x, int32_t maxIndexX);

// ---------------------------------------------------------------------------
// Clamp to edge (sampler 18).

// What one group of the span was.
enum class BilinearGroup : uint8_t {
  General,       // the general path's inline arithmetic
  Constant,      // the constant span's sample
  LeadingFill,   // horizontal: the sample at the span's first pixel
  NearEdge,      // horizontal: four-pixel read of the group straddling the near edge
  Run,           // the inside run (row passes, or the constant-row inside loop)
  FarEdge,       // horizontal: four-pixel read after the run
  TrailingFill,  // horizontal: the sample at the first pixel of the fill
  LeadingRead,   // constant-row, diagonal: four-pixel read before the run
  TrailingRead,  // constant-row, diagonal: four-pixel read after it
};
inline constexpr int kBilinearGroups = 9;
const char* groupName(BilinearGroup group);
char groupLetter(BilinearGroup group);  // g c f n R e t l x

struct BilinearTrace {
  BilinearSetup setup;
  BilinearPath path = BilinearPath::General;
  LoopKind kind = LoopKind::None;  // horizontal run paths
  int passes = 0;                  // row passes of the run (horizontal, diagonal); constant-row: rows read
  int32_t rows[2] = {0, 0};
  WindowEnd windowEnd = WindowEnd::None;
  int64_t edgeTapGroup = -1;  // transposed window: the group done with an edge-texel tap
  std::vector<BilinearGroup> groups;
  std::vector<bool> predicted;  // per group: the reads it relies on lie inside their models' contract
  uint64_t read4Calls = 0, singleReads = 0, texelLoads = 0;
  bool loadedOutside = false;  // a load of the span's own addressed a texel outside the image
  uint64_t groupsOf(BilinearGroup group) const;
  std::string zones() const;  // one letter per group
};

struct BilinearSpanResult {
  SpanOutput output;
  BilinearTrace trace;
};

// The whole routine of slot 18 in one layout.
BilinearSpanResult bilinearEdgeSpan(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);
// The entry and the decision alone, for spans too long to write out.
BilinearTrace bilinearEdgeClassify(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args);
// The general path for every group of the span, whatever the decision.
SpanOutput bilinearEdgeGeneralPath(const unorm8_rgx::ImageDescriptor& image, Layout layout, const SpanArgs& args);
// The groups where the two layouts' sliding windows may give different
// entries: the group the transposed window does with an edge-texel tap,
// which the interleaved window leaves to the far edge group.
std::vector<bool> layoutsMayDiffer(const BilinearTrace& transposed);

std::string describeBilinearTrace(const BilinearTrace& trace);

}  // namespace model
