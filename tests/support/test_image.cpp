/*
 * Lays out a test image from its shape: the pitches give the storage size, the guarded memory is
 * allocated to it, and the descriptor is then made to point into that memory. The image owns
 * memory and pools, so the descriptor must not outlive it.
 */
#include "test_image.hpp"

#include <cstring>

namespace rgx::test {

namespace {
uint64_t rowPitchOf(const ImageShape& s) {
  const bool oneRow = s.kind == ImageKind::D1 || s.kind == ImageKind::Array1D;
  return oneRow ? 0 : 2ull * static_cast<uint64_t>(s.width) + s.rowPadding;
}
uint64_t slicePitchOf(const ImageShape& s) {
  switch (s.kind) {
    case ImageKind::D3:
    case ImageKind::Array2D:
      return rowPitchOf(s) * static_cast<uint64_t>(s.height) + s.slicePadding;
    case ImageKind::Array1D:
      return 2ull * static_cast<uint64_t>(s.width) + s.slicePadding;
    default:
      return 0;
  }
}
}  // namespace

uint64_t storageBytes(const ImageShape& s) {
  // Padding after the last row and slice is left out, so the storage ends with the last texel. A 7
  // x 5 image with 2 bytes of row padding has pitch 16 and takes 4 * 16 + 14 = 78 bytes.
  return static_cast<uint64_t>(s.depth - 1) * slicePitchOf(s) + static_cast<uint64_t>(s.height - 1) * rowPitchOf(s) +
         2ull * static_cast<uint64_t>(s.width);
}

TestImage::TestImage(const ImageShape& shape, Placement placement)
    : shape_(shape),
      memory_(storageBytes(shape), placement),
      pools_(std::make_unique<unorm8_rgx::host::ConstantPools>(unorm8_rgx::host::makeConstantPools())) {
  namespace h = unorm8_rgx::host;
  void* data = memory_.data();
  switch (shape.kind) {
    case ImageKind::D1: descriptor_ = h::describe1D(data, shape.width, *pools_); break;
    case ImageKind::D2: descriptor_ = h::describe2D(data, shape.width, shape.height, rowPitchOf(shape), *pools_); break;
    case ImageKind::D3:
      descriptor_ = h::describe3D(data, shape.width, shape.height, shape.depth, rowPitchOf(shape), slicePitchOf(shape),
                                  *pools_);
      break;
    case ImageKind::Array1D:
      descriptor_ = h::describe1DArray(data, shape.width, shape.depth, slicePitchOf(shape), *pools_);
      break;
    case ImageKind::Array2D:
      descriptor_ = h::describe2DArray(data, shape.width, shape.height, shape.depth, rowPitchOf(shape),
                                       slicePitchOf(shape), *pools_);
      break;
  }
}

uint8_t* TestImage::texel(int32_t x, int32_t y, int32_t z) const {
  // Uses the descriptor's pitches, not the shape's, so a pitch changed through record() moves the
  // address too.
  return memory_.data() + 2ull * static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * descriptor_.rowPitch +
         static_cast<uint64_t>(z) * descriptor_.slicePitch;
}

void TestImage::fillRandom(std::mt19937_64& rng) {
  // Draws once per byte, so the storage size decides where a seeded generator stands afterwards.
  for (std::size_t i = 0; i < memory_.size(); ++i) memory_.data()[i] = static_cast<uint8_t>(rng());
}

void TestImage::fill(uint8_t value) { std::memset(memory_.data(), value, memory_.size()); }

}  // namespace rgx::test
