// Calling a span-read slot of a build and layout through the tables, into
// output arrays that are 16- but not 32-byte aligned, sit between canaries
// and start out holding a sentinel; and comparing what was written with the
// scalar model's output arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "library_fixture.hpp"
#include "model/span.hpp"

namespace rgx::test {

using model::Layout;

// The samplers whose span slots this family serves: the generic loops, the
// nearest clamp-to-border fast path and the two bilinear fast paths.
inline constexpr unsigned kSpanSamplers[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 17, 18, 24, 25, 26, 27, 28};
inline constexpr unsigned kBilinearSpanSamplers[] = {18, 17};
inline constexpr unsigned kNearestBorderSamplers[] = {1, 9};

// A span of origin (x0, y0), step (dx, dy), zeros in lanes 2 and 3.
inline model::SpanArgs makeSpan(float x0, float y0, float dx, float dy, int32_t firstIndex, uint64_t count) {
  model::SpanArgs a;
  a.origin[0] = x0, a.origin[1] = y0, a.step[0] = dx, a.step[1] = dy;
  a.firstIndex = firstIndex, a.count = count;
  return a;
}

// Transposed slot 2563 + s, plain slot 513 + s.
const void* spanRoutine(const Tables& tables, Layout layout, unsigned sampler);

// One output array: room for `floats` floats at an address that is 16 mod
// 32, 64 canary bytes on either side, every float first set to the sentinel.
class GuardedArray {
 public:
  explicit GuardedArray(uint64_t floats);
  float* data() const { return data_; }
  uint64_t floats() const { return floats_; }
  // "" when every canary byte is as it was; else where the first broken one lies.
  std::string canaryDamage() const;
  // Floats that still hold the sentinel, i.e. were not written.
  uint64_t unwritten() const;

  static constexpr std::size_t kCanaryBytes = 64;
  static constexpr uint32_t kSentinelBits = 0xCDCDCDCDu;  // a float no read yields

 private:
  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* before_ = nullptr;
  float* data_ = nullptr;
  uint64_t floats_ = 0;
};

// The arrays of one span call, sized for `groups` groups: four (R, G, B, A)
// of 4G floats, or one of 4G colours.
class SpanBuffers {
 public:
  SpanBuffers(Layout layout, uint64_t groups);
  Layout layout() const { return layout_; }
  int arrays() const { return model::arrayCount(layout_); }
  const GuardedArray& array(int i) const { return *arrays_[i]; }
  float* data(int i) const { return arrays_[i]->data(); }
  std::string canaryDamage() const;
  uint64_t unwritten() const;

 private:
  Layout layout_;
  std::unique_ptr<GuardedArray> arrays_[4];
};

// Calls the routine with the arguments, lanes 2 and 3 of origin and step
// included, and returns what it returned. Records the call for a fault report.
int32_t callSpan(Build build, const void* routine, Layout layout, unsigned sampler,
                 const unorm8_rgx::ImageDescriptor* image, const model::SpanArgs& args, SpanBuffers& out);

// "" when the arrays hold the model's floats bit for bit (NaN matches NaN)
// and every canary is whole; else the first difference, by pixel and channel.
// With groupMask, only groups whose mask entry is true are compared.
std::string compareSpan(const SpanBuffers& got, const model::SpanOutput& want,
                        const std::vector<bool>* groupMask = nullptr);
// The same between two model outputs of one layout.
std::string compareSpan(const model::SpanOutput& got, const model::SpanOutput& want,
                        const std::vector<bool>* groupMask = nullptr);
// The pixel m of a call's arrays, whatever the layout.
model::Colour spanPixel(const SpanBuffers& buffers, uint64_t pixel);
// The arrays as a model output, to feed the model's helpers.
model::SpanOutput outputOf(const SpanBuffers& buffers, uint64_t groups);

// "origin (…), step (…), firstIndex …, count …" with every float's bits.
std::string describeSpan(const model::SpanArgs& args);
// The model's trace in one line: path, run rule, groups of each kind.
std::string describeTrace(const model::SpanTrace& trace);

}  // namespace rgx::test
