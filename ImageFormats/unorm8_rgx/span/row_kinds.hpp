// The inside runs of the bilinear span reads: the six loop kinds that read a
// run of groups from one image row, and the row passes that store a row's
// values (pass 1) or blend the second row into them (pass 2).
//
// A kind is chosen by the whole x step |sx| and the x tap spread kx:
//
//   |sx|  kx  kind              loads per group and row     value along x
//   1     0   eight-byte run    8 bytes                     decoded texel
//   1     1   sliding window    8 bytes, each texel once    decoded blend
//   2     0   seven-texel run   8 bytes at c and at c + 3   decoded texel
//   2     1   sixteen-byte run  16 bytes                    raw blend
//   >= 3  0   single gather     four 2-byte loads           decoded texel
//   >= 3  1   texel-pair gather four 4-byte loads           raw blend
//
// Lane k of a group whose lane-0 left tap is c has the left tap c + k * sx and
// the right tap one texel higher (left is the blend base in both directions).
// Leftward runs load in rising address order and reverse the lanes. The
// gathers also serve the diagonal runs, stepping by a pixel stride through
// the image instead of along one row. A raw blend is ((right - left) * wx +
// left) * decodeScale on byte values, a decoded blend (right - left) * wx +
// left on decoded texels; every pixel has B 0.0 and A 1.0.
//
// Every kind but the sliding window runs over exactly the groups whose taps
// all lie in the row; each load reads only those groups' taps. The sliding
// window covers one group more in two places in the transposed layout
// (SlidingWindow::groups), where lane 3's outer tap falls one texel past the
// edge and takes the edge texel instead. That is the only place where the
// layouts or the edge rules part.
#pragma once

#include "../gather2d/read4_2d.hpp"
#include "setup.hpp"

namespace RGX_NS::span {

// What a kind needs besides its texels, fetched once per span.
struct RowDecode {
  __m128 scale;
  __m128i byteMask;  // the SSE3 transposed byte split
  __m128 wx;         // the origin's x weight (two-tap kinds)
};
template <Layout L>
RGX_STAGE RowDecode rowDecodeOf(const ImageDescriptor* image, __m128 wx) {
  return {decodeScale(image), byteMaskOf<L>(image), wx};
}

// The run of groups a pass covers: first = g0 at lane-0 left tap `tap`, at
// most `remaining` groups.
struct RunStart {
  int64_t tap;
  int32_t step;
  int32_t spread;
  int64_t width;
  uint64_t first;
  uint64_t remaining;
};

// The groups from the first whose taps all lie in [0, width - 1] (the first
// does: the walk starts a run only there).
inline uint64_t insideGroups(const RunStart& run) {
  const int64_t lane3 = 3 * int64_t{run.step}, perGroup = 4 * int64_t{run.step};
  return run.step > 0 ? groupsWithin(run.tap + lane3 + run.spread, perGroup, run.width - 1, run.remaining)
                      : groupsWithin(-(run.tap + lane3), -perGroup, 0, run.remaining);
}

inline RowValues decodeRow(__m128i r, __m128i g, __m128 scale) { return {decodeBytes(r, scale), decodeBytes(g, scale)}; }

inline RowValues rawBlendRow(const RunPlanes& b, const RowDecode& d) {
  const __m128 rLeft = toFloat(b.rLeft), gLeft = toFloat(b.gLeft);
  const __m128 r = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(b.rRight), rLeft), d.wx), rLeft);
  const __m128 g = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(b.gRight), gLeft), d.wx), gLeft);
  return {_mm_mul_ps(r, d.scale), _mm_mul_ps(g, d.scale)};
}

inline RunPlanes reversed(const RunPlanes& b) {
  return {reverseLanes(b.rLeft), reverseLanes(b.rRight), reverseLanes(b.gLeft), reverseLanes(b.gRight)};
}

// ---------------------------------------------------------------------------
// The kinds. operator()(c) gives the row values of the group whose lane-0
// left tap is the texel at c; groupBytes is the step of c from group to group.

template <bool Leftward>
struct EightByteRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -8 : 8;
  RowDecode d;
  RowValues operator()(const uint8_t* c) const {
    const PlanesRG b = widenRun4Transposed(loadFourTexels(Leftward ? c - 6 : c), d.byteMask);
    if constexpr (Leftward) return decodeRow(reverseLanes(b.r), reverseLanes(b.g), d.scale);
    return decodeRow(b.r, b.g, d.scale);
  }
};

template <bool Leftward>
struct SevenTexelRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -16 : 16;
  RowDecode d;
  RowValues operator()(const uint8_t* c) const {
    const RunPlanes b = widenRun8Transposed(sevenTexelRun(Leftward ? c - 12 : c), d.byteMask);
    if constexpr (Leftward) return decodeRow(reverseLanes(b.rLeft), reverseLanes(b.gLeft), d.scale);
    return decodeRow(b.rLeft, b.gLeft, d.scale);
  }
};

template <bool Leftward>
struct SixteenByteRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -16 : 16;
  RowDecode d;
  RowValues operator()(const uint8_t* c) const {
    const RunPlanes b = widenRun8Transposed(loadEightTexels(Leftward ? c - 12 : c), d.byteMask);
    return rawBlendRow(Leftward ? reversed(b) : b, d);
  }
};

// pixelBytes: 2 * sx along a row, 2 * sx + sy * rowPitch on a diagonal.
struct SingleGather {
  static constexpr bool kWindow = false;
  RowDecode d;
  int64_t pixelBytes;
  int64_t groupBytes;
  RowValues operator()(const uint8_t* c) const {
    const Planes b = widenWordsTransposed(gatherTexelsStrided(c, pixelBytes), d.byteMask);
    return decodeRow(b.r, b.g, d.scale);
  }
};

struct PairGather {
  static constexpr bool kWindow = false;
  RowDecode d;
  int64_t pixelBytes;
  int64_t groupBytes;
  RowValues operator()(const uint8_t* c) const {
    return rawBlendRow(widenRun8Transposed(gatherPairsStrided(c, pixelBytes), d.byteMask), d);
  }
};

inline SingleGather singleGather(const RowDecode& d, int64_t pixelBytes) { return {d, pixelBytes, 4 * pixelBytes}; }
inline PairGather pairGather(const RowDecode& d, int64_t pixelBytes) { return {d, pixelBytes, 4 * pixelBytes}; }

// The sliding window (|sx| = 1, two taps). Rightward it holds the decoded
// left taps c .. c + 3 of the group it writes and loads the next four texels,
// whose first is lane 3's right tap; leftward it holds the right taps
// c + 1 .. c - 2 and loads c - 3 .. c - 6, whose first is lane 3's left tap.
// The last group takes that one texel alone when the four would leave the
// row.
//
// Which groups it covers, run start c_s:
//  - interleaved: the groups whose taps all lie in the row, like every kind;
//  - transposed, rightward: also the next group when lane 3's right tap is
//    the width (the tap outside is the edge texel, as clamping makes it);
//  - transposed, leftward: also the group with c = 2 (lane 3's left tap -1
//    takes texel 0) when the window reaches it after pairs of groups, that
//    is when c_s - 2 is a multiple of 8 and at least 8.
template <bool Leftward, Layout L, EdgeRule Rule>
struct SlidingWindow {
  static constexpr bool kWindow = true;
  RowDecode d;

  uint64_t groups(const RunStart& run) const {
    constexpr bool transposed = L == Layout::Transposed;
    if constexpr (!Leftward) {
      // Lane 3's left tap c + 3 in the row (transposed), or its right tap c + 4.
      return groupsWithin(run.tap + (transposed ? 3 : 4), 4, run.width - 1, run.remaining);
    } else {
      const uint64_t n = insideGroups(run);
      const bool reachesTwo = transposed && run.tap >= 10 && (run.tap - 2) % 8 == 0;
      return reachesTwo && n < run.remaining ? n + 1 : n;
    }
  }

  // Texels p .. p + 3 decoded, lanes in address order (reversed leftward).
  RowValues four(const uint8_t* p) const {
    const PlanesRG b = widenRun4Transposed(loadFourTexels(p), d.byteMask);
    if constexpr (Leftward) return decodeRow(reverseLanes(b.r), reverseLanes(b.g), d.scale);
    return decodeRow(b.r, b.g, d.scale);
  }
  // One texel decoded into lane 0.
  RowValues one(const uint8_t* p) const {
    const uint32_t t = loadTexel(p);
    return decodeRow(_mm_cvtsi32_si128(static_cast<int32_t>(t & 0xFF)), _mm_cvtsi32_si128(static_cast<int32_t>(t >> 8)),
                     d.scale);
  }
  // Lane 3's outer tap one texel past the edge (transposed only): the edge
  // texel at `edge` under clamp to edge.
  RowValues beyondEdge(const uint8_t* edge) const {
    static_assert(Rule == EdgeRule::ClampToEdge, "clamp to border: the border colour, not built yet");
    return one(edge);
  }

  // window: the held taps; next: the loaded texels, lane 0 the new tap.
  RowValues value(const RowValues& window, const RowValues& next) const {
    const RowValues shifted{shiftWindow(window.r, next.r), shiftWindow(window.g, next.g)};
    const RowValues& left = Leftward ? shifted : window;
    const RowValues& right = Leftward ? window : shifted;
    return {lerp(left.r, right.r, d.wx), lerp(left.g, right.g, d.wx)};
  }

  // first: texel c_s of the row; n = groups(run).
  template <bool SecondRow, class Output>
  void pass(const uint8_t* first, const RunStart& run, uint64_t n, const Output& out, __m128 wy) const {
    constexpr int64_t ahead = Leftward ? -12 : 8;  // the next four texels: c - 6 .. c - 3, or c + 4 .. c + 7
    RowValues window = four(Leftward ? first - 4 : first);
    const uint8_t* c = first;
    for (uint64_t j = 0; j + 1 < n; ++j, c += Leftward ? -8 : 8) {
      const RowValues next = four(c + ahead);
      writeRow<SecondRow>(out, run.first + j, value(window, next), wy);
      window = next;
    }
    const int64_t last = run.tap + (Leftward ? -4 : 4) * static_cast<int64_t>(n - 1);
    RowValues next;
    if constexpr (!Leftward) {
      next = last + 8 <= run.width ? four(c + 8) : last + 4 < run.width ? one(c + 8) : beyondEdge(c + 6);
    } else {
      next = last >= 6 ? four(c - 12) : last >= 3 ? one(c - 6) : beyondEdge(c - 4);
    }
    writeRow<SecondRow>(out, run.first + n - 1, value(window, next), wy);
  }
};

// ---------------------------------------------------------------------------
// The row passes

// One pass of a kind over n groups from run.first; first is the texel (or
// pixel) of run.first's lane-0 left tap on the pass's row.
template <bool SecondRow, class Kind, class Output>
RGX_STAGE void rowPass(const Kind& kind, const uint8_t* first, const RunStart& run, uint64_t n, const Output& out,
                       __m128 wy) {
  if constexpr (Kind::kWindow) {
    kind.template pass<SecondRow>(first, run, n, out, wy);
  } else {
    for (uint64_t j = 0; j < n; ++j) {
      writeRow<SecondRow>(out, run.first + j, kind(first + static_cast<int64_t>(j) * kind.groupBytes), wy);
    }
  }
}

// Pass 1 on the row at `first`, and pass 2 on the row secondRow bytes further
// when there are two rows, over the same n groups.
template <class Kind, class Output>
RGX_STAGE void rowPasses(const Kind& kind, const uint8_t* first, bool twoRows, int64_t secondRow, const RunStart& run,
                         uint64_t n, const Output& out, __m128 wy) {
  rowPass<false>(kind, first, run, n, out, wy);
  if (twoRows) rowPass<true>(kind, first + secondRow, run, n, out, wy);
}

template <class Kind>
RGX_STAGE uint64_t runGroups(const Kind& kind, const RunStart& run) {
  if constexpr (Kind::kWindow) {
    return kind.groups(run);
  } else {
    (void)kind;
    return insideGroups(run);
  }
}

// body(kind) with the kind of a row run in one direction.
template <bool Leftward, Layout L, EdgeRule Rule, class Body>
RGX_STAGE void withRowKind(const RunStart& run, const RowDecode& d, Body body) {
  const int64_t distance = Leftward ? -int64_t{run.step} : run.step;
  const bool twoTaps = run.spread != 0;
  if (distance == 1) {
    if (twoTaps) return body(SlidingWindow<Leftward, L, Rule>{d});
    return body(EightByteRun<Leftward>{d});
  }
  if (distance == 2) {
    if (twoTaps) return body(SixteenByteRun<Leftward>{d});
    return body(SevenTexelRun<Leftward>{d});
  }
  if (twoTaps) return body(pairGather(d, 2 * int64_t{run.step}));
  return body(singleGather(d, 2 * int64_t{run.step}));
}

// ---------------------------------------------------------------------------
// The constant-row path's inside groups: each pixel's columns and x weight
// from its own position x (every pixel lies inside: 0.5 <= x <= maxIndex.x +
// 0.5), the origin's rows and y weight, every texel decoded: the general
// path's values, without its clamp.

struct ConstantRows {
  __m128i first, second;  // second == first for one row
  bool two;
  __m128 wy;
};
inline ConstantRows constantRowsOf(const Axis& y, __m128 wy) {
  const __m128i first = splat(static_cast<int32_t>(y.tap));
  return {first, _mm_add_epi32(first, splat(y.spread)), y.spread != 0, wy};
}

struct ConstantRowDecode {
  __m128i maxX;
  __m128 scale;
  __m128i byteMask;
};
template <Layout L>
RGX_STAGE ConstantRowDecode constantRowDecodeOf(const ImageDescriptor* image) {
  return {broadcastLane<0>(maxIndexOf(image)), decodeScale(image), byteMaskOf<L>(image)};
}

// The columns are bounded by maxIndex.x: a no-op up to 2^24 + 3 texels, past
// which float(maxIndex.x) can round above it and let x pass the inside test
// one texel past the row. The second column and the x blend are skipped when
// every pixel's columns coincide (a blend with weight 0 gives the same).
template <Layout L>
RGX_STAGE Read4Result constantRowGroup(const ImageDescriptor* image, __m128 x, const ConstantRows& rows,
                                       const ConstantRowDecode& d) {
  const __m128 u = _mm_add_ps(x, splat(-0.5f));
  const __m128 f = floorExact(u);
  const __m128i first = roundToInt(f);
  const __m128i second = _mm_sub_epi32(first, asInt(_mm_cmpneq_ps(u, f)));
  const Footprints taps{vminI32(first, d.maxX), vminI32(second, d.maxX), rows.first, rows.second,
                        _mm_sub_ps(u, f),       rows.wy};
  const Skips skip{allLanes(_mm_cmpeq_epi32(taps.i0, taps.i1)), !rows.two};
  return arrange<L>(gatherFootprints<ColoursOf<L>, false>(image, taps, skip, d.scale, d.byteMask));
}

}  // namespace RGX_NS::span
