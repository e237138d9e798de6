// What every store writes, byte by byte, as the rules state it: single
// texels (write_imagef/i/ui of 2D and 3D images, convert_pixel), rows of four
// and eight texels, and spans of a row. The model writes into any memory that
// stands for the image (a shadow copy in the tests), addressed like the
// record's data with the record's pitches.
#pragma once

#include <cstdint>

#include "codec.hpp"

namespace model {

struct StoreTarget {
  uint8_t* data;  // texel (0, 0, 0)
  uint64_t rowPitch;
  uint64_t slicePitch;
};

// data + 2x + y*rowPitch + z*slicePitch, indices widened to signed 64 bits,
// products and sum modulo 2^64.
uint8_t* texelAddress(const StoreTarget& target, int32_t x, int32_t y, int32_t z = 0);

// Coordinates: x lane 0, y lane 1, z lane 2 (3D only); lane 3 never read.
// Only R and G are stored; B and A are ignored.
void writeImageF(const StoreTarget& target, const Colour& colour, const int32_t (&coord)[4], bool threeD);
void writeImageI(const StoreTarget& target, const int32_t (&colour)[4], const int32_t (&coord)[4], bool threeD);
void writeImageUI(const StoreTarget& target, const uint32_t (&colour)[4], const int32_t (&coord)[4], bool threeD);

// Four floats from an address of any alignment, encoded into one texel.
void convertPixel(const float* colour, uint8_t* texel);

// Four- and eight-texel stores: colour k is texel x+k of row y. The second
// four of eight start at x+4 formed as a 32-bit sum.
void write4(const StoreTarget& target, const Colour (&colours)[4], const int32_t (&coord)[4]);
void write8(const StoreTarget& target, const Colour (&colours)[8], const int32_t (&coord)[4]);

// count texels of row y from x on, colour i to texel x+i, starting at
// data + y*rowPitch + 2x (64-bit); exactly 2*count bytes. Returns 1.
int32_t writeSpan(const StoreTarget& target, int64_t x, int64_t y, uint64_t count, const Colour* colours);
// The eight-texel span store: stores nothing, returns 1.
inline int32_t writeSpan8() { return 1; }

// The colours that the row stores' arguments carry, per layout.
// Transposed: R, G, B, A planes, element k of each is texel k.
Colour colourOfPlanes(const float* r, const float* g, const float* b, const float* a, int k);
// Interleaved eight-texel store: value k holds texel k in its first four
// floats and texel 4+k in its last four.
void coloursOfInterleaved8(const float (&values)[4][8], Colour (&colours)[8]);
void coloursOfTransposed8(const float (&planes)[4][8], Colour (&colours)[8]);

}  // namespace model
