// The fixture of the span-read tests: slots by build and layout, a call
// checked against the scalar model, and a null slot named.
#pragma once

#include <span>
#include <string>

#include "gather2d_cases.hpp"
#include "gather2d_support.hpp"
#include "model/span_bilinear.hpp"
#include "span_calls.hpp"
#include "test_image.hpp"

namespace rgx::test {

// Calls the slot of sampler s for the span into fresh canaried arrays and
// compares every group the model finds inside the sampler's contract (every
// group, for the clamp-to-border and clamp-to-edge samplers) bit for bit;
// checks that every entry of the 4G was written, nothing outside them, and
// that the routine returned 0. "" when all holds, else what broke and the
// call. The model's result and the arrays are handed back on request.
std::string checkSpanAgainstModel(Build build, const void* routine, Layout layout, unsigned sampler,
                                  const TestImage& image, const model::SpanArgs& args,
                                  model::SpanResult* modelOut = nullptr, SpanBuffers* buffersOut = nullptr);

// Calls the slot of sampler s of the build and layout into fresh canaried
// arrays and hands back what it wrote; a broken canary fails the test.
model::SpanOutput callSpanInto(Build build, Layout layout, unsigned sampler, const TestImage& image,
                               const model::SpanArgs& args);

// Samplers 17 and 18: the groups the model's trace gives to other reads (the
// constant span, fills, edge groups, the outside groups of the constant-row
// and diagonal paths), made by the library's own single-pixel and
// four-pixel reads of the build at the positions the rules give (fresh
// indices, the constant-row path's running index, y = o.y along a row, a
// fill's sample at its first pixel), and the zero groups of sampler 17 as
// the border colour. mask[g] marks those groups; the others keep `got`'s
// entries.
struct OwnReads {
  model::SpanOutput want;
  std::vector<bool> mask;
  uint64_t reads = 0, samples = 0;
};
OwnReads bilinearOwnReads(unsigned sampler, Build build, Layout layout, const TestImage& image,
                          const model::SpanArgs& args, const model::BilinearTrace& trace, const model::SpanOutput& got);

// Tests over every build and both layouts; a null slot fails and is named.
class SpanTest : public PerBuildLayout {
 protected:
  // The slot's routine, or null (then noted: a failure).
  const void* routine(unsigned sampler);
  std::string check(unsigned sampler, const TestImage& image, const model::SpanArgs& args,
                    model::SpanResult* modelOut = nullptr, SpanBuffers* buffersOut = nullptr);
};

// The span tests on known entries: one sampler's slot called in every build
// (a fault prints the call), and the library's own four-pixel read beside it.
class SpanSmokeTest : public PerBuildWithCrashNote {
 protected:
  // Calls the sampler's span read into fresh canaried arrays; checks that it
  // returned 0, wrote all 4G entries and nothing around them.
  SpanBuffers call(unsigned sampler, Layout layout, const TestImage& image, const model::SpanArgs& args);
  // Calls of every span at counts 0, 1, 5 and 83 in both layouts.
  void callAtEveryCount(unsigned sampler, const TestImage& image, std::span<const model::SpanArgs> spans);
  // Pixel k of the library's four-pixel read of the sampler at (x, y).
  model::Colour fourPixelRead(unsigned sampler, Layout layout, const TestImage& image, const float (&x)[4],
                              const float (&y)[4], int k);

  Tables tables_ = tables();
};

// (R, G, 0, 1) of texel (x, y), decoded with the public header's scale.
model::Colour texelColour(const TestImage& image, int32_t x, int32_t y);

// The values hostile spans are drawn from.
struct HostileValues {
  std::span<const float> origins, steps;
  std::span<const int32_t> firstIndices;
};
// Hostile spans on small images (1 x 1, a 1D row, padded ones) flush against
// the guard page before them and after them: perImage spans of values drawn
// from the lists and counts 0, 1, 7 or 4096, half of them rows (y step 0),
// a third with one origin lane near the image, each in a random layout;
// visit(image, args, layout) returns false to stop.
template <class Visit>
void forEachHostileSpan(Rng& rng, const HostileValues& values, int perImage, Visit&& visit) {
  const uint64_t counts[] = {0, 1, 7, 4096};
  const ImageShape shapes[] = {
      {ImageKind::D2, 1, 1}, {ImageKind::D1, 5, 1}, {ImageKind::D2, 7, 5, 1, 2}, {ImageKind::D2, 40, 3}};
  const auto pick = [&](const auto& list) { return list[rng() % std::size(list)]; };
  for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
    for (const ImageShape& shape : shapes) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      for (int i = 0; i < perImage; ++i) {
        model::SpanArgs a = makeSpan(pick(values.origins), pick(values.origins), pick(values.steps), pick(values.steps),
                                     pick(values.firstIndices), pick(counts));
        if (rng() % 2) a.step[1] = 0.0f;  // rows: the constant-row and row-run paths
        if (rng() % 3 == 0) a.origin[rng() % 2] = uniform(rng, -3.0f, 45.0f);
        const Layout layout = rng() % 2 ? Layout::Transposed : Layout::Interleaved;
        if (!visit(static_cast<const TestImage&>(image), a, layout)) return;
      }
    }
  }
}

}  // namespace rgx::test
