/*
 * Fills the two constant pools and builds image records that point into them. The public describe
 * functions reduce to one helper that takes three extents and two pitches, with 1 for an extent
 * and 0 for a pitch that the shape lacks. A record keeps bare pointers to the texels and into the
 * pools, so both must outlive it and the pools object must not move.
 */
#include "records.hpp"

#include <cstring>

namespace unorm8_rgx::host {

namespace {

// The offset counts from the pool pointer, not from the start of the block, so an entry below the
// pointer has a negative one. The lanes are copied as raw bits, which lets float constants travel
// as uint32_t.
void putEntry(uint8_t* pool, int offset, const uint32_t (&lanes)[4]) { std::memcpy(pool + offset, lanes, 16); }
void putEntry(uint8_t* pool, int offset, uint32_t value) { putEntry(pool, offset, {value, value, value, value}); }

ImageDescriptor describe(void* data, const int32_t (&extent)[3], uint64_t rowPitch, uint64_t slicePitch,
                         const ConstantPools& pools) {
  ImageDescriptor d{};
  for (int lane = 0; lane < 3; ++lane) {
    // An extent of 640 gives a largest index of 639 and a size of 640.0f; an axis the shape lacks
    // has extent 1, so index 0 and size 1.0f.
    d.maxIndex[lane] = extent[lane] - 1;
    d.sizeF[lane] = static_cast<float>(extent[lane]);
  }
  d.maxIndex[3] = 0;
  d.sizeF[3] = 0.0f;
  d.rowPitch = rowPitch;
  d.slicePitch = slicePitch;
  d.data = data;
  d.readPool = pools.readPool();
  d.writePool = pools.writePool();
  return d;
}

}  // namespace

ConstantPools makeConstantPools() {
  ConstantPools pools{};
  uint8_t* read = pools.readBlock + ReadConstantPool_bytesBelow;
  putEntry(read, ReadConstantPool_decodeScale, UNORM8_RGX_DECODE_SCALE_BITS);
  putEntry(read, ReadConstantPool_byteMask, UNORM8_RGX_BYTE_MASK);
  putEntry(read, ReadConstantPool_halfTexel, UNORM8_RGX_HALF_TEXEL_BITS);
  putEntry(read, ReadConstantPool_one, UNORM8_RGX_ONE_BITS);
  putEntry(read, ReadConstantPool_roundingThreshold, UNORM8_RGX_ROUNDING_THRESHOLD_BITS);
  putEntry(read, ReadConstantPool_laneIndex, {0, 1, 2, 3});
  putEntry(read, ReadConstantPool_groupAdvance, UNORM8_RGX_GROUP_ADVANCE_BITS);
  uint8_t* write = pools.writeBlock + WriteConstantPool_bytesBelow;
  putEntry(write, WriteConstantPool_encodeScale, UNORM8_RGX_ENCODE_SCALE_BITS);
  putEntry(write, WriteConstantPool_encodeLimit, UNORM8_RGX_ENCODE_LIMIT_BITS);
  putEntry(write, WriteConstantPool_absMask, UNORM8_RGX_ABS_MASK);
  return pools;
}

ImageDescriptor describe1D(void* data, int32_t width, const ConstantPools& pools) {
  return describe(data, {width, 1, 1}, 0, 0, pools);
}
ImageDescriptor describe2D(void* data, int32_t width, int32_t height, uint64_t rowPitch, const ConstantPools& pools) {
  return describe(data, {width, height, 1}, rowPitch, 0, pools);
}
ImageDescriptor describe3D(void* data, int32_t width, int32_t height, int32_t depth, uint64_t rowPitch,
                           uint64_t slicePitch, const ConstantPools& pools) {
  return describe(data, {width, height, depth}, rowPitch, slicePitch, pools);
}
ImageDescriptor describe1DArray(void* data, int32_t width, int32_t layers, uint64_t slicePitch,
                                const ConstantPools& pools) {
  // Layers take the third lane, as depth does in a 3D image; a height of 1 leaves only row 0, so
  // no row pitch is needed.
  return describe(data, {width, 1, layers}, 0, slicePitch, pools);
}
ImageDescriptor describe2DArray(void* data, int32_t width, int32_t height, int32_t layers, uint64_t rowPitch,
                                uint64_t slicePitch, const ConstantPools& pools) {
  return describe(data, {width, height, layers}, rowPitch, slicePitch, pools);
}

}  // namespace unorm8_rgx::host
