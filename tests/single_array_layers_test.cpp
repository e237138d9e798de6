// Array layers: the integer-coordinate reads of 2D arrays (read_imagef,
// read_imagei, read_imageui under address modes none, clamp and clamp to
// edge) against the written cases and the model, and their guard pages; and
// the rounding threshold of the SSE3 build, which must give the same layer
// whatever value from 0 up to 2^31 (or NaN) the pool holds; and arrays of
// 2^31 layers, whose float layer count converts to INT32_MIN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/crash_note.hpp"
#include "support/huge_extents.hpp"
#include "support/pixel_reads.hpp"

namespace rgx::test {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Texel t as a read gives it: decoded, or raw for read_imagei/ui.
ReadResult texelRead(const uint8_t* t, bool integer) {
  return integer ? resultOf(model::rawDecode({t[0], t[1]})) : resultOf(model::decode({t[0], t[1]}));
}

class ArrayLayers : public PerBuild {
 protected:
  ReadResult read(unsigned slot, const TestImage& image, const int32_t (&coord)[4]) {
    return libraryIntCoordRead(tables(), slot, image.descriptor(), coord);
  }
  // The library and the model both give the expected texel or the border.
  void expectTexel(unsigned slot, const TestImage& image, const int32_t (&coord)[4], int32_t x, int32_t y,
                   int32_t layer) {
    expectResult(slot, image, coord, texelRead(image.texel(x, y, layer), slot >= 3844));
  }
  void expectBorder(unsigned slot, const TestImage& image, const int32_t (&coord)[4]) {
    expectResult(slot, image, coord, slot < 3844 ? resultOf(model::borderColour()) : resultOf(model::borderColourInt()));
  }
  void expectResult(unsigned slot, const TestImage& image, const int32_t (&coord)[4], const ReadResult& expected) {
    const ReadResult got = read(slot, image, coord);
    EXPECT_TRUE(sameResult(got, expected)) << "slot " << slot << " coord (" << coord[0] << ", " << coord[1] << ", "
                                           << coord[2] << ")\n  library  " << describe(got) << "\n  expected "
                                           << describe(expected);
    const ReadResult fromModel = modelIntCoordRead(slot, image.descriptor(), coord);
    EXPECT_TRUE(sameResult(fromModel, expected)) << "model, slot " << slot;
  }
};

TEST_P(ArrayLayers, IntegerCoordinateCasesOfTheRules) {
  TestImage image({ImageKind::Array2D, 4, 3, 5, 2, 6});
  Rng rng(0x1A7E5u);
  image.fillRandom(rng);
  for (unsigned base : kArrayIntCoordBlocks) {
    for (unsigned mode = 0; mode < 3; ++mode) {
      // The layer is clamped under every address mode, none included.
      expectTexel(base + mode, image, {1, 2, -1, 0}, 1, 2, 0);
      expectTexel(base + mode, image, {1, 2, kMax, 0}, 1, 2, 4);
      expectTexel(base + mode, image, {3, 0, kMin, kMin}, 3, 0, 0);
      expectTexel(base + mode, image, {0, 1, 3, kMax}, 0, 1, 3);
      expectTexel(base + mode, image, {0, 1, 5, -9}, 0, 1, 4);
    }
    // Clamp to edge: x and y over the whole int32 range.
    expectTexel(base + 2, image, {kMax, 1, 2, 0}, 3, 1, 2);
    expectTexel(base + 2, image, {kMin, 1, 2, 0}, 0, 1, 2);
    expectTexel(base + 2, image, {2, kMax, 2, 0}, 2, 2, 2);
    expectTexel(base + 2, image, {2, kMin, 2, 0}, 2, 0, 2);
    expectTexel(base + 2, image, {-7, 1000, 99, 0}, 0, 2, 4);
    // Clamp to border: x or y outside gives the border colour, alpha 0; the
    // layer never does.
    expectBorder(base + 1, image, {4, 0, 1, 0});
    expectBorder(base + 1, image, {-1, 0, 1, 0});
    expectBorder(base + 1, image, {0, 3, 1, 0});
    expectBorder(base + 1, image, {kMax, 0, 1, 0});
    expectBorder(base + 1, image, {0, kMin, 1, 0});
    expectTexel(base + 1, image, {3, 2, 1, 0}, 3, 2, 1);
    expectTexel(base + 1, image, {3, 2, -3, 0}, 3, 2, 0);
    expectTexel(base + 1, image, {3, 2, 99, 0}, 3, 2, 4);
  }
}

std::vector<ImageShape> arrayShapes() {
  return {{ImageKind::Array2D, 1, 1, 1},       {ImageKind::Array2D, 2, 5, 3, 1, 2}, {ImageKind::Array2D, 5, 2, 16, 3, 0},
          {ImageKind::Array2D, 16, 1, 2, 0, 4}, {ImageKind::Array1D, 5, 1, 5, 0, 2}};
}

int32_t intAxis(Rng& rng, int32_t extent) {
  switch (rng() % 4) {
    case 0: return anyInt(rng);
    case 1: return (rng() & 1) ? kMin : kMax;
    default: return uniformInt(rng, -3, extent + 2);
  }
}

TEST_P(ArrayLayers, IntegerCoordinateReadsMatchTheModel) {
  Rng rng(0x17C0u);
  for (const ImageShape& shape : arrayShapes()) {
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      for (unsigned base : kArrayIntCoordBlocks) {
        for (unsigned mode = 0; mode < 3; ++mode) {
          for (int i = 0; i < 2000; ++i) {
            const int32_t coord[4] = {intAxis(rng, shape.width), intAxis(rng, shape.height), intAxis(rng, shape.depth),
                                      anyInt(rng)};
            const model::IntCoord c{{coord[0], coord[1], coord[2], coord[3]}};
            if (!model::inContractIntCoord(static_cast<model::AddressMode>(mode), model::viewOf(image.record()), c)) {
              continue;
            }
            const ReadResult got = read(base + mode, image, coord);
            const ReadResult want = modelIntCoordRead(base + mode, image.descriptor(), coord);
            ASSERT_TRUE(sameResult(got, want)) << "slot " << base + mode << " coord (" << coord[0] << ", " << coord[1]
                                               << ", " << coord[2] << ")\n  library " << describe(got)
                                               << "\n  model   " << describe(want);
          }
        }
      }
    }
  }
}

// Read the pool's rounding threshold from lane 2 only, and give the same layer
// for every threshold from 0 to 2^31 (NaN and negative values included).
TEST_P(ArrayLayers, EveryRoundingThresholdGivesTheSameLayer) {
  const float kThresholds[] = {0.0f, 1.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 8388608.0f, 16777216.0f,
                               2147483648.0f};
  Rng rng(0x7E5Du);
  for (const ImageShape& shape : arrayShapes()) {
    TestImage image(shape);
    image.fillRandom(rng);
    const void* standardPool = image.record().readPool;
    std::vector<unorm8_rgx::host::ConstantPools> pools;
    for (float t : kThresholds) {
      for (bool lane2Only : {true, false}) {
        unorm8_rgx::host::ConstantPools p = unorm8_rgx::host::makeConstantPools();
        auto* entry = reinterpret_cast<float*>(p.readBlock + unorm8_rgx::ReadConstantPool_bytesBelow +
                                               unorm8_rgx::ReadConstantPool_roundingThreshold);
        for (int lane = 0; lane < 4; ++lane) {
          if (!lane2Only || lane == 2) entry[lane] = t;
        }
        pools.push_back(p);
      }
    }
    const ImageKind kind = shape.kind;
    for (unsigned base : {1792u, 2304u, 4100u, 5638u}) {
      if ((base == 1792) != (kind == ImageKind::Array1D)) continue;
      const FloatCoordBlock& block = *readSlotAt(base).block;
      for (unsigned s : legalSamplers(block)) {
        const ReadSlot slot = readSlotAt(base + s);
        for (int i = 0; i < 300; ++i) {
          float coord[4];
          randomCoord(rng, kind, image.record(), slot.sampler().normalized, coord);
          if (!inContract(slot, image.descriptor(), coord)) continue;
          image.record().readPool = standardPool;
          const ReadResult standard = libraryRead(tables(), slot, image.descriptor(), coord);
          for (const auto& p : pools) {
            image.record().readPool = p.readPool();
            const ReadResult got = libraryRead(tables(), slot, image.descriptor(), coord);
            ASSERT_TRUE(sameResult(got, standard)) << slot.name() << " " << describe(coord);
          }
        }
      }
    }
    for (unsigned base : kArrayIntCoordBlocks) {
      for (unsigned mode = 1; mode < 3; ++mode) {
        for (int i = 0; i < 500; ++i) {
          const int32_t coord[4] = {intAxis(rng, shape.width), intAxis(rng, shape.height), intAxis(rng, shape.depth), 0};
          image.record().readPool = standardPool;
          const ReadResult standard = read(base + mode, image, coord);
          for (const auto& p : pools) {
            image.record().readPool = p.readPool();
            ASSERT_TRUE(sameResult(read(base + mode, image, coord), standard)) << "slot " << base + mode;
          }
        }
      }
    }
    image.record().readPool = standardPool;
  }
}

// Integer-coordinate array reads load nothing outside the image under clamp
// and clamp to edge for any coordinate, and under address mode none for any
// layer with x and y inside.
TEST_P(ArrayLayers, IntegerCoordinateReadsStayInsideTheImage) {
  Rng rng(0x6A7Du);
  for (const ImageShape& shape : arrayShapes()) {
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      for (unsigned base : kArrayIntCoordBlocks) {
        for (int i = 0; i < 5000; ++i) {
          int32_t coord[4] = {anyInt(rng), anyInt(rng), (rng() & 1) ? anyInt(rng) : intAxis(rng, shape.depth), anyInt(rng)};
          if (i % 3 == 0) coord[rng() % 3] = (rng() & 1) ? kMin : kMax;
          read(base + 1, image, coord);
          read(base + 2, image, coord);
          coord[0] = uniformInt(rng, 0, shape.width - 1);
          coord[1] = uniformInt(rng, 0, shape.height - 1);
          read(base + 0, image, coord);
        }
      }
    }
  }
}

// Arrays of 2^31 layers and of the host's largest count, 2^31 - 1 (both with
// sizeF 2^31, huge_extents.hpp), with only the page of the last layers
// accessible: every float-coordinate read of a 1D or 2D array, every
// sampler, takes the last layer at layer 2^31 and beyond, +inf and NaN, and
// the layer itself just below; the integer-coordinate reads of 2D arrays
// too, at the largest layers. Each gives the model's value, which is the
// layer's texel decoded: x (and y) sample the one texel's centre. A layer
// bounded as a signed index would be INT32_MIN, 4 GiB before the image: the
// read faults.
TEST_P(ArrayLayers, TwoToThe31LayersGiveTheLastLayer) {
  installCrashNote();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  Rng rng(0x231Au);
  int reads = 0;
  for (int64_t layers : {kLayerLimit, kLayerLimit - 1}) {
    for (ImageKind kind : {ImageKind::Array1D, ImageKind::Array2D}) {
      const auto image = makeLayerLimitArray(kind, layers, rng);
      ASSERT_EQ(image->record.sizeF[2], 0x1p31f);
      const int32_t last = image->record.maxIndex[2];
      // (layer coordinate, the layer it selects); layer 2^31 - 2048 lies on
      // the accessible page in both arrays.
      const std::pair<float, int32_t> kLayers[] = {{0x1p31f, last},
                                                   {std::nextafter(0x1p31f, kInf), last},
                                                   {0x1p32f, last},
                                                   {1.0e20f, last},
                                                   {std::numeric_limits<float>::max(), last},
                                                   {kInf, last},
                                                   {kNaN, last},
                                                   {-kNaN, last},
                                                   {0x1p31f - 128.0f, kMax - 127},
                                                   {0x1p31f - 2048.0f, kMax - 2047}};
      for (const FloatCoordBlock& block : kFloatCoordBlocks) {
        if (block.image != kind) continue;
        for (unsigned s : legalSamplers(block)) {
          const ReadSlot slot{&block, s};
          setCrashNote(slot.name() + ", " + describe(*image));
          for (const auto& [layer, index] : kLayers) {
            const float coord[4] = {0.5f, kind == ImageKind::Array1D ? 0.0f : 0.5f, layer, 0.0f};
            const ReadResult texel = texelRead(image->texel(index), block.integerResult);
            const ReadResult want = modelRead(slot, &image->record, coord);
            ASSERT_TRUE(sameResult(want, texel)) << "model, " << slot.name() << ", " << describe(*image) << ", "
                                                 << describe(coord) << "\n  model " << describe(want)
                                                 << "\n  texel " << describe(texel);
            const ReadResult got = libraryRead(tables(), slot, &image->record, coord);
            ASSERT_TRUE(sameResult(got, want)) << slot.name() << ", " << describe(*image) << ", " << describe(coord)
                                               << "\n  library " << describe(got) << "\n  model   " << describe(want);
            ++reads;
          }
        }
      }
      if (kind != ImageKind::Array2D) continue;
      for (unsigned base : kArrayIntCoordBlocks) {
        for (unsigned mode = 0; mode < 3; ++mode) {
          setCrashNote("slot " + std::to_string(base + mode) + ", " + describe(*image));
          for (int32_t layer : {kMax, last, kMax - 2047}) {
            const int32_t coord[4] = {0, 0, layer, 0};
            const ReadResult texel = texelRead(image->texel(std::min(layer, last)), base != 2048);
            const ReadResult want = modelIntCoordRead(base + mode, &image->record, coord);
            ASSERT_TRUE(sameResult(want, texel)) << "model, slot " << base + mode << ", layer " << layer;
            const ReadResult got = libraryIntCoordRead(tables(), base + mode, &image->record, coord);
            ASSERT_TRUE(sameResult(got, want)) << "slot " << base + mode << ", " << describe(*image) << ", layer "
                                               << layer << "\n  library " << describe(got) << "\n  model   "
                                               << describe(want);
            ++reads;
          }
        }
      }
    }
  }
  EXPECT_GT(reads, 1000);
}

RGX_INSTANTIATE_PER_BUILD(ArrayLayers);

}  // namespace
}  // namespace rgx::test
