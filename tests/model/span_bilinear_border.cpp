// The bilinear clamp-to-border span read (sampler 17): the whole-span-outside
// fill, then the paths after the decision, each group as its path computes
// it. Taps outside the image take the border colour (0, 0, 0, 0) without a
// load.
#include "single_reads.hpp"
#include "span_bilinear.hpp"
#include "span_bilinear_work.hpp"

namespace model {

namespace {

using unorm8_rgx::ImageDescriptor;
using namespace bilinear;

constexpr unsigned kSampler = 17;

bool isInfinite(float v) { return absOf(v) == fromBits(0x7F800000u); }

struct Span : Work {
  void zero(uint64_t g, BilinearGroup kind) {
    fillGroups(r.output, g, g + 1, borderColour());
    note(kind, true);
  }
  void zeros(uint64_t from, uint64_t to, BilinearGroup kind) {
    for (uint64_t g = from; g < to; ++g) zero(g, kind);
  }
};

// ---------------------------------------------------------------------------
// The per-pixel arithmetic of the general path, also the value of the
// constant-row path's edge groups with an infinite lane: taps and weights
// from the pixel's own position, an outside corner the border colour without
// a load, every other corner loaded (coincident taps again), decoded, and
// blended along x, then y, in all four channels.

struct PixelTaps {
  int32_t i0, i1, j0, j1;
  float wx, wy;
};
PixelTaps pixelTaps(float x, float y) {
  const AxisTaps a = tapsAt(x), b = tapsAt(y);
  return {a.i0, a.i1, b.i0, b.i1, a.w, b.w};
}

bool tapOutside(int32_t tap, int32_t maxIndex) { return tap < 0 || tap > maxIndex; }

struct GroupTaps {
  PixelTaps pixel[4];
};
GroupTaps groupTaps(const GroupPositions& p) {
  GroupTaps t;
  for (int k = 0; k < 4; ++k) t.pixel[k] = pixelTaps(p.x[k], p.y[k]);
  return t;
}
bool pixelWhollyOutside(const PixelTaps& t, const int32_t (&maxIndex)[2]) {
  const bool x = tapOutside(t.i0, maxIndex[0]) && tapOutside(t.i1, maxIndex[0]);
  const bool y = tapOutside(t.j0, maxIndex[1]) && tapOutside(t.j1, maxIndex[1]);
  return x || y;
}
bool pixelInside(const PixelTaps& t, const int32_t (&maxIndex)[2]) {
  return !tapOutside(t.i0, maxIndex[0]) && !tapOutside(t.i1, maxIndex[0]) && !tapOutside(t.j0, maxIndex[1]) &&
         !tapOutside(t.j1, maxIndex[1]);
}
// Four wholly outside pixels.
bool outsideGroup(const GroupTaps& t, const int32_t (&maxIndex)[2]) {
  for (const PixelTaps& p : t.pixel) {
    if (!pixelWhollyOutside(p, maxIndex)) return false;
  }
  return true;
}
// No tap of the four pixels outside.
bool insideGroup(const GroupTaps& t, const int32_t (&maxIndex)[2]) {
  for (const PixelTaps& p : t.pixel) {
    if (!pixelInside(p, maxIndex)) return false;
  }
  return true;
}

Colour blendPixel(Span& span, const PixelTaps& t) {
  const int32_t(&maxIndex)[2] = span.s.maxIndex;
  auto corner = [&](int32_t i, int32_t j) {
    if (tapOutside(i, maxIndex[0]) || tapOutside(j, maxIndex[1])) return borderColour();
    span.countLoads(1);
    return decodeTexel(span.texel(i, j));
  };
  const Colour c00 = corner(t.i0, t.j0), c10 = corner(t.i1, t.j0);
  const Colour c01 = corner(t.i0, t.j1), c11 = corner(t.i1, t.j1);
  return lerpColour(lerpColour(c00, c10, t.wx), lerpColour(c01, c11, t.wx), t.wy);
}

void blendGroup(Span& span, uint64_t g, const GroupTaps& t, BilinearGroup kind) {
  Colour pixels[4];
  for (int k = 0; k < 4; ++k) pixels[k] = blendPixel(span, t.pixel[k]);
  storeGroup(span.r.output, g, pixels);
  span.note(kind, true);
}

// ---------------------------------------------------------------------------
// General path: the running index, five stages, none entered twice.

void generalPath(Span& span) {
  const uint64_t G = span.groups();
  const int32_t(&maxIndex)[2] = span.s.maxIndex;
  PixelIndex t = firstPixelIndex(span.args.firstIndex);
  uint64_t g = 0;
  GroupTaps taps = groupTaps(span.runningPositions(t));
  auto next = [&] {
    ++g;
    advance(t);
    taps = groupTaps(span.runningPositions(t));
  };
  while (g < G && outsideGroup(taps, maxIndex)) {
    span.zero(g, BilinearGroup::LeadingZero);
    next();
  }
  while (g < G && !insideGroup(taps, maxIndex)) {
    blendGroup(span, g, taps, BilinearGroup::LeadingMasked);
    next();
  }
  while (g < G && insideGroup(taps, maxIndex)) {
    blendGroup(span, g, taps, BilinearGroup::Full);
    next();
  }
  if (g < G && !outsideGroup(taps, maxIndex)) {
    do {
      blendGroup(span, g, taps, BilinearGroup::TrailingMasked);
      next();
    } while (g < G && !outsideGroup(taps, maxIndex));
  }
  span.zeros(g, G, BilinearGroup::TrailingZero);
}

// ---------------------------------------------------------------------------
// Constant span: the single-pixel clamp-to-border read at the origin as
// passed, taken before the group count is looked at, in every entry.

void constantSpan(Span& span) {
  ++span.trace().singleReads;
  const ImageView view = viewOf(span.image);
  const Coord coord{{span.s.origin[0], span.s.origin[1], span.s.origin[2], span.s.origin[3]}};
  const LinearAxis x = linearTaps(AddressMode::Clamp, false, coord.v[0], view.size[0], view.maxIndex[0]);
  const LinearAxis y = linearTaps(AddressMode::Clamp, false, coord.v[1], view.size[1], view.maxIndex[1]);
  // The texels whose taps lie inside, each loaded once.
  const int columns = (x.outside0 ? 0 : 1) + (!x.coincident() && !x.outside1 ? 1 : 0);
  const int rows = (y.outside0 ? 0 : 1) + (!y.coincident() && !y.outside1 ? 1 : 0);
  span.trace().calleeLoads += static_cast<uint64_t>(columns * rows);
  const Colour sample = readImageF(Family::Read2D, samplerFromIndex(kSampler), view, coord);
  fillGroups(span.r.output, 0, span.groups(), sample);
  for (uint64_t g = 0; g < span.groups(); ++g) span.note(BilinearGroup::Constant, true);
}

// ---------------------------------------------------------------------------
// Constant-row path: the origin's rows, each pixel's columns and weight from
// its own x at the running index; zeros before and after the image, edge
// groups by the four-pixel read.

void constantRowPath(Span& span, bool leftward) {
  const BilinearSetup& s = span.s;
  const uint64_t G = span.groups();
  const int32_t maxX = s.maxIndex[0];
  const float lastColumn = lastColumnFloat(maxX);
  const float extent = span.image.sizeF[0];
  RowWalk walk(span);
  const uint64_t& g = walk.g;
  // Every comparison ordered: a NaN lane is neither inside nor outside.
  auto beyondLeft = [](float v) { return v <= -0.5f; };
  auto beyondRight = [&](float v) { return extent <= v - 0.5f; };
  auto beforeNearEdge = [&](float v) { return leftward ? beyondRight(v) : beyondLeft(v); };
  auto whollyOutside = [&](float v) { return beyondLeft(v) || beyondRight(v); };
  auto inside = [&](float v) { return constantRowInside(v, maxX); };
  auto beforeFarEdge = [&](float v) { return leftward ? 0.5f <= v : v - 0.5f <= lastColumn; };
  // An edge group: the four-pixel read, or, with an infinite lane, the
  // general path's blend in place (no skips: NaN there).
  auto edgeGroup = [&](BilinearGroup kind) {
    const float y[4] = {s.origin[1], s.origin[1], s.origin[1], s.origin[1]};
    bool infinite = false;
    for (float v : walk.x) infinite = infinite || isInfinite(v);
    if (!infinite) {
      span.read4Group(g, walk.x, y, kind);
      return;
    }
    ++span.trace().inlineEdgeGroups;
    GroupTaps taps;
    for (int k = 0; k < 4; ++k) taps.pixel[k] = pixelTaps(walk.x[k], y[k]);
    blendGroup(span, g, taps, kind);
  };

  while (g < G && walk.every(beforeNearEdge)) {
    span.zero(g, BilinearGroup::LeadingZero);
    walk.next();
  }
  while (g < G && !walk.every(inside)) {
    edgeGroup(BilinearGroup::LeadingRead);
    walk.next();
  }
  if (g == G) return;
  do {
    walk.runGroup();
    walk.next();
  } while (g < G && walk.every(beforeFarEdge));
  while (g < G && !walk.every(whollyOutside)) {
    edgeGroup(BilinearGroup::TrailingRead);
    walk.next();
  }
  span.zeros(g, G, BilinearGroup::TrailingZero);
}

// ---------------------------------------------------------------------------
// Row paths.

bool rowInside(int64_t row, int32_t maxIndexY) { return row >= 0 && row <= maxIndexY; }

// The inside run from group g0: pass 1 on row j0 (zeros when it lies above
// the image), pass 2 on row j1 when the row taps differ (out - wy out when
// it lies below). A pass over a row inside does the groups its loop kind
// admits, a border pass those of the pass after it (pass 1) or the groups
// that meet the run condition (pass 2). Returns the first group after the
// last pass.
uint64_t insideRun(Span& span, const RowGroups& h, uint64_t g0) {
  const BilinearSetup& s = span.s;
  BilinearTrace& trace = span.trace();
  const uint64_t G = s.groups;
  trace.kind = chooseLoopKind(s.step[0], s.axis[0].spread);
  const RowRun run = rowRun(trace.kind, span.layout, s.step[0], s.axis[0].spread, h.start(g0), g0, G, s.width,
                            FarTap::Border);
  uint64_t conditionEnd = g0 + 1;
  while (conditionEnd < G && h.runStarts(conditionEnd)) ++conditionEnd;
  const uint64_t kindEnd = run.groups.back().group + 1;

  const int32_t j0 = s.axis[1].i0, j1 = s.axis[1].i1;
  const bool twoRows = s.axis[1].spread == 1;
  trace.passes = twoRows ? 2 : 1;
  trace.rows[0] = j0;
  trace.rows[1] = j1;
  trace.passForm[0] = rowInside(j0, s.maxIndex[1]) ? PassForm::Row : PassForm::Zero;
  trace.passForm[1] = !twoRows ? PassForm::None : rowInside(j1, s.maxIndex[1]) ? PassForm::Row : PassForm::Scaling;
  const uint64_t end2 = trace.passForm[1] == PassForm::Scaling ? conditionEnd : kindEnd;
  const uint64_t end1 = trace.passForm[0] == PassForm::Row ? kindEnd : twoRows ? end2 : conditionEnd;
  const float wx = s.axis[0].w, wy = s.axis[1].w;

  if (trace.passForm[0] == PassForm::Row) {
    rowPass(span, run, trace.kind, j0, wx, false, 0.0f);
  } else {
    fillGroups(span.r.output, g0, end1, borderColour());
  }
  if (trace.passForm[1] == PassForm::Row) {
    rowPass(span, run, trace.kind, j1, wx, true, wy);
  } else if (trace.passForm[1] == PassForm::Scaling) {
    for (uint64_t g = g0; g < end2; ++g) {
      Colour pixels[4];
      for (int k = 0; k < 4; ++k) {
        const Colour out = spanPixel(span.r.output, 4 * g + static_cast<uint64_t>(k));
        for (int ch = 0; ch < 4; ++ch) {
          const float scaled = wy * out.v[ch];
          pixels[k].v[ch] = out.v[ch] - scaled;
        }
      }
      storeGroup(span.r.output, g, pixels);
    }
  }
  const uint64_t g1 = twoRows ? end2 : end1;
  trace.windowEnd = run.end;
  if (run.edgeTapGroup >= 0) {
    (static_cast<uint64_t>(run.edgeTapGroup) < g1 ? trace.edgeTapGroup : trace.extraRewritten) = run.edgeTapGroup;
  }
  for (uint64_t g = g0; g < g1; ++g) {
    span.note(static_cast<int64_t>(g) == trace.edgeTapGroup ? BilinearGroup::Extra : BilinearGroup::Run, true);
  }
  return g1;
}

void rowPath(Span& span) {
  const BilinearSetup& s = span.s;
  const uint64_t G = s.groups;
  const RowGroups h = span.rowGroups();
  auto edge = [&](uint64_t g, BilinearGroup kind) { span.read4Fresh(g, true, kind); };
  uint64_t g = 0;
  while (g < G && h.beforeNearEdge(g)) span.zero(g++, BilinearGroup::LeadingZero);
  if (g < G && s.width > 0 && h.straddlesNearEdge(g)) edge(g++, BilinearGroup::NearEdge);
  if (g < G && h.runStarts(g)) g = insideRun(span, h, g);
  if (g < G && s.width > 0 && h.reachesIn(g)) edge(g++, BilinearGroup::FarEdge);
  span.zeros(g, G, BilinearGroup::TrailingZero);
}

// ---------------------------------------------------------------------------
// Diagonal run paths: zeros while the group lies wholly beyond the near edge
// on y, then on x; edge groups while the first pixel reaches beyond a near
// edge (one at most in quadrants 1 and 3); the run; edge groups until the
// first pixel lies beyond both far edges (one at most in quadrants 1 and 3);
// zeros.

void diagonalPath(Span& span) {
  const BilinearSetup& s = span.s;
  const uint64_t G = s.groups;
  BilinearTrace& trace = span.trace();
  const DiagonalTaps d = span.diagonalTaps();
  const bool leftward = (d.quadrant & 1) != 0;
  trace.kind = d.kx == 1 ? LoopKind::PairGather : LoopKind::SingleGather;
  auto edge = [&](uint64_t g, BilinearGroup kind) { span.read4Fresh(g, false, kind); };
  uint64_t g = 0;
  while (g < G && d.nearOutsideY(g)) span.zero(g++, BilinearGroup::LeadingZero);
  while (g < G && d.nearOutsideX(g)) span.zero(g++, BilinearGroup::LeadingZeroX);
  if (leftward) {
    if (g < G && d.width > 0 && !d.nearTest(g)) edge(g++, BilinearGroup::LeadingRead);
  } else {
    while (g < G && d.width > 0 && !d.nearTest(g)) edge(g++, BilinearGroup::LeadingRead);
  }
  if (g < G && d.farTest(g)) g = diagonalRun(span, d, g);
  if (leftward) {
    if (g < G && d.width > 0 && !d.farOutside(g)) edge(g++, BilinearGroup::TrailingRead);
  } else {
    while (g < G && d.width > 0 && !d.farOutside(g)) edge(g++, BilinearGroup::TrailingRead);
  }
  span.zeros(g, G, BilinearGroup::TrailingZero);
}

void zeroFill(Span& span) { span.zeros(0, span.groups(), BilinearGroup::ZeroFill); }

const Paths<Span> kPaths{zeroFill, generalPath, constantSpan, constantRowPath, rowPath, diagonalPath};

}  // namespace

// ---------------------------------------------------------------------------

OutsideTest wholeSpanOutside(const ImageDescriptor& image, const SpanArgs& args) {
  OutsideTest t;
  // With firstIndex + count - 1 past 2^31 - 1 the pixel indices wrap and the
  // first and last positions no longer bound the span.
  const __int128 last = static_cast<__int128>(args.firstIndex) + static_cast<__int128>(args.count) - 1;
  if (last > INT32_MAX) return t;
  t.made = true;
  const int32_t lastIndex =
      static_cast<int32_t>(static_cast<uint32_t>(args.firstIndex) + static_cast<uint32_t>(args.count) - 1u);
  const float first = static_cast<float>(args.firstIndex), final = static_cast<float>(lastIndex);
  for (int lane = 0; lane < 4; ++lane) {
    const float p0 = spanPosition(args.step[lane], first, args.origin[lane]);
    const float pl = spanPosition(args.step[lane], final, args.origin[lane]);
    const float hi = p0 > pl ? p0 : pl;
    const float lo = p0 < pl ? p0 : pl;
    const float shifted = lo - 0.5f;
    if (hi <= -0.5f || image.sizeF[lane] <= shifted) {
      t.lane = lane;
      return t;
    }
  }
  return t;
}

BilinearTrace bilinearBorderClassify(const ImageDescriptor& image, const SpanArgs& args) {
  BilinearTrace t;
  t.sampler = kSampler;
  t.setup = bilinearSetup(image, args, OriginRule::AsPassed);
  const OutsideTest outside = wholeSpanOutside(image, args);
  t.outsideTestMade = outside.made;
  t.outsideLane = outside.lane;
  t.path = outside.lane >= 0 ? BilinearPath::ZeroFill : chooseBilinearPath(t.setup, args.step[0]);
  return t;
}

BilinearSpanResult bilinearBorderSpan(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  return runSpan(kPaths, image, layout, args, bilinearBorderClassify(image, args));
}

SpanOutput bilinearBorderGeneralPath(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  return runSpan(kPaths, image, layout, args, bilinearBorderClassify(image, args), true).output;
}

}  // namespace model
