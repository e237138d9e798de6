/*
 * Encodes colours into two-byte texels and writes them at addresses worked out from a target's
 * base and pitches. Image bytes change only in putTexel; single texels and rows of four or eight
 * find their place through texelAddress, while a span does its own 64-bit sum. The functions at
 * the end regroup row arguments into one colour per texel. No coordinate is checked against an
 * extent, so the caller must keep them within the target's memory.
 */
#include "stores.hpp"

#include <cstring>

namespace model {

namespace {
void putTexel(uint8_t* p, Texel t) {
  p[0] = t.r;
  p[1] = t.g;
}
}  // namespace

uint8_t* texelAddress(const StoreTarget& target, int32_t x, int32_t y, int32_t z) {
  // Sign extension comes before the unsigned cast, so x = -1 adds 2^64 - 2, which steps back two
  // bytes.
  const uint64_t offset = static_cast<uint64_t>(int64_t{x}) * 2u +
                          static_cast<uint64_t>(int64_t{y}) * target.rowPitch +
                          static_cast<uint64_t>(int64_t{z}) * target.slicePitch;
  return target.data + offset;
}

// A 2D store passes z = 0, so whatever lane 2 holds cannot move the address.
void writeImageF(const StoreTarget& target, const Colour& colour, const int32_t (&coord)[4], bool threeD) {
  putTexel(texelAddress(target, coord[0], coord[1], threeD ? coord[2] : 0), encode(colour));
}

void writeImageI(const StoreTarget& target, const int32_t (&colour)[4], const int32_t (&coord)[4], bool threeD) {
  putTexel(texelAddress(target, coord[0], coord[1], threeD ? coord[2] : 0),
           {encodeSigned(colour[0]), encodeSigned(colour[1])});
}

void writeImageUI(const StoreTarget& target, const uint32_t (&colour)[4], const int32_t (&coord)[4], bool threeD) {
  putTexel(texelAddress(target, coord[0], coord[1], threeD ? coord[2] : 0),
           {encodeUnsigned(colour[0]), encodeUnsigned(colour[1])});
}

void convertPixel(const float* colour, uint8_t* texel) {
  Colour c;
  // Copied as bytes because dereferencing a misaligned float pointer is undefined.
  std::memcpy(c.v, colour, sizeof c.v);
  putTexel(texel, encode(c));
}

void write4(const StoreTarget& target, const Colour (&colours)[4], const int32_t (&coord)[4]) {
  // Only x itself goes through texelAddress; the other three follow by byte offset, so no 32-bit x
  // + k can wrap.
  uint8_t* row = texelAddress(target, coord[0], coord[1]);
  for (int k = 0; k < 4; ++k) putTexel(row + 2 * k, encode(colours[k]));
}

void write8(const StoreTarget& target, const Colour (&colours)[8], const int32_t (&coord)[4]) {
  // Added as unsigned because signed overflow is undefined: x = 2147483646 gives -2147483646, so
  // the second half needs its own address.
  const int32_t x4 = static_cast<int32_t>(static_cast<uint32_t>(coord[0]) + 4u);
  uint8_t* first = texelAddress(target, coord[0], coord[1]);
  uint8_t* second = texelAddress(target, x4, coord[1]);
  for (int k = 0; k < 4; ++k) {
    putTexel(first + 2 * k, encode(colours[k]));
    putTexel(second + 2 * k, encode(colours[4 + k]));
  }
}

// A count of 0 writes nothing and still returns 1.
int32_t writeSpan(const StoreTarget& target, int64_t x, int64_t y, uint64_t count, const Colour* colours) {
  uint8_t* dst = target.data + static_cast<uint64_t>(y) * target.rowPitch + static_cast<uint64_t>(x) * 2u;
  for (uint64_t i = 0; i < count; ++i) putTexel(dst + 2 * i, encode(colours[i]));
  return 1;
}

Colour colourOfPlanes(const float* r, const float* g, const float* b, const float* a, int k) {
  return {{r[k], g[k], b[k], a[k]}};
}

// For example, values[1][6] is channel 2 of colour 5.
void coloursOfInterleaved8(const float (&values)[4][8], Colour (&colours)[8]) {
  for (int k = 0; k < 4; ++k) {
    for (int c = 0; c < 4; ++c) {
      colours[k].v[c] = values[k][c];
      colours[4 + k].v[c] = values[k][4 + c];
    }
  }
}

void coloursOfTransposed8(const float (&planes)[4][8], Colour (&colours)[8]) {
  for (int k = 0; k < 8; ++k) colours[k] = colourOfPlanes(planes[0], planes[1], planes[2], planes[3], k);
}

}  // namespace model
