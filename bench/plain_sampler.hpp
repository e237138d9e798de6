// The bilinear sampler a host writes for itself when it has no library:
// float coordinates in texel units, floorf, the edge rule per tap, a lerp
// along x on each of the two rows and one along y, bytes scaled by 1/255.
// Compiled for SSE2 alone and out of line (bench/CMakeLists.txt), as a
// host's own sampler function would be. A speed baseline only: it makes no
// promise about bits, NaN or huge coordinates.
#pragma once

#include <cstdint>

namespace rgx::bench {

struct PlainImage {
  const uint8_t* data;
  uint64_t rowPitch;
  int32_t width, height;
};

enum class PlainEdge { ClampToEdge, Border };

// (R, G, 0, A) of the pixel at (x, y), texel units.
void plainBilinear(const PlainImage& image, PlainEdge edge, float x, float y, float* rgba);

}  // namespace rgx::bench
