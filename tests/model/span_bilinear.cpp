// The pieces both bilinear span fast paths share: entry, decision list, loop
// kinds, region tests.
#include "span_bilinear.hpp"

namespace model {

namespace {

constexpr float kOriginLimit = 1073741824.0f;  // 2^30
constexpr float kLastIndexWeight = 0x1p-23f;
constexpr float kNearOrigin = 0x1p23f;

int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

AxisTaps originTaps(float o) {
  AxisTaps a;
  a.u = o + -0.5f;
  a.f = floorExact(a.u);
  a.w = a.u - a.f;
  a.i0 = roundToInt(a.f);
  a.i1 = a.u != a.f ? wrappingAdd(a.i0, 1) : a.i0;
  a.spread = a.u != a.f ? 1 : 0;
  return a;
}

// The taps i0 + s * m and i0 + s * m + spread of the span's first and last
// pixel (the 4G pixels, the entries past count included) within int32.
bool tapsWithinInt32(float o, int32_t step, const SpanArgs& args, uint64_t groups) {
  if (groups == 0) return true;
  const float v = o - 0.5f;  // exact for |o| < 2^23
  const __int128 i0 = static_cast<__int128>(static_cast<int64_t>(floorExact(v)));
  const __int128 spread = v == floorExact(v) ? 0 : 1;
  const __int128 first = args.firstIndex;
  const __int128 last = first + 4 * static_cast<__int128>(groups) - 1;
  for (__int128 m : {first, last}) {
    for (__int128 k : {__int128{0}, spread}) {
      const __int128 tap = i0 + static_cast<__int128>(step) * m + k;
      if (tap < INT32_MIN || tap > INT32_MAX) return false;
    }
  }
  return true;
}

}  // namespace

float limitedOriginLane(float origin) { return minOf(origin, kOriginLimit); }

BilinearSetup bilinearSetup(const unorm8_rgx::ImageDescriptor& image, const SpanArgs& args, OriginRule rule) {
  BilinearSetup s;
  for (int lane = 0; lane < 4; ++lane) {
    s.origin[lane] = rule == OriginRule::LimitedTo2To30 ? limitedOriginLane(args.origin[lane]) : args.origin[lane];
  }
  s.groups = spanGroups(args.count);
  for (int a = 0; a < 2; ++a) {
    s.maxIndex[a] = image.maxIndex[a];
    s.step[a] = roundToInt(args.step[a]);
    s.integral[a] = static_cast<float>(s.step[a]) == args.step[a];
    s.zeroStep[a] = args.step[a] == 0.0f;
  }
  s.width = static_cast<int64_t>(s.maxIndex[0]) + 1;
  s.height = static_cast<int64_t>(s.maxIndex[1]) + 1;
  s.qualificationFormed = s.integral[0] || s.integral[1];
  s.lastIndex = static_cast<int32_t>(static_cast<uint32_t>(args.firstIndex) + static_cast<uint32_t>(args.count) - 1u);
  const float e = static_cast<float>(s.lastIndex) * kLastIndexWeight;
  s.bound = 1.0f - absOf(e);
  s.indicesNear = pixelIndicesWithin(args, kExactIndexLimit);
  for (int a = 0; a < 2; ++a) {
    const float o = s.origin[a];
    const float v = o - 0.5f;
    s.fraction[a] = v - floorExact(v);
    s.fractionBelowBound[a] = s.qualificationFormed && s.integral[a] && s.fraction[a] < s.bound;
    s.originNear[a] = absOf(o) < kNearOrigin;
    // Taps mean something only for an origin near 0 and pixel indices near 0.
    s.tapsFit[a] = s.originNear[a] && s.indicesNear && tapsWithinInt32(o, s.step[a], args, s.groups);
    s.qualified[a] = s.fractionBelowBound[a] && s.originNear[a] && s.indicesNear && s.tapsFit[a];
    s.axis[a] = originTaps(o);
    s.startTap[a] = static_cast<int64_t>(s.axis[a].i0) + static_cast<int64_t>(s.step[a]) * args.firstIndex;
  }
  return s;
}

BilinearPath chooseBilinearPath(const BilinearSetup& s, float dx) {
  if (!s.qualified[1]) return BilinearPath::General;
  if (!s.qualified[0]) {
    const bool rowsInside = s.axis[1].i0 >= 0 && s.axis[1].i1 <= s.maxIndex[1];
    if (!(s.zeroStep[1] && rowsInside)) return BilinearPath::General;
    return dx < 0.0f || isNaN(dx) ? BilinearPath::ConstantRowLeft : BilinearPath::ConstantRowRight;
  }
  if (!s.zeroStep[1]) {
    const int q = (s.step[0] < 0 ? 1 : 0) + (s.step[1] < 0 ? 2 : 0);
    return static_cast<BilinearPath>(static_cast<int>(BilinearPath::Diagonal0) + q);
  }
  if (s.step[0] > 0) return BilinearPath::HorizontalRight;
  if (s.step[0] < 0) return BilinearPath::HorizontalLeft;
  return BilinearPath::ConstantSpan;
}

bool isDiagonal(BilinearPath path) { return quadrantOf(path) >= 0; }

int quadrantOf(BilinearPath path) {
  const int q = static_cast<int>(path) - static_cast<int>(BilinearPath::Diagonal0);
  return q >= 0 && q < 4 ? q : -1;
}

const char* pathName(BilinearPath path) {
  switch (path) {
    case BilinearPath::General: return "general path";
    case BilinearPath::ConstantSpan: return "constant span";
    case BilinearPath::ConstantRowRight: return "constant-row rightward";
    case BilinearPath::ConstantRowLeft: return "constant-row leftward";
    case BilinearPath::HorizontalRight: return "horizontal rightward";
    case BilinearPath::HorizontalLeft: return "horizontal leftward";
    case BilinearPath::Diagonal0: return "diagonal quadrant 0";
    case BilinearPath::Diagonal1: return "diagonal quadrant 1";
    case BilinearPath::Diagonal2: return "diagonal quadrant 2";
    case BilinearPath::Diagonal3: return "diagonal quadrant 3";
  }
  return "?";
}

// ---------------------------------------------------------------------------

LoopKind chooseLoopKind(int32_t sx, int spread) {
  const int64_t size = sx < 0 ? -static_cast<int64_t>(sx) : sx;
  if (size == 1) return spread == 0 ? LoopKind::EightByteRun : LoopKind::SlidingWindow;
  if (size == 2) return spread == 0 ? LoopKind::SevenTexelRun : LoopKind::SixteenByteRun;
  return spread == 0 ? LoopKind::SingleGather : LoopKind::PairGather;
}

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
      if (right) {
        loads.push_back({c, c + 3});
        loads.push_back({c + 3, c + 6});
      } else {
        loads.push_back({c - 6, c - 3});
        loads.push_back({c - 3, c});
      }
      break;
    case LoopKind::SixteenByteRun:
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

RowRun rowRun(LoopKind kind, Layout layout, int32_t sx, int spread, int64_t firstStart, uint64_t firstGroup,
              uint64_t groups, int64_t width) {
  RowRun r;
  const bool right = sx > 0;
  const int64_t step = sx;
  auto start = [&](uint64_t g) { return firstStart + 4 * step * static_cast<int64_t>(g - firstGroup); };
  auto take = [&](uint64_t g) {
    RunGroup rg{g, start(g), {}};
    for (int k = 0; k < 4; ++k) {
      const int64_t left = rg.start + step * k;
      rg.lane[k] = {left, left + spread};
    }
    r.groups.push_back(rg);
    return &r.groups.back();
  };
  auto load = [&](int64_t first, int64_t last) { r.loads.push_back({first, last}); };

  if (kind != LoopKind::SlidingWindow) {
    // The first group untested, then while the next one is wholly inside.
    uint64_t g = firstGroup;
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
    load(right ? c : c + 1, right ? c : c + 1);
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
  if (right) {
    load(firstStart, firstStart + 3);
  } else {
    load(firstStart - 2, firstStart + 1);
  }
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
  const uint64_t q = p + 1;
  const int64_t cp = start(p), cq = start(q);
  if (right) {
    if (q < groups && cq + 4 <= width) {
      load(cq, cq + 3);
      take(p);
      RunGroup* last = take(q);
      const int64_t tap = cq + 4 < width ? cq + 4 : cq + 3;
      load(tap, tap);
      last->lane[3].right = tap;
      r.end = tap == cq + 4 ? WindowEnd::TailTwo : WindowEnd::TailTwoEdgeTap;
      if (tap != cq + 4) r.edgeTapGroup = static_cast<int64_t>(q);
    } else {
      const int64_t tap = cq < width ? cq : cq - 1;
      load(tap, tap);
      take(p)->lane[3].right = tap;
      r.end = tap == cq ? WindowEnd::TailOne : WindowEnd::TailOneEdgeTap;
      if (tap != cq) r.edgeTapGroup = static_cast<int64_t>(p);
    }
  } else {
    if (q < groups && cq >= 3) {
      load(cq - 2, cq + 1);
      take(p);
      RunGroup* last = take(q);
      load(cq - 3, cq - 3);
      last->lane[3].left = cq - 3;
      r.end = WindowEnd::TailTwo;
    } else {
      const int64_t tap = cp >= 3 ? cp - 3 : cp - 2;
      load(tap, tap);
      take(p)->lane[3].left = tap;
      r.end = tap == cp - 3 ? WindowEnd::TailOne : WindowEnd::TailOneEdgeTap;
      if (tap != cp - 3) r.edgeTapGroup = static_cast<int64_t>(p);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------

bool DiagonalTaps::nearTest(uint64_t g) const {
  const uint64_t m = 4 * g;
  const int64_t i = column(m), j = row(m);
  const bool xNear = (quadrant & 1) ? i + kx <= width - 1 : i >= 0;
  const bool yNear = (quadrant & 2) ? j + ky <= height - 1 : j >= 0;
  return xNear && yNear;
}

bool DiagonalTaps::farTest(uint64_t g) const {
  const uint64_t m = 4 * g + 3;
  const int64_t i = column(m), j = row(m);
  const bool xFar = (quadrant & 1) ? i >= 0 : i + kx <= width - 1;
  const bool yFar = (quadrant & 2) ? j >= 0 : j + ky <= height - 1;
  return xFar && yFar;
}

bool constantRowInside(float x, int32_t maxIndexX) {
  const float shifted = x - 0.5f;
  return 0.5f <= x && shifted <= static_cast<float>(maxIndexX);
}

}  // namespace model
