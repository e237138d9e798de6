// Shared pieces of the four- and eight-pixel 2D read tests: the routines by
// build, layout and sampler, a fixture over build x layout, the image shapes,
// and coordinates drawn to reach every path of a call.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "library_fixture.hpp"
#include "model/gather2d.hpp"
#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

using model::Layout;
inline constexpr Layout kLayouts[] = {Layout::Transposed, Layout::Interleaved};

// "normalized_linear_clamp_edge": the sampler fields of a routine's name.
std::string samplerName(unsigned sampler);
std::string shapeName(const ImageShape& shape);

// Slots: four-pixel reads 768 + s (transposed) and 0 + s (plain); eight-pixel
// reads 5897 + s and 770 + s; single-pixel 2D reads 512 + s (transposed).
const void* read4Routine(const Tables& tables, Layout layout, unsigned sampler);
const void* read8Routine(const Tables& tables, Layout layout, unsigned sampler);
const void* singleReadRoutine(const Tables& tables, unsigned sampler);

// The sixteen floats of one four-pixel call, in the layout's memory order.
unorm8_rgx::host::Floats16 callRead4(Build build, const Tables& tables, Layout layout, unsigned sampler,
                                     const unorm8_rgx::ImageDescriptor* image, const float (&x)[4],
                                     const float (&y)[4]);

// Every slot of every table holds its routine: a null one fails the test
// that meets it, named by `what`.
void failNullSlot(const std::string& what);

// Tests over every build and both layouts; builds the processor lacks are
// skipped, a fault prints the call that made it (crash_note.hpp), and a null
// slot fails.
class PerBuildLayout : public ::testing::TestWithParam<std::tuple<Build, Layout>> {
 protected:
  void SetUp() override;
  Build build() const { return std::get<0>(GetParam()); }
  Layout layout() const { return std::get<1>(GetParam()); }
  Tables tables() const { return tablesOf(build()); }
  // True when every routine is there; else fails, naming `what`.
  bool present(const std::string& what, std::initializer_list<const void*> routines);

  Tables tables_ = tables();
};
std::string buildLayoutParamName(const ::testing::TestParamInfo<std::tuple<Build, Layout>>& info);

#define RGX_INSTANTIATE_PER_BUILD_LAYOUT(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Groups, Suite,                                                        \
                           ::testing::Combine(::testing::ValuesIn(unorm8_rgx::host::kAllBuilds), \
                                              ::testing::ValuesIn(::rgx::test::kLayouts)),       \
                           ::rgx::test::buildLayoutParamName)

// Image shapes of the random tests: wide and narrow, 1 x 1, one row, one
// column, padded and odd pitches, and a 1D image (height 1, row pitch 0).
const std::vector<ImageShape>& read4Shapes();

// Small images for the guard-page tests: 1 x 1, one row, one column, odd
// and padded shapes, and 1D images.
const std::vector<ImageShape>& guardPageShapes();

// Four pixels' coordinates drawn to reach every path: runs one and two texels
// apart, shared rows, coincident taps, texel centres, edges and seams, mixed
// inside and outside, NaN, infinities, huge values and random bit patterns.
// For a 1D image (row pitch 0) y is 0 in every lane.
void drawRead4Coords(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler, float (&x)[4],
                     float (&y)[4]);
// Eight pixels: two groups drawn alone, or one run-shaped row of eight.
void drawRead8Coords(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler, float (&x)[8],
                     float (&y)[8]);

// "x = (…), y = (…)" with every float's bits.
std::string describeCoords(const float* x, const float* y, int n);
// The first float that differs (NaN matches NaN), or "".
std::string firstMismatch(const float* got, const float* want, int n, Layout layout, int pixelsPerGroup);

}  // namespace rgx::test
