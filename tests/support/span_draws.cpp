#include "span_draws.hpp"

#include <cmath>
#include <limits>

namespace rgx::test {

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

uint64_t drawCount(Rng& rng) {
  switch (rng() % 20) {
    case 0: return 0;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: return 1 + rng() % 8;
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: return 9 + rng() % 56;
    case 15: case 16: case 17: case 18: return 65 + rng() % 336;
    default: return 401 + rng() % 2600;
  }
}

int32_t drawFirstIndex(Rng& rng, uint64_t count) {
  const int32_t n = static_cast<int32_t>(count);
  switch (rng() % 20) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: return 0;
    case 7: case 8: case 9: case 10: return uniformInt(rng, -100, 100);
    case 11: return uniformInt(rng, -5000, -1);
    case 12: return (1 << 24) - n - 4 + uniformInt(rng, -6, 6);  // the last indices near 2^24
    case 13: return -(1 << 24) + uniformInt(rng, -6, 6);
    case 14: return (1 << 25) + 2;
    case 15: return (1 << 26) - 1;
    case 16: return INT32_MAX - uniformInt(rng, 0, 3);
    case 17: return INT32_MIN + uniformInt(rng, 0, 3);
    case 18: return (1 << 24) - uniformInt(rng, -3, 3);
    default: return anyInt(rng);
  }
}

// A fraction for an origin: exact quarters, random, and values just below 1.
float drawFraction(Rng& rng) {
  static const float kFractions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.125f, 0.999f, 1.0f - 0x1p-22f, 0x1p-20f};
  return rng() % 3 == 0 ? uniform(rng, 0.0f, 1.0f) : pick(rng, kFractions);
}

// Where the span's first pixel lies along an axis of the given extent, in
// texel units.
float drawStart(Rng& rng, float extent) {
  const float f = drawFraction(rng);
  switch (rng() % 12) {
    case 0: case 1: case 2: return -static_cast<float>(rng() % 9) + f;           // straddling the left edge
    case 3: case 4: return extent - static_cast<float>(rng() % 9) + f;           // straddling the right edge
    case 5: case 6: return std::floor(uniform(rng, 0.0f, extent)) + f;           // inside
    case 7: return extent + static_cast<float>(rng() % 20) + f;                  // past the right edge
    case 8: return -static_cast<float>(10 + rng() % 1000) + f;                   // far left
    case 9: {
      static const float kTiny[] = {-0x1p-30f, -0x1p-25f, -0x1p-24f, -0.0f};
      return pick(rng, kTiny);
    }
    case 10: {
      static const float kFar[] = {1.0e9f, -1.0e9f, 3.0e38f, -3.0e38f, 16777216.0f, -16777216.0f, 8388608.5f};
      return pick(rng, kFar);
    }
    default: return rng() % 4 == 0 ? specialFloat(rng) : uniform(rng, -4.0f, extent + 4.0f);
  }
}

// A step along x in texel units.
float drawStepX(Rng& rng) {
  static const float kSteps[] = {0.0f, 1.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.25f, 2.0f, 0.125f, 3.0f, -0.0f,
                                 1.0f + 0x1p-23f, 1.0f - 0x1p-24f, 1.0e10f, -3.0e38f, 1.0e-30f};
  switch (rng() % 8) {
    case 0: return uniform(rng, -3.0f, 3.0f);
    case 1: return rng() % 4 == 0 ? kNaN : (rng() % 2 ? kInf : specialFloat(rng));
    default: return pick(rng, kSteps);
  }
}
float drawStepY(Rng& rng) {
  static const float kSteps[] = {0.0f, 0.0f, 0.0f, 0.0f, -0.0f, 1.0f, -1.0f, 0.25f, 0.5f, -0.125f};
  if (rng() % 16 == 0) return rng() % 2 ? kNaN : specialFloat(rng);
  return rng() % 6 == 0 ? uniform(rng, -1.0f, 1.0f) : pick(rng, kSteps);
}

// A row: inside (with a fraction), on the edges and outside.
float drawRow(Rng& rng, float height) {
  switch (rng() % 10) {
    case 0: {
      static const float kOutside[] = {-0.5f, -1.0f, -0x1p-149f, -3.0e38f, 1.0e9f};
      return pick(rng, kOutside);
    }
    case 1: return height + (rng() % 2 ? 0.0f : static_cast<float>(rng() % 4) + 0.5f);
    case 2: return rng() % 2 ? -0.0f : (rng() % 4 == 0 ? kNaN : 0.0f);
    default: return std::floor(uniform(rng, 0.0f, height)) + drawFraction(rng);
  }
}

}  // namespace

const std::vector<ImageShape>& spanShapes() {
  static const std::vector<ImageShape> shapes = {
      {ImageKind::D2, 1, 1, 1, 0, 0},   {ImageKind::D1, 13, 1, 1, 0, 0}, {ImageKind::D1, 1, 1, 1, 0, 0},
      {ImageKind::D2, 5, 3, 1, 0, 0},   {ImageKind::D2, 7, 1, 1, 2, 0},  {ImageKind::D2, 3, 5, 1, 6, 0},
      {ImageKind::D2, 16, 4, 1, 0, 0},  {ImageKind::D2, 17, 3, 1, 1, 0}, {ImageKind::D2, 9, 3, 1, 5, 0},
      {ImageKind::D2, 64, 2, 1, 0, 0},  {ImageKind::D2, 36, 3, 1, 4, 0}, {ImageKind::D2, 2, 2, 1, 0, 0},
      {ImageKind::D2, 1, 5, 1, 3, 0},   {ImageKind::D2, 40, 1, 1, 0, 0},
  };
  return shapes;
}

model::SpanArgs drawSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler) {
  const model::Sampler smp = model::samplerFromIndex(sampler);
  const float width = image.sizeF[0], height = image.sizeF[1];
  const bool oneRow = image.rowPitch == 0;
  const bool fastPath = model::hasNearestBorderFastPath(sampler);
  if (sampler == 18 && rng() % 2 == 0) return drawBilinearSpan(rng, image);
  if (sampler == 17 && rng() % 2 == 0) return drawBorderSpan(rng, image);
  model::SpanArgs a;
  a.count = drawCount(rng);
  a.firstIndex = drawFirstIndex(rng, a.count);
  const bool unitStep = fastPath && rng() % 2 == 0;

  if (unitStep) {
    a.step[0] = 1.0f;
    a.step[1] = rng() % 4 == 0 ? -0.0f : 0.0f;
    a.origin[1] = drawRow(rng, height);
    if (smp.normalized) {
      a.origin[0] = -static_cast<float>(rng() % 6) + drawFraction(rng);
      if (rng() % 2) a.origin[0] = a.origin[0] - static_cast<float>(a.firstIndex);
      if (rng() % 3) a.origin[1] = a.origin[1] / height;  // else rows from 1 to height pass the row test too
    } else if (rng() % 3 == 0) {
      const model::SpanArgs fine = drawFineFractionSpan(rng, image);
      a.origin[0] = fine.origin[0], a.firstIndex = fine.firstIndex, a.count = fine.count;
    } else {
      a.origin[0] = drawStart(rng, width);
      // Pixel 0 where the draw put the origin, whatever firstIndex is.
      if (rng() % 2) a.origin[0] = a.origin[0] - static_cast<float>(a.firstIndex);
    }
  } else if (smp.mode == model::AddressMode::None && rng() % 6 != 0) {
    // A line between two points of the image, so that the sampler's contract holds.
    const uint64_t pixels = 4 * model::spanGroups(a.count);
    const float lo = smp.linear ? 0.5f : 0.0f;
    auto inside = [&](float extent) { return uniform(rng, lo, smp.linear ? extent - 0.5f : extent); };
    const float x1 = inside(width), x2 = rng() % 3 ? inside(width) : x1;
    const float y1 = oneRow ? 0.0f : inside(height), y2 = oneRow ? 0.0f : (rng() % 2 ? y1 : inside(height));
    const float steps = pixels > 1 ? static_cast<float>(pixels - 1) : 1.0f;
    a.step[0] = (x2 - x1) / steps;
    a.step[1] = (y2 - y1) / steps;
    const float first = static_cast<float>(a.firstIndex);
    a.origin[0] = x1 - a.step[0] * first;
    a.origin[1] = y1 - a.step[1] * first;
    if (smp.normalized) {
      a.step[0] /= width, a.origin[0] /= width;
      a.step[1] /= height, a.origin[1] /= height;
    }
  } else {
    a.step[0] = drawStepX(rng);
    a.step[1] = oneRow && rng() % 4 ? 0.0f : drawStepY(rng);
    a.origin[0] = drawStart(rng, width);
    a.origin[1] = oneRow && rng() % 4 ? 0.0f : drawRow(rng, height);
    if (rng() % 2) {
      const float first = static_cast<float>(a.firstIndex);
      a.origin[0] = a.origin[0] - a.step[0] * first;
      a.origin[1] = a.origin[1] - a.step[1] * first;
    }
    if (smp.normalized) {
      a.step[0] /= width, a.origin[0] /= width;
      a.step[1] /= height, a.origin[1] /= height;
    }
  }
  if (rng() % 8 == 0) {
    a.origin[2] = anyFloat(rng), a.origin[3] = anyFloat(rng);
    a.step[2] = anyFloat(rng), a.step[3] = anyFloat(rng);
  }
  return a;
}

model::SpanArgs drawFineFractionSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image) {
  model::SpanArgs a;
  a.step[0] = 1.0f;
  a.origin[1] = std::floor(uniform(rng, 0.0f, image.sizeF[1])) + drawFraction(rng);
  const int k = rng() % 2 ? 1 + static_cast<int>(rng() % 15) : 1 + static_cast<int>(rng() % 64);
  a.count = 1 + rng() % static_cast<uint64_t>(k);  // frac(x0) = 1 - k 2^-23 passes the bound
  // The first pixel a little before 8, 16, 32 or the right edge, or so far
  // before the right edge that the run ends there.
  const int32_t width = static_cast<int32_t>(image.sizeF[0]);
  const int32_t before = 1 + static_cast<int32_t>(rng() % (a.count + 3));
  int32_t firstPosition;
  switch (rng() % 4) {
    case 0: firstPosition = 8 - before; break;
    case 1: firstPosition = 16 - before; break;
    case 2: firstPosition = 32 - before; break;
    default:  // a run of j groups up to the right edge, its first column often 4j before it
      firstPosition = width - 4 * (1 + static_cast<int32_t>(rng() % model::spanGroups(a.count))) + 1 -
                      static_cast<int32_t>(rng() % 3);
      break;
  }
  const int32_t whole = static_cast<int32_t>(rng() % 40);
  a.origin[0] = static_cast<float>(whole) + (1.0f - static_cast<float>(k) * 0x1p-23f);
  a.firstIndex = firstPosition - whole - 1;
  return a;
}

bool unitStepPositionsExact(const model::SpanArgs& args) {
  const uint64_t pixels = 4 * model::spanGroups(args.count);
  for (uint64_t m = 0; m < pixels; ++m) {
    const double exact = static_cast<double>(args.origin[0]) + static_cast<double>(args.firstIndex) + static_cast<double>(m);
    if (static_cast<double>(static_cast<float>(exact)) != exact) return false;
  }
  return true;
}

const std::vector<ImageShape>& bilinearSpanShapes() {
  static const std::vector<ImageShape> shapes = {
      {ImageKind::D2, 1, 1, 1, 0, 0},   {ImageKind::D1, 40, 1, 1, 0, 0},  {ImageKind::D1, 7, 1, 1, 0, 0},
      {ImageKind::D2, 40, 1, 1, 0, 0},  {ImageKind::D2, 1, 40, 1, 6, 0},  {ImageKind::D2, 2, 2, 1, 0, 0},
      {ImageKind::D2, 3, 5, 1, 2, 0},   {ImageKind::D2, 5, 3, 1, 0, 0},   {ImageKind::D2, 8, 8, 1, 6, 0},
      {ImageKind::D2, 13, 7, 1, 4, 0},  {ImageKind::D2, 16, 16, 1, 0, 0}, {ImageKind::D2, 17, 3, 1, 2, 0},
      {ImageKind::D2, 24, 9, 1, 0, 0},  {ImageKind::D2, 31, 4, 1, 10, 0}, {ImageKind::D2, 40, 40, 1, 2, 0},
      {ImageKind::D2, 40, 2, 1, 0, 0},  {ImageKind::D2, 7, 33, 1, 0, 0},
  };
  return shapes;
}

namespace {

float bilinearStep(Rng& rng, bool yAxis) {
  static const float kFractional[] = {0.5f, -0.5f, 0.25f, -0.75f, 1.1f, -1.25f, 0.75f, 2.5f, -0.125f, 1.0e-30f};
  static const float kHostile[] = {kNaN, kInf, -kInf, 0x1p30f, -0x1p31f, 0x1p31f, 3.0e38f, 1431655808.0f};
  const unsigned r = rng() % 100;
  if (r < (yAxis ? 45u : 15u)) return rng() % 3 == 0 ? -0.0f : 0.0f;
  if (r < 85) return static_cast<float>(uniformInt(rng, -7, 7));
  if (r < 97) return rng() % 3 == 0 ? uniform(rng, -3.0f, 3.0f) : pick(rng, kFractional);
  return pick(rng, kHostile);
}

// The first pixel's position along an axis of the given extent.
float bilinearStart(Rng& rng, float extent) {
  static const float kFractions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 1.0f - 0x1p-20f, 0.5f - 0x1p-20f,
                                     0.5f + 0x1p-20f, 0x1p-20f};
  const float f = rng() % 5 == 0 ? uniform(rng, 0.0f, 1.0f) : pick(rng, kFractions);
  const int32_t n = static_cast<int32_t>(extent);
  switch (rng() % 10) {
    case 0: case 1: case 2: return static_cast<float>(uniformInt(rng, 0, n - 1)) + f;   // inside
    case 3: return static_cast<float>(uniformInt(rng, -3, 1)) + f;                      // straddling the low edge
    case 4: return static_cast<float>(n + uniformInt(rng, -3, 1)) + f;                  // straddling the high edge
    case 5: return static_cast<float>(uniformInt(rng, -40, -4)) + f;                    // beyond the low edge
    case 6: return static_cast<float>(n + uniformInt(rng, 2, 40)) + f;                  // beyond the high edge
    default: return uniform(rng, -6.0f, extent + 6.0f);
  }
}

}  // namespace

model::SpanArgs drawBilinearSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image) {
  model::SpanArgs a;
  const unsigned c = rng() % 40;
  a.count = c == 0 ? 0 : c == 1 ? 81 + rng() % 320 : rng() % 81;
  const unsigned f = rng() % 4;
  a.firstIndex = f == 0 ? 0 : f == 1 ? uniformInt(rng, -8, 8) : uniformInt(rng, -100, 100);
  for (int axis = 0; axis < 2; ++axis) a.step[axis] = bilinearStep(rng, axis == 1);
  const unsigned mode = rng() % 8;
  if (mode < 2) {
    // Along a row with a step of one or two texels: the runs' kinds and the
    // windows' ends.
    static const float kRowSteps[] = {1.0f, -1.0f, 1.0f, -1.0f, 2.0f, -2.0f};
    a.step[0] = pick(rng, kRowSteps);
    a.step[1] = rng() % 4 == 0 ? -0.0f : 0.0f;
  } else if (mode == 2) {
    // Small diagonal steps: diagonal runs.
    a.step[0] = static_cast<float>(uniformInt(rng, -2, 2));
    a.step[1] = rng() % 2 ? static_cast<float>(uniformInt(rng, 1, 2)) : static_cast<float>(uniformInt(rng, -2, -1));
  }
  for (int axis = 0; axis < 2; ++axis) {
    const float start = bilinearStart(rng, image.sizeF[axis]);
    // Pixel 0 at the start, whatever firstIndex is (where that is exact).
    a.origin[axis] = rng() % 4 != 0 ? start - a.step[axis] * static_cast<float>(a.firstIndex) : start;
  }
  switch (rng() % 64) {  // now and then far away
    case 0: a.origin[rng() % 2] = pick(rng, {kNaN, kInf, -kInf, 5.0e9f, -1.0e10f, 0x1p23f, -0x1p23f - 0.5f}); break;
    case 1: a.firstIndex = pick(rng, {(1 << 24) - 90, -(1 << 24) + 3, INT32_MAX - 40, INT32_MIN}); break;
    default: break;
  }
  if (rng() % 16 == 0) {
    a.origin[2] = anyFloat(rng), a.origin[3] = anyFloat(rng);
    a.step[2] = anyFloat(rng), a.step[3] = anyFloat(rng);
  }
  return a;
}

model::SpanArgs drawBorderSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image) {
  if (rng() % 2 == 0) return drawBilinearSpan(rng, image);
  const int32_t w = image.maxIndex[0] + 1, h = image.maxIndex[1] + 1;
  model::SpanArgs a;
  a.firstIndex = rng() % 3 == 0 ? 0 : uniformInt(rng, -100, 100);
  const float first = static_cast<float>(a.firstIndex);
  // A fraction of the origin's taps: 0 (coincident taps) or between.
  auto fraction = [&] {
    static const float kFractions[] = {0.0f, 0.25f, 0.75f, 0.3f, 0.8f, 0.5f};
    return rng() % 4 == 0 ? uniform(rng, 0.0f, 1.0f) : pick(rng, kFractions);
  };
  // A row: inside, or between row -1 and 0, or between the last row and the
  // one below it.
  auto row = [&] {
    switch (rng() % 4) {
      case 0: return -0.5f + uniform(rng, 0.01f, 0.99f);
      case 1: return static_cast<float>(h) - 0.5f + uniform(rng, 0.01f, 0.99f);
      default: return static_cast<float>(uniformInt(rng, 0, h - 1)) + 0.5f + (rng() % 2 ? 0.0f : fraction());
    }
  };
  switch (rng() % 4) {
    case 0:
    case 1: {
      // Along a row, the run's last group reaching the far edge: rightward
      // its highest tap at W (or one off), leftward its lowest at -1.
      static const int32_t kSteps[] = {1, -1, 1, -1, 1, -1, 2, -2, 3, -3};
      const int32_t sx = pick(rng, kSteps);
      const float f = rng() % 4 == 0 ? 0.0f : fraction();
      const int32_t kx = f == 0.0f ? 0 : 1;
      const int32_t groups = uniformInt(rng, 0, 5);
      const int32_t last = sx > 0 ? w - 3 * sx - kx : -1 - 3 * sx;  // lane-0 tap of the group at the edge
      const int32_t ax = last - 4 * sx * groups + uniformInt(rng, -1, 1) * (rng() % 3 == 0 ? 1 : 0);
      a.origin[0] = static_cast<float>(ax - sx * a.firstIndex) + 0.5f + f;
      a.step[0] = static_cast<float>(sx);
      a.step[1] = rng() % 4 == 0 ? -0.0f : 0.0f;
      a.origin[1] = row();
      a.count = static_cast<uint64_t>(4 * (groups + 1 + uniformInt(rng, 0, 2)) - uniformInt(rng, 0, 3));
      break;
    }
    case 2: {
      // Along a row with a fractional step, from beyond or across an edge;
      // now and then a step whose later pixels lie at +-inf.
      static const float kSteps[] = {0.5f, -0.5f, 0.75f, -0.75f, 0.3f, 1.25f, -1.5f, 2.5f, 1.0e38f, -2.0e38f};
      a.step[0] = pick(rng, kSteps);
      const float start = rng() % 2 ? static_cast<float>(uniformInt(rng, -6, 1)) : static_cast<float>(w + uniformInt(rng, -2, 6));
      a.origin[0] = start + fraction() - a.step[0] * first;
      a.origin[1] = row();
      a.count = rng() % 81;
      break;
    }
    default: {
      // A diagonal entering or passing the image across a corner.
      a.step[0] = static_cast<float>(uniformInt(rng, -3, 3));
      a.step[1] = static_cast<float>(rng() % 2 ? uniformInt(rng, 1, 3) : uniformInt(rng, -3, -1));
      const float x = a.step[0] > 0 ? static_cast<float>(-uniformInt(rng, 1, 12))
                                    : static_cast<float>(w + uniformInt(rng, 0, 12));
      const float y = a.step[1] > 0 ? static_cast<float>(-uniformInt(rng, 1, 12))
                                    : static_cast<float>(h + uniformInt(rng, 0, 12));
      a.origin[0] = (a.step[0] == 0.0f ? static_cast<float>(uniformInt(rng, -1, w)) : x) + fraction() - a.step[0] * first;
      a.origin[1] = y + fraction() - a.step[1] * first;
      a.count = rng() % 81;
      break;
    }
  }
  return a;
}

}  // namespace rgx::test
