/*
 * Turns integer coordinates into one texel or the border, then loads and decodes it; the float and
 * integer reads share the resolving and addressing steps and differ only in border colour and
 * decode.
 */
#include "int_coord_reads.hpp"

namespace model {

IntCoordTexel intCoordTexel(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                            const int32_t (&coord)[4]) {
  const int axes = kind == IntCoordImage::D3 ? 3 : 2;
  // Lane 2 is ignored for a 2D image, so the slice term of the address is zero.
  int32_t index[3] = {coord[0], coord[1], kind == IntCoordImage::D3 ? coord[2] : 0};
  for (int a = 0; a < axes; ++a) {
    const int32_t last = image.maxIndex[a];
    if (mode == AddressMode::Clamp && (index[a] < 0 || index[a] > last)) return {true, 0, 0, 0};
    // With last = 7, 9 becomes 7 and -3 becomes 0; the repeat modes, like none, leave the index
    // unbounded.
    if (mode == AddressMode::ClampEdge) index[a] = index[a] > last ? last : index[a] < 0 ? 0 : index[a];
  }
  return {false, index[0], index[1], index[2]};
}

const uint8_t* texelAddress(const unorm8_rgx::ImageDescriptor& image, int32_t x, int32_t y, int32_t z) {
  // Sign extension makes x = -1 add 2^64 - 2, two bytes back after wrapping.
  const uint64_t offset = static_cast<uint64_t>(int64_t{x}) * 2u + static_cast<uint64_t>(int64_t{y}) * image.rowPitch +
                          static_cast<uint64_t>(int64_t{z}) * image.slicePitch;
  return static_cast<const uint8_t*>(image.data) + offset;
}

Colour readImageFIntCoord(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                          const int32_t (&coord)[4]) {
  const IntCoordTexel t = intCoordTexel(image, kind, mode, coord);
  // A border result carries zero indices, which would otherwise load the first texel.
  if (t.border) return borderColour();
  return decode(loadTexel(texelAddress(image, t.x, t.y, t.z)));
}

IntColour readImageIIntCoord(const unorm8_rgx::ImageDescriptor& image, IntCoordImage kind, AddressMode mode,
                             const int32_t (&coord)[4]) {
  const IntCoordTexel t = intCoordTexel(image, kind, mode, coord);
  if (t.border) return borderColourInt();
  return rawDecode(loadTexel(texelAddress(image, t.x, t.y, t.z)));
}

}  // namespace model
