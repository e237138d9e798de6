// What both consumers share: the two constant pools filled from the header's
// constants alone (step 5 of the README), and a read checked against the
// colour the README states.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <unorm8_rgx/unorm8_rgx.h>

namespace consumer {

using namespace unorm8_rgx;

inline void putEntry(uint8_t* pool, int offset, uint32_t value) {
  for (int lane = 0; lane < 4; ++lane) std::memcpy(pool + offset + 4 * lane, &value, 4);
}

inline float fromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A constant pool with room below its pointer, its entries in all four
// lanes; the read pool's laneIndex entry holds 0, 1, 2, 3.
struct PoolEntry {
  int offset;
  uint32_t value;
};
template <int Below, int Above>
struct Pool {
  alignas(16) uint8_t block[Below + Above] = {};
  explicit Pool(std::initializer_list<PoolEntry> entries) {
    for (const PoolEntry& e : entries) putEntry(block + Below, e.offset, e.value);
  }
  uint8_t* base() { return block + Below; }
  const void* pointer() const { return block + Below; }
};

struct ReadPool : Pool<ReadConstantPool_bytesBelow, ReadConstantPool_bytesAbove> {
  ReadPool()
      : Pool({{ReadConstantPool_decodeScale, UNORM8_RGX_DECODE_SCALE_BITS},
              {ReadConstantPool_byteMask, UNORM8_RGX_BYTE_MASK},
              {ReadConstantPool_halfTexel, UNORM8_RGX_HALF_TEXEL_BITS},
              {ReadConstantPool_one, UNORM8_RGX_ONE_BITS},
              {ReadConstantPool_roundingThreshold, UNORM8_RGX_ROUNDING_THRESHOLD_BITS},
              {ReadConstantPool_groupAdvance, UNORM8_RGX_GROUP_ADVANCE_BITS}}) {
    const uint32_t lanes[4] = {0, 1, 2, 3};
    std::memcpy(base() + ReadConstantPool_laneIndex, lanes, sizeof lanes);
  }
};

struct WritePool : Pool<WriteConstantPool_bytesBelow, WriteConstantPool_bytesAbove> {
  WritePool()
      : Pool({{WriteConstantPool_encodeScale, UNORM8_RGX_ENCODE_SCALE_BITS},
              {WriteConstantPool_encodeLimit, UNORM8_RGX_ENCODE_LIMIT_BITS},
              {WriteConstantPool_absMask, UNORM8_RGX_ABS_MASK}}) {}
};

// A 4 x 2 image read by a 2D read_imagef of sampler normalized, linear, clamp
// to edge: at (u, v) = (0.375, 0.25) it samples the centre of texel (1, 0)
// alone, and must give its decoded colour exactly. readPixel(image, u, v) is
// the consumer's call of the routine.
template <class ReadPixel>
bool readsTheRightColour(const char* what, ReadPixel readPixel) {
  alignas(16) uint8_t texels[2][8] = {{0, 0, 128, 51, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
  const ReadPool readPool;
  const WritePool writePool;
  ImageDescriptor image{};
  image.maxIndex[0] = 3;
  image.maxIndex[1] = 1;
  image.sizeF[0] = 4.0f;
  image.sizeF[1] = 2.0f;
  image.rowPitch = 8;
  image.data = texels;
  image.readPool = readPool.pointer();
  image.writePool = writePool.pointer();
  float colour[4];
  _mm_storeu_ps(colour, readPixel(image, 0.375f, 0.25f));
  const float scale = fromBits(UNORM8_RGX_DECODE_SCALE_BITS);
  const float expected[4] = {128.0f * scale, 51.0f * scale, 0.0f, 1.0f};
  std::printf("%s at (0.375, 0.25) -> (%.9g, %.9g, %.9g, %.9g)\n", what, colour[0], colour[1], colour[2],
              colour[3]);
  return std::memcmp(colour, expected, sizeof colour) == 0;
}

}  // namespace consumer
