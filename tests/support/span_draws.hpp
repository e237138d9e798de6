// Seeded random spans for the span-read tests, and the images they run on.
#pragma once

#include <cstdint>
#include <vector>

#include "model/span.hpp"
#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

// 1 x 1, one row with row pitch 0, small odd sizes, padded pitches, and rows
// wide enough for runs of several groups.
const std::vector<ImageShape>& spanShapes();

// A span for the sampler on the image: origins with fractions, negative,
// straddling either edge, past the right edge, far away, NaN and infinite;
// steps 0, +-1, fractional, huge, NaN; rows inside and outside, y0 -0.0 and
// NaN; firstIndex 0, small, negative, near +-2^24, 2^25 + 2, 2^26 - 1,
// INT32_MAX and INT32_MIN; counts 0 to a few thousand. Origins are often set
// so that the pixels land on the image whatever firstIndex is. For address
// mode none most spans stay inside the contract. Lanes 2 and 3 hold anything
// now and then.
model::SpanArgs drawSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image, unsigned sampler);

// A unit-step span along a row inside the image whose origin carries
// fraction bits finer than its positions can hold once they pass 8, 16, 32
// or come near the right edge: there they round to the next whole texel,
// while a run keeps taking the texels that follow its first, and the counted
// run's positions, formed by additions, round apart from the tested run's.
model::SpanArgs drawFineFractionSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image);

// Whether every position x0 + (firstIndex + m) of a unit-step span, m below
// 4G, is exact in single precision (so the runs and the generic loop agree).
bool unitStepPositionsExact(const model::SpanArgs& args);

}  // namespace rgx::test
