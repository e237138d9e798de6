// A host built from the README and the installed header alone: the README's
// snippet finds a routine in the library opened by its soname; this program
// describes an image with the header's record and pool constants, reads a
// pixel through that routine and encodes a colour with convert_pixel, and
// checks both against the values the README states.
#include <cstdint>
#include <cstdio>

#include "consumer_support.hpp"
#include "readme_snippet.hpp"

namespace {

using consumer::WritePool;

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
  return consumer::readsTheRightColour("read_imagef", [read](const ImageDescriptor& image, float u, float v) {
    return readPixel(read, image, u, v);
  });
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
