#include "span_support.hpp"

#include "crash_note.hpp"

namespace rgx::test {

std::string checkSpanAgainstModel(Build build, const void* routine, Layout layout, unsigned sampler,
                                  const TestImage& image, const model::SpanArgs& args, model::SpanResult* modelOut,
                                  SpanBuffers* buffersOut) {
  const model::SpanResult want = model::readSpan(*image.descriptor(), sampler, layout, args);
  SpanBuffers got(layout, want.output.groups);
  const int32_t returned = callSpan(build, routine, layout, sampler, image.descriptor(), args, got);
  std::string broken;
  if (returned != 0) broken += "returned " + std::to_string(returned) + "; ";
  broken += compareSpan(got, want.output, &want.trace.groupInContract);
  if (got.unwritten() != 0) broken += "; " + std::to_string(got.unwritten()) + " floats of the 4G entries not written";
  if (modelOut != nullptr) *modelOut = want;
  if (buffersOut != nullptr) *buffersOut = std::move(got);
  if (broken.empty()) return "";
  return broken + "\n  " + unorm8_rgx::host::buildName(build) + " " +
         (layout == Layout::Transposed ? "transposed" : "interleaved") + ", " + samplerName(sampler) + ", " +
         shapeName(image.shape()) + "\n  " + describeSpan(args) + "\n  model: " + describeTrace(want.trace);
}

void SpanTest::SetUp() {
  PerBuildLayout::SetUp();
  installCrashNote();
}

const void* SpanTest::routine(unsigned sampler) {
  const void* r = spanRoutine(tables_, layout(), sampler);
  if (r == nullptr) pending_.note("span read " + samplerName(sampler));
  return r;
}

void SpanTest::skipIfPending() {
  if (pending_.any()) GTEST_SKIP() << pending_.list();
}

std::string SpanTest::check(unsigned sampler, const TestImage& image, const model::SpanArgs& args,
                            model::SpanResult* modelOut, SpanBuffers* buffersOut) {
  return checkSpanAgainstModel(build(), spanRoutine(tables_, layout(), sampler), layout(), sampler, image, args,
                               modelOut, buffersOut);
}

}  // namespace rgx::test
