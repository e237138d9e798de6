// Inside the model of the bilinear span reads: what the paths of both address
// modes do alike with a span at hand, its own texel loads (recorded, never
// outside the image), the four-pixel read of its sampler, the positions of a
// group, the row values of the loop kinds, the row passes and the diagonal
// run.
#pragma once

#include "span_bilinear.hpp"

namespace model::bilinear {

// The taps and weight of a bilinear position p along one axis, unbounded:
// u = p + (-0.5), f = floor(u), i0 = int(f), i1 = i0 + 1 (wrapping) unless u
// is integral, w = u - f.
AxisTaps tapsAt(float p);

// A texel word (R, G, 0, 0xFF), each byte converted and scaled.
inline Colour decodeTexel(Texel t) {
  return {{decodeByte(t.r), decodeByte(t.g), decodeByte(0), decodeByte(0xFF)}};
}

// Every channel through the blend, B and A included.
inline Colour lerpColour(const Colour& a, const Colour& b, float t) {
  Colour r;
  for (int ch = 0; ch < 4; ++ch) r.v[ch] = lerp(a.v[ch], b.v[ch], t);
  return r;
}

// ((float(right - left)) * w + float(left)) * decodeScale: the difference
// exact, then multiply, add, multiply, each rounded.
inline float rawBlendByte(uint8_t left, uint8_t right, float w) {
  const float d = static_cast<float>(static_cast<int32_t>(right) - static_cast<int32_t>(left));
  const float p = d * w;
  const float s = p + static_cast<float>(left);
  return s * kDecodeScale;
}

struct Work {
  const unorm8_rgx::ImageDescriptor& image;
  Layout layout;
  const SpanArgs& args;
  BilinearSpanResult& r;
  const BilinearSetup& s;
  unsigned sampler;

  BilinearTrace& trace() { return r.trace; }
  uint64_t groups() const { return s.groups; }

  // A texel the span loads itself; outside the image it is recorded and
  // reads as zeros.
  Texel texel(int64_t column, int64_t row);
  void countLoads(uint64_t n) { trace().texelLoads += n; }
  void note(BilinearGroup kind, bool predicted) {
    trace().groups.push_back(kind);
    trace().predicted.push_back(predicted);
  }
  // The four-pixel read of the routine's own sampler, stored as group g.
  void read4Group(uint64_t g, const float (&x)[4], const float (&y)[4], BilinearGroup kind);
  // The pixels' fresh positions dx * float(firstIndex + 4g + k) + o, and y
  // = o.y along a row.
  GroupPositions freshPositions(uint64_t g, bool rowOnly) const;
  // The four-pixel read at the fresh positions, stored as group g.
  void read4Fresh(uint64_t g, bool rowOnly, BilinearGroup kind) {
    const GroupPositions p = freshPositions(g, rowOnly);
    read4Group(g, p.x, p.y, kind);
  }
  // The region tests of a row span and of a diagonal one (its
  // quadrant from the path the decision chose).
  RowGroups rowGroups() const { return {s.startTap[0], s.step[0], s.axis[0].spread, s.width}; }
  DiagonalTaps diagonalTaps() const {
    return {s.startTap[0], s.startTap[1], s.step[0], s.step[1], s.axis[0].spread, s.axis[1].spread,
            s.width,       s.height,      quadrantOf(r.trace.path)};
  }
  // The running index's positions, x and y.
  GroupPositions runningPositions(const PixelIndex& t) const;
};

// The constant-row walk: the origin's one or two rows and their weight
// (noted in the trace), the running pixel index and each lane's x, group by
// group.
struct RowWalk {
  Work& work;
  int32_t row;  // the origin's first row
  bool twoRows;
  float wy;
  uint64_t g = 0;
  PixelIndex t;
  float x[4];

  explicit RowWalk(Work& w);
  void next();  // to the next group: g, t and x
  template <class Lane>
  bool every(Lane lane) const {
    for (float v : x) {
      if (!lane(v)) return false;
    }
    return true;
  }
  // The inside run's group g: each lane's columns and weight from its own x
  // (each column bounded by the last: a no-op but where float(maxIndex.x)
  // rounds up), decoded blends along x, then with the second row; stored,
  // counted and noted as a run group.
  void runGroup();
};

// The value of one lane on one row by the kind's blend; a border tap is the
// border colour.
Colour runLaneValue(Work& work, RowBlend blend, int64_t row, const RunLane& lane, float wx);
// One row pass over the run's groups: pass 1 stores the row's values, pass 2
// blends them in, out = (v - out) * wy + out in every channel. The run's
// loads are recorded and checked against the image.
void rowPass(Work& work, const RowRun& run, LoopKind kind, int64_t row, float wx, bool second, float wy);
// The diagonal inside run from group g, which passes its far test: pass 1
// gathers row j(m), pass 2 (two row taps) blends in row j(m) + 1; every
// group until one fails its far test is noted as a run group. Returns the
// first group after the run.
uint64_t diagonalRun(Work& work, const DiagonalTaps& d, uint64_t g);

// The paths of one address mode over its span type S (a Work with more),
// and the routine: the span's output and trace, the path the decision
// chose (or the general path, for a span read that way whatever the
// decision).
template <class S>
struct Paths {
  void (*zeroFill)(S&);  // clamp to border only
  void (*general)(S&);
  void (*constantSpan)(S&);
  void (*constantRow)(S&, bool leftward);
  void (*row)(S&);
  void (*diagonal)(S&);
};
template <class S>
BilinearSpanResult runSpan(const Paths<S>& paths, const unorm8_rgx::ImageDescriptor& image, Layout layout,
                           const SpanArgs& args, BilinearTrace trace, bool generalOnly = false) {
  BilinearSpanResult r{makeSpanOutput(layout, spanGroups(args.count)), std::move(trace)};
  const BilinearSetup setup = r.trace.setup;
  S span{{image, layout, args, r, setup, r.trace.sampler}};
  switch (generalOnly ? BilinearPath::General : r.trace.path) {
    case BilinearPath::ZeroFill: paths.zeroFill(span); break;
    case BilinearPath::General: paths.general(span); break;
    case BilinearPath::ConstantSpan: paths.constantSpan(span); break;
    case BilinearPath::ConstantRowRightward: paths.constantRow(span, false); break;
    case BilinearPath::ConstantRowLeftward: paths.constantRow(span, true); break;
    case BilinearPath::RowRightward:
    case BilinearPath::RowLeftward: paths.row(span); break;
    default: paths.diagonal(span); break;
  }
  return r;
}

}  // namespace model::bilinear
