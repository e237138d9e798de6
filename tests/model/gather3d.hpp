// Four-pixel reads of 3D images, nearest and trilinear, as the rules state
// them: one pixel at a time, one IEEE operation at a time.
//
// Each pixel maps its three coordinates by the sampler's axis rule, loads its
// texel (nearest) or all eight corners of its footprint (trilinear: never
// merged, never skipped, decoded one by one), and blends the corners along x,
// then y, then z, every channel alike. Under clamp to border a pixel or
// corner outside the image takes the border colour without a load. The four
// pixels never interact.
//
// A pixel whose coordinates lie outside its sampler's contract has no defined
// result: the model then loads nothing and marks it, and tests compare such
// pixels with nothing.
#pragma once

#include <cstdint>

#include "codec.hpp"
#include "coords.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace model {

// What a 3D read sees of its image record.
struct Volume {
  const uint8_t* data = nullptr;
  uint64_t rowPitch = 0;
  uint64_t slicePitch = 0;
  float size[3] = {1.0f, 1.0f, 1.0f};  // sizeF lanes 0-2
  int32_t maxIndex[3] = {0, 0, 0};     // maxIndex lanes 0-2
};
Volume volumeOf(const unorm8_rgx::ImageDescriptor& image);

// The texel at (x, y, z): data + 2x + y * rowPitch + z * slicePitch.
Texel texelAt(const Volume& volume, int32_t x, int32_t y, int32_t z);

struct Pixel3D {
  Colour colour{};
  int loads = 0;            // texels loaded for this pixel
  bool inContract = false;  // false: no result is defined (colour is NaN)
};

// One pixel of a four-pixel 3D read at (x, y, z) with sampler samplerIndex.
Pixel3D read3dPixel(const Volume& volume, unsigned samplerIndex, float x, float y, float z);

enum class Layout { Transposed, Interleaved };

struct Read4_3d {
  // Transposed: R of pixels 0-3, then G, B, A. Interleaved: (R, G, B, A) of
  // pixel 0, then pixels 1, 2, 3.
  float v[16];
  Pixel3D pixel[4];
};
Read4_3d read4_3d(const Volume& volume, unsigned samplerIndex, Layout layout, const float (&x)[4],
                  const float (&y)[4], const float (&z)[4]);

// Index in v[] of channel c of pixel k.
inline int valueIndex(Layout layout, int pixel, int channel) {
  return layout == Layout::Transposed ? channel * 4 + pixel : pixel * 4 + channel;
}

}  // namespace model
