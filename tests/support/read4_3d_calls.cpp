/*
 * Fetches a four-pixel 3D read routine, calls it, and computes the model's answer for the same
 * image, sampler, layout and coordinates. Both sides hold sixteen floats in the order of the
 * chosen layout, so one index serves both. The random helpers depend on each other: a volume comes
 * first, then coordinates drawn against the extents in its descriptor.
 */
#include "read4_3d_calls.hpp"

#include <cmath>
#include <cstdio>

#include "bits.hpp"

namespace rgx::test {

const void* read4_3dRoutine(const Tables& tables, unsigned samplerIndex, model::Layout layout) {
  return samplerRoutine(tables, layout, unorm8_rgx::Transposed_read4_3d_ff, unorm8_rgx::Plain_read4_3d_ff,
                        samplerIndex);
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
    // The contract is judged per pixel, so one coordinate outside it does not stop the other three
    // pixels from being checked.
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
      // Nine significant digits identify any finite float, and the hex bits tell NaNs apart. The
      // longest entry fits the buffer with room to spare.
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

std::unique_ptr<TestImage> randomVolume(Rng& rng) {
  ImageShape shape;
  shape.kind = ImageKind::D3;
  shape.width = uniformInt(rng, 1, 9);
  shape.height = uniformInt(rng, 1, 9);
  shape.depth = uniformInt(rng, 1, 9);
  // A third of the volumes have tightly packed rows; the others get 1 to 17 extra bytes. Slices
  // draw their padding independently.
  shape.rowPadding = rng() % 3 == 0 ? 0 : static_cast<uint32_t>(uniformInt(rng, 1, 17));
  shape.slicePadding = rng() % 3 == 0 ? 0 : static_cast<uint32_t>(uniformInt(rng, 1, 17));
  auto image = std::make_unique<TestImage>(shape, rng() % 2 == 0 ? Placement::AtStart : Placement::AtEnd);
  image->fillRandom(rng);
  return image;
}

float randomCoord(Rng& rng, unsigned samplerIndex, float size, bool inContractOnly) {
  const model::Sampler sampler = model::samplerFromIndex(samplerIndex);
  const bool linearNone = sampler.linear && sampler.mode == model::AddressMode::None;
  // Texel units first; normalized samplers divide by the extent at the end.
  const float lo = linearNone ? 0.5f : -1.5f;
  const float hi = linearNone ? size - 0.5f : size + 1.5f;
  // Drawn once, before the loop, so retries of the centre and face cases reuse the same n.
  const int n = uniformInt(rng, linearNone ? 0 : -2, static_cast<int>(size) + (linearNone ? 0 : 2));
  float c;
  for (int attempt = 0;; ++attempt) {
    const unsigned kind = static_cast<unsigned>(rng() % 12);
    // Kinds 8 to 11 may give anything, so they are redrawn when only contract values are wanted;
    // each redraw counts as an attempt.
    if (inContractOnly && kind >= 8) continue;
    switch (kind) {
      case 0: c = static_cast<float>(n) + 0.5f; break;                             // texel centre
      case 1: c = static_cast<float>(n); break;                                    // face
      case 2: c = std::nextafter(static_cast<float>(n), -INFINITY); break;         // just below a face
      case 3: c = std::nextafter(static_cast<float>(n), INFINITY); break;          // just above a face
      case 4: c = rng() % 2 == 0 ? -0.0f : 0.0f; break;
      case 5: case 6: case 7: c = uniform(rng, lo, hi); break;
      case 8: c = specialFloat(rng); break;
      case 9: c = anyFloat(rng); break;
      case 10: c = std::ldexp(uniform(rng, -1.0f, 1.0f), uniformInt(rng, 8, 40)); break;  // large
      default: c = uniform(rng, -64.0f, 64.0f); break;                              // many periods away
    }
    // Only kinds 0 to 7 are in texel units. The others are used as drawn, which keeps special bit
    // patterns intact.
    if (kind < 8 && sampler.normalized) c = c / size;
    // The attempt limit ends the loop when no draw fits. The value returned then may lie outside
    // the contract, so a caller still needs the model's per-pixel flag.
    if (!inContractOnly || model::axisInContract(samplerIndex, c, size) || attempt > 100) return c;
  }
}

Coords3 randomCoords(Rng& rng, unsigned samplerIndex, const unorm8_rgx::ImageDescriptor& image, bool inContractOnly) {
  Coords3 c;
  // Draws go pixel by pixel, x then y then z; changing that order changes what a seed produces.
  for (int k = 0; k < 4; ++k) {
    c.x[k] = randomCoord(rng, samplerIndex, image.sizeF[0], inContractOnly);
    c.y[k] = randomCoord(rng, samplerIndex, image.sizeF[1], inContractOnly);
    c.z[k] = randomCoord(rng, samplerIndex, image.sizeF[2], inContractOnly);
  }
  return c;
}

}  // namespace rgx::test
