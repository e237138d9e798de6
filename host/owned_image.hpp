// An image the host owns outright: texel storage, both constant pools and the
// record that points at them, as a runtime would set one up. Used by the
// demo and the benchmarks; tests use guard-paged images instead.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "host/records.hpp"

namespace unorm8_rgx::host {

class OwnedImage {
 public:
  // width x height texels (x depth slices when depth > 1: a 3D image). Rows
  // are padded to a multiple of 64 bytes and the first texel sits on a
  // 64-byte boundary, so every row starts 16-byte aligned.
  OwnedImage(int32_t width, int32_t height, int32_t depth = 1)
      : rowPitch_((2ull * static_cast<uint64_t>(width) + 63u) & ~uint64_t{63}),
        slicePitch_(rowPitch_ * static_cast<uint64_t>(height)),
        bytes_(slicePitch_ * static_cast<uint64_t>(depth)),
        storage_(new uint8_t[bytes_ + 64]()),
        pools_(std::make_unique<ConstantPools>(makeConstantPools())) {
    const auto base = reinterpret_cast<uintptr_t>(storage_.get());
    data_ = storage_.get() + ((64u - (base & 63u)) & 63u);
    record_ = depth > 1 ? describe3D(data_, width, height, depth, rowPitch_, slicePitch_, *pools_)
                        : describe2D(data_, width, height, rowPitch_, *pools_);
  }
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;

  const ImageDescriptor* descriptor() const { return &record_; }
  int32_t width() const { return record_.maxIndex[0] + 1; }
  int32_t height() const { return record_.maxIndex[1] + 1; }
  int32_t depth() const { return record_.maxIndex[2] + 1; }
  uint64_t rowPitch() const { return rowPitch_; }
  const void* writePool() const { return record_.writePool; }

  uint8_t* texel(int32_t x, int32_t y, int32_t z = 0) const {
    return data_ + 2u * static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * rowPitch_ +
           static_cast<uint64_t>(z) * slicePitch_;
  }
  void fill(uint8_t value) { std::memset(data_, value, bytes_); }

 private:
  uint64_t rowPitch_;
  uint64_t slicePitch_;
  uint64_t bytes_;
  std::unique_ptr<uint8_t[]> storage_;
  std::unique_ptr<ConstantPools> pools_;  // on the heap: 16-byte aligned, address fixed
  uint8_t* data_ = nullptr;
  ImageDescriptor record_{};
};

}  // namespace unorm8_rgx::host
