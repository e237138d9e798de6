// Four-pixel 3D reads on the edge cases that the rules spell out: indices of
// the nearest reads at and beyond the faces, taps and weights of the
// trilinear reads, the blend tree's exact bits (worked examples included),
// coverage under clamp to border, NaN and infinite coordinates.
//
// Each case states what the rules give; the model must give exactly that, and
// every build in both layouts must give exactly the model's sixteen floats.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "support/bits.hpp"
#include "support/library_fixture.hpp"
#include "support/read4_3d_calls.hpp"
#include "support/test_image.hpp"

namespace rgx::test {
namespace {

using model::Texel;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The factor from a stored byte to its channel value. Expectations multiply by the model's own
// constant because they are compared bit for bit, and a separately written 1/255 could round
// differently.
const float kScale = model::kDecodeScale;

// What a case states about one pixel.
struct Expect {
  // The kind selects which fields below count: Texel uses x, y, z, Colour uses the optional
  // channels, while Border and NaN need no further data because the four channels are all 0 or all
  // NaN.
  enum class Kind { Texel, Border, Colour, NaN } kind = Kind::Texel;
  int x = 0, y = 0, z = 0;             // Texel: this texel decoded, exactly
  // An empty channel is left out of the comparison with the rules. In the per-build test it is
  // still held to the model, since the sixteen floats are compared there as well.
  std::optional<float> colour[4];      // Colour: the channels stated (exact bits)
  // A negative value means the count is not checked. Loads are counted per corner, so a trilinear
  // read whose taps coincide still states 8, not the number of distinct texels.
  int loads = -1;                      // texels loaded, when stated
};

// States that the result is one texel's decoded value to the last bit. Trilinear cases use it too,
// wherever the weights are 0 or both taps fall on the same texel, so a blend that disturbs the
// value shows up.
Expect texel(int x, int y = 0, int z = 0, int loads = -1) {
  Expect e;
  e.x = x, e.y = y, e.z = z, e.loads = loads;
  return e;
}
// The border colour is 0 in the four channels, alpha included, and takes no texel loads. Alpha is
// what separates it from a black texel, which decodes with alpha 1.
Expect border() {
  Expect e;
  e.kind = Expect::Kind::Border;
  e.loads = 0;
  return e;
}
Expect allNaN() {
  Expect e;
  e.kind = Expect::Kind::NaN;
  e.loads = 0;
  return e;
}
// Pass std::nullopt for a channel the case does not state. This suits values that are awkward to
// give by hand, such as the green of a row blend when red already shows the weight.
Expect colour(std::optional<float> r, std::optional<float> g, std::optional<float> b, std::optional<float> a,
              int loads = -1) {
  Expect e;
  e.kind = Expect::Kind::Colour;
  e.colour[0] = r, e.colour[1] = g, e.colour[2] = b, e.colour[3] = a;
  e.loads = loads;
  return e;
}

struct PixelCase {
  float x, y, z;
  Expect expect;
};

using TexelFn = std::function<Texel(int, int, int)>;

// One call on one image. The pixels list may hold at most four entries: prepare() fills four
// lanes, yet the tests walk the whole list and index the result by it.
struct Case {
  const char* rule;
  int width, height, depth;
  TexelFn texels;
  // As the cases use them, the indices are built from the address mode (0 none, 1 clamp to border,
  // 2 clamp to edge, 3 repeat, 4 mirrored repeat), plus 8 for normalized coordinates, plus 16 for
  // trilinear. So 27 is trilinear, normalized repeat.
  unsigned sampler;
  std::vector<PixelCase> pixels;  // lanes 0.. of the call; the others read the image centre
  bool zeroRowPitch = false;
  bool zeroSlicePitch = false;
};

// Texel contents.
Texel identifying(int x, int y, int z) {  // unique for extents up to 16
  // Red packs x in the low four bits and y in the high four; green carries z. The fixed 0x50 keeps
  // green nonzero, so even texel (0, 0, 0), whose red is 0, differs from the border colour in a
  // colour channel.
  return {static_cast<uint8_t>(x | (y << 4)), static_cast<uint8_t>(z | 0x50)};
}
// The 2 x 2 x 2 image of the worked examples: red bytes by (x, y, z), green 0.
Texel workedExample(int x, int y, int z) {
  static const uint8_t red[2][2][2] = {{{10, 255}, {37, 128}}, {{200, 3}, {99, 64}}};  // [x][y][z]
  return {red[x][y][z], 0};
}
Texel single(int, int, int) { return {255, 51}; }
// The lambda keeps its own copy of the bytes, so the function outlives the argument. The list
// needs one entry per column, as reds[x] is not range checked. Green varies with x, y and z, which
// gives the second channel different data from the first.
TexelFn rowOf(std::vector<uint8_t> reds) {
  return [reds](int x, int y, int z) { return Texel{reds[x], static_cast<uint8_t>(7 * x + 3 * y + 5 * z)}; };
}

model::Colour decoded(Texel t) {
  // The format stores two channels; blue reads as 0 and alpha as 1. That is why a trilinear read
  // under clamp to border returns its coverage in alpha.
  return {{static_cast<float>(t.r) * kScale, static_cast<float>(t.g) * kScale, 0.0f, 1.0f}};
}
// a + (b - a) * w on every channel, each operation rounded.
model::Colour mix(const model::Colour& a, const model::Colour& b, float w) {
  // Written out here instead of calling model::lerp, so the expected colours do not lean on the
  // code they check. The difference, the product and the sum are separate steps because fusing any
  // two would change the last bits.
  model::Colour out;
  for (int c = 0; c < 4; ++c) {
    const float d = b.v[c] - a.v[c];
    const float p = d * w;
    out.v[c] = a.v[c] + p;
  }
  return out;
}
Expect colourOf(const model::Colour& c, int loads = -1) { return colour(c.v[0], c.v[1], c.v[2], c.v[3], loads); }

// ---------------------------------------------------------------------------
// Nearest indices along one axis (the other two at index 0).

struct NearestAxisCase {
  unsigned sampler;
  int size;     // extent of the tested axis
  float s;      // its coordinate
  // The index wanted after the address mode has been applied, not the raw floor of the coordinate.
  int index;    // -1: border colour
};

// Several entries sit on a rounding edge. Under repeat with size 5, -0x1p-24f leaves t = 1 -
// 2^-24, the largest float below 1, and reads index 4; -0x1p-25f lies halfway between that and 1,
// rounds to 1 and wraps to index 0. Under mirrored repeat 1.0 folds to the far end and reads the
// last index, while 2.0 folds back to 0. NaN reads the last index under none and clamp to edge,
// but the border colour under clamp to border.
const std::vector<NearestAxisCase>& nearestAxisCases() {
  static const std::vector<NearestAxisCase> cases = {
      // Image 5 x 4 x 3, size 5 on x.
      {0, 5, 7.0f, 4}, {0, 5, 4.99f, 4}, {0, 5, -0.5f, 0}, {0, 5, kNaN, 4},
      {0, 5, kInf, 4}, {0, 5, -0.99f, 0},
      {8, 5, 1.0f, 4}, {8, 5, 2.0f, 4}, {8, 5, -0.1f, 0}, {8, 5, kNaN, 4}, {8, 5, 0.5f, 2},
      {2, 5, -3.0f, 0}, {2, 5, 5.0f, 4}, {2, 5, 4.999f, 4}, {2, 5, kNaN, 4},
      {2, 5, -kInf, 0}, {2, 5, kInf, 4}, {2, 5, -0.0f, 0}, {2, 5, 2.5f, 2},
      {10, 5, 1.0f, 4}, {10, 5, fromBits(0x3F7FFFFFu), 4}, {10, 5, -0.1f, 0}, {10, 5, kNaN, 4},
      {10, 5, kInf, 4}, {10, 5, -kInf, 0}, {10, 5, 0.5f, 2}, {10, 5, 0.2f, 1},
      {1, 5, -0.0f, 0}, {1, 5, -0.25f, -1}, {1, 5, 5.0f, -1}, {1, 5, kNaN, -1},
      {1, 5, 4.999f, 4}, {1, 5, kInf, -1}, {1, 5, 3.0e9f, -1}, {1, 5, 2.0f, 2},
      {9, 5, 1.0f, -1}, {9, 5, fromBits(0x3F7FFFFFu), 4}, {9, 5, -0.0f, 0}, {9, 5, -1e-9f, -1},
      {11, 5, -0x1p-30f, 0}, {11, 5, 1.0f, 0}, {11, 5, -0.25f, 3}, {11, 5, 2.5f, 2},
      {11, 5, -1.0f, 0}, {11, 5, 0.999f, 4}, {11, 5, 1.0e9f, 0}, {11, 5, -3.7f, 1},
      {11, 5, -0x1p-25f, 0}, {11, 5, -0x1p-24f, 4}, {11, 5, -0.0f, 0},
      {11, 5, 3.0e9f, 0}, {11, 5, -3.0e9f, 0}, {11, 5, 1.0e20f, 0},
      {12, 5, 1.0f, 4}, {12, 5, -1.0f, 4}, {12, 5, 1.5f, 2}, {12, 5, 3.0f, 4},
      {12, 5, 2.5f, 2}, {12, 5, -0.5f, 2}, {12, 5, 0.5f, 2}, {12, 5, 2.0f, 0},
      {12, 5, 0x1p32f, 0}, {12, 5, 1.0e20f, 0},
      // Extent 7 (and 4 for the repeat modes).
      {0, 7, 7.0f, 6}, {0, 7, 100.0f, 6}, {0, 7, kNaN, 6}, {0, 7, -0.5f, 0},
      {8, 7, 1.0f, 6},
      {2, 7, 7.0f, 6}, {2, 7, -3.0f, 0}, {2, 7, kNaN, 6},
      {10, 7, 1.0f, 6}, {10, 7, 0.99999994f, 6},
      {1, 7, 7.0f, -1}, {1, 7, -0.25f, -1}, {1, 7, kNaN, -1}, {1, 7, -0.0f, 0},
      {11, 4, 2.5f, 2}, {11, 4, 1.0f, 0}, {11, 4, -0x1p-30f, 0},
      {12, 4, 1.0f, 3}, {12, 4, 3.0f, 3}, {12, 4, 1.25f, 3}, {12, 4, -0.25f, 1},
  };
  return cases;
}

// Nearest cases on axis `axis` (0 x, 1 y, 2 z), four to a call where the
// sampler and extent allow. The other axes have extent 4 and 3 and read index 0.
std::vector<Case> nearestCasesOnAxis(int axis) {
  std::vector<Case> out;
  const auto& all = nearestAxisCases();
  // No step here: the inner loop advances i. It takes at least one entry each time, because the
  // entry at i matches itself, so the loop ends. The first four entries become one call, the next
  // two another, since the sampler then changes from 0 to 8.
  for (std::size_t i = 0; i < all.size();) {
    const NearestAxisCase& first = all[i];
    // Only the tested axis gets the case's extent. Running the same table on x, y and z in turn
    // shows up a read that takes the extent of the wrong axis.
    int extent[3] = {4, 4, 3};
    extent[axis] = first.size;
    Case c{"nearest index per axis", extent[0], extent[1], extent[2], identifying, first.sampler, {}};
    for (; i < all.size() && c.pixels.size() < 4 && all[i].sampler == first.sampler && all[i].size == first.size; ++i) {
      float s[3] = {0.0f, 0.0f, 0.0f};
      s[axis] = all[i].s;
      int at[3] = {0, 0, 0};
      at[axis] = all[i].index;
      // A negative index stands for the border colour and must not reach texel(), whose
      // coordinates are later used to look up contents. A nearest read inside the image loads
      // exactly one texel.
      c.pixels.push_back({s[0], s[1], s[2], all[i].index < 0 ? border() : texel(at[0], at[1], at[2], 1)});
    }
    out.push_back(c);
  }
  return out;
}

std::vector<Case> nearestCases() {
  std::vector<Case> out;
  for (int axis = 0; axis < 3; ++axis) {
    for (const Case& c : nearestCasesOnAxis(axis)) out.push_back(c);
  }
  // One pixel outside leaves the other three reading their texels.
  out.push_back({"clamp: one pixel outside", 7, 3, 2, identifying, 1,
                 {{7.0f, 0.5f, 0.5f, border()},
                  {1.5f, 2.5f, 1.5f, texel(1, 2, 1, 1)},
                  {3.2f, 0.0f, 0.0f, texel(3, 0, 0, 1)},
                  {6.9f, 1.0f, 1.0f, texel(6, 1, 1, 1)}}});
  // Normalized coordinates on 7 x 3 x 2: z = 1.0 scales to 2, one past the last slice, though x
  // and y are inside. In the second pixel 0.5, 0.5, 0.75 scale to 3.5, 1.5, 1.5 and give texel (3,
  // 1, 1).
  out.push_back({"clamp: one pixel outside on z alone", 7, 3, 2, identifying, 9,
                 {{0.5f, 0.5f, 1.0f, border()},
                  {0.5f, 0.5f, 0.75f, texel(3, 1, 1, 1)},
                  {0.0f, 0.99f, 0.0f, texel(0, 2, 0, 1)},
                  {0.99f, 0.0f, 0.49f, texel(6, 0, 0, 1)}}});
  // Equal lanes must each give the full result, which a read that merges or reorders its lanes
  // could break.
  out.push_back({"four identical coordinates", 5, 4, 3, identifying, 2,
                 {{3.25f, 2.75f, 1.5f, texel(3, 2, 1, 1)},
                  {3.25f, 2.75f, 1.5f, texel(3, 2, 1, 1)},
                  {3.25f, 2.75f, 1.5f, texel(3, 2, 1, 1)},
                  {3.25f, 2.75f, 1.5f, texel(3, 2, 1, 1)}}});
  // Each pixel differs from the others in x, y and z, so an address put together from two
  // different lanes lands on a texel with other contents.
  out.push_back({"four pixels at four slices, rows and columns", 5, 4, 4, identifying, 0,
                 {{0.5f, 3.5f, 2.5f, texel(0, 3, 2, 1)},
                  {1.5f, 2.5f, 3.5f, texel(1, 2, 3, 1)},
                  {2.5f, 1.5f, 0.5f, texel(2, 1, 0, 1)},
                  {4.5f, 0.5f, 1.5f, texel(4, 0, 1, 1)}}});
  {
    // y = 3.5 selects row 3, but with a row pitch of 0 that row starts where row 0 does, so the
    // expected texel has y = 0. The slice still counts: z = 1.5 gives slice 1.
    Case c{"row pitch 0: every row is the first", 5, 4, 3, identifying, 0,
           {{2.5f, 3.5f, 1.5f, texel(2, 0, 1, 1)}, {4.5f, 1.5f, 2.5f, texel(4, 0, 2, 1)}}};
    c.zeroRowPitch = true;
    out.push_back(c);
  }
  {
    // z = 0.9 on depth 3 scales to 2.7, slice 2, which at a slice pitch of 0 is slice 0 again.
    // Rows keep their own pitch: y = 0.9 on height 4 is 3.6, row 3.
    Case c{"slice pitch 0: every slice is the first", 5, 4, 3, identifying, 8,
           {{0.5f, 0.9f, 0.9f, texel(2, 3, 0, 1)}, {0.1f, 0.3f, 0.5f, texel(0, 1, 0, 1)}}};
    c.zeroSlicePitch = true;
    out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Trilinear

std::vector<Case> trilinearCases() {
  std::vector<Case> out;
  const Texel T1 = single(0, 0, 0);
  const model::Colour one = decoded(T1);

  // The worked example of the blend tree: the same bits through every linear
  // sampler, since (1.25, 0.75, 1.125) lies inside under every mode and folds
  // to itself (normalized: (0.625, 0.375, 0.5625) on the 2 x 2 x 2 image).
  const float worked = 0.369240195f;
  // In bytes, the weights are 0.75, 0.25 and 0.625. Along x the pairs give 152.5 and 83.5 in slice
  // 0, 66 and 80 in slice 1; along y 135.25 and 69.5; along z 94.15625. Divided by 255 that is
  // about 0.36924; the stated float also fixes the roundings of the decoded tree.
  for (unsigned s : {16u, 17u, 18u}) {
    out.push_back({"worked example: decoded tree x, y, z", 2, 2, 2, workedExample, s,
                   {{1.25f, 0.75f, 1.125f, colour(worked, 0.0f, 0.0f, 1.0f, 8)},
                    {1.25f, 0.75f, 1.125f, colour(worked, 0.0f, 0.0f, 1.0f, 8)},
                    {1.25f, 0.75f, 1.125f, colour(worked, 0.0f, 0.0f, 1.0f, 8)},
                    {1.25f, 0.75f, 1.125f, colour(worked, 0.0f, 0.0f, 1.0f, 8)}}});
  }
  for (unsigned s : {24u, 25u, 26u, 27u, 28u}) {
    out.push_back({"worked example, normalized", 2, 2, 2, workedExample, s,
                   {{0.625f, 0.375f, 0.5625f, colour(worked, 0.0f, 0.0f, 1.0f, 8)},
                    {0.625f, 0.375f, 0.5625f, colour(worked, 0.0f, 0.0f, 1.0f, 8)}}});
  }
  // Worked example of clamp to border: two corners inside.
  out.push_back({"worked example: clamp to border", 2, 2, 2, workedExample, 17,
                 {{0.2f, 1.3f, 1.7f, colour(0.336878449f, 0.0f, 0.0f, 0.559999943f, 2)}}});
  out.push_back({"worked example: clamp to border, normalized", 2, 2, 2, workedExample, 25,
                 {{0.1f, 0.65f, 0.85f, colour(0.336878449f, 0.0f, 0.0f, 0.559999943f, 2)}}});

  // Coincident z taps: the bilinear blend of slice 0, x before y.
  {
    const auto T = [](int x, int y) { return decoded(workedExample(x, y, 0)); };
    // z = 0.5 is the centre of slice 0, so its weight is 0 and the last level of the tree must
    // return the slice's blend unchanged. The weights left are 1.25 - 0.5 = 0.75 on x and 0.75 -
    // 0.5 = 0.25 on y.
    const model::Colour expect = mix(mix(T(0, 0), T(1, 0), 0.75f), mix(T(0, 1), T(1, 1), 0.75f), 0.25f);
    out.push_back({"coincident taps on one axis: the 2D blend", 2, 2, 2, workedExample, 16,
                   {{1.25f, 0.75f, 0.5f, colourOf(expect, 8)}}});
    // With depth 1, clamping to edge brings 9, -inf and NaN alike to slice 0, so the z coordinate
    // has no effect on the bits.
    out.push_back({"depth 1, clamp to edge: the 2D blend of slice 0", 2, 2, 1, workedExample, 18,
                   {{1.25f, 0.75f, 9.0f, colourOf(expect, 8)},
                    {1.25f, 0.75f, -kInf, colourOf(expect, 8)},
                    {1.25f, 0.75f, kNaN, colourOf(expect, 8)}}});
  }

  // Address mode none.
  out.push_back({"none: texel centres", 3, 2, 2, identifying, 16,
                 {{1.5f, 0.5f, 1.5f, texel(1, 0, 1, 8)},
                  {0.5f, 1.5f, 0.5f, texel(0, 1, 0, 8)},
                  {2.5f, 0.5f, 0.5f, texel(2, 0, 0, 8)},
                  {2.5f, 1.5f, 1.5f, texel(2, 1, 1, 8)}}});
  out.push_back({"none: c = 0.5 on an axis of extent 1", 1, 1, 1, single, 16, {{0.5f, 0.5f, 0.5f, texel(0, 0, 0, 8)}}});
  out.push_back({"none: c = 0.5 on an axis of extent 1, normalized", 1, 1, 1, single, 24,
                 {{0.5f, 0.5f, 0.5f, texel(0, 0, 0, 8)}}});
  // Blending from 0 to 1 makes red equal the weight itself. 0.8f - 0.5f is exact in float and
  // carries the rounding error of 0.8f, hence the long decimal instead of 0.3.
  out.push_back({"none: bytes 0 and 255, R is the weight", 2, 1, 1, rowOf({0, 255}), 16,
                 {{0.8f, 0.5f, 0.5f, colour(0.300000011920928955078125f, std::nullopt, 0.0f, 1.0f)},
                  {1.0f, 0.5f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 1.0f)}}});
  // 1/3 as a float times 4 rounds to 1.33333337..., and taking off 0.5 gives 0.83333337..., the
  // weight towards byte 255. Fusing the product with the subtraction would keep bits that the
  // rounded product drops.
  out.push_back({"none, normalized: s * size rounded first", 4, 1, 1, rowOf({0, 255, 77, 133}), 24,
                 {{1.0f / 3.0f, 0.5f, 0.5f, colour(0.83333337306976318359375f, std::nullopt, 0.0f, 1.0f)},
                  {0.125f, 0.5f, 0.5f, texel(0)},
                  {0.875f, 0.5f, 0.5f, texel(3)}}});
  // Here the product of size 3 and the float 1/3 rounds to exactly 1.0, so the weight is exactly
  // 0.5.
  out.push_back({"none, normalized: size 3, s = 1/3", 3, 1, 1, rowOf({0, 255, 9}), 24,
                 {{1.0f / 3.0f, 0.5f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 1.0f)}}});

  // Clamp to edge.
  {
    const TexelFn row = rowOf({1, 11, 21, 31});
    const auto T = [&](int x) { return decoded(row(x, 0, 0)); };
    // Below the centre of texel 0 both taps are that texel, so its value comes back without a
    // blend. The negative zero and -inf go through the same clamp.
    out.push_back({"clamp to edge: at and below the first face", 4, 1, 1, row, 18,
                   {{0.0f, 0.5f, 0.5f, texel(0, 0, 0, 8)},
                    {-0.0f, 0.5f, 0.5f, texel(0, 0, 0, 8)},
                    {-1.0f, 0.5f, 0.5f, texel(0, 0, 0, 8)},
                    {-kInf, 0.5f, 0.5f, texel(0, 0, 0, 8)}}});
    out.push_back({"clamp to edge: within half a texel of the first face", 4, 1, 1, row, 18,
                   {{0.25f, 0.5f, 0.5f, texel(0)}, {0.5f, 0.5f, 0.5f, texel(0)}, {0.125f, -3.0f, 7.0f, texel(0)}}});
    // From the last centre at 3.5 upwards the result is texel 3, and NaN is sent to the same end,
    // not to texel 0.
    out.push_back({"clamp to edge: at and beyond the last face, NaN", 4, 1, 1, row, 18,
                   {{3.5f, 0.5f, 0.5f, texel(3)}, {4.0f, 0.5f, 0.5f, texel(3)},
                    {9.0f, 0.5f, 0.5f, texel(3)}, {kNaN, 0.5f, 0.5f, texel(3)}}});
    // Inside the image the clamp must leave the blend alone: 2.25 - 0.5 = 1.75 gives texels 1 and
    // 2 at weight 0.75.
    out.push_back({"clamp to edge: +inf, and inside blends", 4, 1, 1, row, 18,
                   {{kInf, 0.5f, 0.5f, texel(3)},
                    {1.0f, 0.5f, 0.5f, colourOf(mix(T(0), T(1), 0.5f))},
                    {2.25f, 0.5f, 0.5f, colourOf(mix(T(1), T(2), 0.75f))},
                    {3.999f, 0.5f, 0.5f, texel(3)}}});
    out.push_back({"clamp to edge, normalized", 4, 1, 1, row, 26,
                   {{-0.3f, 0.5f, 0.5f, texel(0)}, {-kInf, 0.5f, 0.5f, texel(0)},
                    {1.0f, 0.5f, 0.5f, texel(3)}, {kNaN, 0.5f, 0.5f, texel(3)}}});
    out.push_back({"clamp to edge, normalized: beyond, and texel 0's centre", 4, 1, 1, row, 26,
                   {{7.0f, 0.5f, 0.5f, texel(3)}, {kInf, kNaN, -kInf, texel(3)}, {0.125f, 0.5f, 0.5f, texel(0)}}});
    // On an axis of extent 1 any coordinate, NaN included, reads texel 0, while x still picks its
    // own column in each lane.
    out.push_back({"clamp to edge: extent 1 on y and z", 4, 1, 1, row, 18,
                   {{0.5f, -5.0f, 7.0f, texel(0)}, {1.5f, 0.3f, kNaN, texel(1)},
                    {2.5f, kNaN, -kInf, texel(2)}, {3.5f, kInf, 0.75f, texel(3)}}});
  }

  // Clamp to border on a 1 x 1 x 1 image (R 255, G 51).
  out.push_back({"border: single texel, inside and partly outside", 1, 1, 1, single, 17,
                 {{0.5f, 0.5f, 0.5f, texel(0, 0, 0, 8)},
                  {0.25f, 0.5f, 0.5f, colour(0.75f, one.v[1] * 0.75f, 0.0f, 0.75f, 4)},
                  {0.75f, 0.5f, 0.5f, colour(0.75f, std::nullopt, 0.0f, 0.75f, 4)},
                  {1.0f, 0.5f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 0.5f, 4)}}});
  // Off centre on three axes one corner is left, with coverage 0.75 * 0.75 * 0.75 = 0.421875. At
  // -0.5 and 1.5 the coordinate is a full texel from the centre, so the pixel is outside and loads
  // nothing.
  out.push_back({"border: single texel, coverage products", 1, 1, 1, single, 17,
                 {{0.25f, 0.25f, 0.25f, colour(0.421875f, std::nullopt, 0.0f, 0.421875f, 1)},
                  {-0.5f, 0.5f, 0.5f, border()},
                  {1.5f, 0.5f, 0.5f, border()},
                  {0.75f, 0.5f, 0.5f, colour(std::nullopt, std::nullopt, std::nullopt, 0.75f, 4)}}});
  // -0.49 - 0.5 + 1 is about 0.01 but rounds to 0.00999999046; approaching from the other side,
  // 1.49 must give the same bits. Coverage this small must not be flushed to the border colour.
  out.push_back({"border: single texel, weights near the faces", 1, 1, 1, single, 17,
                 {{-0.49f, 0.5f, 0.5f, colour(0.00999999046f, std::nullopt, 0.0f, 0.00999999046f, 4)},
                  {1.49f, 0.5f, 0.5f, colour(0.00999999046f, std::nullopt, 0.0f, 0.00999999046f, 4)},
                  {0.75f, 0.75f, 0.75f, colour(std::nullopt, std::nullopt, 0.0f, 0.421875f, 1)},
                  {0.5f, 0.5f, 0.5f, texel(0, 0, 0, 8)}}});
  // A NaN or an infinity on one axis makes its own pixel NaN, whatever the other two axes say. The
  // fourth lane shows that the effect does not spread.
  out.push_back({"border: NaN and infinities give NaN, the others unchanged", 1, 1, 1, single, 17,
                 {{kNaN, 0.5f, 0.5f, allNaN()},
                  {0.5f, 0.5f, kInf, allNaN()},
                  {0.5f, -kInf, 0.5f, allNaN()},
                  {0.25f, 0.5f, 0.5f, colour(0.75f, std::nullopt, 0.0f, 0.75f, 4)}}});
  // These values lie at or beyond the range of a 32-bit integer, so a plain conversion to an index
  // could produce a wrong one. They are finite, so the answer is the border colour and not NaN.
  out.push_back({"border: huge finite coordinates give the border colour", 1, 1, 1, single, 17,
                 {{3.0e9f, 0.5f, 0.5f, border()},
                  {-3.0e9f, 0.5f, 0.5f, border()},
                  {0.5f, 0.5f, 1.0e30f, border()},
                  {0.5f, -0x1p31f, 0.5f, border()}}});
  out.push_back({"border, normalized: s = 0 and s = 1 halve", 1, 1, 1, single, 25,
                 {{0.0f, 0.5f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 0.5f, 4)},
                  {1.0f, 0.5f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 0.5f, 4)},
                  {0.5f, 0.0f, 0.5f, colour(0.5f, std::nullopt, 0.0f, 0.5f, 4)},
                  {0.5f, 0.5f, 1.0f, colour(0.5f, std::nullopt, 0.0f, 0.5f, 4)}}});
  {
    const TexelFn row = rowOf({40, 80, 120, 160});
    const model::Colour t3 = decoded(row(3, 0, 0));
    // The test for infinity applies after scaling. 1.0e38 * 4 exceeds the largest float, about
    // 3.4e38, and becomes infinite, so it gives NaN, while 1.0e30 * 4 stays finite and gives the
    // border colour.
    out.push_back({"border, normalized, width 4: overflow to infinity is NaN", 4, 1, 1, row, 25,
                   {{3.0e38f, 0.5f, 0.5f, allNaN()},
                    {1.0e38f, 0.5f, 0.5f, allNaN()},
                    {1.0e30f, 0.5f, 0.5f, border()},
                    {0.875f, 0.5f, 0.5f, texel(3, 0, 0, 8)}}});
    // At 4.0 the taps are 3 and 4 with weight 0.5 and the second is outside, so half of texel 3
    // remains. At 4.5 the first tap is outside too.
    out.push_back({"border, width 4: at and beyond the last face", 4, 1, 1, row, 17,
                   {{3.5f, 0.5f, 0.5f, texel(3, 0, 0, 8)},
                    {4.0f, 0.5f, 0.5f, colour(t3.v[0] * 0.5f, t3.v[1] * 0.5f, 0.0f, 0.5f, 4)},
                    {4.5f, 0.5f, 0.5f, border()},
                    {100.0f, -7.0f, 2.2f, border()}}});
  }
  {
    // Image 3 x 2 x 2; y = 1.5 and z = 0.5 are centres of row 1 and slice 0.
    const model::Colour t0 = decoded(identifying(0, 1, 0));
    const model::Colour t2 = decoded(identifying(2, 1, 0));
    const model::Colour t000 = decoded(identifying(0, 0, 0));
    const float w = -0.49f - 0.5f + 1.0f;  // u + 1 rounded: the weight of tap 0
    // Blending from 0 to a value v gives v * w, so the expected channels can be written as plain
    // products. Halving is exact in binary, so the blend from texel 2 down to 0 at x = 3 has the
    // same bits as a product with 0.5.
    out.push_back({"border: half a texel from each face", 3, 2, 2, identifying, 17,
                   {{0.0f, 1.5f, 0.5f, colour(t0.v[0] * 0.5f, t0.v[1] * 0.5f, 0.0f, 0.5f, 4)},
                    {-0.0f, 1.5f, 0.5f, colour(t0.v[0] * 0.5f, t0.v[1] * 0.5f, 0.0f, 0.5f, 4)},
                    {3.0f, 1.5f, 0.5f, colour(t2.v[0] * 0.5f, t2.v[1] * 0.5f, 0.0f, 0.5f, 4)},
                    {-0.49f, 1.5f, 0.5f, colour(t0.v[0] * w, t0.v[1] * w, 0.0f, w, 4)}}});
    // At the image's corner each axis has weight 0.5 and one tap inside, so one of the eight
    // corners is loaded and contributes an eighth. Row 0 is used there instead of row 1, hence the
    // separate t000.
    out.push_back({"border: beyond the faces, the image's corner, coincident taps", 3, 2, 2, identifying, 17,
                   {{-0.5f, 1.5f, 0.5f, border()},
                    {3.5f, 1.5f, 0.5f, border()},
                    {0.0f, 0.0f, 0.0f,
                     colour(t000.v[0] / 8.0f, t000.v[1] / 8.0f, 0.0f, 0.125f, 1)},
                    {1.5f, 1.5f, 0.5f, texel(1, 1, 0, 8)}}});
  }

  // Repeat and mirrored repeat, an axis of extent 5 (red bytes 3 .. 200).
  {
    const TexelFn row = rowOf({3, 50, 100, 150, 200});
    const auto T = [&](int x) { return decoded(row(x, 0, 0)); };
    // At an integer, t is 0 and the position is -0.5: taps 4 (wrapped from -1) and 0, with weight
    // 0.5.
    const Expect seam = colourOf(mix(T(4), T(0), 0.5f));
    out.push_back({"repeat: integral s, the even seam blend", 5, 1, 1, row, 27,
                   {{0.0f, 0.5f, 0.5f, seam}, {1.0f, 0.5f, 0.5f, seam}, {-1.0f, 0.5f, 0.5f, seam},
                    {3.0f, 0.5f, 0.5f, seam}}});
    // -1e-9 is not an integer, but its fraction rounds to 1.0. Position 5 - 0.5 = 4.5 then has
    // taps 4 and 0 at weight 0.5, the same blend as t = 0, so the rounding leaves no trace in the
    // result.
    out.push_back({"repeat: large integral s, and t rounded to 1", 5, 1, 1, row, 27,
                   {{0x1p23f, 0.5f, 0.5f, seam}, {-0x1p31f, 0.5f, 0.5f, seam}, {1.0e20f, 0.5f, 0.5f, seam},
                    {-1e-9f, 0.5f, 0.5f, seam}}});
    out.push_back({"repeat: beyond 2^31 in every build", 5, 1, 1, row, 27,
                   {{0x1p31f, 0.5f, 0.5f, seam}, {3.0e9f, 0.5f, 0.5f, seam}, {-3.0e9f, 0.5f, 0.5f, seam},
                    {0x1p40f, 0.5f, 0.5f, seam}}});
    // 0.05 scales to 0.25 and sits at -0.25, three quarters of the way from texel 4 to texel 0.
    // 0.95 scales to 4.75 and sits at 4.25, a quarter of the way.
    out.push_back({"repeat: across the seam and at centres", 5, 1, 1, row, 27,
                   {{0.05f, 0.5f, 0.5f, colourOf(mix(T(4), T(0), 0.75f))},
                    {0.95f, 0.5f, 0.5f, colourOf(mix(T(4), T(0), 0.25f))},
                    {0.1f, 0.5f, 0.5f, texel(0)},
                    {0.9f, 0.5f, 0.5f, texel(4)}}});
    // 0.099999994 * 5 falls just short of 0.5, so the taps are still 4 and 0 and the weight rounds
    // up to 1.0. The stated red differs from decoded byte 3 in its last bits because the blend
    // goes through the larger value of texel 4. Repeat on extent 1 reads texel 0 wherever y and z
    // lie.
    out.push_back({"repeat: weight 1.0 on two texels is blended", 5, 1, 1, row, 27,
                   {{0.3f, 0.5f, 0.5f, texel(1)},
                    {0.099999994f, 0.5f, 0.5f, colour(0.0117647052f, std::nullopt, 0.0f, 1.0f)},
                    {0.3f, 0.3f, -7.25f, texel(1)},
                    {0.1f, 1.0e10f, 0.99f, texel(0)}}});
    // Mirroring folds even integers to 0, where both taps are texel 0: unlike repeat, there is no
    // blend between the two ends of the row.
    out.push_back({"mirrored repeat: even and odd integers", 5, 1, 1, row, 28,
                   {{0.0f, 0.5f, 0.5f, texel(0)}, {2.0f, 0.5f, 0.5f, texel(0)}, {-2.0f, 0.5f, 0.5f, texel(0)},
                    {0x1p24f, 0.5f, 0.5f, texel(0)}}});
    // 0x1p23f + 1.0f is still representable, as floats are spaced by 1 there. From 2^24 upwards
    // floats are even, so no larger odd integer can be tested.
    out.push_back({"mirrored repeat: odd integers", 5, 1, 1, row, 28,
                   {{1.0f, 0.5f, 0.5f, texel(4)}, {-1.0f, 0.5f, 0.5f, texel(4)}, {3.0f, 0.5f, 0.5f, texel(4)},
                    {0x1p23f + 1.0f, 0.5f, 0.5f, texel(4)}}});
    out.push_back({"mirrored repeat: halves", 5, 1, 1, row, 28,
                   {{0.5f, 0.5f, 0.5f, texel(2)}, {1.5f, 0.5f, 0.5f, texel(2)}, {-0.5f, 0.5f, 0.5f, texel(2)},
                    {-1.5f, 0.5f, 0.5f, texel(2)}}});
    // 0.05 scales to 0.25, before the first centre, and the tap below 0 reflects to texel 0. -0.95
    // folds to 0.95 and meets texel 4 in the same way. Both powers of two are even and fold to 0.
    out.push_back({"mirrored repeat: near the ends, and beyond 2^31", 5, 1, 1, row, 28,
                   {{0.05f, 0.5f, 0.5f, texel(0)}, {-0.95f, 0.5f, 0.5f, texel(4)}, {0x1p32f, 0.5f, 0.5f, texel(0)},
                    {-0x1p33f, 0.5f, 0.5f, texel(0)}}});
    out.push_back({"mirrored repeat: huge", 5, 1, 1, row, 28,
                   {{1.0e20f, 0.5f, 0.5f, texel(0)}, {0.3f, -7.25f, 1.0e10f, texel(1)}}});
  }
  // Repeat and mirrored repeat, an axis of extent 4 (red bytes 10 .. 240).
  {
    const TexelFn row = rowOf({10, 60, 120, 240});
    const auto T = [&](int x) { return decoded(row(x, 0, 0)); };
    const Expect seam = colourOf(mix(T(3), T(0), 0.5f));
    out.push_back({"repeat, extent 4: integral s", 4, 1, 1, row, 27,
                   {{0.0f, 0.5f, 0.5f, seam}, {1.0f, 0.5f, 0.5f, seam}, {-1.0f, 0.5f, 0.5f, seam},
                    {-0x1p-25f, 0.5f, 0.5f, seam}}});
    // With extent 4 these products and weights are exact in binary: 0.0625 * 4 - 0.5 = -0.25 gives
    // weight 0.75 from texel 3 to texel 0.
    out.push_back({"repeat, extent 4: centres and seam weights", 4, 1, 1, row, 27,
                   {{0.125f, 0.5f, 0.5f, texel(0)}, {0.875f, 0.5f, 0.5f, texel(3)},
                    {0.0625f, 0.5f, 0.5f, colourOf(mix(T(3), T(0), 0.75f))},
                    {0.9375f, 0.5f, 0.5f, colourOf(mix(T(3), T(0), 0.25f))}}});
    // Each entry equals a coordinate a whole period away: -0.0625 acts as 0.9375 and 1.25 as 0.25,
    // which is position 0.5 between texels 0 and 1.
    out.push_back({"repeat, extent 4: periodic", 4, 1, 1, row, 27,
                   {{-0.0625f, 0.5f, 0.5f, colourOf(mix(T(3), T(0), 0.25f))},
                    {1.0625f, 0.5f, 0.5f, colourOf(mix(T(3), T(0), 0.75f))},
                    {-0.25f, 0.5f, 0.5f, colourOf(mix(T(2), T(3), 0.5f))},
                    {1.25f, 0.5f, 0.5f, colourOf(mix(T(0), T(1), 0.5f))}}});
    // For -0x1p-24f the fraction stays just below 1, so the weight is slightly under 0.5 and not
    // the even seam. Only blue and alpha are stated here; red and green are left to the comparison
    // with the model.
    out.push_back({"repeat, extent 4: more", 4, 1, 1, row, 27,
                   {{-0.75f, 0.5f, 0.5f, colourOf(mix(T(0), T(1), 0.5f))},
                    {0.5f, 0.5f, 0.5f, colourOf(mix(T(1), T(2), 0.5f))},
                    {2.0f, 0.5f, 0.5f, seam},
                    {-0x1p-24f, 0.5f, 0.5f, colour(std::nullopt, std::nullopt, 0.0f, 1.0f)}}});
    out.push_back({"mirrored repeat, extent 4: integers", 4, 1, 1, row, 28,
                   {{0.0f, 0.5f, 0.5f, texel(0)}, {-2.0f, 0.5f, 0.5f, texel(0)}, {1.0f, 0.5f, 0.5f, texel(3)},
                    {-1.0f, 0.5f, 0.5f, texel(3)}}});
    out.push_back({"mirrored repeat, extent 4: near the ends", 4, 1, 1, row, 28,
                   {{0.0625f, 0.5f, 0.5f, texel(0)}, {-0.0625f, 0.5f, 0.5f, texel(0)},
                    {0.9375f, 0.5f, 0.5f, texel(3)}, {1.0625f, 0.5f, 0.5f, texel(3)}}});
    // 1.25 and -0.75 both fold to 0.75, position 2.5 between texels 2 and 3. -0.25 folds to 0.25
    // and uses texels 0 and 1, where repeat would use 2 and 3.
    out.push_back({"mirrored repeat, extent 4: folds", 4, 1, 1, row, 28,
                   {{0.75f, 0.5f, 0.5f, colourOf(mix(T(2), T(3), 0.5f))},
                    {1.25f, 0.5f, 0.5f, colourOf(mix(T(2), T(3), 0.5f))},
                    {-0.75f, 0.5f, 0.5f, colourOf(mix(T(2), T(3), 0.5f))},
                    {-0.25f, 0.5f, 0.5f, colourOf(mix(T(0), T(1), 0.5f))}}});
    out.push_back({"mirrored repeat, extent 4: more", 4, 1, 1, row, 28,
                   {{0.5f, 0.5f, 0.5f, colourOf(mix(T(1), T(2), 0.5f))}, {3.0f, 0.5f, 0.5f, texel(3)},
                    {0x1p25f, 0.5f, 0.5f, texel(0)}, {-0x1p24f, 0.5f, 0.5f, texel(0)}}});
  }
  return out;
}

std::vector<Case> allCases() {
  std::vector<Case> out = nearestCases();
  for (const Case& c : trilinearCases()) out.push_back(c);
  return out;
}

// ---------------------------------------------------------------------------

struct Prepared {
  std::unique_ptr<TestImage> image;
  Coords3 coords;
};

Prepared prepare(const Case& c) {
  Prepared p;
  p.image = std::make_unique<TestImage>(
      ImageShape{ImageKind::D3, c.width, c.height, c.depth, /*rowPadding=*/6, /*slicePadding=*/10});
  // The whole buffer is filled first and the texels are written over it, so bytes outside the
  // texels keep the pattern.
  p.image->fill(0xC3);  // padding that would show up if read
  for (int z = 0; z < c.depth; ++z) {
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Texel t = c.texels(x, y, z);
        p.image->texel(x, y, z)[0] = t.r;
        p.image->texel(x, y, z)[1] = t.g;
      }
    }
  }
  // Done after the texels are in place: the stored image is the usual one, and just the record
  // that the read works from repeats its first row or slice.
  if (c.zeroRowPitch) p.image->record().rowPitch = 0;
  if (c.zeroSlicePitch) p.image->record().slicePitch = 0;
  const bool normalized = model::samplerFromIndex(c.sampler).normalized;
  for (int k = 0; k < 4; ++k) {
    if (k < static_cast<int>(c.pixels.size())) {
      p.coords.x[k] = c.pixels[k].x, p.coords.y[k] = c.pixels[k].y, p.coords.z[k] = c.pixels[k].z;
    } else {  // the image centre
      // Lanes without a stated pixel need a position that is inside under each address mode, so
      // that they stay valid reads. Normalized samplers take 0.5; the others take half the extent,
      // such as 2.5 for width 5.
      p.coords.x[k] = normalized ? 0.5f : c.width * 0.5f;
      p.coords.y[k] = normalized ? 0.5f : c.height * 0.5f;
      p.coords.z[k] = normalized ? 0.5f : c.depth * 0.5f;
    }
  }
  return p;
}

// The stated channels of pixel k against four result values.
::testing::AssertionResult meetsExpectation(const Case& c, const Expect& e, const float (&rgba)[4]) {
  float want[4];
  bool stated[4] = {true, true, true, true};
  switch (e.kind) {
    case Expect::Kind::Texel: {
      // The expected texel comes from the case's content function, not from image memory, so a
      // mistake in filling the image cannot hide itself. The coordinates must lie within the
      // extents the function supports.
      const model::Colour d = decoded(c.texels(e.x, e.y, e.z));
      for (int ch = 0; ch < 4; ++ch) want[ch] = d.v[ch];
      break;
    }
    case Expect::Kind::Border:
      for (float& w : want) w = 0.0f;
      break;
    case Expect::Kind::NaN:
      for (float& w : want) w = kNaN;
      break;
    case Expect::Kind::Colour:
      for (int ch = 0; ch < 4; ++ch) {
        stated[ch] = e.colour[ch].has_value();
        // The 0 stands in for an unstated channel and is never compared, because stated[ch] is
        // false for it.
        want[ch] = e.colour[ch].value_or(0.0f);
      }
      break;
  }
  for (int ch = 0; ch < 4; ++ch) {
    if (stated[ch] && !sameFloat(rgba[ch], want[ch])) {
      return ::testing::AssertionFailure() << "channel " << "RGBA"[ch] << ": " << describeFloat(rgba[ch])
                                           << ", the rules give " << describeFloat(want[ch]);
    }
  }
  return ::testing::AssertionSuccess();
}

void pixelValues(const float* v, model::Layout layout, int k, float (&rgba)[4]) {
  // Hides the layout: the result is looked up by pixel and channel, so the same expectation serves
  // both layouts.
  for (int ch = 0; ch < 4; ++ch) rgba[ch] = v[model::valueIndex(layout, k, ch)];
}

// Anchors the model to the stated rules before the builds are compared with it. Only the lanes a
// case states are checked, and load counts are checked here alone, since the builds return just
// floats.
TEST(Gather3dModel, GivesWhatTheRulesStateOnEveryCase) {
  for (const Case& c : allCases()) {
    const Prepared p = prepare(c);
    for (model::Layout layout : kLayouts) {
      const model::Read4_3d r = modelRead4_3d(p.image->descriptor(), c.sampler, layout, p.coords);
      for (std::size_t k = 0; k < c.pixels.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << c.rule << ", pixel " << k << ", "
                                          << describeCall(c.sampler, layout, p.coords));
        // Fatal on purpose: for a pixel outside the contract the values below would mean nothing.
        // It also ends the remaining cases.
        ASSERT_TRUE(r.pixel[k].inContract);
        float rgba[4];
        pixelValues(r.v, layout, static_cast<int>(k), rgba);
        EXPECT_TRUE(meetsExpectation(c, c.pixels[k].expect, rgba));
        if (c.pixels[k].expect.loads >= 0) {
          EXPECT_EQ(r.pixel[k].loads, c.pixels[k].expect.loads);
        }
      }
    }
  }
}

// R of pixel 0 of a one-pixel case, as the model reads it.
float modelRed(const Case& c) {
  const Prepared p = prepare(c);
  const model::Read4_3d r = modelRead4_3d(p.image->descriptor(), c.sampler, model::Layout::Transposed, p.coords);
  return r.v[model::valueIndex(model::Layout::Transposed, 0, 0)];
}

// The worked examples tell the blend orders apart. Other orders a read could
// take are computed here from the model's taps and weights and the same
// corners: bytes blended first and scaled once, the tree along z, then y,
// then x, the blend as a·(1 - t) + b·t, and the decoded corners summed with
// their product weights in double precision. Each example states which of
// them give other bits than the decoded tree along x, then y, then z.
enum class Order { BytesFirst, ZYX, Complement, DoubleSum };
const char* orderName(Order o) {
  switch (o) {
    case Order::BytesFirst: return "bytes blended first";
    case Order::ZYX: return "the tree along z, y, x";
    case Order::Complement: return "a(1 - t) + bt";
    case Order::DoubleSum: return "the double-precision sum";
  }
  return "?";
}

// Guards the strength of the examples: if another blend order gave the same bits as the stated
// red, a build using that order would pass unnoticed.
TEST(Gather3dModel, WorkedExamplesTellTheBlendOrdersApart) {
  struct Example {
    unsigned sampler;
    float x, y, z, red;
    std::vector<Order> missing;  // the orders that miss red
  };
  const Example kExamples[] = {
      {16, 1.25f, 0.75f, 1.125f, 0.369240195f, {Order::BytesFirst, Order::ZYX, Order::Complement, Order::DoubleSum}},
      // With zeros for the outside corners the byte-first blend happens to agree.
      {17, 0.2f, 1.3f, 1.7f, 0.336878449f, {Order::ZYX, Order::Complement, Order::DoubleSum}},
  };
  for (const Example& e : kExamples) {
    SCOPED_TRACE(::testing::Message() << "sampler " << e.sampler);
    const Case c{"worked example", 2, 2, 2, workedExample, e.sampler, {{e.x, e.y, e.z, texel(0)}}};
    const model::Sampler smp = model::samplerFromIndex(e.sampler);
    const float s[3] = {e.x, e.y, e.z};
    model::LinearAxis axis[3];
    // Taps and weights come from the model, so the rival orders differ from it in the arithmetic
    // alone. 2.0f is the extent of each axis and 1 its last index.
    for (int a = 0; a < 3; ++a) axis[a] = model::linearTaps(smp.mode, smp.normalized, s[a], 2.0f, 1);
    // Red byte of corner t = (tx, ty, tz): 0 where a tap lies outside.
    const auto redByte = [&](const int (&t)[3]) {
      int index[3];
      for (int a = 0; a < 3; ++a) {
        // The outside test has to come first: an outside tap has no texel to look up in the 2 x 2
        // x 2 table.
        if (t[a] == 0 ? axis[a].outside0 : axis[a].outside1) return 0.0f;
        index[a] = t[a] == 0 ? axis[a].i0 : axis[a].i1;
      }
      return static_cast<float>(workedExample(index[0], index[1], index[2]).r);
    };
    const auto complementBlend = [](float a, float b, float t) {
      const float left = a * (1.0f - t), right = b * t;
      return left + right;
    };
    // The three-level tree over the axes in `order` (first axis blended first).
    const auto tree = [&](float scale, const int (&order)[3], bool complement) {
      const auto blend = [&](float a, float b, float t) { return complement ? complementBlend(a, b, t) : model::lerp(a, b, t); };
      float level[8];
      for (int k = 0; k < 8; ++k) {
        int t[3];
        // Bit l of k says which tap is used on the l-th axis blended. With order {2, 1, 0}, k = 1
        // is the corner with the upper z tap. Neighbouring entries therefore differ in just the
        // axis that the first level blends.
        for (int l = 0; l < 3; ++l) t[order[l]] = (k >> l) & 1;
        level[k] = redByte(t) * scale;
      }
      for (int l = 0, n = 8; l < 3; ++l, n /= 2) {
        // Each level halves the list, 8 to 4 to 2 to 1. It can work in place because entry k is
        // written after 2k and 2k + 1 are read, and later steps read higher entries. The next bit
        // of the index then becomes the lowest.
        for (int k = 0; k < n / 2; ++k) level[k] = blend(level[2 * k], level[2 * k + 1], axis[order[l]].w);
      }
      return level[0];
    };
    double sum = 0.0;
    for (int k = 0; k < 8; ++k) {
      const int t[3] = {k & 1, (k >> 1) & 1, (k >> 2) & 1};
      double w = 1.0;
      // The weights multiply in double, but each decoded corner is rounded to float first, as in
      // the tree. The only other rounding to float is the final cast of the sum.
      for (int a = 0; a < 3; ++a) w *= t[a] ? axis[a].w : 1.0 - axis[a].w;
      const float decodedRed = redByte(t) * kScale;
      sum += w * decodedRed;
    }
    const float other[] = {tree(1.0f, {0, 1, 2}, false) * kScale, tree(kScale, {2, 1, 0}, false),
                           tree(kScale, {0, 1, 2}, true), static_cast<float>(sum)};

    const float red = modelRed(c);
    EXPECT_EQ(bitsOf(red), bitsOf(e.red));
    // Shows that this tree reproduces the model when given the proper order, so the mismatches
    // below come from the changed order and not from a slip in the tree.
    EXPECT_EQ(bitsOf(tree(kScale, {0, 1, 2}, false)), bitsOf(red)) << "the decoded tree along x, y, z";
    for (Order o : e.missing) {
      EXPECT_NE(bitsOf(other[static_cast<int>(o)]), bitsOf(red)) << orderName(o);
    }
  }
}

// The repeat seam at weight 1.0 blends its two texels: the last texel plus
// the whole difference to texel 0, which is not texel 0's own value.
TEST(Gather3dModel, TheSeamAtWeightOneIsBlendedNotTexelZero) {
  const TexelFn row = rowOf({3, 50, 100, 150, 200});
  const float s = 0.099999994f;
  // The float just below 0.1, times 5, is 0.5 - 2^-25. Taking off 0.5 leaves -2^-25, so the lower
  // tap is -1, wrapped to 4, and the weight 1 - 2^-25 is a tie that rounds to 1.0.
  const model::LinearAxis x = model::linearTaps(model::AddressMode::Repeat, true, s, 5.0f, 4);
  ASSERT_EQ(x.w, 1.0f);
  ASSERT_EQ(x.i0, 4);
  ASSERT_EQ(x.i1, 0);
  const float last = decoded(row(4, 0, 0)).v[0], first = decoded(row(0, 0, 0)).v[0];
  const float red = modelRed({"seam", 5, 1, 1, row, 27, {{s, 0.5f, 0.5f, texel(0)}}});
  EXPECT_EQ(bitsOf(red), bitsOf(model::lerp(last, first, 1.0f)));
  // Fails for a read that treats weight 1.0 as a plain fetch of texel 0. Rounding first - last at
  // the size of the larger value loses low bits that adding last back does not restore.
  EXPECT_NE(bitsOf(red), bitsOf(first));
}

// Adds nothing to the fixture; it gives the parameterised test a suite name of its own.
class Gather3dCases : public PerBuild {};

TEST_P(Gather3dCases, EveryBuildAndLayoutGivesTheModelsBits) {
  const Tables t = tables();
  for (const Case& c : allCases()) {
    const Prepared p = prepare(c);
    for (model::Layout layout : kLayouts) {
      SCOPED_TRACE(::testing::Message() << c.rule << ", " << describeCall(c.sampler, layout, p.coords));
      // The routine is looked up for each sampler and layout from the tables of the build under
      // test. A missing entry stops the test, since there would be nothing to call.
      const void* routine = read4_3dRoutine(t, c.sampler, layout);
      ASSERT_NE(routine, nullptr);
      const unorm8_rgx::host::Floats16 got = callRead4_3d(build(), routine, p.image->descriptor(), p.coords);
      const model::Read4_3d want = modelRead4_3d(p.image->descriptor(), c.sampler, layout, p.coords);
      // Compares the whole result, including the lanes that read the image centre and the channels
      // a case leaves unstated.
      EXPECT_TRUE(matchesModel(got, want, layout));
      for (std::size_t k = 0; k < c.pixels.size(); ++k) {
        float rgba[4];
        pixelValues(got.v, layout, static_cast<int>(k), rgba);
        // Checked in addition to the model, so a build that shares a mistake with the model still
        // fails, and the message names the channel and the value the rules give.
        EXPECT_TRUE(meetsExpectation(c, c.pixels[k].expect, rgba)) << "pixel " << k;
      }
    }
  }
}

// Supplies the builds as parameters; without an instantiation the bodies of TEST_P tests do not
// run.
RGX_INSTANTIATE_PER_BUILD(Gather3dCases);

}  // namespace
}  // namespace rgx::test
