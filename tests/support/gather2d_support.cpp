/*
 * Picks the read routines under test, draws the coordinates they are called with, and turns
 * samplers, shapes and mismatches into text for failure messages. A draw starts in drawRead4Coords
 * or drawRead8Coords, and drawGroup lays out positions in texel units by a random scenario,
 * converts them to the sampler's coordinates and then plants special values. Randomness comes from
 * the caller's Rng alone, so adding, removing or reordering a draw changes every later case for
 * the same seed.
 */
#include "gather2d_support.hpp"

#include "crash_note.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rgx::test {

namespace h = unorm8_rgx::host;

// The mode's numeric value indexes kModes, so the strings must stay in the order of the
// enumerators.
std::string samplerName(unsigned sampler) {
  static const char* const kModes[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat", "clamp_mirrored_repeat"};
  const model::Sampler smp = model::samplerFromIndex(sampler);
  return std::string(smp.normalized ? "normalized_" : "unnormalized_") + (smp.linear ? "linear_" : "nearest_") +
         kModes[static_cast<int>(smp.mode)];
}

// A 2D shape of width 5, height 3 and row padding 6 gives "2D 5x3 pad 6". Kinds other than D1
// print as "2D".
std::string shapeName(const ImageShape& shape) {
  char text[96];
  std::snprintf(text, sizeof text, "%s %dx%d pad %u", shape.kind == ImageKind::D1 ? "1D" : "2D", shape.width,
                shape.height, shape.rowPadding);
  return text;
}

const void* read4Routine(const Tables& tables, Layout layout, unsigned sampler) {
  return samplerRoutine(tables, layout, unorm8_rgx::Transposed_read4_2d_ff, unorm8_rgx::Plain_read4_2d_ff, sampler);
}
const void* read8Routine(const Tables& tables, Layout layout, unsigned sampler) {
  return samplerRoutine(tables, layout, unorm8_rgx::Transposed_read8_2d_ff, unorm8_rgx::Plain_read8_2d_ff, sampler);
}
const void* singleReadRoutine(const Tables& tables, unsigned sampler) {
  return routineAt(tables, Table::Transposed, unorm8_rgx::Transposed_read_2d_ff + sampler);
}

h::Floats16 callRead4(Build build, const Tables& tables, Layout layout, unsigned sampler,
                      const unorm8_rgx::ImageDescriptor* image, const float (&x)[4], const float (&y)[4]) {
  // The note has to come before the call: if the routine faults, control does not return here to
  // record the arguments.
  noteCall("read4", h::buildName(build), layoutName(layout), sampler, x, y, 4);
  return h::callRead4(build, read4Routine(tables, layout, sampler), image, x, y);
}

// The layout is part of the name because each build is instantiated once per layout and gtest
// needs unique names, made of letters, digits and underscores.
std::string buildLayoutParamName(const ::testing::TestParamInfo<std::tuple<Build, Layout>>& info) {
  return std::string(h::buildName(std::get<0>(info.param))) +
         (std::get<1>(info.param) == Layout::Transposed ? "_Transposed" : "_Interleaved");
}

void PerBuildLayout::SetUp() {
  // GTEST_SKIP returns from SetUp, so the crash note is not installed for a skipped build. The
  // tables_ member is already initialised by then, as the fixture's constructor runs before SetUp.
  if (!cpuRuns(build())) GTEST_SKIP() << "this processor does not run the build";
  installCrashNote();
}

// Stops at the first null, so one call reports at most one failure.
bool PerBuildLayout::present(const std::string& what, std::initializer_list<const void*> routines) {
  for (const void* routine : routines) {
    if (routine == nullptr) {
      failNullSlot(what);
      return false;
    }
  }
  return true;
}

// ADD_FAILURE does not end the test, so the caller must return by itself before it calls the null
// routine.
void failNullSlot(const std::string& what) {
  ADD_FAILURE() << what << ": the slot is null, yet every slot holds its routine";
}

// Built on first use; the reference stays valid for the rest of the run.
const std::vector<ImageShape>& read4Shapes() {
  static const std::vector<ImageShape> shapes = {
      {ImageKind::D2, 16, 4, 1, 0, 0},  {ImageKind::D2, 5, 3, 1, 6, 0},  {ImageKind::D2, 20, 6, 1, 1, 0},
      {ImageKind::D2, 1, 1, 1, 0, 0},   {ImageKind::D2, 1, 5, 1, 3, 0},  {ImageKind::D2, 4, 1, 1, 0, 0},
      {ImageKind::D2, 8, 3, 1, 16, 0},  {ImageKind::D2, 64, 8, 1, 0, 0}, {ImageKind::D2, 2, 2, 1, 0, 0},
      {ImageKind::D2, 7, 1, 1, 2, 0},   {ImageKind::D1, 13, 1, 1, 0, 0}, {ImageKind::D1, 1, 1, 1, 0, 0},
  };
  return shapes;
}

const std::vector<ImageShape>& guardPageShapes() {
  static const std::vector<ImageShape> shapes = {
      {ImageKind::D2, 1, 1, 1, 0, 0}, {ImageKind::D2, 2, 2, 1, 0, 0}, {ImageKind::D2, 5, 3, 1, 0, 0},
      {ImageKind::D2, 4, 1, 1, 0, 0}, {ImageKind::D2, 1, 4, 1, 0, 0}, {ImageKind::D2, 16, 4, 1, 0, 0},
      {ImageKind::D2, 9, 3, 1, 5, 0}, {ImageKind::D1, 7, 1, 1, 0, 0}, {ImageKind::D1, 1, 1, 1, 0, 0},
  };
  return shapes;
}

namespace {

// Infinity minus infinity and NaN minus NaN are both NaN, which compares unequal to 0; a finite
// value minus itself is 0. This relies on IEEE arithmetic and would break under fast-math options.
bool finite(float v) { return v - v == 0.0f; }

// A fraction in [0, 1): sometimes an exact eighth, so that weights repeat
// and coordinates fall on texel centres.
float fraction(Rng& rng) {
  return rng() % 3 == 0 ? static_cast<float>(rng() % 8) / 8.0f : uniform(rng, 0.0f, 1.0f);
}

// Room for the largest group, eight pixels; a group of four fills the first four entries of each
// array.
struct Draw {
  float x[8], y[8];
};

// Positions in texel units, n pixels lined up along x like a row of a span.
void runRow(Rng& rng, float width, float height, int n, Draw& d) {
  // Repeated entries are weights: steps 1 and 2 come up three times in ten each, the others once
  // in ten.
  static const int kSteps[] = {1, 1, 1, 2, 2, 2, 0, 3, -1, -2};
  const int step = kSteps[rng() % (sizeof kSteps / sizeof kSteps[0])];
  const float first = static_cast<float>(uniformInt(rng, -3, static_cast<int32_t>(width) + 1));
  const float row = static_cast<float>(uniformInt(rng, -2, static_cast<int32_t>(height)));
  // Mode 0 adds no fraction and mode 1 one fraction shared by the row. In x, mode 2 draws one per
  // pixel and mode 3 mixes zero with the shared one; in y, modes 2 and 3 both draw one per pixel.
  const unsigned xMode = rng() % 4, yMode = rng() % 4;
  const float xFrac = fraction(rng), yFrac = fraction(rng);
  for (int k = 0; k < n; ++k) {
    const float fx = xMode == 0 ? 0.0f : xMode == 1 ? xFrac : xMode == 2 ? fraction(rng) : (rng() % 2 ? 0.0f : xFrac);
    const float fy = yMode == 0 ? 0.0f : yMode == 1 ? yFrac : fraction(rng);
    // With first 2, step 2 and no fraction, four pixels land on the centres 2.5, 4.5, 6.5 and 8.5,
    // so in an image 4 wide the run leaves by the right edge.
    d.x[k] = first + 0.5f + static_cast<float>(step * k) + fx;
    d.y[k] = row + 0.5f + fy;
  }
  if (yMode == 3) d.y[rng() % n] += static_cast<float>(rng() % 2 ? 1 : -1);  // one pixel in another row
  // Both indices may be equal, which leaves the order as it was.
  if (rng() % 8 == 0) std::swap(d.x[rng() % n], d.x[rng() % n]);          // out of order
}

float nearEdge(Rng& rng, float size) {
  static const float kOffsets[] = {0.0f, 0.5f, -0.5f, 0.25f, -0.25f, 1.0f, -1.0f, 1.5f, -1.5f};
  const float edge = rng() % 2 ? 0.0f : size;
  // The 9 is the length of kOffsets and must change with it. For size 16, edge 16 and offset -0.5
  // give 15.5, the centre of the last texel.
  const float offset = rng() % 2 ? kOffsets[rng() % 9] : uniform(rng, -1.5f, 1.5f);
  return edge + offset;
}

float farAway(Rng& rng, float size) {
  static const float kFar[] = {3.0e9f, 1.0e20f, 1.0e30f, 2147483648.0f, 16777216.0f};
  // Either a fixed huge magnitude or a point 1 to 10000 texels past the size; the sign is then
  // flipped half the time, which puts it equally far below zero.
  const float v = rng() % 2 ? kFar[rng() % 5] : size + uniform(rng, 1.0f, 1.0e4f);
  return rng() % 2 ? v : -v;
}

// Texel units to the sampler's coordinates; under the repeat modes shifted
// by whole periods or mirrored now and then.
float toCoord(Rng& rng, float c, float size, const model::Sampler& smp) {
  if (!smp.normalized || !finite(c)) return c;
  float s = c / size;
  const float k = static_cast<float>(uniformInt(rng, -3, 3));
  if (smp.mode == model::AddressMode::Repeat && rng() % 3 == 0) s = s + k;
  // Mirrored repeat has period 2 and is even, so each case names the same place up to rounding:
  // 0.25 with k = 1 becomes -0.25, 2.25 or 1.75. Half the draws stay unchanged.
  if (smp.mode == model::AddressMode::MirroredRepeat) {
    switch (rng() % 6) {
      case 0: s = -s; break;
      case 1: s = s + 2.0f * k; break;
      case 2: s = 2.0f * k - s; break;
      default: break;
    }
  }
  return s;
}

// Needs n from 1 to 8: Draw holds eight entries, and n is a divisor when a pixel is picked. The
// stages must keep their order, since each one works on what the previous one left in d.
void drawGroup(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler, int n, Draw& d) {
  const model::Sampler smp = model::samplerFromIndex(sampler);
  const float width = image.sizeF[0], height = image.sizeF[1];
  // Scenarios 4 to 11 all start as a row from runRow; 4 to 7 then get outliers or special values
  // below, and 8 to 11 stay plain rows.
  const unsigned scenario = rng() % 12;
  switch (scenario) {
    case 0: {  // coincident: every pixel at one position
      const bool centre = rng() % 2;
      // Floor plus one half snaps to a texel centre: 3.7 becomes 3.5.
      const float px = centre ? std::floor(uniform(rng, -2.0f, width + 2.0f)) + 0.5f : uniform(rng, -2.0f, width + 2.0f);
      const float py = centre ? std::floor(uniform(rng, -2.0f, height + 2.0f)) + 0.5f : uniform(rng, -2.0f, height + 2.0f);
      for (int k = 0; k < n; ++k) d.x[k] = px, d.y[k] = py;
      break;
    }
    case 1:
    case 2: {  // edges and seams
      for (int k = 0; k < n; ++k) {
        d.x[k] = rng() % 3 ? nearEdge(rng, width) : uniform(rng, 0.0f, width);
        d.y[k] = rng() % 3 ? nearEdge(rng, height) : uniform(rng, 0.0f, height);
      }
      if (rng() % 2) {  // shared edge rows, runs along them
        const float py = d.y[0];
        for (int k = 0; k < n; ++k) d.y[k] = py;
      }
      break;
    }
    case 3: {  // scattered
      for (int k = 0; k < n; ++k) d.x[k] = uniform(rng, -1.0f, width + 1.0f), d.y[k] = uniform(rng, -1.0f, height + 1.0f);
      break;
    }
    default:
      runRow(rng, width, height, n, d);
      break;
  }
  if (scenario == 4) {  // mixed inside and outside
    for (int m = 0, count = 1 + static_cast<int>(rng() % 2); m < count; ++m) {
      const int k = static_cast<int>(rng() % n);
      if (rng() % 2) d.x[k] = farAway(rng, width); else d.y[k] = farAway(rng, height);
    }
  }
  // Address mode none is defined only inside the image: keep most positions there.
  if (smp.mode == model::AddressMode::None && rng() % 8 != 0) {
    const float lo = smp.linear ? 0.5f : -0.9f;
    // This also pulls back the far positions of scenario 4. For a linear sampler and width 1 both
    // bounds are 0.5, which still meets std::clamp's need for low not above high.
    for (int k = 0; k < n; ++k) {
      d.x[k] = std::clamp(d.x[k], lo, smp.linear ? width - 0.5f : width + 2.0f);
      d.y[k] = std::clamp(d.y[k], lo, smp.linear ? height - 0.5f : height + 2.0f);
    }
  }
  // Each lane makes its own draws here, so pixels that coincide in texel units can end up in
  // different periods under the repeat modes.
  for (int k = 0; k < n; ++k) {
    d.x[k] = toCoord(rng, d.x[k], width, smp);
    d.y[k] = toCoord(rng, d.y[k], height, smp);
  }
  // Planted after the clamp and the division so that the values reach the routine unaltered. The
  // same pixel may be picked twice, so count is an upper bound.
  if (scenario == 5 || scenario == 6) {  // NaN, infinities, huge and boundary values
    for (int m = 0, count = 1 + static_cast<int>(rng() % 3); m < count; ++m) {
      const int k = static_cast<int>(rng() % n);
      (rng() % 2 ? d.x[k] : d.y[k]) = specialFloat(rng);
    }
  }
  if (scenario == 7) {  // any bit pattern
    for (int m = 0, count = 1 + static_cast<int>(rng() % 4); m < count; ++m) {
      const int k = static_cast<int>(rng() % n);
      (rng() % 2 ? d.x[k] : d.y[k]) = anyFloat(rng);
    }
  }
  // A 1D image is read with 0 in the y lane.
  if (image.rowPitch == 0) {
    for (int k = 0; k < n; ++k) d.y[k] = rng() % 16 == 0 ? -0.0f : 0.0f;
  }
}

}  // namespace

void drawRead4Coords(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler, float (&x)[4],
                     float (&y)[4]) {
  Draw d{};
  drawGroup(rng, image, sampler, 4, d);
  std::copy(d.x, d.x + 4, x);
  std::copy(d.y, d.y + 4, y);
}

void drawRead8Coords(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler, float (&x)[8],
                     float (&y)[8]) {
  Draw d{};
  // Half the time one scenario covers all eight pixels; otherwise each half gets its own scenario.
  if (rng() % 2) {
    drawGroup(rng, image, sampler, 8, d);
  } else {
    Draw second{};
    drawGroup(rng, image, sampler, 4, d);
    // drawGroup writes from index 0, so the second half needs its own Draw before it is copied to
    // entries 4 to 7.
    drawGroup(rng, image, sampler, 4, second);
    std::copy(second.x, second.x + 4, d.x + 4);
    std::copy(second.y, second.y + 4, d.y + 4);
  }
  std::copy(d.x, d.x + 8, x);
  std::copy(d.y, d.y + 8, y);
}

std::string describeCoords(const float* x, const float* y, int n) {
  std::string s = "x = (";
  for (int k = 0; k < n; ++k) s += (k ? ", " : "") + describeFloat(x[k]);
  s += "), y = (";
  for (int k = 0; k < n; ++k) s += (k ? ", " : "") + describeFloat(y[k]);
  return s + ")";
}

std::string firstMismatch(const float* got, const float* want, int n, Layout layout, int pixelsPerGroup) {
  static const char kChannels[] = "RGBA";
  for (int i = 0; i < n; ++i) {
    if (sameFloat(got[i], want[i])) continue;
    // Float 6 of a group of four is pixel 2, channel G when transposed (6 % 4, 6 / 4), and pixel
    // 1, channel B when interleaved (6 / 4, 6 % 4). A transposed n must not exceed 4 *
    // pixelsPerGroup, or the channel index runs past "RGBA".
    const int pixel = layout == Layout::Transposed ? i % pixelsPerGroup : i / 4;
    const int channel = layout == Layout::Transposed ? i / pixelsPerGroup : i % 4;
    char text[64];
    std::snprintf(text, sizeof text, "pixel %d %c (float %d): got ", pixel, kChannels[channel], i);
    return text + describeFloat(got[i]) + ", model " + describeFloat(want[i]);
  }
  return "";
}

}  // namespace rgx::test
