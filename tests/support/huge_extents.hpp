// Images of 2^24 + 3 texels (or layers) along one axis, and the coordinates
// that find a bound formed from their float extent. 2^24 + 3 has no float of
// its own: sizeF rounds up to 2^24 + 4, so trunc(sizeF) - 1 and sizeF - 1.0
// (which rounds to 2^24 + 4 as well) lie past the last index 2^24 + 2.
//
// The images are cheap: every other extent is 1 and texels are packed (a
// pitch of 2 bytes along the huge axis), so each is 32 MiB of address space
// between guard pages, of which only the pages at both ends are written.
//
// Every read family's guard test draws from here: the shapes of its image
// kind, the image, and per axis the coordinates, as points (one pixel) or as
// four-lane groups (one multi-pixel call).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

inline constexpr int32_t kHugeExtent = (1 << 24) + 3;

struct HugeAxisImage {
  ImageShape shape;
  int axis;  // coordinate lane of the huge extent: 0 x, 1 y, 2 z or the layer
};
// One shape per axis of the kind: 1D images and 1D arrays have no y axis.
std::vector<HugeAxisImage> hugeAxisImages(ImageKind kind);
std::string describe(const HugeAxisImage& image);  // "2D image, 16777219 texels along y"

// The image flush against the guard page after it (AtEnd) or before it
// (AtStart), with random bytes in its first and last 64 KiB.
std::unique_ptr<TestImage> makeHugeImage(const ImageShape& shape, Placement placement, Rng& rng);

// The coordinates of one lane. Along the huge axis: NaN, infinities, ±3e38,
// 2^31, 2^25, sizeF and its neighbours, maxIndex, maxIndex + 0.5, the last
// texels, the first texels and below (texel units; normalized samplers get
// them divided by sizeF too, and 1.0, its neighbours and odd integers). Along
// an axis of extent 1: its centre, its faces and the extremes. Layers are in
// layer units whatever the sampler.
struct EdgeCoords {
  std::vector<float> lane[3];  // x, y, z or layer; {0} for a lane the kind lacks
};
EdgeCoords edgeCoords(const HugeAxisImage& image, const unorm8_rgx::ImageDescriptor& record, bool normalized);

// Every combination of one coordinate per lane.
template <class Visit>  // Visit(const float (&coord)[4])
void forEachEdgePoint(const EdgeCoords& coords, Visit&& visit) {
  for (float x : coords.lane[0]) {
    for (float y : coords.lane[1]) {
      for (float z : coords.lane[2]) {
        const float coord[4] = {x, y, z, 0.0f};
        visit(coord);
      }
    }
  }
}

// Four-pixel calls: along the huge axis each coordinate in all four lanes,
// four successive coordinates of the list, and runs of four one and two
// texels apart ending at or past the last texel; along the other axes each
// coordinate in all four lanes. Every combination of one group per lane.
using Lanes = std::array<float, 4>;
struct EdgeCalls {
  std::vector<Lanes> lane[3];
};
EdgeCalls edgeCalls(const HugeAxisImage& image, const EdgeCoords& coords, const unorm8_rgx::ImageDescriptor& record,
                    bool normalized);

template <class Visit>  // Visit(const float (&x)[4], const float (&y)[4], const float (&z)[4])
void forEachEdgeCall(const EdgeCalls& calls, Visit&& visit) {
  for (const Lanes& gx : calls.lane[0]) {
    for (const Lanes& gy : calls.lane[1]) {
      for (const Lanes& gz : calls.lane[2]) {
        const float x[4] = {gx[0], gx[1], gx[2], gx[3]};
        const float y[4] = {gy[0], gy[1], gy[2], gy[3]};
        const float z[4] = {gz[0], gz[1], gz[2], gz[3]};
        visit(x, y, z);
      }
    }
  }
}

// Arrays of one-texel layers up to the most a record holds, 2^31 (maxIndex
// INT32_MAX; the host's records take at most 2^31 - 1 layers), whose float
// count sizeF is 2^31: sizeF - 1.0 rounds to 2^31, which converts to
// INT32_MIN, a layer 4 GiB before the image. The layers are packed (a pitch
// of 2 bytes) in a TailPageBuffer: of their 4 GiB, only the page of the last
// 2048 layers is accessible (random bytes), and so are none of the 4 GiB
// before them.
inline constexpr int64_t kLayerLimit = int64_t{1} << 31;

struct LayerLimitArray {
  explicit LayerLimitArray(int64_t layers);
  TailPageBuffer memory;
  unorm8_rgx::host::ConstantPools pools;
  unorm8_rgx::ImageDescriptor record;
  const uint8_t* texel(int32_t layer) const { return memory.data() + 2 * static_cast<uint64_t>(layer); }
};
// A 1D or 2D array (kind Array1D or Array2D) of `layers` one-texel layers.
std::unique_ptr<LayerLimitArray> makeLayerLimitArray(ImageKind kind, int64_t layers, Rng& rng);
std::string describe(const LayerLimitArray& image);  // "2D array, 2147483648 layers"

}  // namespace rgx::test
