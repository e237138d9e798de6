// The fixture of the span-read tests: slots by build and layout, a call
// checked against the scalar model, and a null slot named.
#pragma once

#include <string>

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

}  // namespace rgx::test
