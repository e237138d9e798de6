/*
 * Reads a span of pixels in groups of four and records, next to the colours, how each group was
 * obtained. readSpan picks a routine by sampler index: a plain loop of four-pixel reads, the
 * nearest clamp-to-border routine with its run along a row, or the bilinear routine whose result
 * is converted here. Positions come from float pixel indices that are advanced by repeated
 * addition, so their rounding is part of the result. The loops here store a group and note it in
 * the trace together, which keeps the trace entries lined up with the group numbers.
 */
#include "span.hpp"

#include <algorithm>
#include <cmath>

#include "span_bilinear.hpp"

namespace model {

namespace {

using unorm8_rgx::ImageDescriptor;

// Adds as unsigned so that passing INT32_MAX wraps to INT32_MIN; a signed sum would be undefined
// there.
int32_t wrappingSum(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

void noteRead4(SpanTrace& trace, const Read4Trace& r, GroupKind kind) {
  trace.kinds.push_back(kind);
  // A read whose rule addresses outside the image (extents beyond 2^23 under
  // address mode none) is left to the library's bounding: not predicted.
  trace.groupInContract.push_back(r.inContract && !r.loadedOutside);
  // Inline arithmetic is not a call, but its loads still count on the next line.
  if (kind != GroupKind::Inline) ++trace.read4Calls;
  trace.texelLoads += static_cast<uint64_t>(r.loads);
  // Both span flags are sticky: one group out of contract, or one load outside, marks the span for
  // good.
  trace.inContract = trace.inContract && r.inContract;
  trace.loadedOutside = trace.loadedOutside || r.loadedOutside;
}
// For groups filled or read without a four-pixel read. They count as predicted, and a caller that
// loads texels adds to texelLoads itself.
void noteGroup(SpanTrace& trace, GroupKind kind) {
  trace.kinds.push_back(kind);
  trace.groupInContract.push_back(true);
}

// One four-pixel read per group at the running index; `kind` says whether
// the routine calls the read or carries out its arithmetic inline.
void perGroupReads(const ImageDescriptor& image, unsigned sampler, const SpanArgs& args, GroupKind kind,
                   SpanResult& r) {
  PixelIndex t = firstPixelIndex(args.firstIndex);
  for (uint64_t g = 0; g < r.output.groups; ++g) {
    const GroupPositions p = positionsOf(args, t);
    const Read4Result q = read4(image, sampler, p.x, p.y);
    storeGroup(r.output, g, q.pixel);
    noteRead4(r.trace, q.trace, kind);
    // The index is carried from group to group and not recomputed from g, so any rounding
    // accumulates as described at advance.
    advance(t);
  }
}

bool all(const bool (&b)[4]) { return b[0] && b[1] && b[2] && b[3]; }
bool any(const bool (&b)[4]) { return b[0] || b[1] || b[2] || b[3]; }

// The walk of a unit-step span along a row inside the image: the pieces both
// run rules share.
struct Walk {
  const ImageDescriptor& image;
  unsigned sampler;
  // Output and trace are both written through this reference, so the result must outlive the walk.
  SpanResult& r;
  uint64_t groups;
  // nearestBorderSpan builds a walk only when y0 is at least 0 and below the height.
  float width, y0;

  // Stores four border pixels without any load; kind only tells which side of the image the group
  // is on.
  void zero(uint64_t g, GroupKind kind) {
    const Colour border[4] = {borderColour(), borderColour(), borderColour(), borderColour()};
    storeGroup(r.output, g, border);
    noteGroup(r.trace, kind);
  }
  // A four-pixel read at the walk's positions, y0 in every lane.
  void edge(uint64_t g, const float (&x)[4], GroupKind kind) {
    const float y[4] = {y0, y0, y0, y0};
    const Read4Result q = read4(image, sampler, x, y);
    storeGroup(r.output, g, q.pixel);
    noteRead4(r.trace, q.trace, kind);
  }
  // How many run groups from column col0 on keep their last loaded column,
  // col0 + 4j + 3, at or below the last column of the row (exact).
  int64_t groupsBeforeRowEnd(int64_t col0) const {
    const int64_t room = static_cast<int64_t>(image.maxIndex[0]) - col0 - 3;
    // With last column 9 and col0 = 0, room is 6 and the answer 6 / 4 + 1 = 2: columns 0 to 7, as
    // a third group would end at 11. Negative room is caught first because -1 / 4 truncates to 0
    // and would count one group too many.
    return room < 0 ? 0 : room / 4 + 1;
  }
  // The same rule for a single group: for j from 0 on it holds exactly while j is below
  // groupsBeforeRowEnd(col0).
  bool runGroupFits(int64_t col0, int64_t j) const {
    return col0 + 4 * j + 3 <= static_cast<int64_t>(image.maxIndex[0]);
  }
  // One run group: the 8 bytes at texel (col, row), four texels.
  void runGroup(uint64_t g, int64_t col, int32_t row) {
    // The 8 bytes count as one load, not four.
    ++r.trace.texelLoads;
    const bool inside = row >= 0 && row <= image.maxIndex[1] && col >= 0 && col + 3 <= image.maxIndex[0];
    const int64_t offset = 2 * col + static_cast<int64_t>(row) * static_cast<int64_t>(image.rowPitch);
    const auto* bytes = static_cast<const uint8_t*>(image.data);
    Colour pixels[4];
    // An outside group is decoded from zero texels without touching memory, and the trace flag
    // below reports it.
    for (int k = 0; k < 4; ++k) pixels[k] = decode(inside ? loadTexel(bytes + offset + 2 * k) : Texel{0, 0});
    r.trace.loadedOutside = r.trace.loadedOutside || !inside;
    storeGroup(r.output, g, pixels);
    noteGroup(r.trace, GroupKind::Run);
  }
  // Zeros while no lane lies at or right of the left edge, then the group
  // that straddles it; `next` moves g and the positions x to the next group.
  template <class Next>
  void leadingGroups(const uint64_t& g, const float (&x)[4], Next next) {
    auto notNegative = [&] {
      int n = 0;
      // Written so that NaN is not counted, while -0.0 is.
      for (float v : x) n += 0.0f <= v ? 1 : 0;
      return n;
    };
    while (g < groups && notNegative() == 0) {
      zero(g, GroupKind::LeftZero);
      next();
    }
    // Starting at x0 = -5.5 with index 0, the first group ends at -2.5 and is zeros. The next
    // holds -1.5, -0.5, 0.5 and 1.5, so two lanes count and it becomes the edge group; the one
    // after starts at 2.5 and is left to the caller.
    if (g < groups && notNegative() != 4) {
      edge(g, x, GroupKind::LeftEdge);
      next();
    }
  }
  void zerosToTheEnd(uint64_t g) {
    for (; g < groups; ++g) zero(g, GroupKind::RightZero);
  }
};

// The tested run: positions dx*t + x0 for every group; a group is read by
// the run while all four lanes lie in the row and its columns fit the row.
void testedWalk(Walk& w, const SpanArgs& args, bool normalized) {
  const float x0 = args.origin[0], dx = args.step[0];
  uint64_t g = 0;
  PixelIndex t = firstPixelIndex(args.firstIndex);
  float x[4], cx[4];
  auto place = [&] {
    for (int k = 0; k < 4; ++k) {
      x[k] = spanPosition(dx, t.t[k], x0);
      // For a normalized sampler the right-edge test needs the position scaled by the width; the
      // left-edge test can use x as it is.
      cx[k] = normalized ? x[k] * w.width : x[k];
    }
  };
  auto next = [&] {
    ++g;
    advance(t);
    place();
  };
  place();
  w.leadingGroups(g, x, next);
  bool inside[4];
  for (int k = 0; k < 4; ++k) inside[k] = 0.0f <= x[k] && cx[k] < w.width;
  if (g < w.groups && all(inside)) {
    // x[0] is not negative here, so truncation is floor. Later columns come from 4 * j and not
    // from the positions, which relies on every position keeping its texel, as nearestBorderSpan
    // has checked.
    const int64_t col0 = truncToInt(x[0]);
    const int32_t row = truncToInt(w.y0);
    for (int64_t j = 0;; ++j) {
      // Tested before the load, so the run never passes the last column. On a cap inside is still
      // true for this group, and the edge read below takes it.
      if (!w.runGroupFits(col0, j)) {
        w.r.trace.runCapped = true;
        break;
      }
      w.runGroup(g, col0 + 4 * j, row);
      next();
      // Positions only grow, so after the first group the left edge needs no further test.
      for (int k = 0; k < 4; ++k) inside[k] = cx[k] < w.width;
      if (!(g < w.groups && all(inside))) break;
    }
  }
  // Reached with some lanes inside, or with all of them after a cap. The test of g matters because
  // inside may describe a group past the end of the span.
  if (g < w.groups && any(inside)) {
    w.edge(g, x, GroupKind::RightEdge);
    ++g;
  }
  w.zerosToTheEnd(g);
}

// The counted run: positions x0 + t for the first group, then +4.0 per group;
// the run's length is computed once from the least lane.
void countedWalk(Walk& w, const SpanArgs& args) {
  const float x0 = args.origin[0];
  const PixelIndex t = firstPixelIndex(args.firstIndex);
  uint64_t g = 0;
  float x[4];
  for (int k = 0; k < 4; ++k) x[k] = x0 + t.t[k];
  auto next = [&] {
    ++g;
    // Here 4.0 is added to the position itself, while testedWalk advances the index and computes
    // each position anew.
    for (float& v : x) v = v + 4.0f;
  };
  w.leadingGroups(g, x, next);
  const float xmin = minOf(minOf(x[0], x[1]), minOf(x[2], x[3]));
  // With width 10 and lanes 0.5 to 3.5, span is 10, quarter 2.5 and n is 2, so the run covers
  // columns 0 to 7. With width 12 and x0 = 0.9 the quotient is about 2.9, n is again 2, and the
  // last full group, columns 8 to 11, goes to the edge read.
  const float span = (w.width + 0.5f) - xmin;
  const float quarter = span * 0.25f;
  const int32_t n32 = truncToInt(quarter);
  // A start right of the image gives a zero or negative count. NaN and quotients beyond int32
  // arrive as INT32_MIN, so they also mean no run.
  const int64_t n = n32 > 0 ? n32 : 0;
  const uint64_t remaining = w.groups - g;
  const int64_t col0 = truncToInt(x[0]);
  const int32_t row = truncToInt(w.y0);
  // The shorter of the computed length and what the row holds, so that no run group loads past the
  // last column.
  const int64_t runLength = n < w.groupsBeforeRowEnd(col0) ? n : w.groupsBeforeRowEnd(col0);
  bool inside[4] = {false, false, false, false};
  float after[4] = {x[0], x[1], x[2], x[3]};
  uint64_t covered;
  // The span ends within the run. inside stays false, so no edge group follows.
  if (remaining <= static_cast<uint64_t>(runLength)) {
    covered = remaining;
  } else {
    covered = static_cast<uint64_t>(runLength);
    w.r.trace.runCapped = runLength < n;
    // The positions after the run are reached in one step, not by repeated additions. In the
    // example of width 10 two groups add 8.0, giving 8.5 to 11.5, of which two lanes are inside
    // and call for an edge read.
    const float advanceBy = static_cast<float>(runLength) * 4.0f;
    for (int k = 0; k < 4; ++k) {
      after[k] = x[k] + advanceBy;
      inside[k] = after[k] < w.width;
    }
  }
  for (uint64_t j = 0; j < covered; ++j, ++g) w.runGroup(g, col0 + 4 * static_cast<int64_t>(j), row);
  if (any(inside) && g < w.groups) {
    w.edge(g, after, GroupKind::RightEdge);
    ++g;
  }
  w.zerosToTheEnd(g);
}

}  // namespace

PixelIndex firstPixelIndex(int32_t firstIndex) {
  PixelIndex p;
  // The sum is done in integers and rounded once per lane. Above 2^24 odd indices have no float:
  // 16777217 becomes 16777216.
  for (int k = 0; k < 4; ++k) p.t[k] = static_cast<float>(wrappingSum(firstIndex, static_cast<uint32_t>(k)));
  return p;
}

void advance(PixelIndex& index) {
  // From 2^26 on floats are 8 apart, so 67108864 + 4 rounds back to 67108864 and the lane stalls.
  for (float& t : index.t) t = t + 4.0f;
}

PixelIndex runningPixelIndex(int32_t firstIndex, uint64_t group) {
  PixelIndex p = firstPixelIndex(firstIndex);
  // Stepping group by group is needed to reproduce that rounding; a single product would not
  // stall.
  for (uint64_t g = 0; g < group; ++g) advance(p);
  return p;
}

PixelIndex freshPixelIndex(int32_t firstIndex, uint64_t group) {
  PixelIndex p;
  // The index is formed modulo 2^32 and converted once, so no error builds up. From firstIndex
  // 67108864, lane 0 of group 2 is 67108872 here but still 67108864 in the running index.
  const uint32_t base = static_cast<uint32_t>(firstIndex) + static_cast<uint32_t>(4u * group);
  for (int k = 0; k < 4; ++k) p.t[k] = static_cast<float>(static_cast<int32_t>(base + static_cast<uint32_t>(k)));
  return p;
}

GroupPositions positionsOf(const SpanArgs& args, const PixelIndex& index) {
  GroupPositions p;
  // x and y of a pixel use the same index lane, each with its own step and origin.
  for (int k = 0; k < 4; ++k) {
    p.x[k] = spanPosition(args.step[0], index.t[k], args.origin[0]);
    p.y[k] = spanPosition(args.step[1], index.t[k], args.origin[1]);
  }
  return p;
}

bool pixelIndicesWithin(const SpanArgs& args, int64_t limit) {
  const uint64_t groups = spanGroups(args.count);
  if (groups == 0) return true;
  const __int128 first = args.firstIndex;
  // The last lane of the last group, counting all four lanes: first index 10 and 2 groups give 17.
  // The 128-bit type holds 4 * groups for any 64-bit count.
  const __int128 last = first + 4 * static_cast<__int128>(groups) - 1;
  return first >= -limit && last <= limit;
}

int64_t positionBound(float o, int32_t step, const SpanArgs& args) {
  constexpr __int128 kSaturated = __int128{1} << 62;
  const uint64_t groups = spanGroups(args.count);
  const __int128 first = args.firstIndex;
  const __int128 last = first + 4 * static_cast<__int128>(groups) - 1;
  // The index runs in one direction, so its greatest magnitude is at one of the two ends.
  const __int128 m = std::max(first < 0 ? -first : first, last < 0 ? -last : last);
  const double magnitude = std::fabs(static_cast<double>(o));
  // The negated comparison also catches NaN, which must not reach the integer conversion below.
  if (!(magnitude < 0x1p62)) return static_cast<int64_t>(kSaturated);  // NaN, infinities, huge origins
  // For o = -2.5, step 1 and indices 0 to 7 this is 3 + 7 = 10. The step is widened before it is
  // negated, so INT32_MIN does not overflow.
  const __int128 bound = static_cast<__int128>(std::ceil(magnitude)) + (step < 0 ? -__int128{step} : __int128{step}) * m;
  return static_cast<int64_t>(std::min(bound, kSaturated));
}

bool positionsKeepTheirTexel(float o, float fraction, int32_t step, const SpanArgs& args) {
  if (spanGroups(args.count) == 0) return true;
  const int64_t pm = positionBound(o, step, args);
  // From 2^23 on neighbouring floats are at least 1 apart, so a position has no room left for a
  // fraction.
  if (pm >= (int64_t{1} << 23)) return false;
  const float scaled = static_cast<float>(pm) * 0x1p-23f;  // both exact
  // The allowed fraction shrinks as positions grow. At pm = 4194304 (2^22) the bound is 0.5, so a
  // fraction of 0.25 passes and 0.75 does not.
  const float bound = 1.0f - scaled;                        // rounded once
  return fraction < bound;
}

int arrayCount(Layout layout) { return layout == Layout::Transposed ? 4 : 1; }

// Transposed uses four arrays of 4 floats per group, one for each channel. Otherwise the first
// array holds all 16 floats of a group and the rest stay empty. Everything starts at 0.
SpanOutput makeSpanOutput(Layout layout, uint64_t groups) {
  SpanOutput out;
  out.layout = layout;
  out.groups = groups;
  if (layout == Layout::Transposed) {
    for (auto& a : out.arrays) a.assign(4 * groups, 0.0f);
  } else {
    out.arrays[0].assign(16 * groups, 0.0f);
  }
  return out;
}

// Writes pixel m = 4 * group + k. For group 2 and k = 1, m is 9: channel 3 goes to arrays[3][9]
// when transposed and to arrays[0][39] otherwise. The arrays must already be sized by
// makeSpanOutput.
void storeGroup(SpanOutput& out, uint64_t group, const Colour (&pixels)[4]) {
  for (int k = 0; k < 4; ++k) {
    const uint64_t m = 4 * group + static_cast<uint64_t>(k);
    for (int ch = 0; ch < 4; ++ch) {
      if (out.layout == Layout::Transposed) {
        out.arrays[ch][m] = pixels[k].v[ch];
      } else {
        out.arrays[0][4 * m + static_cast<uint64_t>(ch)] = pixels[k].v[ch];
      }
    }
  }
}

// The range is half open; from at or above to writes nothing.
void fillGroups(SpanOutput& out, uint64_t from, uint64_t to, const Colour& colour) {
  const Colour pixels[4] = {colour, colour, colour, colour};
  for (uint64_t g = from; g < to; ++g) storeGroup(out, g, pixels);
}

// The inverse of storeGroup's indexing; the two must change together.
Colour spanPixel(const SpanOutput& out, uint64_t pixel) {
  Colour c;
  for (int ch = 0; ch < 4; ++ch) {
    c.v[ch] = out.layout == Layout::Transposed ? out.arrays[ch][pixel] : out.arrays[0][4 * pixel + static_cast<uint64_t>(ch)];
  }
  return c;
}

// Goes through whole pixels, so it works between any two layouts and leaves the source untouched.
SpanOutput inLayout(const SpanOutput& out, Layout layout) {
  SpanOutput r = makeSpanOutput(layout, out.groups);
  for (uint64_t g = 0; g < out.groups; ++g) {
    Colour pixels[4];
    for (int k = 0; k < 4; ++k) pixels[k] = spanPixel(out, 4 * g + static_cast<uint64_t>(k));
    storeGroup(r, g, pixels);
  }
  return r;
}

const char* pathName(SpanPath path) {
  switch (path) {
    case SpanPath::GenericLoop: return "generic loop";
    case SpanPath::PerGroup: return "per-group path";
    case SpanPath::RowOutsideFill: return "row-outside fill";
    case SpanPath::UnitStepWalk: return "unit-step walk";
    case SpanPath::BilinearClampEdge: return "bilinear clamp-to-edge fast path";
    case SpanPath::BilinearClampBorder: return "bilinear clamp-to-border fast path";
  }
  return "?";
}

const char* groupKindName(GroupKind kind) {
  switch (kind) {
    case GroupKind::Read: return "four-pixel read";
    case GroupKind::Inline: return "inline four-pixel arithmetic";
    case GroupKind::Fill: return "fill";
    case GroupKind::LeftZero: return "zeros left of the image";
    case GroupKind::LeftEdge: return "left edge group";
    case GroupKind::Run: return "run group";
    case GroupKind::RightEdge: return "right edge group";
    case GroupKind::RightZero: return "zeros right of the image";
  }
  return "?";
}

uint64_t SpanTrace::groupsOf(GroupKind kind) const {
  uint64_t n = 0;
  for (GroupKind k : kinds) n += k == kind ? 1 : 0;
  return n;
}

float unitStepBound(uint64_t count) {
  // count - 1 from the low 32 bits, as a signed integer; count 0 gives -1.
  const int32_t q = static_cast<int32_t>(static_cast<uint32_t>(count) - 1u);
  const float magnitude = absOf(static_cast<float>(q));
  const float scaled = magnitude * -1.1920928955078125e-7f;  // * -2^-23, exact
  return scaled + 1.0f;
}

bool unitStepTest(const SpanArgs& args) {
  const float x0 = args.origin[0];
  // For x0 = -0.25 this is 0.75. A tiny negative x0 rounds to 1.0 and fails, since the bound never
  // exceeds 1. NaN and infinities give NaN, which fails the comparison too.
  const float frac = x0 - floorExact(x0);
  return args.step[1] == 0.0f && args.step[0] == 1.0f && frac < unitStepBound(args.count);
}

// Assumes an x step of 1 without looking at args.step, so the answer counts only together with
// unitStepTest.
bool unitStepKeepsOwnTexels(const SpanArgs& args) {
  const float x0 = args.origin[0];
  return positionsKeepTheirTexel(x0, x0 - floorExact(x0), 1, args);
}

bool hasNearestBorderFastPath(unsigned sampler) { return sampler == 1 || sampler == 9; }

// Must name the same samplers as the dispatch in readSpan, which sends every other index to
// genericSpan.
bool isGenericLoop(unsigned sampler) { return !hasNearestBorderFastPath(sampler) && sampler != 17 && sampler != 18; }

SpanResult genericSpan(const ImageDescriptor& image, unsigned sampler, Layout layout, const SpanArgs& args) {
  SpanResult r{makeSpanOutput(layout, spanGroups(args.count)), {}};
  r.trace.path = SpanPath::GenericLoop;
  perGroupReads(image, sampler, args, GroupKind::Read, r);
  return r;
}

SpanResult nearestBorderSpan(const ImageDescriptor& image, unsigned sampler, Layout layout, const SpanArgs& args) {
  const bool normalized = samplerFromIndex(sampler).normalized;
  SpanResult r{makeSpanOutput(layout, spanGroups(args.count)), {}};
  SpanTrace& trace = r.trace;
  // All three conditions are evaluated and recorded before the choice, so the trace shows each of
  // them even when one has already ruled out the walk.
  trace.unitStep = unitStepTest(args);
  trace.indicesInRange = pixelIndicesWithin(args, kExactIndexLimit);
  trace.ownTexels = unitStepKeepsOwnTexels(args);
  // Beyond +-2^24 the running index stalls or rounds and the runs no longer
  // follow the pixels; a position that rounds onto the next texel would read
  // another texel than the run's: such spans are read group by group as well.
  if (!trace.unitStep || !trace.indicesInRange || !trace.ownTexels) {
    trace.path = SpanPath::PerGroup;
    perGroupReads(image, sampler, args, GroupKind::Inline, r);
    return r;
  }
  const float width = image.sizeF[0], height = image.sizeF[1];
  const float y0 = args.origin[1];
  // The y step is 0 by now, so y0 decides for the whole span. The negated form sends a NaN y0 to
  // the fill as well.
  if (!(0.0f <= y0 && y0 < height)) {
    trace.path = SpanPath::RowOutsideFill;
    fillGroups(r.output, 0, r.output.groups, borderColour());
    // One note per group, to match the groups that fillGroups has just stored.
    for (uint64_t g = 0; g < r.output.groups; ++g) noteGroup(trace, GroupKind::Fill);
    return r;
  }
  trace.path = SpanPath::UnitStepWalk;
  Walk walk{image, sampler, r, r.output.groups, width, y0};
  // The counted run serves only the transposed layout with unnormalized coordinates; every other
  // combination tests each group.
  if (layout == Layout::Transposed && !normalized) {
    trace.run = SpanRun::Counted;
    countedWalk(walk, args);
  } else {
    trace.run = SpanRun::Tested;
    testedWalk(walk, args, normalized);
  }
  return r;
}

namespace {

// Folds the finer bilinear kinds into the shared ones. Masked and full groups count as inline
// arithmetic, constant and zero groups as fills, and a kind not listed falls to the four-pixel
// read.
GroupKind groupKindOf(BilinearGroup group) {
  switch (group) {
    case BilinearGroup::General:
    case BilinearGroup::LeadingMasked:
    case BilinearGroup::Full:
    case BilinearGroup::TrailingMasked: return GroupKind::Inline;
    case BilinearGroup::Constant:
    case BilinearGroup::LeadingFill:
    case BilinearGroup::TrailingFill:
    case BilinearGroup::ZeroFill:
    case BilinearGroup::LeadingZero:
    case BilinearGroup::LeadingZeroX:
    case BilinearGroup::TrailingZero: return GroupKind::Fill;
    case BilinearGroup::Run:
    case BilinearGroup::Extra: return GroupKind::Run;
    default: return GroupKind::Read;
  }
}

// Clamp to edge counts the span's own loads; clamp to border those of the
// reads it calls too.
SpanResult bilinearAsSpanResult(const ImageDescriptor& image, unsigned sampler, Layout layout, const SpanArgs& args) {
  const bool border = sampler == 17;
  BilinearSpanResult b = bilinearSpan(sampler, image, layout, args);
  // The pixels are moved out, so b.output must not be used after this; only b.trace is read below.
  SpanResult r{std::move(b.output), {}};
  r.trace.path = border ? SpanPath::BilinearClampBorder : SpanPath::BilinearClampEdge;
  r.trace.read4Calls = b.trace.read4Calls;
  r.trace.texelLoads = b.trace.texelLoads + (border ? b.trace.calleeLoads : 0);
  r.trace.loadedOutside = b.trace.loadedOutside;
  r.trace.groupInContract = b.trace.predicted;
  for (BilinearGroup g : b.trace.groups) r.trace.kinds.push_back(groupKindOf(g));
  // One group that is not predicted takes the whole span out of contract.
  for (bool p : b.trace.predicted) r.trace.inContract = r.trace.inContract && p;
  return r;
}

}  // namespace

// The sampler sets are disjoint: 1 and 9, then 17 and 18, then the rest. A sampler given its own
// routine must be added here and in isGenericLoop.
SpanResult readSpan(const ImageDescriptor& image, unsigned sampler, Layout layout, const SpanArgs& args) {
  if (hasNearestBorderFastPath(sampler)) return nearestBorderSpan(image, sampler, layout, args);
  if (sampler == 17 || sampler == 18) return bilinearAsSpanResult(image, sampler, layout, args);
  return genericSpan(image, sampler, layout, args);
}

}  // namespace model
