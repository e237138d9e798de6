// Calling the four-pixel 3D reads of a build through its tables, and
// comparing their sixteen floats with the scalar model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library_fixture.hpp"
#include "model/gather3d.hpp"
#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

// The coordinates of one call: lane k of each axis is pixel k.
struct Coords3 {
  float x[4], y[4], z[4];
};

// The routine of sampler s in a layout (null in a library that lacks it).
const void* read4_3dRoutine(const Tables& tables, unsigned samplerIndex, model::Layout layout);

unorm8_rgx::host::Floats16 callRead4_3d(Build build, const void* routine, const unorm8_rgx::ImageDescriptor* image,
                                        const Coords3& c);

model::Read4_3d modelRead4_3d(const unorm8_rgx::ImageDescriptor* image, unsigned samplerIndex,
                              model::Layout layout, const Coords3& c);

// Every value of every in-contract pixel bit for bit (NaN against NaN);
// pixels outside the contract are not compared.
::testing::AssertionResult matchesModel(const unorm8_rgx::host::Floats16& got, const model::Read4_3d& want,
                                        model::Layout layout);

// All sixteen values bit for bit (NaN against NaN).
::testing::AssertionResult sameValues(const float* a, const float* b);

// "s=17 interleaved, x=(...) y=(...) z=(...)" for failure messages.
std::string describeCall(unsigned samplerIndex, model::Layout layout, const Coords3& c);

// A 3D image of random extents (1 to 9 on every axis) and pitches (rows and
// slices followed by 0 to 17 extra bytes, odd counts included), every byte
// random; placed against the guard page before or after it.
std::unique_ptr<TestImage> randomVolume(Rng& rng);

// One coordinate of one axis of extent size for the sampler: mostly where the
// rules have their edges (texel centres, faces and one ulp either side, -0.0,
// values inside the contract), sometimes anything at all (NaN, infinities,
// huge values, any bit pattern). inContractOnly draws only the former kind.
float randomCoord(Rng& rng, unsigned samplerIndex, float size, bool inContractOnly = false);
Coords3 randomCoords(Rng& rng, unsigned samplerIndex, const unorm8_rgx::ImageDescriptor& image,
                     bool inContractOnly = false);

inline constexpr model::Layout kLayouts[] = {model::Layout::Transposed, model::Layout::Interleaved};

}  // namespace rgx::test
