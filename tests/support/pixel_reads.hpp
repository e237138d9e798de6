// Calling the single-pixel read slots of a table and the scalar model's read
// of the same slot, and comparing the two bit for bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bits.hpp"
#include "library_fixture.hpp"
#include "model/single_reads.hpp"
#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

// A sampler block of single-pixel reads at float coordinates.
struct FloatCoordBlock {
  unsigned base;
  model::Block block;
  bool integerResult;  // read_imagei / read_imageui
  ImageKind image;     // the kind of image the block serves
  const char* name;
};

inline constexpr FloatCoordBlock kFloatCoordBlocks[] = {
    {0, model::Block::Image1D, false, ImageKind::D1, "read_1d_ff"},
    {512, model::Block::Image2D, false, ImageKind::D2, "read_2d_ff"},
    {1280, model::Block::Image3D, false, ImageKind::D3, "read_3d_ff"},
    {1792, model::Block::Array1D, false, ImageKind::Array1D, "read_1d_arr_ff"},
    {2304, model::Block::Array2D, false, ImageKind::Array2D, "read_2d_arr_ff"},
    {3076, model::Block::Image2D, true, ImageKind::D2, "read_2d_if"},
    {3588, model::Block::Image3D, true, ImageKind::D3, "read_3d_if"},
    {4100, model::Block::Array2D, true, ImageKind::Array2D, "read_2d_arr_if"},
    {4614, model::Block::Image2D, true, ImageKind::D2, "read_2d_uf"},
    {5126, model::Block::Image3D, true, ImageKind::D3, "read_3d_uf"},
    {5638, model::Block::Array2D, true, ImageKind::Array2D, "read_2d_arr_uf"},
};

std::span<const unsigned> legalSamplers(const FloatCoordBlock& block);

// One slot of a float-coordinate read block.
struct ReadSlot {
  const FloatCoordBlock* block;
  unsigned s;
  unsigned slot() const { return block->base + s; }
  model::Family family() const { return model::familyAt(block->block, s); }
  model::Sampler sampler() const { return model::samplerFromIndex(s); }
  std::string name() const;  // "read_2d_ff+26"
};
ReadSlot readSlotAt(unsigned slot);  // throws for a slot outside these blocks

// Four result lanes: float bits, or int32 for integer results.
struct ReadResult {
  bool integer = false;
  uint32_t lane[4] = {};
};
// Equal bits; for float results a NaN lane matches any NaN.
bool sameResult(const ReadResult& a, const ReadResult& b);
std::string describe(const ReadResult& r);
std::string describe(const float (&coord)[4]);

ReadResult libraryRead(const Tables& tables, const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image,
                       const float (&coord)[4]);
ReadResult modelRead(const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image, const float (&coord)[4]);
bool inContract(const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image, const float (&coord)[4]);

ReadResult resultOf(const model::Colour& c);
ReadResult resultOf(const model::IntColour& c);

// Integer-coordinate reads of 2D arrays: slots 2048 (read_imagef), 3844
// (read_imagei), 5382 (read_imageui) plus the address mode 0, 1 or 2.
inline constexpr unsigned kArrayIntCoordBlocks[] = {2048, 3844, 5382};
ReadResult libraryIntCoordRead(const Tables& tables, unsigned slot, const unorm8_rgx::ImageDescriptor* image,
                               const int32_t (&coord)[4]);
ReadResult modelIntCoordRead(unsigned slot, const unorm8_rgx::ImageDescriptor* image, const int32_t (&coord)[4]);

// A random coordinate lane for an axis of the given extent: texel centres,
// edges and half-texel borders with their neighbouring floats, values inside
// and around the image, and the special values (-0.0, subnormals, 2^23 and
// beyond, infinities, NaN, any bit pattern).
float axisCoord(Rng& rng, float extent, bool normalized);
// A random layer coordinate for an array of the given layer count.
float layerCoord(Rng& rng, float layers);
// A random coordinate for a read of the given image kind: lane 1 is 0 for
// one-row images, the layer for arrays; unused lanes hold anything.
void randomCoord(Rng& rng, ImageKind kind, const unorm8_rgx::ImageDescriptor& image, bool normalized,
                 float (&coord)[4]);

// Image shapes with extents 1, 2, 5 and 16 and padded pitches, per kind.
std::span<const ImageShape> testShapes(ImageKind kind);

}  // namespace rgx::test
