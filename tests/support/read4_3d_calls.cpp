#include "read4_3d_calls.hpp"

#include <cstdio>

#include "bits.hpp"

namespace rgx::test {

const void* read4_3dRoutine(const Tables& tables, unsigned samplerIndex, model::Layout layout) {
  return layout == model::Layout::Transposed ? tables.transposed[unorm8_rgx::Transposed_read4_3d_ff + samplerIndex]
                                             : tables.plain[unorm8_rgx::Plain_read4_3d_ff + samplerIndex];
}

unorm8_rgx::host::Floats16 callRead4_3d(Build build, const void* routine, const unorm8_rgx::ImageDescriptor* image,
                                        const Coords3& c) {
  return unorm8_rgx::host::callRead4_3d(build, routine, image, c.x, c.y, c.z);
}

model::Read4_3d modelRead4_3d(const unorm8_rgx::ImageDescriptor* image, unsigned samplerIndex,
                              model::Layout layout, const Coords3& c) {
  return model::read4_3d(model::volumeOf(*image), samplerIndex, layout, c.x, c.y, c.z);
}

::testing::AssertionResult matchesModel(const unorm8_rgx::host::Floats16& got, const model::Read4_3d& want,
                                        model::Layout layout) {
  for (int k = 0; k < 4; ++k) {
    if (!want.pixel[k].inContract) continue;
    for (int ch = 0; ch < 4; ++ch) {
      const int i = model::valueIndex(layout, k, ch);
      if (!sameFloat(got.v[i], want.v[i])) {
        return ::testing::AssertionFailure() << "pixel " << k << " channel " << "RGBA"[ch] << ": got "
                                             << describeFloat(got.v[i]) << ", model " << describeFloat(want.v[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameValues(const float* a, const float* b) {
  for (int i = 0; i < 16; ++i) {
    if (!sameFloat(a[i], b[i])) {
      return ::testing::AssertionFailure() << "value " << i << ": " << describeFloat(a[i]) << " against "
                                           << describeFloat(b[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

std::string describeCall(unsigned samplerIndex, model::Layout layout, const Coords3& c) {
  std::string text = "sampler " + std::to_string(samplerIndex) + " " + layoutName(layout);
  const auto axis = [&](const char* name, const float (&v)[4]) {
    text += std::string(" ") + name + "=(";
    for (int k = 0; k < 4; ++k) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%s%.9g [0x%08x]", k ? ", " : "", static_cast<double>(v[k]), bitsOf(v[k]));
      text += buf;
    }
    text += ")";
  };
  axis("x", c.x);
  axis("y", c.y);
  axis("z", c.z);
  return text;
}

}  // namespace rgx::test
