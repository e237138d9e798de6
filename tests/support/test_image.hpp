// Images for tests: texels in guarded memory, a record and pools that point
// at them, and direct access to every texel.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "guarded_memory.hpp"
#include "host/records.hpp"

namespace rgx::test {

enum class ImageKind { D1, D2, D3, Array1D, Array2D };

struct ImageShape {
  ImageKind kind = ImageKind::D2;
  int32_t width = 1;
  int32_t height = 1;  // 1 for 1D images and 1D arrays
  int32_t depth = 1;   // slices of a 3D image, layers of an array
  uint32_t rowPadding = 0;    // bytes after each row (2D, 3D, 2D arrays)
  uint32_t slicePadding = 0;  // bytes after each slice or layer
};

class TestImage {
 public:
  TestImage(const ImageShape& shape, Placement placement = Placement::AtEnd);

  const unorm8_rgx::ImageDescriptor* descriptor() const { return &descriptor_; }
  unorm8_rgx::ImageDescriptor& record() { return descriptor_; }
  const ImageShape& shape() const { return shape_; }
  uint64_t rowPitch() const { return descriptor_.rowPitch; }
  uint64_t slicePitch() const { return descriptor_.slicePitch; }
  GuardedBuffer& memory() { return memory_; }

  // Texel (x, y, z): z is the slice or the layer.
  uint8_t* texel(int32_t x, int32_t y = 0, int32_t z = 0) const;
  // Every byte of the storage (padding included) from the generator.
  void fillRandom(std::mt19937_64& rng);
  void fill(uint8_t value);

 private:
  ImageShape shape_;
  GuardedBuffer memory_;
  std::unique_ptr<unorm8_rgx::host::ConstantPools> pools_;
  unorm8_rgx::ImageDescriptor descriptor_{};
};

// Bytes from the first texel to the end of the last one.
uint64_t storageBytes(const ImageShape& shape);

}  // namespace rgx::test
