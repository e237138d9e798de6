// The bilinear clamp-to-edge span read (sampler 18): the paths after the
// decision, each group as its path computes it.
#include "single_reads.hpp"
#include "span_bilinear.hpp"
#include "span_bilinear_work.hpp"

namespace model {

namespace {

using unorm8_rgx::ImageDescriptor;
using namespace bilinear;

constexpr unsigned kSampler = 18;

struct Span : Work {
  float oy() const { return s.origin[1]; }

  // The single-pixel read at (x, o.y, o2, o3).
  struct Sample {
    Colour colour;
    bool predicted;
  };
  Sample single(float x) {
    ++trace().singleReads;
    const Coord coord{{x, s.origin[1], s.origin[2], s.origin[3]}};
    const ImageView view = viewOf(image);
    const Sampler smp = samplerFromIndex(kSampler);
    if (!inContract(Family::Read2D, smp, view, coord)) return {{{0.0f, 0.0f, 0.0f, 0.0f}}, false};
    return {readImageF(Family::Read2D, smp, view, coord), true};
  }
  void fill(uint64_t from, uint64_t to, const Sample& sample, BilinearGroup kind) {
    fillGroups(r.output, from, to, sample.colour);
    for (uint64_t g = from; g < to; ++g) note(kind, sample.predicted);
  }
};

// ---------------------------------------------------------------------------
// General path: the four-pixel bilinear clamp-to-edge arithmetic, every
// corner loaded, decoded blends, at the running index. The first tap is
// bounded above as well, so that extents beyond 2^23 never load past the
// edge.

struct GeneralAxis {
  int32_t i0, i1;
  float w;
};
GeneralAxis generalAxis(float p, float size, int32_t maxIndex) {
  const AxisTaps a = tapsAt(maxOf(minOf(p, size), 0.0f));
  return {minOf(maxOf(a.i0, 0), maxIndex), minOf(a.i1, maxIndex), a.w};
}

Colour generalPixel(Span& span, float x, float y) {
  const GeneralAxis ax = generalAxis(x, span.image.sizeF[0], span.s.maxIndex[0]);
  const GeneralAxis ay = generalAxis(y, span.image.sizeF[1], span.s.maxIndex[1]);
  const Colour t00 = decodeTexel(span.texel(ax.i0, ay.i0)), t10 = decodeTexel(span.texel(ax.i1, ay.i0));
  const Colour t01 = decodeTexel(span.texel(ax.i0, ay.i1)), t11 = decodeTexel(span.texel(ax.i1, ay.i1));
  const Colour top = lerpColour(t00, t10, ax.w);
  const Colour bottom = lerpColour(t01, t11, ax.w);
  return lerpColour(top, bottom, ay.w);
}

void generalPath(Span& span) {
  PixelIndex t = firstPixelIndex(span.args.firstIndex);
  for (uint64_t g = 0; g < span.groups(); ++g) {
    const GroupPositions p = span.runningPositions(t);
    Colour pixels[4];
    for (int k = 0; k < 4; ++k) pixels[k] = generalPixel(span, p.x[k], p.y[k]);
    span.countLoads(16);
    storeGroup(span.r.output, g, pixels);
    span.note(BilinearGroup::General, true);
    advance(t);
  }
}

// ---------------------------------------------------------------------------
// Constant span: one single-pixel read at the origin, made before the group
// count is looked at.

void constantSpan(Span& span) {
  ++span.trace().singleReads;
  const Coord coord{{span.s.origin[0], span.s.origin[1], span.s.origin[2], span.s.origin[3]}};
  const ImageView view = viewOf(span.image);
  const Sampler smp = samplerFromIndex(kSampler);
  const bool predicted = inContract(Family::Read2D, smp, view, coord);
  const Colour sample = predicted ? readImageF(Family::Read2D, smp, view, coord) : Colour{};
  span.fill(0, span.groups(), {sample, predicted}, BilinearGroup::Constant);
}

// ---------------------------------------------------------------------------
// Constant-row path: the origin's rows, each pixel's columns and weight from
// its own x at the running index; groups with a pixel outside go to the
// four-pixel read.

void constantRowPath(Span& span, bool leftward) {
  const BilinearSetup& s = span.s;
  const int32_t maxX = s.maxIndex[0];
  RowWalk walk(span);
  const uint64_t& g = walk.g;
  auto read4Here = [&](BilinearGroup kind) {
    const float y[4] = {s.origin[1], s.origin[1], s.origin[1], s.origin[1]};
    span.read4Group(g, walk.x, y, kind);
  };
  auto inside = [&](float v) { return constantRowInside(v, maxX); };
  // The far edge the run moves toward, ordered: NaN leaves.
  const float lastColumn = lastColumnFloat(maxX);
  auto beforeFarEdge = [&](float v) { return leftward ? v >= 0.5f : (v - 0.5f) <= lastColumn; };

  while (g < span.groups() && !walk.every(inside)) {
    read4Here(BilinearGroup::LeadingRead);
    walk.next();
  }
  if (g < span.groups()) {
    do {
      walk.runGroup();
      walk.next();
    } while (g < span.groups() && walk.every(beforeFarEdge));
  }
  while (g < span.groups()) {
    read4Here(BilinearGroup::TrailingRead);
    walk.next();
  }
}

// ---------------------------------------------------------------------------
// Row paths.

// The rows of the run: a row tap above the image reads row 0, one at or
// below the last row reads the last row; else one or two rows.
void runRows(const BilinearSetup& s, BilinearTrace& trace) {
  const int32_t j0 = s.axis[1].i0, last = s.maxIndex[1];
  trace.passes = 1;
  if (j0 < 0) {
    trace.rows[0] = trace.rows[1] = 0;
  } else if (j0 >= last) {
    trace.rows[0] = trace.rows[1] = last;
  } else if (s.axis[1].spread == 0) {
    trace.rows[0] = trace.rows[1] = j0;
  } else {
    trace.rows[0] = j0;
    trace.rows[1] = s.axis[1].i1;
    trace.passes = 2;
  }
}

// Returns the first group after the run.
uint64_t insideRun(Span& span, const RowGroups& h, uint64_t g) {
  const BilinearSetup& s = span.s;
  BilinearTrace& trace = span.trace();
  trace.kind = chooseLoopKind(s.step[0], s.axis[0].spread);
  runRows(s, trace);
  const RowRun run = rowRun(trace.kind, span.layout, s.step[0], s.axis[0].spread, h.start(g), g, s.groups, s.width,
                            FarTap::EdgeTexel);
  trace.windowEnd = run.end;
  trace.edgeTapGroup = run.edgeTapGroup;
  rowPass(span, run, trace.kind, trace.rows[0], s.axis[0].w, false, 0.0f);
  for (std::size_t n = 0; n < run.groups.size(); ++n) span.note(BilinearGroup::Run, true);
  if (trace.passes == 2) {
    // The same kind on the second row: the same loads, the same groups.
    rowPass(span, run, trace.kind, trace.rows[1], s.axis[0].w, true, s.axis[1].w);
  }
  return run.groups.empty() ? g : run.groups.back().group + 1;  // the first group is always done
}

void rowPath(Span& span) {
  const BilinearSetup& s = span.s;
  const uint64_t G = s.groups;
  if (G == 0) return;
  const RowGroups h = span.rowGroups();
  auto edge = [&](uint64_t g, BilinearGroup kind) { span.read4Fresh(g, true, kind); };
  auto sampleAt = [&](uint64_t g) { return span.single(span.freshPositions(g, true).x[0]); };

  uint64_t g = 0;
  if (h.beforeNearEdge(0)) {
    const Span::Sample p = sampleAt(0);
    uint64_t end = 1;
    while (end < G && h.beforeNearEdge(end)) ++end;
    span.fill(0, end, p, BilinearGroup::LeadingFill);
    g = end;
  }
  if (g < G && h.straddlesNearEdge(g)) edge(g++, BilinearGroup::NearEdge);
  if (g < G && h.runStarts(g)) g = insideRun(span, h, g);
  if (g < G && h.reachesIn(g)) edge(g++, BilinearGroup::FarEdge);
  if (g < G) span.fill(g, G, sampleAt(g), BilinearGroup::TrailingFill);
}

// ---------------------------------------------------------------------------
// Diagonal run paths: groups that pass both tests of their quadrant are
// gathered along the stride; every other group is a four-pixel read at the
// fresh index.

void diagonalPath(Span& span) {
  const BilinearSetup& s = span.s;
  const uint64_t G = s.groups;
  BilinearTrace& trace = span.trace();
  const DiagonalTaps d = span.diagonalTaps();
  trace.kind = d.kx == 1 ? LoopKind::PairGather : LoopKind::SingleGather;
  auto fourPixelRead = [&](uint64_t g, BilinearGroup kind) { span.read4Fresh(g, false, kind); };
  uint64_t g = 0;
  while (g < G && !d.nearTest(g)) fourPixelRead(g++, BilinearGroup::LeadingRead);
  if (g < G && d.farTest(g)) g = diagonalRun(span, d, g);
  while (g < G) fourPixelRead(g++, BilinearGroup::TrailingRead);
}

// No span of clamp to edge misses the image: there is no zero fill.
const Paths<Span> kPaths{nullptr, generalPath, constantSpan, constantRowPath, rowPath, diagonalPath};

}  // namespace

// ---------------------------------------------------------------------------

BilinearTrace bilinearEdgeClassify(const ImageDescriptor& image, const SpanArgs& args) {
  BilinearTrace t;
  t.sampler = kSampler;
  t.setup = bilinearSetup(image, args, OriginRule::LimitedTo2To30);
  t.path = chooseBilinearPath(t.setup, args.step[0]);
  return t;
}

BilinearSpanResult bilinearEdgeSpan(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  return runSpan(kPaths, image, layout, args, bilinearEdgeClassify(image, args));
}

SpanOutput bilinearEdgeGeneralPath(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  return runSpan(kPaths, image, layout, args, bilinearEdgeClassify(image, args), true).output;
}

}  // namespace model
