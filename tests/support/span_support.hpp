// The fixture of the span-read tests: slots by build and layout, a call
// checked against the scalar model, and the slots still to come.
#pragma once

#include <string>

#include "gather2d_support.hpp"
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

// Tests over every build and both layouts; a null slot is skipped and named.
class SpanTest : public PerBuildLayout {
 protected:
  void SetUp() override;
  // The slot's routine, or null (then noted as pending).
  const void* routine(unsigned sampler);
  void skipIfPending();
  std::string check(unsigned sampler, const TestImage& image, const model::SpanArgs& args,
                    model::SpanResult* modelOut = nullptr, SpanBuffers* buffersOut = nullptr);

  Tables tables_ = tables();
  PendingSlots pending_;
};

}  // namespace rgx::test
