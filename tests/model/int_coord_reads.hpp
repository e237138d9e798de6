// read_imagef, read_imagei and read_imageui at integer coordinates of 2D and
// 3D images, as the rules state them: the coordinate names a texel; the
// address mode only decides what happens at the edges.
#pragma once

#include <cstdint>

#include "codec.hpp"
#include "coords.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace model {

enum class IntCoordImage { D2, D3 };

// The texel a read loads, or the border colour without a load.
struct IntCoordTexel {
  bool border;
  int32_t x, y, z;  // z is 0 for a 2D image
};

// clamp_none: the indices as they are; clamp: border when any used index is
// negative or above its maxIndex lane; clamp_edge: each used index clamped
// to [0, maxIndex]. A 2D read uses lanes 0 and 1, a 3D read lanes 0 to 2.
IntCoordTexel intCoordTexel(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                            const int32_t (&coord)[4]);

// data + 2x + y*rowPitch + z*slicePitch, each index widened to signed 64
// bits, products and sum modulo 2^64.
const uint8_t* texelAddress(const unorm8_rgx::ImageDescriptor& image, int32_t x, int32_t y, int32_t z);

// Decode (read_imagef) and raw decode (read_imagei and read_imageui alike).
Colour readImageFIntCoord(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                          const int32_t (&coord)[4]);
IntColour readImageIIntCoord(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                             const int32_t (&coord)[4]);

}  // namespace model
