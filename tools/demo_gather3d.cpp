// Four-pixel reads of 3D images: one call reads four pixels at float
// coordinates, nearest or trilinear, colours in R, G, B, A planes
// (transposed table) or one (R, G, B, A) per pixel (plain table).
#include <cstdio>
#include <cstring>

#include "demo.hpp"
#include "host/calls.hpp"
#include "model/gather3d.hpp"

namespace unorm8_rgx::demo {
namespace {

constexpr unsigned kTrilinearClampEdge = 2 + 16;  // unnormalized, linear, clamp to edge
constexpr unsigned kNearestClampEdge = 2;

void showGather3d(const Context& context) {
  OwnedImage image(4, 3, 2);
  fillPattern(image);
  std::printf("  a 4 x 3 x 2 image, R = 36x, G = 85y + 17z; four pixels per call, trilinear, clamp_edge\n");
  const float x[4] = {0.5f, 1.0f, 2.5f, 3.9f}, y[4] = {0.5f, 1.0f, 1.5f, 2.5f}, z[4] = {0.5f, 1.0f, 1.5f, 9.0f};
  std::printf("      x = (0.5, 1, 2.5, 3.9), y = (0.5, 1, 1.5, 2.5), z = (0.5, 1, 1.5, 9)\n");

  const unsigned transposedSlot = Transposed_read4_3d_ff + kTrilinearClampEdge;
  const void* transposed = routineAt(context.tables, Table::Transposed, transposedSlot);
  if (!reportEmptySlot(transposed, "transposed", Table::Transposed, transposedSlot)) {
    const host::Floats16 r = host::callRead4_3d(context.build, transposed, image.descriptor(), x, y, z);
    std::printf("  %-41s %s\n", "transposed: R, G and A planes", slotText(Table::Transposed, transposedSlot).c_str());
    std::printf("      R %s\n      G %s\n      A %s\n", floatsText(r.v, 4).c_str(), floatsText(r.v + 4, 4).c_str(),
                floatsText(r.v + 12, 4).c_str());
  }
  const unsigned plainSlot = Plain_read4_3d_ff + kTrilinearClampEdge;
  const void* plain = routineAt(context.tables, Table::Plain, plainSlot);
  if (!reportEmptySlot(plain, "interleaved", Table::Plain, plainSlot)) {
    const host::Floats16 r = host::callRead4_3d(context.build, plain, image.descriptor(), x, y, z);
    std::printf("  %-41s %s\n", "interleaved: pixels 1 and 3", slotText(Table::Plain, plainSlot).c_str());
    std::printf("      %s  %s\n", floatsText(r.v + 4, 4).c_str(), floatsText(r.v + 12, 4).c_str());
  }
}

// Throughput: four pixels a call along each row of a 64 x 16 x 16 volume,
// a little off the texel centres; read(volume, x, y, z) is the library's
// routine or the model.
volatile float foldedResults;

template <class Read>
inline DEMO_INLINE uint64_t readAlongRows(Read read) {
  static OwnedImage volume(64, 16, 16);
  float sink = 0.0f;
  for (int32_t z = 0; z < volume.depth(); ++z) {
    for (int32_t y = 0; y < volume.height(); ++y) {
      for (int32_t x = 0; x < volume.width(); x += 4) {
        float xs[4], ys[4], zs[4];
        for (int k = 0; k < 4; ++k) {
          xs[k] = static_cast<float>(x + k) + 0.3f;
          ys[k] = static_cast<float>(y) + 0.6f;
          zs[k] = static_cast<float>(z) + 0.45f;
        }
        sink += read(*volume.descriptor(), xs, ys, zs);
      }
    }
  }
  foldedResults = sink;
  return static_cast<uint64_t>(volume.width()) * static_cast<uint64_t>(volume.height()) *
         static_cast<uint64_t>(volume.depth());
}

// The routine called directly in the build's own code (inBuildCode): Fn is
// the four-pixel read's type in that build.
template <class Fn>
uint64_t readRows(Build build, const void* routine) {
  auto* fn = routineAs<Fn>(routine);
  return inBuildCode(build, [&]() DEMO_INLINE {
    return readAlongRows([&](const ImageDescriptor& d, const float (&x)[4], const float (&y)[4], const float (&z)[4])
                             DEMO_INLINE {
                               const auto result = fn(&d, _mm_loadu_ps(x), _mm_loadu_ps(y), _mm_loadu_ps(z));
                               float first;
                               std::memcpy(&first, &result, sizeof first);
                               return first;
                             });
  });
}

uint64_t read4Batch(Build build, const void* routine, OwnedImage&) {
  return build == Build::AVX10 ? readRows<Read4_3dAvx10Fn>(build, routine) : readRows<Read4_3dFn>(build, routine);
}

template <unsigned S, model::Layout L>
uint64_t read4Model(OwnedImage&) {
  return readAlongRows([](const ImageDescriptor& d, const float (&x)[4], const float (&y)[4], const float (&z)[4]) {
    return model::read4_3d(model::volumeOf(d), S, L, x, y, z).v[0];
  });
}

using model::Layout;

const SectionRegistration registered{Section{
    50,
    "Four-pixel reads of 3D images",
    showGather3d,
    {
        {"four-pixel 3D, nearest, transposed", Table::Transposed, Transposed_read4_3d_ff + kNearestClampEdge,
         read4Batch, read4Model<kNearestClampEdge, Layout::Transposed>},
        {"four-pixel 3D, trilinear, transposed", Table::Transposed, Transposed_read4_3d_ff + kTrilinearClampEdge,
         read4Batch, read4Model<kTrilinearClampEdge, Layout::Transposed>},
        {"four-pixel 3D, trilinear, interleaved", Table::Plain, Plain_read4_3d_ff + kTrilinearClampEdge, read4Batch,
         read4Model<kTrilinearClampEdge, Layout::Interleaved>},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
