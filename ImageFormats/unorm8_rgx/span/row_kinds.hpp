// The inside runs of the bilinear span reads: the six loop kinds that read a
// run of groups from one image row, and the row passes that store a row's
// values, or with two rows the first row's values blended towards the
// second's, out + (v - out) * wy per channel.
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
// edge and takes the edge texel (clamp to edge) or the border colour (clamp
// to border) instead, without a load (SlidingWindow::writeBeyondEdge): the
// only place where the two layouts' entries part, and the only one in the
// kinds where the edge rules do. The window also works in the form its
// layout stores (planes or pixel pairs); the other kinds give planes.
//
// A pass writes by a form of RowWrite (row_writes.hpp): its row values, or under
// clamp to border, where one of the run's rows lies outside the image, the
// other row's blended with the border colour. With two rows inside, one
// pass reads both rows group by group and blends the second row's values
// into the first's before it stores them: the bits of a first pass that
// stores and a second that rereads and blends, without the second round of
// loads and stores.
#pragma once

#include "generic.hpp"
#include "row_writes.hpp"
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

// The run from group g, whose lane-0 left tap is `tap`, on the x axis of a
// qualified span.
inline RunStart runStartOf(const Span& span, const SpanSetup& s, int64_t tap, uint64_t g) {
  return {tap, s.x.step, s.x.spread, s.width, g, span.groups - g};
}

// The groups from the first whose taps all lie in [0, width - 1] (the first
// does: the walk starts a run only there).
inline uint64_t insideGroups(const RunStart& run) {
  return leadingTapWithin(run.tap, run.step, run.spread, run.width - 1, 0, run.remaining);
}

inline RowValues decodeRow(__m128i r, __m128i g, __m128 scale) { return {decodeBytes(r, scale), decodeBytes(g, scale)}; }

inline RowValues rawBlendRow(const RunPlanes& b, const RowDecode& d) {
  const __m128 rLeft = toFloat(b.rLeft), gLeft = toFloat(b.gLeft);
  const __m128 r = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(b.rRight), rLeft), d.wx), rLeft);
  const __m128 g = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(toFloat(b.gRight), gLeft), d.wx), gLeft);
  return {_mm_mul_ps(r, d.scale), _mm_mul_ps(g, d.scale)};
}

// ---------------------------------------------------------------------------
// The kinds. operator()(c) gives the row values of the group whose lane-0
// left tap is the texel at c; groupBytes is the step of c from group to group.

template <bool Leftward>
struct EightByteRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -8 : 8;
  RowDecode d;
  RGX_STAGE RowValues operator()(const uint8_t* c) const {
    const __m128i run = loadFourTexels(Leftward ? c - 6 : c);
    const PlanesRG b = widenRun4Transposed(Leftward ? reverseTexels(run) : run, d.byteMask);
    return decodeRow(b.r, b.g, d.scale);
  }
};

template <bool Leftward>
struct SevenTexelRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -16 : 16;
  RowDecode d;
  RGX_STAGE RowValues operator()(const uint8_t* c) const {
    const __m128i run = sevenTexelRun(Leftward ? c - 12 : c);
    const RunPlanes b = widenRun8Transposed(Leftward ? reverseLanes(run) : run, d.byteMask);
    return decodeRow(b.rLeft, b.gLeft, d.scale);
  }
};

template <bool Leftward>
struct SixteenByteRun {
  static constexpr bool kWindow = false;
  static constexpr int64_t groupBytes = Leftward ? -16 : 16;
  RowDecode d;
  RGX_STAGE RowValues operator()(const uint8_t* c) const {
    const __m128i run = loadEightTexels(Leftward ? c - 12 : c);
    return rawBlendRow(widenRun8Transposed(Leftward ? reverseLanes(run) : run, d.byteMask), d);
  }
};

// pixelBytes: 2 * sx along a row, 2 * sx + sy * rowPitch on a diagonal.
struct SingleGather {
  static constexpr bool kWindow = false;
  RowDecode d;
  int64_t pixelBytes;
  int64_t groupBytes;
  RGX_STAGE RowValues operator()(const uint8_t* c) const {
    const Planes b = widenWordsTransposed(gatherTexelsStrided(c, pixelBytes), d.byteMask);
    return decodeRow(b.r, b.g, d.scale);
  }
};

struct PairGather {
  static constexpr bool kWindow = false;
  RowDecode d;
  int64_t pixelBytes;
  int64_t groupBytes;
  RGX_STAGE RowValues operator()(const uint8_t* c) const {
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
//    the width;
//  - transposed, leftward: also the group with c = 2 (lane 3's left tap -1)
//    when the window reaches it after pairs of groups, that is when c_s - 2
//    is a multiple of 8 and at least 8.
// That one tap outside the row is not loaded: the edge texel stands in for
// it under clamp to edge, the border colour under clamp to border.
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

  // The window works in the form its layout stores: R and G planes, or the
  // (R, G) pixel pairs of texels 0, 1 and 2, 3.
  static constexpr bool kPairs = L == Layout::Interleaved;
  using Row = std::conditional_t<kPairs, RowPairs, RowValues>;

  // Texels p .. p + 3 decoded, in address order (reversed leftward).
  Row four(const uint8_t* p) const {
    const __m128i run = Leftward ? reverseTexels(loadFourTexels(p)) : loadFourTexels(p);
    if constexpr (kPairs) {
      const PixelPairs b = widenRun4Pairs(run);
      return {decodeBytes(b.pixels01, d.scale), decodeBytes(b.pixels23, d.scale)};
    } else {
      const PlanesRG b = widenRun4Transposed(run, d.byteMask);
      return decodeRow(b.r, b.g, d.scale);
    }
  }
  // One texel decoded as the first of four.
  Row one(const uint8_t* p) const {
    const uint32_t t = loadTexel(p);
    if constexpr (kPairs) {
      const __m128 rg = decodeBytes(widenWord(t), d.scale);
      return {rg, rg};
    } else {
      return decodeRow(_mm_cvtsi32_si128(static_cast<int32_t>(t & 0xFF)), _mm_cvtsi32_si128(static_cast<int32_t>(t >> 8)),
                       d.scale);
    }
  }
  // The held or loaded taps of a group on the pass's row and, with two rows,
  // on the second row, secondRow bytes further.
  struct Taps {
    Row first, second;
  };
  template <bool TwoRows>
  Taps fourOf(const uint8_t* p, int64_t secondRow) const {
    return {four(p), TwoRows ? four(p + secondRow) : Row{zeroF(), zeroF()}};
  }
  template <bool TwoRows>
  Taps oneOf(const uint8_t* p, int64_t secondRow) const {
    return {one(p), TwoRows ? one(p + secondRow) : Row{zeroF(), zeroF()}};
  }

  // window: the held taps of the four pixels; next: the loaded texels, whose
  // first is the new tap. The window moved on by one texel holds the other
  // taps.
  Row value(const Row& window, const Row& next) const {
    Row shifted;
    if constexpr (kPairs) {
      shifted = {_mm_shuffle_ps(window.p01, window.p23, _MM_SHUFFLE(1, 0, 3, 2)),
                 _mm_shuffle_ps(window.p23, next.p01, _MM_SHUFFLE(1, 0, 3, 2))};
    } else {
      shifted = {shiftWindow(window.r, next.r), shiftWindow(window.g, next.g)};
    }
    return Leftward ? lerp(shifted, window, d.wx) : lerp(window, shifted, d.wx);
  }
  template <bool TwoRows>
  Row value(const Taps& window, const Taps& next, __m128 wy) const {
    const Row v = value(window.first, next.first);
    if constexpr (TwoRows) {
      return lerp(v, value(window.second, next.second), wy);
    } else {
      return v;
    }
  }

  // Group g, whose lane-3 outer tap lies one texel past the edge
  // (transposed only), from its held taps: under clamp to edge that tap is
  // the edge texel at `edge`; under clamp to border the border colour, whose
  // alpha 0.0 the last pixel blends too: 1 + (0 - 1) * wx rightward,
  // 0 + (1 - 0) * wx leftward (lanes 0 to 2 keep 1.0, and both rows give
  // the same alpha).
  template <RowWrite W, bool TwoRows>
  RGX_STAGE void writeBeyondEdge(const PlanarOutput& out, uint64_t g, const Taps& window, const uint8_t* edge,
                                 int64_t secondRow, __m128 wy) const {
    if constexpr (Rule == EdgeRule::ClampToEdge) {
      writeRow<W>(out, g, value<TwoRows>(window, oneOf<TwoRows>(edge, secondRow), wy), wy);
    } else {
      (void)edge, (void)secondRow;
      const __m128 inside = splat(1.0f), shifted = shiftWindow(inside, zeroF());
      const __m128 alpha = Leftward ? lerp(shifted, inside, d.wx) : lerp(inside, shifted, d.wx);
      const Row border{zeroF(), zeroF()};
      writeRow<W>(out, g, value<TwoRows>(window, Taps{border, border}, wy), alpha, wy);
    }
  }

  // The run's n = groups(run) groups, at least one; first: texel c_s of the
  // pass's row.
  template <RowWrite W, bool TwoRows, class Output>
  RGX_STAGE void pass(const uint8_t* first, int64_t secondRow, const RunStart& run, uint64_t n, const Output& out,
                      __m128 wy) const {
    RGX_EXPECTS(n >= 1);
    constexpr int64_t groupBytes = Leftward ? -8 : 8;
    constexpr int64_t ahead = Leftward ? -12 : 8;  // the next four texels: c - 6 .. c - 3, or c + 4 .. c + 7
    constexpr int64_t held = Leftward ? -4 : 0;  // the held taps: c - 2 .. c + 1, or c .. c + 3
    const uint8_t* c = first;
    uint64_t j = 0;
    {
      Taps window = fourOf<TwoRows>(c + held, secondRow);
      for (; j + 1 < n; ++j, c += groupBytes) {  // the run's last group may need its last tap alone
        const Taps next = fourOf<TwoRows>(c + ahead, secondRow);
        writeRow<W>(out, run.first + j, value<TwoRows>(window, next, wy), wy);
        window = next;
      }
    }
    // The last group's held taps loaded again: kept from the loop, they would
    // be stored on every group.
    const Taps window = fourOf<TwoRows>(c + held, secondRow);
    const int64_t last = run.tap + (Leftward ? -4 : 4) * static_cast<int64_t>(j);
    const uint64_t g = run.first + j;
    const auto write = [&](const Taps& next) { writeRow<W>(out, g, value<TwoRows>(window, next, wy), wy); };
    if constexpr (!Leftward) {
      if (last + 8 <= run.width) return write(fourOf<TwoRows>(c + 8, secondRow));
      if (last + 4 < run.width) return write(oneOf<TwoRows>(c + 8, secondRow));
    } else {
      if (last >= 6) return write(fourOf<TwoRows>(c - 12, secondRow));
      if (last >= 3) return write(oneOf<TwoRows>(c - 6, secondRow));
    }
    // Only the transposed window covers a group whose outer tap lies past
    // the edge.
    RGX_EXPECTS(L == Layout::Transposed);
    if constexpr (L == Layout::Transposed) writeBeyondEdge<W, TwoRows>(out, g, window, c + (Leftward ? -4 : 6), secondRow, wy);
  }
};

// ---------------------------------------------------------------------------
// The row passes

// The pass of a kind over the n groups of a run from run.first; first is the
// texel (or pixel) of run.first's lane-0 left tap on the pass's row, the
// second row secondRow bytes further. The kind and the outputs are copied
// in, so that the loop keeps them in registers: the outputs' stores could
// otherwise alias the records.
template <RowWrite W, bool TwoRows, class Kind, class Output>
RGX_STAGE void rowPass(const Kind& kindIn, const uint8_t* first, int64_t secondRow, const RunStart& run, uint64_t n,
                       const Output& outIn, __m128 wy) {
  const Kind kind = kindIn;
  const Output out = outIn;
  if constexpr (Kind::kWindow) {
    kind.template pass<W, TwoRows>(first, secondRow, run, n, out, wy);
  } else {
    for (uint64_t j = 0; j < n; ++j) {
      const uint8_t* c = first + static_cast<int64_t>(j) * kind.groupBytes;
      if constexpr (TwoRows) {
        writeRow<W>(out, run.first + j, lerp(kind(c), kind(c + secondRow), wy), wy);
      } else {
        writeRow<W>(out, run.first + j, kind(c), wy);
      }
    }
  }
}

// The run's one row, or its two rows blended by wy, written in the form W.
template <RowWrite W, class Kind, class Output>
RGX_STAGE void rowPasses(const Kind& kind, const uint8_t* first, bool twoRows, int64_t secondRow, const RunStart& run,
                         uint64_t n, const Output& out, __m128 wy) {
  if (twoRows) {
    rowPass<W, true>(kind, first, secondRow, run, n, out, wy);
  } else {
    rowPass<W, false>(kind, first, secondRow, run, n, out, wy);
  }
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

// body(kind) with the kind of a row run, rightward or leftward by its step.
template <Layout L, EdgeRule Rule, class Body>
RGX_STAGE void withRunKind(const RunStart& run, const RowDecode& d, Body body) {
  if (run.step > 0) return withRowKind<false, L, Rule>(run, d, body);
  withRowKind<true, L, Rule>(run, d, body);
}

// The inside run of a diagonal span, groups first to end - 1: every
// footprint inside the image, the taps advancing by whole steps on both axes.
// Pixel m = 4 * first lies at column ax + sx * m and row ay + sy * m; each
// next pixel 2 * sx + sy * rowPitch bytes on, its second row rowPitch bytes
// further. The texel-pair gather with two columns, the single gather with one.
template <Layout L>
RGX_STAGE void diagonalRunPasses(const Span& span, const SpanSetup& s, const OutputOf<L>& out, uint64_t first,
                                 uint64_t end) {
  const ImageDescriptor* image = span.image;
  const auto pitch = static_cast<int64_t>(image->rowPitch);
  const auto m = static_cast<int64_t>(4 * first);
  const int64_t column = s.x.startTap + int64_t{s.x.step} * m, row = s.y.startTap + int64_t{s.y.step} * m;
  const uint8_t* texel = texelsOf(image) + row * pitch + 2 * column;
  const int64_t pixelBytes = 2 * int64_t{s.x.step} + int64_t{s.y.step} * pitch;
  const RunStart start = runStartOf(span, s, column, first);
  const RowDecode decode = rowDecodeOf<L>(image, s.wx);
  const uint64_t n = end - first;
  const bool twoRows = s.y.spread != 0;
  if (s.x.spread != 0) {
    rowPasses<RowWrite::Store>(pairGather(decode, pixelBytes), texel, twoRows, pitch, start, n, out, s.wy);
  } else {
    rowPasses<RowWrite::Store>(singleGather(decode, pixelBytes), texel, twoRows, pitch, start, n, out, s.wy);
  }
}

}  // namespace RGX_NS::span
