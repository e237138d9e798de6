// A host built from the README and the installed header alone: the README's
// snippet finds a routine in the library opened by its soname; this program
// describes an image with the header's record and pool constants, reads a
// pixel through that routine and encodes a colour with convert_pixel, and
// checks both against the values the README states.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "readme_snippet.hpp"

namespace {

void putEntry(uint8_t* pool, int offset, uint32_t value) {
  for (int lane = 0; lane < 4; ++lane) std::memcpy(pool + offset + 4 * lane, &value, 4);
}

float fromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The read pool (step 5 of the README), with room below its pointer.
struct ReadPool {
  alignas(16) uint8_t block[ReadConstantPool_bytesBelow + ReadConstantPool_bytesAbove] = {};
  ReadPool() {
    uint8_t* pool = block + ReadConstantPool_bytesBelow;
    putEntry(pool, ReadConstantPool_decodeScale, UNORM8_RGX_DECODE_SCALE_BITS);
    putEntry(pool, ReadConstantPool_byteMask, UNORM8_RGX_BYTE_MASK);
    putEntry(pool, ReadConstantPool_halfTexel, UNORM8_RGX_HALF_TEXEL_BITS);
    putEntry(pool, ReadConstantPool_one, UNORM8_RGX_ONE_BITS);
    putEntry(pool, ReadConstantPool_roundingThreshold, UNORM8_RGX_ROUNDING_THRESHOLD_BITS);
    const uint32_t lanes[4] = {0, 1, 2, 3};
    std::memcpy(pool + ReadConstantPool_laneIndex, lanes, sizeof lanes);
    putEntry(pool, ReadConstantPool_groupAdvance, UNORM8_RGX_GROUP_ADVANCE_BITS);
  }
  const void* pointer() const { return block + ReadConstantPool_bytesBelow; }
};

struct WritePool {
  alignas(16) uint8_t block[WriteConstantPool_bytesBelow + WriteConstantPool_bytesAbove] = {};
  WritePool() {
    uint8_t* pool = block + WriteConstantPool_bytesBelow;
    putEntry(pool, WriteConstantPool_encodeScale, UNORM8_RGX_ENCODE_SCALE_BITS);
    putEntry(pool, WriteConstantPool_encodeLimit, UNORM8_RGX_ENCODE_LIMIT_BITS);
    putEntry(pool, WriteConstantPool_absMask, UNORM8_RGX_ABS_MASK);
  }
  const void* pointer() const { return block + WriteConstantPool_bytesBelow; }
};

// A 4 x 2 image; at (u, v) = (0.375, 0.25) the bilinear read samples the
// centre of texel (1, 0) alone: its decoded colour, exactly.
bool readsTheRightColour() {
  if (!__builtin_cpu_supports("sse4.1")) {
    std::printf("read_imagef: skipped, this processor does not run the SSE41 build\n");
    return true;
  }
  ReadImageFFn* read = findRead2dLinearClampEdge();
  if (read == nullptr) {
    std::fprintf(stderr, "cannot find the read: %s\n", dlerror());
    return false;
  }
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
  _mm_storeu_ps(colour, readPixel(read, image, 0.375f, 0.25f));
  const float scale = fromBits(UNORM8_RGX_DECODE_SCALE_BITS);
  const float expected[4] = {128.0f * scale, 51.0f * scale, 0.0f, 1.0f};
  std::printf("read_imagef at (0.375, 0.25) -> (%.9g, %.9g, %.9g, %.9g)\n", colour[0], colour[1], colour[2],
              colour[3]);
  return std::memcmp(colour, expected, sizeof colour) == 0;
}

// convert_pixel of the SSE3 build (SSE2 code: every x86-64 processor).
bool encodesTheRightTexel() {
  void* library = dlopen(UNORM8_RGX_SONAME, RTLD_NOW | RTLD_LOCAL);
  const auto* table =
      library == nullptr ? nullptr
                         : static_cast<const void* const*>(dlsym(library, UNORM8_RGX_TRANSPOSED_TABLE_SSE3));
  if (table == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", UNORM8_RGX_SONAME, dlerror());
    return false;
  }
  auto* convertPixel = reinterpret_cast<ConvertPixelFn*>(const_cast<void*>(table[Transposed_convert_pixel]));
  const WritePool writePool;
  const float colour[4] = {0.5f, 1.0f, 0.25f, 1.0f};
  uint8_t texel[2] = {0, 0};
  convertPixel(colour, texel, writePool.pointer());
  std::printf("convert_pixel (0.5, 1, 0.25, 1) -> %02x%02x\n", texel[0], texel[1]);
  return texel[0] == 128 && texel[1] == 255;
}

}  // namespace

int main() {
  std::printf("unorm8_rgx %d.%d.%d, %s\n", UNORM8_RGX_VERSION_MAJOR, UNORM8_RGX_VERSION_MINOR,
              UNORM8_RGX_VERSION_PATCH, UNORM8_RGX_SONAME);
  const bool read = readsTheRightColour();
  const bool encode = encodesTheRightTexel();
  return read && encode ? 0 : 1;
}
