/*
 * Builds images with one huge axis and the coordinates that probe its ends. hugeAxisImages names
 * the shapes, makeHugeImage backs them with memory, edgeCoords derives one list per lane from the
 * image's record, and edgeCalls groups those lists into four-lane calls. Pass the same record and
 * normalized flag to both, or the runs will not match the lists. makeLayerLimitArray is a separate
 * path for arrays whose layer count exceeds what an int32_t can hold.
 */
#include "huge_extents.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rgx::test {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const char* kindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::D1: return "1D image";
    case ImageKind::D2: return "2D image";
    case ImageKind::D3: return "3D image";
    case ImageKind::Array1D: return "1D array";
    case ImageKind::Array2D: return "2D array";
  }
  return "?";
}

bool isArray(ImageKind kind) { return kind == ImageKind::Array1D || kind == ImageKind::Array2D; }

// Whether the kind samples coordinate lane a (lane 1 of a one-row kind is
// read too, with extent 1).
bool samplesLane(ImageKind kind, int lane) {
  if (lane < 2) return true;
  return kind == ImageKind::D3 || isArray(kind);
}

// The order of the list matters, because edgeCalls also takes every four neighbours as one call.
// For a normalized sampler the texel values stay in the list undivided, as far out-of-range
// inputs, and the scaled ones follow.
std::vector<float> hugeAxisCoords(float size, int32_t maxIndex, bool normalized) {
  // Floats from 2^24 to 2^25 are two apart. For the huge extent last is 16777218 exactly, last +
  // 0.5 rounds back to it, and last + 1 rounds to 16777220, which equals size.
  const float last = static_cast<float>(maxIndex);
  std::vector<float> texelUnits = {kNaN,
                                   -kNaN,
                                   kInf,
                                   -kInf,
                                   3.0e38f,
                                   -3.0e38f,
                                   1.0e20f,
                                   0x1p31f,
                                   -0x1p31f,
                                   0x1p25f,
                                   size,
                                   std::nextafter(size, kInf),
                                   std::nextafter(size, 0.0f),
                                   size + 0.5f,
                                   size - 0.5f,
                                   size - 1.0f,
                                   last,
                                   last + 0.5f,
                                   last + 1.0f,
                                   last - 0.5f,
                                   last - 1.0f,
                                   last - 2.0f,
                                   last - 3.0f,
                                   0x1p24f,
                                   0x1p24f - 0.5f,
                                   0x1p23f,
                                   0.0f,
                                   -0.0f,
                                   0.5f,
                                   -0.5f,
                                   -1.0f,
                                   -1.5f};
  if (!normalized) return texelUnits;
  std::vector<float> out = texelUnits;
  for (float c : texelUnits) {
    // Dividing NaN or an infinity by size would only repeat an entry already in the list.
    if (std::isfinite(c)) out.push_back(c / size);
  }
  // 1 - 2^-24 scales to a value that rounds to sizeF; odd integers fold to
  // 1.0 under mirrored repeat; -2^-25 folds to 1.0 under repeat.
  for (float s : {1.0f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), -1.0f, 3.0f, -3.0f, 2.0f,
                  -0x1p-25f, -0x1p-24f}) {
    out.push_back(s);
  }
  return out;
}

std::vector<float> unitAxisCoords(bool normalized) {
  // With an extent of 1, texel units and normalized units coincide, so one list serves both: 0.5
  // is the centre, 0 and 1 are the faces.
  std::vector<float> out = {0.5f, 0.0f, -0.5f, 1.0f, kNaN, kInf, -kInf, 3.0e38f, -3.0e38f};
  if (normalized) out.push_back(std::nextafter(1.0f, 0.0f));
  return out;
}

Lanes broadcast(float v) { return {v, v, v, v}; }

}  // namespace

// The axis must match the place of n in the shape, since edgeCoords and edgeCalls use it to index
// sizeF and maxIndex. Layers use lane 2 even for 1D arrays.
std::vector<HugeAxisImage> hugeAxisImages(ImageKind kind) {
  const int32_t n = kHugeExtent;
  switch (kind) {
    case ImageKind::D1: return {{{kind, n, 1, 1}, 0}};
    case ImageKind::D2: return {{{kind, n, 1, 1}, 0}, {{kind, 1, n, 1}, 1}};
    case ImageKind::D3: return {{{kind, n, 1, 1}, 0}, {{kind, 1, n, 1}, 1}, {{kind, 1, 1, n}, 2}};
    case ImageKind::Array1D: return {{{kind, n, 1, 1}, 0}, {{kind, 1, 1, n}, 2}};
    case ImageKind::Array2D: return {{{kind, n, 1, 1}, 0}, {{kind, 1, n, 1}, 1}, {{kind, 1, 1, n}, 2}};
  }
  return {};
}

// Prints kHugeExtent rather than the shape's own extent, so the text holds just for shapes from
// hugeAxisImages.
std::string describe(const HugeAxisImage& image) {
  const char* axis = image.axis == 0 ? "x" : image.axis == 1 ? "y" : isArray(image.shape.kind) ? "layers" : "z";
  return std::string(kindName(image.shape.kind)) + ", " + std::to_string(kHugeExtent) + " texels along " + axis;
}

std::unique_ptr<TestImage> makeHugeImage(const ImageShape& shape, Placement placement, Rng& rng) {
  auto image = std::make_unique<TestImage>(shape, placement);
  // The pages between the ends are never written: they stay zero and cost no
  // memory.
  const std::size_t size = image->memory().size(), end = std::min<std::size_t>(size, 1 << 16);
  uint8_t* bytes = image->memory().data();
  for (std::size_t i = 0; i < end; ++i) bytes[i] = static_cast<uint8_t>(rng());
  // end is at most size, so size - end cannot wrap. In an image under 128 KiB the two ranges
  // overlap and the shared bytes are written twice.
  for (std::size_t i = size - end; i < size; ++i) bytes[i] = static_cast<uint8_t>(rng());
  return image;
}

EdgeCoords edgeCoords(const HugeAxisImage& image, const unorm8_rgx::ImageDescriptor& record, bool normalized) {
  EdgeCoords out;
  for (int lane = 0; lane < 3; ++lane) {
    const bool scaled = normalized && !(lane == 2 && isArray(image.shape.kind));
    if (!samplesLane(image.shape.kind, lane)) {
      // One zero rather than an empty list: the visitors nest a loop per lane, and an empty lane
      // would make them visit nothing.
      out.lane[lane] = {0.0f};
    } else if (lane == image.axis) {
      out.lane[lane] = hugeAxisCoords(record.sizeF[lane], record.maxIndex[lane], scaled);
    } else {
      out.lane[lane] = unitAxisCoords(scaled);
    }
  }
  return out;
}

EdgeCalls edgeCalls(const HugeAxisImage& image, const EdgeCoords& coords, const unorm8_rgx::ImageDescriptor& record,
                    bool normalized) {
  EdgeCalls out;
  for (int lane = 0; lane < 3; ++lane) {
    const std::vector<float>& list = coords.lane[lane];
    for (float c : list) out.lane[lane].push_back(broadcast(c));
    if (lane != image.axis) continue;
    // Windows overlap by three, so a list of 32 gives 29 calls. Writing the test as i + 4 <= size
    // keeps the unsigned arithmetic from wrapping on lists shorter than four.
    for (std::size_t i = 0; i + 4 <= list.size(); ++i) {
      out.lane[lane].push_back({list[i], list[i + 1], list[i + 2], list[i + 3]});
    }
    const bool scaled = normalized && !(lane == 2 && isArray(image.shape.kind));
    const float size = record.sizeF[lane], last = static_cast<float>(record.maxIndex[lane]);
    for (float step : {1.0f, 2.0f}) {
      for (float end : {last, last + 0.5f, size, size - 0.5f, size + 1.0f, last - 1.0f}) {
        Lanes run;
        for (int k = 0; k < 4; ++k) {
          // Lane 3 sits at end and the others step back from it. With end 16777218, step 2 gives
          // 16777212, 16777214, 16777216, 16777218; with step 1, lane 2 would be 16777217, which
          // rounds to 16777216 and repeats lane 1.
          const float c = end - static_cast<float>(3 - k) * step;
          run[k] = scaled ? c / size : c;
        }
        out.lane[lane].push_back(run);
      }
    }
  }
  return out;
}

LayerLimitArray::LayerLimitArray(int64_t layers)
    : memory(2 * static_cast<std::size_t>(layers)), pools(unorm8_rgx::host::makeConstantPools()), record{} {}

std::unique_ptr<LayerLimitArray> makeLayerLimitArray(ImageKind kind, int64_t layers, Rng& rng) {
  namespace h = unorm8_rgx::host;
  auto image = std::make_unique<LayerLimitArray>(layers);
  void* data = image->memory.data();
  // The describe functions take the layer count as an int32_t, so it is capped here and the true
  // limits are written into the record afterwards.
  const int32_t hostLayers = static_cast<int32_t>(std::min<int64_t>(layers, std::numeric_limits<int32_t>::max()));
  image->record = kind == ImageKind::Array1D ? h::describe1DArray(data, 1, hostLayers, 2, image->pools)
                                             : h::describe2DArray(data, 1, 1, hostLayers, 2, 2, image->pools);
  // layers must lie between 1 and 2^31: at the top, layers - 1 is 2147483647, the largest int32_t.
  image->record.maxIndex[2] = static_cast<int32_t>(layers - 1);
  image->record.sizeF[2] = static_cast<float>(layers);
  // Starts at tail() because a write to an earlier page would fault.
  for (uint8_t* p = image->memory.tail(); p != image->memory.data() + image->memory.size(); ++p) {
    *p = static_cast<uint8_t>(rng());
  }
  return image;
}

std::string describe(const LayerLimitArray& image) {
  const bool oneRow = image.record.rowPitch == 0;
  // Widened to 64 bits before the addition, as INT32_MAX + 1 would overflow.
  return std::string(oneRow ? "1D array, " : "2D array, ") + std::to_string(int64_t{image.record.maxIndex[2]} + 1) +
         " layers";
}

}  // namespace rgx::test
