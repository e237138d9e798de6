// Any number of threads may call the library at once: every routine of every
// slot of both tables, called from eight threads at the same time on images
// and constant pools that all threads share, gives bit for bit what the same
// calls give on one thread.
//
// The slots are walked block by block and single slot by single slot, each
// called through the entry type of its family; trap slots are skipped, and a
// null slot fails (every slot holds its routine). Reads: every thread makes every call, from a
// place in the list of its own or from the start, four times over, and
// compares each result with the one-thread result. Stores: the threads share
// one image, each storing its own texels (units of one store, interleaved
// across the threads, so that neighbouring texels belong to different
// threads); the image must end up as one thread leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/records.hpp"
#include "support/library_fixture.hpp"
#include "support/library_symbols.hpp"
#include "support/random.hpp"

namespace rgx::test {
namespace {

namespace u = unorm8_rgx;
namespace h = unorm8_rgx::host;

constexpr int kThreads = 8;
constexpr int kCallsPerSlot = 24;
constexpr int kRounds = 4;  // times each thread makes every read call

// ---------------------------------------------------------------------------
// Shared images: texels on the heap, one pair of constant pools for all.

enum class Shape { D1, D2, D3, Array1D, Array2D };

struct SharedImage {
  std::vector<uint8_t> bytes;
  u::ImageDescriptor record{};
  int32_t extent[3] = {1, 1, 1};  // width, height, depth or layers
};

const h::ConstantPools& sharedPools() {
  static const h::ConstantPools pools = h::makeConstantPools();
  return pools;
}

std::unique_ptr<SharedImage> makeImage(Shape shape, int32_t width, int32_t height, int32_t depth, uint64_t seed) {
  auto image = std::make_unique<SharedImage>();
  const uint64_t rowPitch = 2u * static_cast<uint64_t>(width) + 6;
  const uint64_t slicePitch = rowPitch * static_cast<uint64_t>(height) + 10;
  image->bytes.resize(slicePitch * static_cast<uint64_t>(depth));
  Rng rng(seed);
  for (uint8_t& b : image->bytes) b = static_cast<uint8_t>(rng());
  void* data = image->bytes.data();
  const h::ConstantPools& pools = sharedPools();
  switch (shape) {
    case Shape::D1: image->record = h::describe1D(data, width, pools); break;
    case Shape::D2: image->record = h::describe2D(data, width, height, rowPitch, pools); break;
    case Shape::D3: image->record = h::describe3D(data, width, height, depth, rowPitch, slicePitch, pools); break;
    case Shape::Array1D: image->record = h::describe1DArray(data, width, depth, slicePitch, pools); break;
    case Shape::Array2D:
      image->record = h::describe2DArray(data, width, height, depth, rowPitch, slicePitch, pools);
      break;
  }
  image->extent[0] = width;
  image->extent[1] = shape == Shape::D1 || shape == Shape::Array1D ? 1 : height;
  image->extent[2] = depth;
  return image;
}

const SharedImage& readImage(Shape shape) {
  static const std::unique_ptr<SharedImage> images[] = {
      makeImage(Shape::D1, 37, 1, 1, 11),    makeImage(Shape::D2, 29, 23, 1, 12),
      makeImage(Shape::D3, 13, 11, 7, 13),   makeImage(Shape::Array1D, 31, 1, 5, 14),
      makeImage(Shape::Array2D, 17, 13, 5, 15)};
  return *images[static_cast<int>(shape)];
}

// ---------------------------------------------------------------------------
// What each slot holds, by block and single slot.

enum class Call {
  ReadF,             // __m128 f(image, __m128 coord)
  ReadIF,            // __m128i f(image, __m128 coord)
  ReadFI,            // __m128 f(image, __m128i coord)
  ReadII,            // __m128i f(image, __m128i coord)
  Read4,             // four pixels of a 2D image
  Read4_3d,          // four pixels of a 3D image
  Read8,             // eight pixels of a 2D image
  ReadSpan,          // span read, one output array per channel
  ReadSpanPlain,     // span read, (R, G, B, A) per pixel
  WriteF,            // write_imagef
  WriteI,            // write_imagei and write_imageui
  ConvertPixel,
  Write4,
  Write8,
  WriteSpan,         // R and G arrays
  WriteSpanPlain,    // (R, G, B, A) per texel
};

bool isStore(Call call) { return call >= Call::WriteF; }

struct Block {
  unsigned base;
  Call call;
  Shape shape;
};
struct Single {
  unsigned slot;
  Call call;
  Shape shape;
};
struct Layout {
  bool transposed;
  unsigned size;
  std::vector<Block> blocks;
  std::vector<Single> singles;
};

const Layout& transposedLayout() {
  static const Layout layout{
      true,
      u::Transposed_tableSize,
      {
          {u::Transposed_read_1d_ff, Call::ReadF, Shape::D1},
          {u::Transposed_read_2d_fi, Call::ReadFI, Shape::D2},
          {u::Transposed_read_2d_ff, Call::ReadF, Shape::D2},
          {u::Transposed_read4_2d_ff, Call::Read4, Shape::D2},
          {u::Transposed_read_3d_fi, Call::ReadFI, Shape::D3},
          {u::Transposed_read_3d_ff, Call::ReadF, Shape::D3},
          {u::Transposed_read4_3d_ff, Call::Read4_3d, Shape::D3},
          {u::Transposed_read_1d_arr_ff, Call::ReadF, Shape::Array1D},
          {u::Transposed_read_2d_arr_fi, Call::ReadFI, Shape::Array2D},
          {u::Transposed_read_2d_arr_ff, Call::ReadF, Shape::Array2D},
          {u::Transposed_read_array_2d_ff, Call::ReadSpan, Shape::D2},
          {u::Transposed_read_2d_ii, Call::ReadII, Shape::D2},
          {u::Transposed_read_2d_if, Call::ReadIF, Shape::D2},
          {u::Transposed_read_3d_ii, Call::ReadII, Shape::D3},
          {u::Transposed_read_3d_if, Call::ReadIF, Shape::D3},
          {u::Transposed_read_2d_arr_ii, Call::ReadII, Shape::Array2D},
          {u::Transposed_read_2d_arr_if, Call::ReadIF, Shape::Array2D},
          {u::Transposed_read_2d_ui, Call::ReadII, Shape::D2},
          {u::Transposed_read_2d_uf, Call::ReadIF, Shape::D2},
          {u::Transposed_read_3d_ui, Call::ReadII, Shape::D3},
          {u::Transposed_read_3d_uf, Call::ReadIF, Shape::D3},
          {u::Transposed_read_2d_arr_ui, Call::ReadII, Shape::Array2D},
          {u::Transposed_read_2d_arr_uf, Call::ReadIF, Shape::Array2D},
          {u::Transposed_read8_2d_ff, Call::Read8, Shape::D2},
      },
      {
          {u::Transposed_write_2d_fi, Call::WriteF, Shape::D2},
          {u::Transposed_write4_2d_fi, Call::Write4, Shape::D2},
          {u::Transposed_write_3d_fi, Call::WriteF, Shape::D3},
          {u::Transposed_write_array_2d_fi, Call::WriteSpan, Shape::D2},
          {u::Transposed_write_2d_ii, Call::WriteI, Shape::D2},
          {u::Transposed_write_3d_ii, Call::WriteI, Shape::D3},
          {u::Transposed_write_2d_ui, Call::WriteI, Shape::D2},
          {u::Transposed_write_3d_ui, Call::WriteI, Shape::D3},
          {u::Transposed_convert_pixel, Call::ConvertPixel, Shape::D2},
          {u::Transposed_write8_2d_fi, Call::Write8, Shape::D2},
          {u::Transposed_write8_array_2d_fi, Call::WriteSpan, Shape::D2},
      }};
  return layout;
}

const Layout& plainLayout() {
  static const Layout layout{false,
                             u::Plain_tableSize,
                             {
                                 {u::Plain_read4_2d_ff, Call::Read4, Shape::D2},
                                 {u::Plain_read4_3d_ff, Call::Read4_3d, Shape::D3},
                                 {u::Plain_read_array_2d_ff, Call::ReadSpanPlain, Shape::D2},
                                 {u::Plain_read8_2d_ff, Call::Read8, Shape::D2},
                             },
                             {
                                 {u::Plain_write4_2d_fi, Call::Write4, Shape::D2},
                                 {u::Plain_write_array_2d_fi, Call::WriteSpanPlain, Shape::D2},
                                 {u::Plain_write8_2d_fi, Call::Write8, Shape::D2},
                             }};
  return layout;
}

bool isTrap(const void* routine) {
  const std::vector<std::string> names = functionNamesAt(routine);
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n.rfind("__illegal_sampler_mode__", 0) == 0; });
}

// One routine to exercise: its slot, how it is called and on what.
struct Routine {
  const void* address;
  std::string where;  // "transposed slot 538"
  Call call;
  Shape shape;
  unsigned sampler;    // sampler index in its block (0 for a single slot)
  bool transposed;
};

// Every slot that holds a routine; trap slots are left out, and a null slot
// fails the test (every slot holds its routine).
std::vector<Routine> routinesOf(Build build) {
  std::vector<Routine> routines;
  const Tables tables = tablesOf(build);
  for (const Layout* layout : {&transposedLayout(), &plainLayout()}) {
    const void* const* table = layout->transposed ? tables.transposed : tables.plain;
    auto add = [&](unsigned slot, Call call, Shape shape, unsigned sampler) {
      if (table[slot] == nullptr) ADD_FAILURE() << (layout->transposed ? "transposed" : "plain") << " slot " << slot << " is null";
      if (table[slot] == nullptr || isTrap(table[slot])) return;
      routines.push_back({table[slot], std::string(layout->transposed ? "transposed" : "plain") + " slot " +
                                           std::to_string(slot) + " (" + h::buildName(build) + ")",
                          call, shape, sampler, layout->transposed});
    };
    for (const Block& block : layout->blocks) {
      for (unsigned s = 0; s < 256; ++s) add(block.base + s, block.call, block.shape, s);
    }
    for (const Single& single : layout->singles) add(single.slot, single.call, single.shape, 0);
  }
  return routines;
}

// ---------------------------------------------------------------------------
// Reads: inputs drawn once per routine, results as bytes.

// A coordinate on one axis of extent n: mostly around the image (a little
// outside too), sometimes a value from the rule boundaries or any float.
float coordinate(Rng& rng, unsigned sampler, int32_t n) {
  const unsigned pick = static_cast<unsigned>(rng() % 16);
  if (pick == 0) return specialFloat(rng);
  if (pick == 1) return anyFloat(rng);
  const float t = uniform(rng, -0.2f, 1.2f);
  return (sampler & 8u) != 0 ? t : t * static_cast<float>(n);
}

// An integer coordinate: inside the image under address mode none (its
// contract), up to three texels outside otherwise.
int32_t intCoordinate(Rng& rng, unsigned sampler, int32_t n) {
  const int32_t margin = (sampler & 7u) == 0 ? 0 : 3;
  return uniformInt(rng, -margin, n - 1 + margin);
}

struct ReadInputs {
  std::vector<float> coords;  // x, y, z per pixel (float coordinates)
  std::vector<int32_t> ints;  // x, y, z per pixel (integer coordinates)
  // Span reads: origin (x, y), step (x, y), first index, count.
  struct Span {
    float origin[2], step[2];
    int32_t firstIndex;
    uint64_t count;
  };
  std::vector<Span> spans;
};

// The pixels of one call: 1 (single-pixel), 4 or 8.
int pixelsPerCall(Call call) {
  switch (call) {
    case Call::Read4:
    case Call::Read4_3d: return 4;
    case Call::Read8: return 8;
    default: return 1;
  }
}

ReadInputs readInputs(const Routine& r, uint64_t seed) {
  Rng rng(seed);
  const SharedImage& image = readImage(r.shape);
  const bool oneRow = r.shape == Shape::D1 || r.shape == Shape::Array1D;
  const bool array = r.shape == Shape::Array1D || r.shape == Shape::Array2D;
  ReadInputs in;
  const int pixels = kCallsPerSlot * pixelsPerCall(r.call);
  for (int p = 0; p < pixels; ++p) {
    for (int axis = 0; axis < 3; ++axis) {
      const int32_t n = image.extent[axis];
      float c = coordinate(rng, r.sampler, n);
      if (axis == 1 && oneRow) c = 0.0f;  // a one-row image is read with 0 in lane 1
      if (axis == 2 && array) c = uniform(rng, -1.0f, static_cast<float>(n) + 1.0f);  // the layer
      in.coords.push_back(c);
      in.ints.push_back(axis == 1 && oneRow ? 0 : intCoordinate(rng, r.sampler, n));
    }
  }
  if (r.call == Call::ReadSpan || r.call == Call::ReadSpanPlain) {
    for (int k = 0; k < kCallsPerSlot; ++k) {
      ReadInputs::Span span{};
      for (int axis = 0; axis < 2; ++axis) {
        const float n = static_cast<float>(image.extent[axis]);
        const float unit = (r.sampler & 8u) != 0 ? 1.0f / n : 1.0f;
        span.origin[axis] = uniform(rng, -0.2f, 1.2f) * n * unit;
        // Steps of every kind: 0, whole and half texels, anything.
        const float steps[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, uniform(rng, -1.5f, 1.5f)};
        span.step[axis] = steps[rng() % 6] * unit;
      }
      span.firstIndex = uniformInt(rng, -8, 8);
      span.count = static_cast<uint64_t>(uniformInt(rng, 0, 70));
      in.spans.push_back(span);
    }
  }
  return in;
}

template <class T>
void append(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// Output arrays of a span read: 16-byte aligned, 4 * ceil(count / 4) entries
// each (times four for the interleaved layout), filled with a marker first.
struct alignas(16) Quad {
  uint32_t v[4];
};
struct SpanOutputs {
  std::vector<Quad> storage;
  float* array(int k, uint64_t entries) { return reinterpret_cast<float*>(storage.data()) + k * entries; }
};

void callSpanRead(const Routine& r, const u::ImageDescriptor* image, const ReadInputs::Span& span,
                  std::vector<uint8_t>& out) {
  const uint64_t entries = 4 * ((span.count + 3) / 4);
  const int arrays = r.call == Call::ReadSpan ? 4 : 1;
  const uint64_t perArray = r.call == Call::ReadSpan ? entries : 4 * entries;
  SpanOutputs outputs;
  outputs.storage.assign(std::max<uint64_t>(1, arrays * perArray / 4), Quad{{0x7FA5A5A5u, 0x7FA5A5A5u, 0x7FA5A5A5u, 0x7FA5A5A5u}});
  const __m128 origin = _mm_setr_ps(span.origin[0], span.origin[1], 0.0f, 0.0f);
  const __m128 step = _mm_setr_ps(span.step[0], span.step[1], 0.0f, 0.0f);
  int32_t status;
  if (r.call == Call::ReadSpan) {
    status = routineAs<u::ReadSpanTransposedFn>(r.address)(image, origin, step, span.firstIndex, span.count,
                                                           outputs.array(0, perArray), outputs.array(1, perArray),
                                                           outputs.array(2, perArray), outputs.array(3, perArray));
  } else {
    status = routineAs<u::ReadSpanFn>(r.address)(image, origin, step, span.firstIndex, span.count,
                                                 outputs.array(0, perArray));
  }
  append(out, status);
  const auto* bytes = reinterpret_cast<const uint8_t*>(outputs.storage.data());
  out.insert(out.end(), bytes, bytes + outputs.storage.size() * sizeof(Quad));
}

// Every call of one read routine, its results appended as bytes.
std::vector<uint8_t> runReads(Build build, const Routine& r, const ReadInputs& in) {
  const u::ImageDescriptor* image = &readImage(r.shape).record;
  std::vector<uint8_t> out;
  for (int k = 0; k < kCallsPerSlot; ++k) {
    const int pixels = pixelsPerCall(r.call);
    const float* c = in.coords.data() + 3 * pixels * k;
    const int32_t* i = in.ints.data() + 3 * pixels * k;
    const __m128 coord = _mm_setr_ps(c[0], c[1], c[2], 0.0f);
    const __m128i intCoord = _mm_setr_epi32(i[0], i[1], i[2], 0);
    float x[8], y[8], z[8];
    for (int p = 0; p < pixels; ++p) x[p] = c[3 * p], y[p] = c[3 * p + 1], z[p] = c[3 * p + 2];
    switch (r.call) {
      case Call::ReadF:
        append(out, routineAs<u::ReadImageFFn>(r.address)(image, coord));
        break;
      case Call::ReadIF:
        append(out, routineAs<u::ReadImageIFFn>(r.address)(image, coord));
        break;
      case Call::ReadFI:
        append(out, routineAs<u::ReadImageFIFn>(r.address)(image, intCoord));
        break;
      case Call::ReadII:
        append(out, routineAs<u::ReadImageIIFn>(r.address)(image, intCoord));
        break;
      case Call::Read4:
        append(out, h::callRead4(build, r.address, image, {x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]}));
        break;
      case Call::Read4_3d:
        append(out, h::callRead4_3d(build, r.address, image, {x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]},
                                    {z[0], z[1], z[2], z[3]}));
        break;
      case Call::Read8: {
        alignas(32) float result[32];
        h::callRead8(build, r.address, result, image, x, y);
        append(out, result);
        break;
      }
      case Call::ReadSpan:
      case Call::ReadSpanPlain: callSpanRead(r, image, in.spans[k], out); break;
      default: ADD_FAILURE() << r.where << " is not a read";
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Stores: units of one call each, the image shared by the threads.

struct StoreUnit {
  int32_t x, y, z;
  uint64_t count;  // texels of the unit
  std::vector<float> colours;    // 4 floats per texel
  std::vector<int32_t> ints;     // 4 int32 per texel (write_imagei/ui)
};

std::unique_ptr<SharedImage> storeImage(Shape shape) {
  return shape == Shape::D3 ? makeImage(Shape::D3, 12, 5, 4, 21) : makeImage(Shape::D2, 61, 9, 1, 22);
}

// Units that tile the image: one texel, four or eight texels of a row, or
// spans of varied lengths (1 to 13 texels, starting anywhere in a row).
std::vector<StoreUnit> storeUnits(const Routine& r, const SharedImage& image, uint64_t seed) {
  Rng rng(seed);
  const int32_t width = image.extent[0];
  std::vector<StoreUnit> units;
  auto unit = [&](int32_t x, int32_t y, int32_t z, uint64_t count) {
    StoreUnit s{x, y, z, count, {}, {}};
    for (uint64_t t = 0; t < 4 * count; ++t) {
      s.colours.push_back(rng() % 8 == 0 ? specialFloat(rng) : uniform(rng, -0.25f, 1.25f));
      s.ints.push_back(rng() % 8 == 0 ? anyInt(rng) : uniformInt(rng, -64, 320));
    }
    units.push_back(std::move(s));
  };
  for (int32_t z = 0; z < image.extent[2]; ++z) {
    for (int32_t y = 0; y < image.extent[1]; ++y) {
      switch (r.call) {
        case Call::Write4:
        case Call::Write8: {
          const int32_t n = r.call == Call::Write4 ? 4 : 8;
          for (int32_t x = 0; x + n <= width; x += n) unit(x, y, z, n);
          break;
        }
        case Call::WriteSpan:
        case Call::WriteSpanPlain:
          for (int32_t x = 0; x < width;) {
            const int32_t n = std::min(uniformInt(rng, 1, 13), width - x);
            unit(x, y, z, static_cast<uint64_t>(n));
            x += n;
          }
          break;
        default:
          for (int32_t x = 0; x < width; ++x) unit(x, y, z, 1);
      }
    }
  }
  return units;
}

// One store call; returns what the routine returns (spans), else 0.
int32_t store(Build build, const Routine& r, const u::ImageDescriptor* image, const StoreUnit& s) {
  const __m128i coord = _mm_setr_epi32(s.x, s.y, s.z, 0);
  const float* c = s.colours.data();
  switch (r.call) {
    case Call::WriteF:
      routineAs<u::WriteImageFFn>(r.address)(image, _mm_loadu_ps(c), coord);
      return 0;
    case Call::WriteI:
      routineAs<u::WriteImageIFn>(r.address)(image, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.ints.data())),
                                             coord);
      return 0;
    case Call::ConvertPixel: {
      auto* texel = static_cast<uint8_t*>(image->data) + 2 * s.x + s.y * image->rowPitch;
      routineAs<u::ConvertPixelFn>(r.address)(c, texel, image->writePool);
      return 0;
    }
    case Call::Write4:
      if (r.transposed) {
        routineAs<u::Write4Fn>(r.address)(image, _mm_setr_ps(c[0], c[4], c[8], c[12]),
                                          _mm_setr_ps(c[1], c[5], c[9], c[13]), _mm_setr_ps(c[2], c[6], c[10], c[14]),
                                          _mm_setr_ps(c[3], c[7], c[11], c[15]), coord);
      } else {
        routineAs<u::Write4Fn>(r.address)(image, _mm_loadu_ps(c), _mm_loadu_ps(c + 4), _mm_loadu_ps(c + 8),
                                          _mm_loadu_ps(c + 12), coord);
      }
      return 0;
    case Call::Write8: {
      // Transposed: R, G, B, A of eight texels; interleaved: value k holds
      // texel k in its low four floats and texel 4 + k in its high four.
      float values[4][8];
      for (int k = 0; k < 8; ++k) {
        for (int ch = 0; ch < 4; ++ch) {
          if (r.transposed) {
            values[ch][k] = c[4 * k + ch];
          } else {
            values[k % 4][4 * (k / 4) + ch] = c[4 * k + ch];
          }
        }
      }
      alignas(16) int32_t at[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(at), coord);
      h::callWrite8(build, r.address, image, values, at);
      return 0;
    }
    case Call::WriteSpan: {
      std::vector<float> red(s.count), green(s.count);
      for (uint64_t t = 0; t < s.count; ++t) red[t] = c[4 * t], green[t] = c[4 * t + 1];
      return routineAs<u::WriteSpanTransposedFn>(r.address)(image, s.x, s.y, s.count, red.data(), green.data());
    }
    case Call::WriteSpanPlain:
      return routineAs<u::WriteSpanFn>(r.address)(image, s.x, s.y, s.count, c);
    default: ADD_FAILURE() << r.where << " is not a store"; return 0;
  }
}

// ---------------------------------------------------------------------------

class ThreadSafety : public PerBuild {};

TEST(ThreadSafetyLayout, BlocksAndSinglesCoverEverySlotOnce) {
  for (const Layout* layout : {&transposedLayout(), &plainLayout()}) {
    std::vector<int> covered(layout->size, 0);
    for (const Block& b : layout->blocks) {
      for (unsigned s = 0; s < 256; ++s) ++covered.at(b.base + s);
    }
    for (const Single& single : layout->singles) ++covered.at(single.slot);
    for (unsigned k = 0; k < layout->size; ++k) EXPECT_EQ(covered[k], 1) << "slot " << k;
  }
}

TEST_P(ThreadSafety, ReadsFromEightThreadsOnSharedImagesMatchOneThread) {
  std::vector<Routine> reads;
  for (const Routine& r : routinesOf(build())) {
    if (!isStore(r.call)) reads.push_back(r);
  }
  ASSERT_GT(reads.size(), 200u);
  std::vector<ReadInputs> inputs;
  std::vector<std::vector<uint8_t>> expected;
  for (std::size_t j = 0; j < reads.size(); ++j) {
    inputs.push_back(readInputs(reads[j], 1000 + j));
    expected.push_back(runReads(build(), reads[j], inputs[j]));
  }
  // mismatches[t][j]: thread t's results of routine j differed.
  std::vector<std::vector<char>> mismatches(kThreads, std::vector<char>(reads.size(), 0));
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      const std::size_t n = reads.size();
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
          // Even threads walk the list from places of their own, odd ones
          // all from the start: each routine also runs on several threads at once.
          const std::size_t j = (t % 2 == 0 ? k + t * n / kThreads : k) % n;
          if (runReads(build(), reads[j], inputs[j]) != expected[j]) mismatches[t][j] = 1;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  int failures = 0;
  for (std::size_t j = 0; j < reads.size(); ++j) {
    for (int t = 0; t < kThreads; ++t) {
      if (mismatches[t][j] && ++failures <= 20) ADD_FAILURE() << reads[j].where << ": thread " << t << " differs";
    }
  }
}

TEST_P(ThreadSafety, StoresFromEightThreadsIntoOneImageMatchOneThread) {
  unsigned tested = 0;
  for (const Routine& r : routinesOf(build())) {
    if (!isStore(r.call)) continue;
    ++tested;
    SCOPED_TRACE(r.where);
    const std::unique_ptr<SharedImage> reference = storeImage(r.shape);
    const std::unique_ptr<SharedImage> shared = storeImage(r.shape);
    const std::vector<StoreUnit> units = storeUnits(r, *reference, 77 + tested);
    std::vector<int32_t> expectedStatus, status(units.size(), -1);
    for (const StoreUnit& s : units) expectedStatus.push_back(store(build(), r, &reference->record, s));
    // Unit i belongs to thread i mod kThreads, which stores its units last
    // to first, so that neighbouring units are stored at about the same time.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (std::size_t i = units.size(); i-- > 0;) {
          if (static_cast<int>(i % kThreads) == t) status[i] = store(build(), r, &shared->record, units[i]);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(status, expectedStatus);
    EXPECT_TRUE(shared->bytes == reference->bytes) << "the image differs from the one-thread image";
  }
  EXPECT_GE(tested, 14u);
}

RGX_INSTANTIATE_PER_BUILD(ThreadSafety);

}  // namespace
}  // namespace rgx::test
