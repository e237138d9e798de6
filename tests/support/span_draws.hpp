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

// Images of 1 to 40 texels per axis, padded pitches, 1D images: the shapes
// of the bilinear span reads' random tests.
const std::vector<ImageShape>& bilinearSpanShapes();

// A span for the bilinear fast paths: whole-texel steps from -7 to 7 on
// either axis (zeros of both signs often), fractional steps, now and then a
// NaN, infinite or huge one; the first pixel inside, straddling or beyond
// every edge, with fractions 0, 0.25, 0.5, 0.75, random, and just below or
// above a whole texel (so that the bound decides); firstIndex -100 to 100;
// counts 0 to 80, a few longer; rarely an origin or index range far away,
// which the exact tap checks turn down.
model::SpanArgs drawBilinearSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image);

// The random spans of the bilinear tests, the same for the library tests
// and the model's reach test: per shape of bilinearSpanShapes an image of
// random bytes (flush against a guard page), then `perShape` spans.
inline constexpr uint64_t kBilinearSpanSeed = 9100;
inline constexpr int kBilinearSpansPerShape = 400;
template <class Visit>  // Visit(const TestImage&, const model::SpanArgs&)
void forEachBilinearSpan(Visit&& visit, uint64_t seed = kBilinearSpanSeed, int perShape = kBilinearSpansPerShape) {
  Rng rng(seed);
  for (const ImageShape& shape : bilinearSpanShapes()) {
    TestImage image(shape);
    image.fillRandom(rng);
    for (int n = 0; n < perShape; ++n) visit(image, drawBilinearSpan(rng, *image.descriptor()));
  }
}

}  // namespace rgx::test
