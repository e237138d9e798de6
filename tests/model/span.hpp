// Span reads, as the rules state them: the span frame (groups, the two forms
// of the pixel index, positions, the output arrays exactly as a span read
// leaves them), the generic loop, and the nearest clamp-to-border fast path
// with a trace of the path it takes and what it does with every group. The
// bilinear fast paths have their own model (span_bilinear.hpp); readSpan
// hands their slots to it.
//
// Like the four-pixel model this one never touches memory outside the image:
// a run load whose texels lie outside is recorded in the trace and reads as
// zero bytes. The four-pixel reads it makes are model::read4.
#pragma once

#include <cstdint>
#include <vector>

#include "gather2d.hpp"

namespace model {

// The arguments of a span read. Lanes 2 and 3 of origin and step are carried
// so that a test can pass what it likes there; no rule here reads them.
struct SpanArgs {
  float origin[4] = {};
  float step[4] = {};
  int32_t firstIndex = 0;
  uint64_t count = 0;
};

// G = (count + 3) >> 2, the addition wrapping at 64 bits.
inline uint64_t spanGroups(uint64_t count) { return (count + 3u) >> 2; }

// The four float pixel indices of a group; lane k belongs to pixel 4g + k.
struct PixelIndex {
  float t[4];
};
// The running sum: float(firstIndex + k), the sum wrapping at 32 bits and
// converted to nearest even, then advanced by 4.0 per group, never recomputed.
PixelIndex firstPixelIndex(int32_t firstIndex);
void advance(PixelIndex& index);
// The running sum as it stands at group g (g additions).
PixelIndex runningPixelIndex(int32_t firstIndex, uint64_t group);
// The fresh form: float(firstIndex + 4g + k) from the wrapping 32-bit index.
PixelIndex freshPixelIndex(int32_t firstIndex, uint64_t group);

// step * t + origin: a rounded multiply, then a rounded add.
inline float spanPosition(float step, float t, float origin) {
  const float p = step * t;
  return p + origin;
}
struct GroupPositions {
  float x[4], y[4];
};
GroupPositions positionsOf(const SpanArgs& args, const PixelIndex& index);

// Whether every pixel index firstIndex + m of the span, m from 0 to 4G - 1
// (the entries past count included), lies in [-limit, limit], exactly.
bool pixelIndicesWithin(const SpanArgs& args, int64_t limit);
inline constexpr int64_t kExactIndexLimit = int64_t{1} << 24;

// The bound on the pixels' positions along an axis with a whole step s:
// Pm = ceil(|o|) + |s| * M, M the largest |firstIndex + m| of the 4G pixels,
// bounds |o + s * index| for every pixel. A run that steps whole texels from
// the origin reads each pixel's own texel when Pm < 2^23 and the origin's
// fraction (as the path takes it) lies below 1 - float(Pm) * 2^-23 (strict):
// each float position is then its exact value rounded once, less than one
// texel's fraction away. Pm comes back saturated at 2^62; a span without
// groups has none to bound and passes.
int64_t positionBound(float o, int32_t step, const SpanArgs& args);
bool positionsKeepTheirTexel(float o, float fraction, int32_t step, const SpanArgs& args);

// The output arrays as the routine writes them. Transposed: arrays[0..3] are
// R, G, B and A, 4G floats each. Interleaved: arrays[0] holds 4G colours
// (16G floats); the others stay empty.
struct SpanOutput {
  Layout layout = Layout::Transposed;
  uint64_t groups = 0;
  std::vector<float> arrays[4];
};
SpanOutput makeSpanOutput(Layout layout, uint64_t groups);
int arrayCount(Layout layout);
void storeGroup(SpanOutput& out, uint64_t group, const Colour (&pixels)[4]);
void fillGroups(SpanOutput& out, uint64_t from, uint64_t to, const Colour& colour);
Colour spanPixel(const SpanOutput& out, uint64_t pixel);
// The same entries in the other layout's arrangement.
SpanOutput inLayout(const SpanOutput& out, Layout layout);

// What a span read did.
enum class SpanPath {
  GenericLoop,     // one four-pixel read per group at the running index
  PerGroup,        // nearest clamp to border, unit-step test failed: the four-pixel arithmetic inline
  RowOutsideFill,  // unit step, row outside the image: zeros, no read
  UnitStepWalk,    // unit step along a row inside the image
  BilinearClampEdge,    // the bilinear clamp-to-edge fast path (span_bilinear.hpp has its trace)
  BilinearClampBorder,  // the bilinear clamp-to-border fast path (likewise)
};
// The walk's run rule: counted in advance (transposed unnormalized) or
// tested group by group (every other member).
enum class SpanRun { None, Counted, Tested };
enum class GroupKind : uint8_t {
  Read,       // generic loop: a four-pixel read call
  Inline,     // per-group path
  Fill,       // row-outside fill
  LeftZero,   // wholly left of the image, written as zeros without a read
  LeftEdge,   // four-pixel read for the group straddling the left edge
  Run,        // unit-step row run: one 8-byte load of four texels
  RightEdge,  // four-pixel read after the run
  RightZero,  // zeros after the right edge
};
const char* pathName(SpanPath path);
const char* groupKindName(GroupKind kind);

struct SpanTrace {
  SpanPath path = SpanPath::GenericLoop;
  SpanRun run = SpanRun::None;  // the walk's rule (UnitStepWalk only)
  bool unitStep = false;        // the unit-step test passed
  bool ownTexels = true;        // every position on its exact texel (positionsKeepTheirTexel, step 1)
  bool indicesInRange = true;   // every pixel index within -2^24 .. 2^24
  bool runCapped = false;       // a run stopped at the last column it may load
  uint64_t read4Calls = 0;      // four-pixel reads called (inline groups not counted)
  uint64_t texelLoads = 0;      // texel loads; a run's 8-byte load counts once
  bool inContract = true;       // every group's positions inside the sampler's contract
  bool loadedOutside = false;   // some load addressed a texel outside the image
  std::vector<GroupKind> kinds;         // per group
  std::vector<bool> groupInContract;    // per group: its four positions in contract, its loads inside
  uint64_t groupsOf(GroupKind kind) const;
};

struct SpanResult {
  SpanOutput output;
  SpanTrace trace;
};

// The unit-step test of the nearest clamp-to-border fast path, on the
// arguments as passed: dy = 0, dx = 1.0 and frac(x0) < the bound, all three
// ordered comparisons (a NaN frac fails). The fast path also asks
// unitStepKeepsOwnTexels: positionsKeepTheirTexel(x0, frac(x0), 1).
float unitStepBound(uint64_t count);
bool unitStepTest(const SpanArgs& args);
bool unitStepKeepsOwnTexels(const SpanArgs& args);

bool hasNearestBorderFastPath(unsigned sampler);  // 1 and 9
// Whether the slot's routine is the generic loop (every sampler without a
// fast path of its own: not 1, 9, 17 or 18).
bool isGenericLoop(unsigned sampler);

SpanResult genericSpan(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, Layout layout,
                       const SpanArgs& args);
SpanResult nearestBorderSpan(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, Layout layout,
                             const SpanArgs& args);
// The routine of a span slot: the fast path for 1, 9, 17 and 18, else the
// generic loop. For 17 and 18 the trace holds what every group was (a
// four-pixel read, a fill or zeros, a run group or the general path's inline
// arithmetic) and which groups the model predicts.
SpanResult readSpan(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, Layout layout,
                    const SpanArgs& args);

}  // namespace model
