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

// A span for the clamp-to-border fast path: half of them drawBilinearSpan's,
// the others row spans whose runs end on the far edge (where the transposed
// window takes its border tap), on the first or last row pair (the border
// row passes), row spans with fractional steps across an edge, and
// diagonals entering across a corner; lanes 2 and 3 hold 0.
model::SpanArgs drawBorderSpan(Rng& rng, const unorm8_rgx::ImageDescriptor& image);

// The random spans of the bilinear tests, the same for the library tests
// and the model's reach test: per shape of bilinearSpanShapes an image of
// random bytes (flush against a guard page), then `perShape` spans of the
// sampler's draw (drawBorderSpan for 17, drawBilinearSpan for 18).
inline constexpr uint64_t kBilinearSpanSeed = 9100;
inline constexpr int kBilinearSpansPerShape = 400;
template <class Visit>  // Visit(const TestImage&, const model::SpanArgs&)
void forEachBilinearSpan(Visit&& visit, uint64_t seed = kBilinearSpanSeed, int perShape = kBilinearSpansPerShape,
                         unsigned sampler = 18) {
  Rng rng(seed);
  for (const ImageShape& shape : bilinearSpanShapes()) {
    TestImage image(shape);
    image.fillRandom(rng);
    for (int n = 0; n < perShape; ++n) {
      visit(image, sampler == 17 ? drawBorderSpan(rng, *image.descriptor()) : drawBilinearSpan(rng, *image.descriptor()));
    }
  }
}

// The same for the clamp-to-border fast path.
inline constexpr uint64_t kBorderSpanSeed = 9600;
inline constexpr int kBorderSpansPerShape = 800;
template <class Visit>  // Visit(const TestImage&, const model::SpanArgs&)
void forEachBorderSpan(Visit&& visit, uint64_t seed = kBorderSpanSeed, int perShape = kBorderSpansPerShape) {
  forEachBilinearSpan(visit, seed, perShape, 17);
}

}  // namespace rgx::test
