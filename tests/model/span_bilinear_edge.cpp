// The bilinear clamp-to-edge span read (sampler 18): the paths after the
// decision, each group as its path computes it.
#include <cstdio>

#include "single_reads.hpp"
#include "span_bilinear.hpp"

namespace model {

namespace {

using unorm8_rgx::ImageDescriptor;

constexpr unsigned kSampler = 18;

int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A texel word (R, G, 0, 0xFF), each byte converted and scaled.
Colour decodeTexel(Texel t) {
  return {{decodeByte(t.r), decodeByte(t.g), decodeByte(0), decodeByte(0xFF)}};
}

// Every channel through the blend, B and A included.
Colour lerpColour(const Colour& a, const Colour& b, float t) {
  Colour r;
  for (int ch = 0; ch < 4; ++ch) r.v[ch] = lerp(a.v[ch], b.v[ch], t);
  return r;
}

// ((float(right - left)) * w + float(left)) * decodeScale: the difference
// exact, then multiply, add, multiply, each rounded.
float rawBlendByte(uint8_t left, uint8_t right, float w) {
  const float d = static_cast<float>(static_cast<int32_t>(right) - static_cast<int32_t>(left));
  const float p = d * w;
  const float s = p + static_cast<float>(left);
  return s * kDecodeScale;
}

struct Span {
  const ImageDescriptor& image;
  Layout layout;
  const SpanArgs& args;
  BilinearSpanResult& r;
  const BilinearSetup& s;

  BilinearTrace& trace() { return r.trace; }
  uint64_t groups() const { return s.groups; }
  float oy() const { return s.origin[1]; }

  // A texel the span loads itself; outside the image it is recorded and
  // reads as zeros.
  Texel texel(int64_t column, int64_t row) {
    if (column < 0 || column > s.maxIndex[0] || row < 0 || row > s.maxIndex[1]) {
      trace().loadedOutside = true;
      return {0, 0};
    }
    const auto* data = static_cast<const uint8_t*>(image.data);
    const int64_t offset = 2 * column + row * static_cast<int64_t>(image.rowPitch);
    return loadTexel(data + offset);
  }
  void countLoads(uint64_t n) { trace().texelLoads += n; }

  void note(BilinearGroup kind, bool predicted) {
    trace().groups.push_back(kind);
    trace().predicted.push_back(predicted);
  }

  // The four-pixel read of the routine's own sampler, stored as group g.
  void read4Group(uint64_t g, const float (&x)[4], const float (&y)[4], BilinearGroup kind) {
    const Read4Result q = read4(image, kSampler, x, y);
    storeGroup(r.output, g, q.pixel);
    ++trace().read4Calls;
    // Beyond the extents the read's rules cover (2^23 texels) its value is
    // the library's own bounding: not predicted.
    note(kind, q.trace.inContract && !q.trace.loadedOutside);
  }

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

  // The pixels' fresh positions: dx * float(firstIndex + 4g + k) + o.
  GroupPositions freshPositions(uint64_t g, bool rowOnly) const {
    const PixelIndex t = freshPixelIndex(args.firstIndex, g);
    GroupPositions p;
    for (int k = 0; k < 4; ++k) {
      p.x[k] = spanPosition(args.step[0], t.t[k], s.origin[0]);
      p.y[k] = rowOnly ? s.origin[1] : spanPosition(args.step[1], t.t[k], s.origin[1]);
    }
    return p;
  }
  // The running index's positions, x and y.
  GroupPositions runningPositions(const PixelIndex& t) const {
    GroupPositions p;
    for (int k = 0; k < 4; ++k) {
      p.x[k] = spanPosition(args.step[0], t.t[k], s.origin[0]);
      p.y[k] = spanPosition(args.step[1], t.t[k], s.origin[1]);
    }
    return p;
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
  p = maxOf(minOf(p, size), 0.0f);
  const float u = p + -0.5f;
  const float f = floorExact(u);
  const float w = u - f;
  const int32_t F = roundToInt(f);
  const int32_t i0 = minOf(maxOf(F, 0), maxIndex);
  const int32_t i1 = minOf(u != f ? wrappingAdd(F, 1) : F, maxIndex);
  return {i0, i1, w};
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
  const int32_t r0 = s.axis[1].i0;
  const bool twoRows = s.axis[1].spread == 1;
  const float wy = s.axis[1].w;
  const int32_t maxX = s.maxIndex[0];
  BilinearTrace& trace = span.trace();
  trace.passes = twoRows ? 2 : 1;
  trace.rows[0] = r0;
  trace.rows[1] = twoRows ? r0 + 1 : r0;

  uint64_t g = 0;
  PixelIndex t = firstPixelIndex(span.args.firstIndex);
  float x[4];
  auto place = [&] {
    for (int k = 0; k < 4; ++k) x[k] = spanPosition(span.args.step[0], t.t[k], s.origin[0]);
  };
  auto next = [&] {
    ++g;
    advance(t);
    place();
  };
  auto read4Here = [&](BilinearGroup kind) {
    const float y[4] = {s.origin[1], s.origin[1], s.origin[1], s.origin[1]};
    span.read4Group(g, x, y, kind);
  };
  auto groupInside = [&] {
    for (float v : x) {
      if (!constantRowInside(v, maxX)) return false;
    }
    return true;
  };
  // The far edge the run moves toward, ordered: NaN leaves.
  auto beforeFarEdge = [&] {
    for (float v : x) {
      const bool ok = leftward ? v >= 0.5f : (v - 0.5f) <= static_cast<float>(maxX);
      if (!ok) return false;
    }
    return true;
  };
  auto rowValue = [&](int32_t row, int32_t col0, int32_t col1, float w) {
    return lerpColour(decodeTexel(span.texel(col0, row)), decodeTexel(span.texel(col1, row)), w);
  };

  place();
  while (g < span.groups() && !groupInside()) {
    read4Here(BilinearGroup::LeadingRead);
    next();
  }
  if (g < span.groups()) {
    for (;;) {
      Colour pixels[4];
      for (int k = 0; k < 4; ++k) {
        const float u = x[k] + -0.5f;
        const float f = floorExact(u);
        const float w = u - f;
        const int32_t c0 = roundToInt(f);
        const int32_t c1 = u != f ? wrappingAdd(c0, 1) : c0;
        // Bounded by the last column too: a no-op wherever float(maxIndex.x)
        // does not round up, i.e. for every row of up to 2^24 + 3 texels.
        const int32_t col0 = minOf(c0, maxX), col1 = minOf(c1, maxX);
        const Colour top = rowValue(r0, col0, col1, w);
        pixels[k] = twoRows ? lerpColour(top, rowValue(r0 + 1, col0, col1, w), wy) : top;
      }
      span.countLoads(twoRows ? 16 : 8);
      storeGroup(span.r.output, g, pixels);
      span.note(BilinearGroup::Run, true);
      next();
      if (g == span.groups() || !beforeFarEdge()) break;
    }
  }
  while (g < span.groups()) {
    read4Here(BilinearGroup::TrailingRead);
    next();
  }
}

// ---------------------------------------------------------------------------
// Horizontal run paths.

// The value of one lane on one row by the kind's blend.
Colour runLaneValue(Span& span, RowBlend blend, int64_t row, const RunLane& lane, float wx) {
  switch (blend) {
    case RowBlend::Decode:
      return decodeTexel(span.texel(lane.left, row));
    case RowBlend::RawBlend: {
      const Texel l = span.texel(lane.left, row), r = span.texel(lane.left + 1, row);
      return {{rawBlendByte(l.r, r.r, wx), rawBlendByte(l.g, r.g, wx), 0.0f, 1.0f}};
    }
    case RowBlend::DecodedBlend:
      return lerpColour(decodeTexel(span.texel(lane.left, row)), decodeTexel(span.texel(lane.right, row)), wx);
  }
  return {};
}

// One row pass over the run: pass 1 stores the row's values, pass 2 blends
// them in, out = (v - out) * wy + out in every channel.
void rowPass(Span& span, const RowRun& run, LoopKind kind, int64_t row, float wx, bool second, float wy) {
  for (const TexelRange& load : run.loads) {
    if (load.first < 0 || load.last > span.s.maxIndex[0] || row < 0 || row > span.s.maxIndex[1]) {
      span.trace().loadedOutside = true;
    }
  }
  span.countLoads(run.loads.size());
  const RowBlend blend = blendOf(kind);
  for (const RunGroup& rg : run.groups) {
    Colour pixels[4];
    for (int k = 0; k < 4; ++k) {
      const Colour v = runLaneValue(span, blend, row, rg.lane[k], wx);
      pixels[k] = second ? lerpColour(spanPixel(span.r.output, 4 * rg.group + static_cast<uint64_t>(k)), v, wy) : v;
    }
    storeGroup(span.r.output, rg.group, pixels);
    if (!second) span.note(BilinearGroup::Run, true);
  }
}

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
uint64_t insideRun(Span& span, const HorizontalGroups& h, uint64_t g) {
  const BilinearSetup& s = span.s;
  BilinearTrace& trace = span.trace();
  trace.kind = chooseLoopKind(s.step[0], s.axis[0].spread);
  runRows(s, trace);
  const RowRun run = rowRun(trace.kind, span.layout, s.step[0], s.axis[0].spread, h.start(g), g, s.groups, s.width);
  trace.windowEnd = run.end;
  trace.edgeTapGroup = run.edgeTapGroup;
  rowPass(span, run, trace.kind, trace.rows[0], s.axis[0].w, false, 0.0f);
  if (trace.passes == 2) {
    // The same kind on the second row: the same loads, the same groups.
    const RowRun again = rowRun(trace.kind, span.layout, s.step[0], s.axis[0].spread, h.start(g), g, s.groups, s.width);
    rowPass(span, again, trace.kind, trace.rows[1], s.axis[0].w, true, s.axis[1].w);
  }
  return run.groups.empty() ? g : run.groups.back().group + 1;  // the first group is always done
}

void horizontalPath(Span& span) {
  const BilinearSetup& s = span.s;
  const uint64_t G = s.groups;
  if (G == 0) return;
  const HorizontalGroups h{s.startTap[0], s.step[0], s.axis[0].spread, s.width};
  auto edge = [&](uint64_t g, BilinearGroup kind) {
    const GroupPositions p = span.freshPositions(g, true);
    span.read4Group(g, p.x, p.y, kind);
  };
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
  const DiagonalTaps d{s.startTap[0], s.startTap[1], s.step[0], s.step[1], s.axis[0].spread, s.axis[1].spread,
                       s.width, s.height, quadrantOf(trace.path)};
  trace.kind = d.kx == 1 ? LoopKind::PairGather : LoopKind::SingleGather;
  auto fourPixelRead = [&](uint64_t g, BilinearGroup kind) {
    const GroupPositions p = span.freshPositions(g, false);
    span.read4Group(g, p.x, p.y, kind);
  };
  auto gather = [&](uint64_t m, int64_t rowOffset) -> Colour {
    const int64_t i = d.column(m), j = d.row(m) + rowOffset;
    if (d.kx == 0) return decodeTexel(span.texel(i, j));
    const Texel l = span.texel(i, j), r = span.texel(i + 1, j);
    const float wx = s.axis[0].w;
    return {{rawBlendByte(l.r, r.r, wx), rawBlendByte(l.g, r.g, wx), 0.0f, 1.0f}};
  };

  uint64_t g = 0;
  while (g < G && !d.nearTest(g)) fourPixelRead(g++, BilinearGroup::LeadingRead);
  if (g < G && d.farTest(g)) {
    const uint64_t first = g;
    do {
      Colour pixels[4];
      for (int k = 0; k < 4; ++k) pixels[k] = gather(4 * g + static_cast<uint64_t>(k), 0);
      span.countLoads(4);
      storeGroup(span.r.output, g, pixels);
      span.note(BilinearGroup::Run, true);
      ++g;
    } while (g < G && d.farTest(g));
    trace.passes = 1;
    trace.rows[0] = trace.rows[1] = static_cast<int32_t>(d.row(4 * first));
    if (d.ky == 1) {
      trace.passes = 2;
      trace.rows[1] = trace.rows[0] + 1;
      for (uint64_t e = first; e < g; ++e) {
        Colour pixels[4];
        for (int k = 0; k < 4; ++k) {
          const uint64_t m = 4 * e + static_cast<uint64_t>(k);
          pixels[k] = lerpColour(spanPixel(span.r.output, m), gather(m, 1), s.axis[1].w);
        }
        span.countLoads(4);
        storeGroup(span.r.output, e, pixels);
      }
    }
  }
  while (g < G) fourPixelRead(g++, BilinearGroup::TrailingRead);
}

}  // namespace

// ---------------------------------------------------------------------------

const char* groupName(BilinearGroup group) {
  switch (group) {
    case BilinearGroup::General: return "general";
    case BilinearGroup::Constant: return "constant span";
    case BilinearGroup::LeadingFill: return "leading fill";
    case BilinearGroup::NearEdge: return "near edge group";
    case BilinearGroup::Run: return "inside run";
    case BilinearGroup::FarEdge: return "far edge group";
    case BilinearGroup::TrailingFill: return "trailing fill";
    case BilinearGroup::LeadingRead: return "leading four-pixel read";
    case BilinearGroup::TrailingRead: return "trailing four-pixel read";
  }
  return "?";
}

char groupLetter(BilinearGroup group) {
  static const char kLetters[] = "gcfnRetlx";
  return kLetters[static_cast<int>(group)];
}

uint64_t BilinearTrace::groupsOf(BilinearGroup group) const {
  uint64_t n = 0;
  for (BilinearGroup g : groups) n += g == group ? 1 : 0;
  return n;
}

std::string BilinearTrace::zones() const {
  std::string z;
  for (BilinearGroup g : groups) z += groupLetter(g);
  return z;
}

BilinearTrace bilinearEdgeClassify(const ImageDescriptor& image, const SpanArgs& args) {
  BilinearTrace t;
  t.setup = bilinearSetup(image, args, OriginRule::LimitedTo2To30);
  t.path = chooseBilinearPath(t.setup, args.step[0]);
  return t;
}

BilinearSpanResult bilinearEdgeSpan(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  BilinearSpanResult r{makeSpanOutput(layout, spanGroups(args.count)), bilinearEdgeClassify(image, args)};
  const BilinearSetup setup = r.trace.setup;
  Span span{image, layout, args, r, setup};
  switch (r.trace.path) {
    case BilinearPath::General: generalPath(span); break;
    case BilinearPath::ConstantSpan: constantSpan(span); break;
    case BilinearPath::ConstantRowRight: constantRowPath(span, false); break;
    case BilinearPath::ConstantRowLeft: constantRowPath(span, true); break;
    case BilinearPath::HorizontalRight:
    case BilinearPath::HorizontalLeft: horizontalPath(span); break;
    default: diagonalPath(span); break;
  }
  return r;
}

SpanOutput bilinearEdgeGeneralPath(const ImageDescriptor& image, Layout layout, const SpanArgs& args) {
  BilinearSpanResult r{makeSpanOutput(layout, spanGroups(args.count)), bilinearEdgeClassify(image, args)};
  const BilinearSetup setup = r.trace.setup;
  Span span{image, layout, args, r, setup};
  generalPath(span);
  return r.output;
}

std::vector<bool> layoutsMayDiffer(const BilinearTrace& transposed) {
  std::vector<bool> differ(transposed.groups.size(), false);
  if (transposed.edgeTapGroup >= 0) differ[static_cast<std::size_t>(transposed.edgeTapGroup)] = true;
  return differ;
}

std::string describeBilinearTrace(const BilinearTrace& t) {
  const BilinearSetup& s = t.setup;
  std::string text = pathName(t.path);
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "; o (%.9g, %.9g), N %d, bound %.9g, fractions (%.9g, %.9g), qualified (%d, %d)"
                " [integral %d%d, below bound %d%d, |o| < 2^23 %d%d, indices %d, taps fit %d%d]",
                s.origin[0], s.origin[1], s.lastIndex, s.bound, s.fraction[0], s.fraction[1], s.qualified[0],
                s.qualified[1], s.integral[0], s.integral[1], s.fractionBelowBound[0], s.fractionBelowBound[1],
                s.originNear[0], s.originNear[1], s.indicesNear, s.tapsFit[0], s.tapsFit[1]);
  text += buf;
  if (s.qualified[1]) {
    std::snprintf(buf, sizeof buf, "; taps x %d/%d w %.9g, y %d/%d w %.9g, start (%lld, %lld), steps (%d, %d)",
                  s.axis[0].i0, s.axis[0].i1, s.axis[0].w, s.axis[1].i0, s.axis[1].i1, s.axis[1].w,
                  static_cast<long long>(s.startTap[0]), static_cast<long long>(s.startTap[1]), s.step[0], s.step[1]);
    text += buf;
  }
  if (t.kind != LoopKind::None) text += std::string("; ") + loopKindName(t.kind);
  if (t.passes > 0) {
    std::snprintf(buf, sizeof buf, "; %d pass(es), rows %d, %d", t.passes, t.rows[0], t.rows[1]);
    text += buf;
  }
  if (t.windowEnd != WindowEnd::None) text += std::string("; window: ") + windowEndName(t.windowEnd);
  if (t.edgeTapGroup >= 0) text += "; edge texel in group " + std::to_string(t.edgeTapGroup);
  const std::string z = t.zones();
  text += "; groups " + (z.size() > 64 ? z.substr(0, 64) + "..." : z);
  std::snprintf(buf, sizeof buf, "; %llu four-pixel reads, %llu single-pixel reads, %llu texel loads%s",
                static_cast<unsigned long long>(t.read4Calls), static_cast<unsigned long long>(t.singleReads),
                static_cast<unsigned long long>(t.texelLoads), t.loadedOutside ? ", A LOAD OUTSIDE THE IMAGE" : "");
  text += buf;
  return text;
}

}  // namespace model
