// Building image records and the two constant pools with the exact values
// and offsets the library reads.
#pragma once

#include <cstdint>

#include "unorm8_rgx/unorm8_rgx.h"

namespace unorm8_rgx::host {

// Both pools in one block each, the pool pointers pointing inside them (the
// library reads entries below and above the pointer). Pointers are computed
// from the object's own address, so a copy is a valid pool too.
struct ConstantPools {
  alignas(16) uint8_t readBlock[ReadConstantPool_bytesBelow + ReadConstantPool_bytesAbove];
  alignas(16) uint8_t writeBlock[WriteConstantPool_bytesBelow + WriteConstantPool_bytesAbove];

  const void* readPool() const { return readBlock + ReadConstantPool_bytesBelow; }
  const void* writePool() const { return writeBlock + WriteConstantPool_bytesBelow; }
};

// Pools holding exactly the entries the library expects; every other byte 0.
ConstantPools makeConstantPools();

// Records. Extents are texel counts (at least 1); pitches in bytes.
ImageDescriptor describe1D(void* data, int32_t width, const ConstantPools& pools);
ImageDescriptor describe2D(void* data, int32_t width, int32_t height, uint64_t rowPitch, const ConstantPools& pools);
ImageDescriptor describe3D(void* data, int32_t width, int32_t height, int32_t depth, uint64_t rowPitch,
                           uint64_t slicePitch, const ConstantPools& pools);
ImageDescriptor describe1DArray(void* data, int32_t width, int32_t layers, uint64_t slicePitch,
                                const ConstantPools& pools);
ImageDescriptor describe2DArray(void* data, int32_t width, int32_t height, int32_t layers, uint64_t rowPitch,
                                uint64_t slicePitch, const ConstantPools& pools);

}  // namespace unorm8_rgx::host
