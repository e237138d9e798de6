// Loads the installed library, finds the SSE3 build's transposed table (its
// code is SSE2 only, so every x86-64 processor runs it), and encodes a colour
// with convert_pixel through its slot.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unorm8_rgx/unorm8_rgx.h>

namespace u = unorm8_rgx;

int main() {
  void* library = dlopen(UNORM8_RGX_INSTALLED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", UNORM8_RGX_INSTALLED_LIBRARY, dlerror());
    return 1;
  }
  const auto* table = static_cast<const void* const*>(dlsym(library, UNORM8_RGX_TRANSPOSED_TABLE_SSE3));
  if (table == nullptr) {
    std::fprintf(stderr, "no table %s\n", UNORM8_RGX_TRANSPOSED_TABLE_SSE3);
    return 1;
  }
  auto* convertPixel = reinterpret_cast<u::ConvertPixelFn*>(const_cast<void*>(table[u::Transposed_convert_pixel]));

  // The write pool: entries at negative offsets from the pool pointer.
  alignas(16) uint8_t block[u::WriteConstantPool_bytesBelow + u::WriteConstantPool_bytesAbove] = {};
  uint8_t* pool = block + u::WriteConstantPool_bytesBelow;
  const uint32_t entries[][2] = {{static_cast<uint32_t>(u::WriteConstantPool_encodeScale), UNORM8_RGX_ENCODE_SCALE_BITS},
                                 {static_cast<uint32_t>(u::WriteConstantPool_encodeLimit), UNORM8_RGX_ENCODE_LIMIT_BITS},
                                 {static_cast<uint32_t>(u::WriteConstantPool_absMask), UNORM8_RGX_ABS_MASK}};
  for (const auto& entry : entries) {
    for (int lane = 0; lane < 4; ++lane) {
      std::memcpy(pool + static_cast<int32_t>(entry[0]) + 4 * lane, &entry[1], 4);
    }
  }

  const float colour[4] = {0.5f, 1.0f, 0.25f, 1.0f};
  uint8_t texel[2] = {0, 0};
  convertPixel(colour, texel, pool);
  std::printf("convert_pixel (0.5, 1, 0.25, 1) -> %02x%02x\n", texel[0], texel[1]);
  dlclose(library);
  return texel[0] == 128 && texel[1] == 255 ? 0 : 1;
}
