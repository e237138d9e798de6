// The pieces both bilinear span fast paths share: entry, decision list, loop
// kinds, region tests.
#include "span_bilinear.hpp"

#include <cmath>
#include <cstdio>

#include "span_bilinear_work.hpp"

namespace model {

namespace {

constexpr float kOriginLimit = 1073741824.0f;  // 2^30
// The weight makes the bound shrink with the last pixel index N: 2^20 times 2^-23 is 0.125, which
// leaves a bound of 0.875.
constexpr float kLastIndexWeight = 0x1p-23f;
// From 2^23 on a float has no bits left for a fraction, so the half-texel shift could not be
// represented there. The comparison against this limit is strict.
constexpr float kNearOrigin = 0x1p23f;

// The taps i0 + s * m and i0 + s * m + spread of the span's first and last
// pixel (the 4G pixels, the entries past count included) within int32.
bool tapsWithinInt32(float o, int32_t step, const SpanArgs& args, uint64_t groups) {
  // Without groups, last would come out as first - 1 and a pixel that is not in the span would be
  // tested.
  if (groups == 0) return true;
  const float v = o - 0.5f;  // exact for |o| < 2^23
  // The cast to int64 needs a finite v of moderate size. The caller makes sure of that by testing
  // originNear first and joining the tests with a short-circuiting &&.
  const __int128 i0 = static_cast<__int128>(static_cast<int64_t>(floorExact(v)));
  const __int128 spread = v == floorExact(v) ? 0 : 1;
  const __int128 first = args.firstIndex;
  const __int128 last = first + 4 * static_cast<__int128>(groups) - 1;
  // A tap is linear in m, so its extremes lie at the two ends and no pixel between them needs a
  // test. A negative step only swaps which end is lowest. The 128-bit type holds 4 * groups times
  // a 32-bit step without overflow.
  for (__int128 m : {first, last}) {
    for (__int128 k : {__int128{0}, spread}) {
      const __int128 tap = i0 + static_cast<__int128>(step) * m + k;
      if (tap < INT32_MIN || tap > INT32_MAX) return false;
    }
  }
  return true;
}

}  // namespace

// Only the upper side is limited: an origin of 2^31 becomes 2^30, while -2^31 passes unchanged.
float limitedOriginLane(float origin) { return minOf(origin, kOriginLimit); }

// Gathers everything the path decision needs, per axis, from the arguments and the image extents.
// The order matters: the origin rule is applied first, and fractions, taps and start taps are then
// taken from the limited origin, not from args.origin.
BilinearSetup bilinearSetup(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args, OriginRule rule) {
  BilinearSetup s;
  for (int lane = 0; lane < 4; ++lane) {
    s.origin[lane] = rule == OriginRule::LimitedTo2To30 ? limitedOriginLane(args.origin[lane]) : args.origin[lane];
  }
  s.groups = spanGroups(args.count);
  for (int a = 0; a < 2; ++a) {
    s.maxIndex[a] = image.maxIndex[a];
    // A step counts as whole when its rounded value converts back to the same float: 2.0 does,
    // while 1.5 does not equal any integer it could round to. A NaN step fails the comparison as
    // well.
    s.step[a] = roundToInt(args.step[a]);
    s.integral[a] = static_cast<float>(s.step[a]) == args.step[a];
    s.zeroStep[a] = args.step[a] == 0.0f;
  }
  // Widened before the addition, so that a largest index of INT32_MAX cannot overflow.
  s.width = static_cast<int64_t>(s.maxIndex[0]) + 1;
  s.height = static_cast<int64_t>(s.maxIndex[1]) + 1;
  s.qualificationFormed = s.integral[0] || s.integral[1];
  // The sum wraps at 32 bits and takes only the low half of count: first index 10 and count 8 give
  // 17, and count 0 gives the index before the first. A count above 2^32 can therefore yield a
  // small N. The exact test of all pixel indices in indicesNear catches such spans.
  s.lastIndex = static_cast<int32_t>(static_cast<uint32_t>(args.firstIndex) + static_cast<uint32_t>(args.count) - 1u);
  const float e = static_cast<float>(s.lastIndex) * kLastIndexWeight;
  // For N = 2^22 the bound is 0.5. Once |N| reaches 2^23 it is zero or negative, and as a fraction
  // is never below zero, no axis can pass.
  s.bound = 1.0f - absOf(e);
  s.indicesNear = pixelIndicesWithin(args, kExactIndexLimit);
  for (int a = 0; a < 2; ++a) {
    const float o = s.origin[a];
    const float v = o - 0.5f;
    // The fraction belongs to the position shifted by half a texel: o = 3.75 gives v = 3.25 and a
    // fraction of 0.25, which is also the blend weight of the two taps.
    s.fraction[a] = v - floorExact(v);
    s.fractionBelowBound[a] = s.qualificationFormed && s.integral[a] && s.fraction[a] < s.bound;
    s.originNear[a] = absOf(o) < kNearOrigin;
    // Taps mean something only for an origin near 0 and pixel indices near 0.
    s.tapsFit[a] = s.originNear[a] && s.indicesNear && tapsWithinInt32(o, s.step[a], args, s.groups);
    // With a step of 0 every pixel sits at the origin, so there is no drift to bound. A fractional
    // step such as 0.25 may also round to 0 and pass here, but qualified still rejects it, because
    // fractionBelowBound requires a whole step.
    s.positionsOwnTexel[a] = s.step[a] == 0 || positionsKeepTheirTexel(o, s.fraction[a], s.step[a], args);
    s.qualified[a] =
        s.fractionBelowBound[a] && s.originNear[a] && s.indicesNear && s.tapsFit[a] && s.positionsOwnTexel[a];
    s.axis[a] = bilinear::tapsAt(o);
    // Start tap of pixel 0 of the span, in 64 bits since step times index can leave int32. Origin
    // 2.5, step -1 and first index 2 give i0 = 2 and a start tap of 0.
    s.startTap[a] = static_cast<int64_t>(s.axis[a].i0) + static_cast<int64_t>(s.step[a]) * args.firstIndex;
  }
  return s;
}

// The y axis decides first: unless it qualifies, only the general path remains. An unqualified x
// axis still allows the constant-row paths, and the last four outcomes need both axes.
BilinearPath chooseBilinearPath(const BilinearSetup& s, float dx) {
  if (!s.qualified[1]) return BilinearPath::General;
  if (!s.qualified[0]) {
    // Both row taps must exist, since the constant-row paths read their rows without any clamping
    // of y.
    const bool rowsInside = s.axis[1].i0 >= 0 && s.axis[1].i1 <= s.maxIndex[1];
    if (!(s.zeroStep[1] && rowsInside)) return BilinearPath::General;
    // The direction comes from the float step, because a dx of -0.25 need not keep its sign in the
    // rounded one. A NaN goes leftward, and -0.0 goes rightward, as it is not below zero.
    return dx < 0.0f || isNaN(dx) ? BilinearPath::ConstantRowLeftward : BilinearPath::ConstantRowRightward;
  }
  if (!s.zeroStep[1]) {
    // Bit 0 stands for a negative x step, bit 1 for a negative y step: steps (2, -1) give quadrant
    // 2. An x step of 0 counts as positive. The cast relies on the four diagonal enumerators being
    // consecutive, as does quadrantOf.
    const int q = (s.step[0] < 0 ? 1 : 0) + (s.step[1] < 0 ? 2 : 0);
    return static_cast<BilinearPath>(static_cast<int>(BilinearPath::Diagonal0) + q);
  }
  if (s.step[0] > 0) return BilinearPath::RowRightward;
  if (s.step[0] < 0) return BilinearPath::RowLeftward;
  return BilinearPath::ConstantSpan;
}

bool isDiagonal(BilinearPath path) { return quadrantOf(path) >= 0; }
bool isConstantRow(BilinearPath path) {
  return path == BilinearPath::ConstantRowRightward || path == BilinearPath::ConstantRowLeftward;
}
bool isRowPath(BilinearPath path) {
  return path == BilinearPath::RowRightward || path == BilinearPath::RowLeftward;
}

int quadrantOf(BilinearPath path) {
  const int q = static_cast<int>(path) - static_cast<int>(BilinearPath::Diagonal0);
  return q >= 0 && q < 4 ? q : -1;
}

const char* pathName(BilinearPath path) {
  switch (path) {
    case BilinearPath::General: return "general path";
    case BilinearPath::ConstantSpan: return "constant span";
    case BilinearPath::ConstantRowRightward: return "constant-row rightward";
    case BilinearPath::ConstantRowLeftward: return "constant-row leftward";
    case BilinearPath::RowRightward: return "row rightward";
    case BilinearPath::RowLeftward: return "row leftward";
    case BilinearPath::Diagonal0: return "diagonal quadrant 0";
    case BilinearPath::Diagonal1: return "diagonal quadrant 1";
    case BilinearPath::Diagonal2: return "diagonal quadrant 2";
    case BilinearPath::Diagonal3: return "diagonal quadrant 3";
    case BilinearPath::ZeroFill: return "zero fill";
  }
  return "?";
}

// ---------------------------------------------------------------------------

LoopKind chooseLoopKind(int32_t sx, int spread) {
  // Widened before the negation, because INT32_MIN has no positive counterpart in 32 bits.
  const int64_t size = sx < 0 ? -static_cast<int64_t>(sx) : sx;
  if (size == 1) return spread == 0 ? LoopKind::EightByteRun : LoopKind::SlidingWindow;
  if (size == 2) return spread == 0 ? LoopKind::SevenTexelRun : LoopKind::SixteenByteRun;
  // Takes every size other than 1 and 2, a step of 0 included.
  return spread == 0 ? LoopKind::SingleGather : LoopKind::PairGather;
}

// Without a second tap the weight is zero, so those kinds only decode. The others differ in
// whether the raw bytes or the decoded values are blended, which can round differently.
RowBlend blendOf(LoopKind kind) {
  switch (kind) {
    case LoopKind::SlidingWindow: return RowBlend::DecodedBlend;
    case LoopKind::SixteenByteRun:
    case LoopKind::PairGather: return RowBlend::RawBlend;
    default: return RowBlend::Decode;
  }
}

const char* loopKindName(LoopKind kind) {
  switch (kind) {
    case LoopKind::None: return "none";
    case LoopKind::EightByteRun: return "eight-byte run";
    case LoopKind::SlidingWindow: return "sliding window";
    case LoopKind::SevenTexelRun: return "seven-texel run";
    case LoopKind::SixteenByteRun: return "sixteen-byte run";
    case LoopKind::SingleGather: return "single gather";
    case LoopKind::PairGather: return "texel-pair gather";
  }
  return "?";
}

const char* windowEndName(WindowEnd end) {
  switch (end) {
    case WindowEnd::None: return "none";
    case WindowEnd::PairsOnly: return "two-group steps only";
    case WindowEnd::SingleStep: return "one-group step";
    case WindowEnd::TailTwo: return "tail of two groups";
    case WindowEnd::TailTwoEdgeTap: return "tail of two groups, edge texel";
    case WindowEnd::TailOne: return "tail of one group";
    case WindowEnd::TailOneEdgeTap: return "tail of one group, edge texel";
    case WindowEnd::TailTwoBorderTap: return "tail of two groups, border tap";
    case WindowEnd::TailOneBorderTap: return "tail of one group, border tap";
  }
  return "?";
}

namespace {

// The loads of one group of a non-window kind at start tap c.
void kindLoads(LoopKind kind, int32_t sx, int64_t c, std::vector<TexelRange>& loads) {
  const bool right = sx > 0;
  switch (kind) {
    case LoopKind::EightByteRun:
      loads.push_back(right ? TexelRange{c, c + 3} : TexelRange{c - 3, c});
      break;
    case LoopKind::SevenTexelRun:
      // The four taps c, c + 2, c + 4 and c + 6 cover seven texels. Two four-texel loads sharing
      // the middle one reach them without touching c + 7, which may lie outside the row.
      if (right) {
        loads.push_back({c, c + 3});
        loads.push_back({c + 3, c + 6});
      } else {
        loads.push_back({c - 6, c - 3});
        loads.push_back({c - 3, c});
      }
      break;
    case LoopKind::SixteenByteRun:
      // Leftward the taps start at c, c - 2, c - 4 and c - 6, and each also needs its right
      // neighbour, so the load runs from c - 6 up to c + 1.
      loads.push_back(right ? TexelRange{c, c + 7} : TexelRange{c - 6, c + 1});
      break;
    case LoopKind::SingleGather:
    case LoopKind::PairGather:
      for (int k = 0; k < 4; ++k) {
        const int64_t t = c + static_cast<int64_t>(sx) * k;
        loads.push_back({t, kind == LoopKind::PairGather ? t + 1 : t});
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Plans one row of the inside run without touching the image: which texel ranges are loaded and
// which taps each lane blends. rowPass then carries the plan out, so the same plan serves both
// rows of a vertical blend. farTap matters only to the transposed sliding window.
RowRun rowRun(LoopKind kind, Layout layout, int32_t sx, int spread, int64_t firstStart, uint64_t firstGroup,
              uint64_t groups, int64_t width, FarTap farTap) {
  RowRun r;
  const bool right = sx > 0;
  const int64_t step = sx;
  // Start tap of group g, counted from the run's first group: firstStart 5, step 2 and firstGroup
  // 1 put group 3 at 5 + 4 * 2 * 2 = 21.
  auto start = [&](uint64_t g) { return firstStart + 4 * step * static_cast<int64_t>(g - firstGroup); };
  auto take = [&](uint64_t g) {
    RunGroup rg{g, start(g), {}};
    for (int k = 0; k < 4; ++k) {
      const int64_t left = rg.start + step * k;
      rg.lane[k] = {left, left + spread};
    }
    r.groups.push_back(rg);
    // The pointer holds only until the next take, which may reallocate the groups. Calls to load
    // append to another vector and leave it valid.
    return &r.groups.back();
  };
  auto load = [&](int64_t first, int64_t last) { r.loads.push_back({first, last}); };

  if (kind != LoopKind::SlidingWindow) {
    // The first group untested, then while the next one is wholly inside.
    uint64_t g = firstGroup;
    // The caller must pass a first group that exists and lies inside. Later groups are tested on
    // the far side only, since the walk moves away from the near one. Rightward with step 1,
    // spread 0 and width 20, start 16 passes (19 < 20) and start 20 ends the run.
    do {
      kindLoads(kind, sx, start(g), r.loads);
      take(g);
      ++g;
    } while (g < groups && (right ? start(g) + 3 * step + spread < width : start(g) + 3 * step >= 0));
    return r;
  }

  if (layout == Layout::Interleaved) {
    // One decoded texel carried from group to group; two groups a step, then one.
    uint64_t g = firstGroup;
    int64_t c = firstStart;
    // The carried texel is the first group's near tap: c when going right, c + 1 when going left.
    // Each step's last load ends on the texel that the next step needs here, so it is never loaded
    // again.
    load(right ? c : c + 1, right ? c : c + 1);
    // Two groups use the taps c to c + 8 rightward, hence c + 9 <= width, and c + 1 down to c - 7
    // leftward, hence c >= 7.
    while (g + 2 <= groups && (right ? c + 9 <= width : c >= 7)) {
      if (right) {
        load(c + 1, c + 4);
        load(c + 5, c + 8);
      } else {
        load(c - 3, c);
        load(c - 7, c - 4);
      }
      take(g);
      take(g + 1);
      g += 2;
      c += 8 * step;
    }
    // Also set when no pair was taken. The run may then hold no group at all, and the caller has
    // to cover the rest of the span by other means.
    r.end = WindowEnd::PairsOnly;
    if (g < groups && (right ? c + 5 <= width : c >= 3)) {
      load(right ? c + 1 : c - 3, right ? c + 4 : c);
      take(g);
      r.end = WindowEnd::SingleStep;
    }
    return r;
  }

  // Transposed: the taps of a pending group held ahead; pairs while the
  // group after the pair exists and its held taps lie inside, then a tail.
  uint64_t p = firstGroup;
  // This load is made without a test, so the caller must hand over a first group whose four held
  // taps lie inside the row.
  if (right) {
    load(firstStart, firstStart + 3);
  } else {
    load(firstStart - 2, firstStart + 1);
  }
  // The pair's own taps end at c + 8, but the last load also fetches the next group's held taps,
  // up to c + 11. That is why group p + 2 must exist and why the limit is 12 and not 9. Leftward
  // the same load reaches down to c - 10.
  while (p + 3 <= groups && (right ? start(p) + 12 <= width : start(p) >= 10)) {
    const int64_t c = start(p);
    if (right) {
      load(c + 4, c + 7);
      load(c + 8, c + 11);
    } else {
      load(c - 6, c - 3);
      load(c - 10, c - 7);
    }
    take(p);
    take(p + 1);
    p += 2;
  }
  // The loop only steps when group p + 2 exists, so p is still a group of the span here and its
  // taps are already held. Exactly one or two groups remain for the tail to take.
  const uint64_t q = p + 1;
  const int64_t cp = start(p), cq = start(q);
  // The last group's lane-3 far tap lies one past the row: the edge texel
  // is loaded in its place, or the border colour taken without a load.
  const bool border = farTap == FarTap::Border;
  if (right) {
    // Group q's held taps must lie inside. Its lane-3 far tap at cq + 4 may still fall one past
    // the row.
    if (q < groups && cq + 4 <= width) {
      load(cq, cq + 3);
      take(p);
      RunLane& lane = take(q)->lane[3];
      // With width 20, cq = 15 has its far tap on column 19 and loads it. For cq = 16 the tap
      // would be column 20: column 19 is loaded instead, or the lane is marked as border.
      if (cq + 4 < width || !border) {
        const int64_t tap = cq + 4 < width ? cq + 4 : cq + 3;
        load(tap, tap);
        lane.right = tap;
        r.end = tap == cq + 4 ? WindowEnd::TailTwo : WindowEnd::TailTwoEdgeTap;
      } else {
        lane.rightBorder = true;
        r.end = WindowEnd::TailTwoBorderTap;
      }
      // Recorded for both kinds of far tap, as layoutsMayDiffer needs the group either way.
      if (cq + 4 == width) r.edgeTapGroup = static_cast<int64_t>(q);
    } else {
      RunLane& lane = take(p)->lane[3];
      if (cq < width || !border) {
        // cq is one past the last held texel, which makes it the far tap of group p's lane 3.
        // Since the held taps lie inside, it is at most width.
        const int64_t tap = cq < width ? cq : cq - 1;
        load(tap, tap);
        lane.right = tap;
        r.end = tap == cq ? WindowEnd::TailOne : WindowEnd::TailOneEdgeTap;
      } else {
        lane.rightBorder = true;
        r.end = WindowEnd::TailOneBorderTap;
      }
      if (cq == width) r.edgeTapGroup = static_cast<int64_t>(p);
    }
  } else {
    // Leftward the left tap is the far one, so asking for cq >= 3 already puts all of group q's
    // taps inside. The two-group tail needs no edge case in this direction.
    if (q < groups && cq >= 3) {
      load(cq - 2, cq + 1);
      take(p);
      RunGroup* last = take(q);
      load(cq - 3, cq - 3);
      last->lane[3].left = cq - 3;
      r.end = WindowEnd::TailTwo;
    } else {
      RunLane& lane = take(p)->lane[3];
      if (cp >= 3 || !border) {
        // The held taps keep cp at 2 or more. For cp = 2 the far tap would be column -1, and
        // column 0 is loaded in its place.
        const int64_t tap = cp >= 3 ? cp - 3 : cp - 2;
        load(tap, tap);
        lane.left = tap;
        r.end = tap == cp - 3 ? WindowEnd::TailOne : WindowEnd::TailOneEdgeTap;
      } else {
        lane.leftBorder = true;
        r.end = WindowEnd::TailOneBorderTap;
      }
      if (cp < 3) r.edgeTapGroup = static_cast<int64_t>(p);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------

bool DiagonalTaps::nearTest(uint64_t g) const {
  // Tests the group's first pixel against the sides the span enters by. Moving left that is the
  // right side, where the right tap counts: with width 8 and kx = 1, column 6 passes and column 7
  // fails.
  const uint64_t m = 4 * g;
  const int64_t i = column(m), j = row(m);
  const bool xNear = (quadrant & 1) ? i + kx <= width - 1 : i >= 0;
  const bool yNear = (quadrant & 2) ? j + ky <= height - 1 : j >= 0;
  return xNear && yNear;
}

bool DiagonalTaps::farTest(uint64_t g) const {
  // The counterpart of nearTest: the last pixel against the sides the span leaves by. A group
  // needs both tests to have all its taps inside.
  const uint64_t m = 4 * g + 3;
  const int64_t i = column(m), j = row(m);
  const bool xFar = (quadrant & 1) ? i >= 0 : i + kx <= width - 1;
  const bool yFar = (quadrant & 2) ? j >= 0 : j + ky <= height - 1;
  return xFar && yFar;
}

bool DiagonalTaps::nearOutsideY(uint64_t g) const {
  // If even the group's last pixel has not reached the image's rows, none of the group's pixels
  // has.
  const int64_t j = row(4 * g + 3);
  return (quadrant & 2) ? j >= height : j + ky < 0;
}

bool DiagonalTaps::nearOutsideX(uint64_t g) const {
  const int64_t i = column(4 * g + 3);
  return (quadrant & 1) ? i >= width : i + kx < 0;
}

bool DiagonalTaps::farOutside(uint64_t g) const {
  const uint64_t m = 4 * g;
  const int64_t i = column(m), j = row(m);
  const bool xBeyond = (quadrant & 1) ? i + kx < 0 : i >= width;
  const bool yBeyond = (quadrant & 2) ? j + ky < 0 : j >= height;
  return xBeyond && yBeyond;
}

float lastColumnFloat(int32_t maxIndexX) {
  // For a largest index of 16777219 the nearest float is 16777220, a column that does not exist,
  // so the result steps down to 16777218.
  const float f = static_cast<float>(maxIndexX);
  // Converted to nearest, it may lie above the last column: one ulp down.
  return static_cast<int64_t>(f) > maxIndexX ? std::nextafter(f, 0.0f) : f;
}

// The half-texel shift puts the left tap at column 0 for x = 0.5. A NaN fails the first
// comparison.
bool constantRowInside(float x, int32_t maxIndexX) {
  const float shifted = x - 0.5f;
  return 0.5f <= x && shifted <= lastColumnFloat(maxIndexX);
}

// ---------------------------------------------------------------------------
// Traces.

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
    case BilinearGroup::ZeroFill: return "zero fill";
    case BilinearGroup::LeadingZero: return "leading zeros";
    case BilinearGroup::LeadingZeroX: return "leading zeros beside the image";
    case BilinearGroup::LeadingMasked: return "leading masked group";
    case BilinearGroup::Full: return "full group";
    case BilinearGroup::TrailingMasked: return "trailing masked group";
    case BilinearGroup::Extra: return "extra group";
    case BilinearGroup::TrailingZero: return "trailing zeros";
  }
  return "?";
}

char groupLetter(BilinearGroup group) {
  // Indexed by the enumerator's value, so the letters must stay in the order of BilinearGroup.
  static const char kLetters[] = "gcfnRetlxZzwmFMEo";
  return kLetters[static_cast<int>(group)];
}

const char* passFormName(PassForm form) {
  switch (form) {
    case PassForm::None: return "none";
    case PassForm::Row: return "row";
    case PassForm::Zero: return "zero form";
    case PassForm::Scaling: return "scaling form";
  }
  return "?";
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

// Only a group whose far tap fell past the row is marked, because the transposed window treats
// that tap in a way of its own. The argument must therefore be the transposed layout's trace.
std::vector<bool> layoutsMayDiffer(const BilinearTrace& transposed) {
  std::vector<bool> differ(transposed.groups.size(), false);
  if (transposed.edgeTapGroup >= 0) differ[static_cast<std::size_t>(transposed.edgeTapGroup)] = true;
  return differ;
}

std::string describeBilinearTrace(const BilinearTrace& t) {
  const BilinearSetup& s = t.setup;
  std::string text = std::string("sampler ") + std::to_string(t.sampler) + ", " + pathName(t.path);
  char buf[384];
  std::snprintf(buf, sizeof buf,
                "; o (%.9g, %.9g), N %d, bound %.9g, fractions (%.9g, %.9g), qualified (%d, %d)"
                " [integral %d%d, below bound %d%d, |o| < 2^23 %d%d, indices %d, taps fit %d%d, own texels %d%d]",
                s.origin[0], s.origin[1], s.lastIndex, s.bound, s.fraction[0], s.fraction[1], s.qualified[0],
                s.qualified[1], s.integral[0], s.integral[1], s.fractionBelowBound[0], s.fractionBelowBound[1],
                s.originNear[0], s.originNear[1], s.indicesNear, s.tapsFit[0], s.tapsFit[1], s.positionsOwnTexel[0],
                s.positionsOwnTexel[1]);
  text += buf;
  // Without a qualified y axis chooseBilinearPath settles on the general path, for which taps and
  // start say nothing.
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
  if (t.passForm[0] != PassForm::None) {
    text += std::string(" (") + passFormName(t.passForm[0]) + ", " + passFormName(t.passForm[1]) + ")";
  }
  if (t.windowEnd != WindowEnd::None) text += std::string("; window: ") + windowEndName(t.windowEnd);
  if (t.edgeTapGroup >= 0) text += "; far tap past the row in group " + std::to_string(t.edgeTapGroup);
  if (t.extraRewritten >= 0) text += "; the far edge group rewrites group " + std::to_string(t.extraRewritten);
  if (t.outsideLane >= 0) text += "; outside in lane " + std::to_string(t.outsideLane);
  if (t.sampler == 17 && !t.outsideTestMade) text += "; no whole-span-outside test (the pixel indices wrap)";
  if (t.inlineEdgeGroups > 0) text += "; " + std::to_string(t.inlineEdgeGroups) + " edge groups blended in place";
  const std::string z = t.zones();
  text += "; groups " + (z.size() > 64 ? z.substr(0, 64) + "..." : z);
  std::snprintf(buf, sizeof buf, "; %llu four-pixel reads, %llu single-pixel reads, %llu texel loads%s",
                static_cast<unsigned long long>(t.read4Calls), static_cast<unsigned long long>(t.singleReads),
                static_cast<unsigned long long>(t.texelLoads), t.loadedOutside ? ", A LOAD OUTSIDE THE IMAGE" : "");
  text += buf;
  return text;
}


// Every sampler other than 17 is taken as clamp to edge, so the caller has to sort out the slots
// first. The next two functions split the same way.
BilinearSpanResult bilinearSpan(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, Layout layout,
                                const SpanArgs& args) {
  return sampler == 17 ? bilinearBorderSpan(image, layout, args) : bilinearEdgeSpan(image, layout, args);
}

BilinearTrace bilinearClassify(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args) {
  return sampler == 17 ? bilinearBorderClassify(image, args) : bilinearEdgeClassify(image, args);
}

SpanOutput bilinearGeneralPath(unsigned sampler, const unorm8_rgx::ImageDescriptor& image, Layout layout,
                               const SpanArgs& args) {
  return sampler == 17 ? bilinearBorderGeneralPath(image, layout, args) : bilinearEdgeGeneralPath(image, layout, args);
}

// ---------------------------------------------------------------------------
// The paths' shared work.

namespace bilinear {

// Position 3.75 gives u = 3.25, taps 3 and 4 and weight 0.25. Position 3.5 gives u = 3.0, which is
// whole, so both taps are column 3, the weight is 0 and spread is 0.
AxisTaps tapsAt(float p) {
  AxisTaps a;
  a.u = p + -0.5f;
  a.f = floorExact(a.u);
  a.w = a.u - a.f;
  a.i0 = roundToInt(a.f);
  // The unsigned addition wraps, where a signed one would be undefined for i0 = INT32_MAX.
  a.i1 = a.u != a.f ? static_cast<int32_t>(static_cast<uint32_t>(a.i0) + 1u) : a.i0;
  a.spread = a.u != a.f ? 1 : 0;
  return a;
}

Texel Work::texel(int64_t column, int64_t row) {
  // Tested before any address is formed: an outside texel only marks the trace and reads as zero
  // bytes.
  if (column < 0 || column > s.maxIndex[0] || row < 0 || row > s.maxIndex[1]) {
    trace().loadedOutside = true;
    return {0, 0};
  }
  const auto* data = static_cast<const uint8_t*>(image.data);
  const int64_t offset = 2 * column + row * static_cast<int64_t>(image.rowPitch);
  return loadTexel(data + offset);
}

void Work::read4Group(uint64_t g, const float (&x)[4], const float (&y)[4], BilinearGroup kind) {
  const Read4Result q = read4(image, sampler, x, y);
  storeGroup(r.output, g, q.pixel);
  ++trace().read4Calls;
  trace().calleeLoads += static_cast<uint64_t>(q.trace.loads);
  // Beyond the extents the read's rules cover (2^23 texels) its value is
  // the library's own bounding: not predicted.
  note(kind, q.trace.inContract && !q.trace.loadedOutside);
}

// With rowOnly, y stays at the origin for every lane. The index is rebuilt for group g, so groups
// may be asked for in any order, unlike runningPositions, whose caller carries the sum along. The
// two can part: a running index of 2^26 stays there when 4.0 is added, as the sum rounds back to
// even, while the fresh one moves on.
GroupPositions Work::freshPositions(uint64_t g, bool rowOnly) const {
  const PixelIndex t = freshPixelIndex(args.firstIndex, g);
  GroupPositions p;
  for (int k = 0; k < 4; ++k) {
    p.x[k] = spanPosition(args.step[0], t.t[k], s.origin[0]);
    p.y[k] = rowOnly ? s.origin[1] : spanPosition(args.step[1], t.t[k], s.origin[1]);
  }
  return p;
}

GroupPositions Work::runningPositions(const PixelIndex& t) const {
  GroupPositions p;
  for (int k = 0; k < 4; ++k) {
    p.x[k] = spanPosition(args.step[0], t.t[k], s.origin[0]);
    p.y[k] = spanPosition(args.step[1], t.t[k], s.origin[1]);
  }
  return p;
}

// Row, second-row flag and vertical weight are fixed once for the whole walk. The index starts at
// the span's first group, and x already holds that group's positions when the constructor returns.
RowWalk::RowWalk(Work& w)
    : work(w), row(w.s.axis[1].i0), twoRows(w.s.axis[1].spread == 1), wy(w.s.axis[1].w),
      t(firstPixelIndex(w.args.firstIndex)) {
  BilinearTrace& trace = work.trace();
  trace.passes = twoRows ? 2 : 1;
  trace.rows[0] = row;
  trace.rows[1] = twoRows ? row + 1 : row;
  for (int k = 0; k < 4; ++k) x[k] = spanPosition(work.args.step[0], t.t[k], work.s.origin[0]);
}

// The group number, the running index and the positions must move together, because runGroup
// stores the colours made from x at g.
void RowWalk::next() {
  ++g;
  advance(t);
  for (int k = 0; k < 4; ++k) x[k] = spanPosition(work.args.step[0], t.t[k], work.s.origin[0]);
}

void RowWalk::runGroup() {
  const int32_t maxX = work.s.maxIndex[0];
  auto rowValue = [&](int32_t j, int32_t col0, int32_t col1, float w) {
    return lerpColour(decodeTexel(work.texel(col0, j)), decodeTexel(work.texel(col1, j)), w);
  };
  Colour pixels[4];
  for (int k = 0; k < 4; ++k) {
    const AxisTaps a = tapsAt(x[k]);
    // Only the right side is clamped, so the walk must not come here with a position left of the
    // image. With maxX = 7, x = 8.0 gives taps 7 and 8, and the second becomes 7.
    const int32_t col0 = minOf(a.i0, maxX), col1 = minOf(a.i1, maxX);
    const Colour top = rowValue(row, col0, col1, a.w);
    pixels[k] = twoRows ? lerpColour(top, rowValue(row + 1, col0, col1, a.w), wy) : top;
  }
  // Four pixels with two taps per row, counted in full even where clamping makes two taps the same
  // texel.
  work.countLoads(twoRows ? 16 : 8);
  storeGroup(work.r.output, g, pixels);
  work.note(BilinearGroup::Run, true);
}

Colour runLaneValue(Work& work, RowBlend blend, int64_t row, const RunLane& lane, float wx) {
  switch (blend) {
    case RowBlend::Decode:
      return decodeTexel(work.texel(lane.left, row));
    case RowBlend::RawBlend: {
      // The right neighbour is taken as left + 1 and lane.right is not looked at. This fits the
      // raw-blend kinds, whose lanes keep the taps rowRun gave them at first.
      const Texel l = work.texel(lane.left, row), r = work.texel(lane.left + 1, row);
      return {{rawBlendByte(l.r, r.r, wx), rawBlendByte(l.g, r.g, wx), 0.0f, 1.0f}};
    }
    case RowBlend::DecodedBlend: {
      const Colour l = lane.leftBorder ? borderColour() : decodeTexel(work.texel(lane.left, row));
      const Colour r = lane.rightBorder ? borderColour() : decodeTexel(work.texel(lane.right, row));
      return lerpColour(l, r, wx);
    }
  }
  return {};
}

// One horizontal pass over a planned run. The first pass stores its row's colours and the second
// blends its own row into them, so the two must run in that order on the same output.
void rowPass(Work& work, const RowRun& run, LoopKind kind, int64_t row, float wx, bool second, float wy) {
  for (const TexelRange& load : run.loads) {
    if (load.first < 0 || load.last > work.s.maxIndex[0] || row < 0 || row > work.s.maxIndex[1]) {
      work.trace().loadedOutside = true;
    }
  }
  // Counts the planned loads, not the calls to texel, which fetches texels one by one for the
  // values.
  work.countLoads(run.loads.size());
  const RowBlend blend = blendOf(kind);
  for (const RunGroup& rg : run.groups) {
    Colour pixels[4];
    for (int k = 0; k < 4; ++k) {
      const Colour v = runLaneValue(work, blend, row, rg.lane[k], wx);
      // A stored 0.2 and a new 0.6 with wy = 0.25 give 0.3.
      pixels[k] = second ? lerpColour(spanPixel(work.r.output, 4 * rg.group + static_cast<uint64_t>(k)), v, wy) : v;
    }
    storeGroup(work.r.output, rg.group, pixels);
  }
}

// Reads inside groups from g on and returns the first group it did not take. Group g itself is not
// tested, so the caller must know that it exists and lies inside.
uint64_t diagonalRun(Work& work, const DiagonalTaps& d, uint64_t g) {
  const BilinearSetup& s = work.s;
  BilinearTrace& trace = work.trace();
  auto gather = [&](uint64_t m, int64_t rowOffset) -> Colour {
    const int64_t i = d.column(m), j = d.row(m) + rowOffset;
    if (d.kx == 0) return decodeTexel(work.texel(i, j));
    const Texel l = work.texel(i, j), r = work.texel(i + 1, j);
    const float wx = s.axis[0].w;
    return {{rawBlendByte(l.r, r.r, wx), rawBlendByte(l.g, r.g, wx), 0.0f, 1.0f}};
  };
  const uint64_t first = g;
  do {
    Colour pixels[4];
    for (int k = 0; k < 4; ++k) pixels[k] = gather(4 * g + static_cast<uint64_t>(k), 0);
    work.countLoads(4);
    storeGroup(work.r.output, g, pixels);
    work.note(BilinearGroup::Run, true);
    ++g;
  } while (g < work.groups() && d.farTest(g));
  trace.passes = 1;
  // Each pixel of a diagonal may have a row of its own. The trace keeps only that of the run's
  // first pixel.
  trace.rows[0] = trace.rows[1] = static_cast<int32_t>(d.row(4 * first));
  // The second pass covers exactly the groups the first one stored, one row further down, and
  // blends into them. It does not note the groups again, so each one appears once in the trace.
  if (d.ky == 1) {
    trace.passes = 2;
    trace.rows[1] = trace.rows[0] + 1;
    for (uint64_t e = first; e < g; ++e) {
      Colour pixels[4];
      for (int k = 0; k < 4; ++k) {
        const uint64_t m = 4 * e + static_cast<uint64_t>(k);
        pixels[k] = lerpColour(spanPixel(work.r.output, m), gather(m, 1), s.axis[1].w);
      }
      work.countLoads(4);
      storeGroup(work.r.output, e, pixels);
    }
  }
  return g;
}

}  // namespace bilinear

}  // namespace model
