// The single-pixel reads, as the rules state them: nearest reads of 2D and 3D
// images and of arrays, the linear reads of 2D images, 1D images, 1D arrays,
// 3D images and 2D arrays, and the integer-coordinate reads of 2D arrays.
//
// Each read follows its written path choices literally: which rows are raw
// blended and which decoded, which loads are skipped, how border corners are
// blended. Like the coordinate rules, the reads add no bounds of their own:
// call them only for input inside the contract (inContract), where every
// address they form lies inside the image.
#pragma once

#include <cstdint>

#include "codec.hpp"
#include "coords.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace model {

// What a single-pixel read sees of an image record.
struct ImageView {
  const uint8_t* data;
  uint64_t rowPitch;
  uint64_t slicePitch;
  float size[4];
  int32_t maxIndex[4];
};
ImageView viewOf(const unorm8_rgx::ImageDescriptor& record);

// data + 2x + y*rowPitch + z*slicePitch, indices sign-extended, 64-bit sums.
const uint8_t* texelAddress(const ImageView& image, int32_t x, int32_t y, int32_t z);

struct Coord {
  float v[4];  // x, y, z or layer, unused
};
struct IntCoord {
  int32_t v[4];
};

// The families of single-pixel reads at float coordinates. A 1D image is read
// through Read2D and a 1D array through Read2DArray, except linear clamp to
// border, which has the Read1DClamp and Read1DArrayClamp routines.
enum class Family { Read2D, Read3D, Read2DArray, Read1DClamp, Read1DArrayClamp };

// The family that slot base + s of a float-coordinate read block holds:
// block 0 (1D images) and 1792 (1D arrays) hold the 2D and 2D-array families
// except at s = 17 and 25.
enum class Block { Image1D, Image2D, Image3D, Array1D, Array2D };
Family familyAt(Block block, unsigned s);

// read_imagef at float coordinates, every legal sampler of the family.
Colour readImageF(Family family, Sampler sampler, const ImageView& image, const Coord& coord);
// read_imagei / read_imageui at float coordinates (nearest only; both give
// these bits). Families Read2D, Read3D and Read2DArray.
IntColour readImageI(Family family, Sampler sampler, const ImageView& image, const Coord& coord);

// Whether a coordinate lies inside the read's contract: under address mode
// none a nearest mapped coordinate above -1 and a linear one within
// [0.5, size - 0.5] on every filtered axis (the y axis of a single-row image
// read with 0 in lane 1 excepted); under the repeat modes finite coordinates.
// The 1D clamp routines need a record of one row (rowPitch 0).
bool inContract(Family family, Sampler sampler, const ImageView& image, const Coord& coord);

// Integer-coordinate reads of 2D arrays (address modes none, clamp, clamp
// to edge). Address mode none needs x and y inside the image.
Colour readArrayIntCoordF(AddressMode mode, const ImageView& image, const IntCoord& coord);
IntColour readArrayIntCoordI(AddressMode mode, const ImageView& image, const IntCoord& coord);
bool inContractIntCoord(AddressMode mode, const ImageView& image, const IntCoord& coord);

// Pieces the reads are built of, for tests of the rules themselves.
Colour lerp(const Colour& a, const Colour& b, float t);
// Two horizontally adjacent texels blended on their bytes, then scaled.
Colour rawBlend(const uint8_t* pair, float wx);

}  // namespace model
