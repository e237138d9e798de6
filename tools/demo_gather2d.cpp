// Four- and eight-pixel reads of 2D images: one call reads four (or eight)
// pixels at float coordinates, colours in R, G, B, A planes (transposed
// table) or one (R, G, B, A) per pixel (plain table).
#include <cstdio>
#include <cstring>

#include "demo.hpp"
#include "host/calls.hpp"
#include "model/gather2d.hpp"

namespace unorm8_rgx::demo {
namespace {

// Shows and times reads that take four or eight 2D positions in one call. showGather2d makes one
// call per slot and prints part of the result, picked according to the table's layout. The
// throughput rows go through readAlongRows, which hands the same groups of coordinates either to a
// library routine, by way of readRows and firstOfCall, or to the scalar model in readModel.
constexpr unsigned kNearestClampEdge = 2;
constexpr unsigned kBilinearClampEdge = 2 + 16;  // unnormalized, linear, clamp to edge

void showGather2d(const Context& context) {
  OwnedImage image(8, 4);
  fillPattern(image);
  std::printf("  the 8 x 4 pattern image; bilinear, clamp_edge, coordinates in texels\n");
  // Pixel 1 at (1, 1) lies midway between four texel centres, so R is the mean of 0 and 36, 18/255
  // = 0.070588. Pixel 3 at (9, -3) is outside the image and clamps to texel (7, 0), R = 252/255.
  // The last four pixels are used only by the eight-pixel read.
  const float x[8] = {0.5f, 1.0f, 4.25f, 9.0f, 0.5f, 1.5f, 2.5f, 3.5f};
  const float y[8] = {0.5f, 1.0f, 2.5f, -3.0f, 3.5f, 3.5f, 3.5f, 3.5f};
  std::printf("      x = (0.5, 1, 4.25, 9), y = (0.5, 1, 2.5, -3)\n");

  const unsigned read4Slot = Transposed_read4_2d_ff + kBilinearClampEdge;
  const void* read4 = routineAt(context.tables, Table::Transposed, read4Slot);
  if (!reportEmptySlot(read4, "four-pixel read, transposed", Table::Transposed, read4Slot)) {
    const host::Floats16 r =
        host::callRead4(context.build, read4, image.descriptor(), {x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]});
    std::printf("  %-41s %s\n", "four pixels, transposed: R and G planes", slotText(Table::Transposed, read4Slot).c_str());
    // The transposed result holds one plane of four floats per channel, so R starts at 0 and G at
    // 4.
    std::printf("      R %s\n      G %s\n", floatsText(r.v, 4).c_str(), floatsText(r.v + 4, 4).c_str());
  }
  const unsigned plainSlot = Plain_read4_2d_ff + kBilinearClampEdge;
  const void* plain = routineAt(context.tables, Table::Plain, plainSlot);
  if (!reportEmptySlot(plain, "four-pixel read, interleaved", Table::Plain, plainSlot)) {
    const host::Floats16 r =
        host::callRead4(context.build, plain, image.descriptor(), {x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]});
    std::printf("  %-41s %s\n", "four pixels, interleaved: pixel 2", slotText(Table::Plain, plainSlot).c_str());
    // The interleaved result holds four floats per pixel, so pixel 2 starts at 8. Its x = 4.25 is
    // 3.75 texels past the first centre, which gives R = 0.25 * 108 + 0.75 * 144 = 135, or
    // 0.52941; y = 2.5 is the centre of row 2, G = 170/255.
    std::printf("      %s\n", floatsText(r.v + 8, 4).c_str());
  }
  const unsigned read8Slot = Transposed_read8_2d_ff + kBilinearClampEdge;
  const void* read8 = routineAt(context.tables, Table::Transposed, read8Slot);
  if (!reportEmptySlot(read8, "eight-pixel read, transposed", Table::Transposed, read8Slot)) {
    alignas(32) float result[32];
    host::callRead8(context.build, read8, result, image.descriptor(), x, y);
    std::printf("  %-41s %s\n", "eight pixels, transposed: R of pixels 4-7", slotText(Table::Transposed, read8Slot).c_str());
    // The planes are eight floats long here, so R of pixels 4 to 7 is at result + 4. These x
    // values are texel centres, so no blending shows: R is 0, 36, 72 and 108 over 255.
    std::printf("      at y = 3.5, x = (0.5, 1.5, 2.5, 3.5): R %s\n", floatsText(result + 4, 4).c_str());
  }
}

// Throughput: four (eight) pixels a call along each row of the image, a
// little off the texel centres; the model reads the same groups of four.
volatile float foldedResults;

// The count returned is width times height, which equals the pixels read only when the width is a
// multiple of pixels. The throughput image, 512 wide, satisfies this for both 4 and 8.
template <class Read>
inline DEMO_INLINE uint64_t readAlongRows(OwnedImage& image, int pixels, Read read) {
  float sink = 0.0f;
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); x += pixels) {
      float xs[8], ys[8];
      // Eight coordinates are filled even for a four-pixel read, because both kinds share the
      // array type; the four-pixel call loads just the first four.
      for (int k = 0; k < 8; ++k) {
        xs[k] = static_cast<float>(x + k) + 0.3f;
        ys[k] = static_cast<float>(y) + 0.6f;
      }
      sink += read(*image.descriptor(), xs, ys);
    }
  }
  // The volatile store makes the sum observable, so the compiler cannot drop the reads that feed
  // it.
  foldedResults = sink;
  return static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
}

// One call of the routine, made where it is inlined: its first result float.
// Fn is the four-pixel read's type in the routine's build, or Read8ExplicitFn.
template <int Pixels, class Fn>
inline DEMO_INLINE float firstOfCall(Fn* fn, const ImageDescriptor& d, const float (&xs)[8], const float (&ys)[8]) {
  if constexpr (Pixels == 8) {
    __m256 x, y;
    // Copying the bytes fills the 256-bit vectors without an AVX load intrinsic, which would not
    // compile in a function that is not itself marked for AVX.
    std::memcpy(&x, xs, sizeof x);
    std::memcpy(&y, ys, sizeof y);
    Float32 result;
    return fn(&result, &d, x, y)->v[0];
  } else {
    const auto result = fn(&d, _mm_loadu_ps(xs), _mm_loadu_ps(ys));
    float first;
    // The first float sits at the start of the result whatever type Fn returns, so a byte copy
    // serves both four-pixel function types.
    std::memcpy(&first, &result, sizeof first);
    return first;
  }
}

// The rows of calls in the build's own code (inBuildCode).
template <int Pixels, class Fn>
uint64_t readRows(Build build, const void* routine, OwnedImage& image) {
  auto* fn = routineAs<Fn>(routine);
  return inBuildCode(build, [&]() DEMO_INLINE {
    return readAlongRows(image, Pixels, [&](const ImageDescriptor& d, const float (&xs)[8], const float (&ys)[8])
                                            DEMO_INLINE { return firstOfCall<Pixels>(fn, d, xs, ys); });
  });
}

// The AVX10 build's four-pixel read has a function type of its own. The type has to be chosen from
// the build before the call, since a call through the other type would not match the routine's
// convention.
uint64_t read4Batch(Build build, const void* routine, OwnedImage& image) {
  return build == Build::AVX10 ? readRows<4, Read4Avx10Fn>(build, routine, image)
                               : readRows<4, Read4Fn>(build, routine, image);
}
// One function type serves each build here because the result goes through an explicit pointer.
// The x and y vectors still depend on the calling code, which inBuildCode selects.
uint64_t read8Batch(Build build, const void* routine, OwnedImage& image) {
  return readRows<8, host::Read8ExplicitFn>(build, routine, image);
}

// S is the sampler index alone, without the block's first slot. It is a template argument because
// a row's model pointer receives nothing but the image. An eight-pixel group becomes two calls of
// the four-pixel model.
template <unsigned S, int Pixels>
uint64_t readModel(OwnedImage& image) {
  return readAlongRows(image, Pixels, [](const ImageDescriptor& d, const float (&xs)[8], const float (&ys)[8]) {
    float sink = 0.0f;
    for (int group = 0; group < Pixels; group += 4) {
      const float x[4] = {xs[group], xs[group + 1], xs[group + 2], xs[group + 3]};
      const float y[4] = {ys[group], ys[group + 1], ys[group + 2], ys[group + 3]};
      sink += model::read4(d, S, x, y).pixel[0].v[0];
    }
    return sink;
  });
}

// Constructing this object adds the section to the registry. Within a row, the slot's sampler
// index, the batch's pixel count and the model's template arguments must change together, or the
// row would compare different work.
const SectionRegistration registered{Section{
    40,
    "Four- and eight-pixel reads of 2D images",
    showGather2d,
    {
        {"four-pixel 2D, nearest, transposed", Table::Transposed, Transposed_read4_2d_ff + kNearestClampEdge,
         read4Batch, readModel<kNearestClampEdge, 4>},
        {"four-pixel 2D, bilinear, transposed", Table::Transposed, Transposed_read4_2d_ff + kBilinearClampEdge,
         read4Batch, readModel<kBilinearClampEdge, 4>},
        {"four-pixel 2D, bilinear, interleaved", Table::Plain, Plain_read4_2d_ff + kBilinearClampEdge, read4Batch,
         readModel<kBilinearClampEdge, 4>},
        {"eight-pixel 2D, bilinear, transposed", Table::Transposed, Transposed_read8_2d_ff + kBilinearClampEdge,
         read8Batch, readModel<kBilinearClampEdge, 8>},
    }}};

}  // namespace
}  // namespace unorm8_rgx::demo
