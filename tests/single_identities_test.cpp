// Identities between single-pixel reads that callers rely on: an array read
// is the 2D (1D) read of the selected layer; a clamp-to-border linear read
// whose taps all lie inside is the clamp-to-edge read; a 1D image read with
// 0 in lane 1 is the one-row image read at the row's centre; and the
// interleaved copy of the unnormalized bilinear clamp-to-edge read is the
// transposed routine under another name.
#include <gtest/gtest.h>

#include "support/library_symbols.hpp"
#include "support/pixel_reads.hpp"

namespace rgx::test {
namespace {

constexpr int kCoordsPerCase = 300;

class SingleReadIdentities : public PerBuild {
 protected:
  ReadResult read(unsigned slot, const unorm8_rgx::ImageDescriptor* image, const float (&coord)[4]) {
    return libraryRead(tables(), readSlotAt(slot), image, coord);
  }
};

// The record of one layer of an array, as an image of its own.
unorm8_rgx::ImageDescriptor layerRecord(const unorm8_rgx::ImageDescriptor& array, int32_t layer) {
  unorm8_rgx::ImageDescriptor d = array;
  d.data = static_cast<uint8_t*>(array.data) + static_cast<uint64_t>(layer) * array.slicePitch;
  d.maxIndex[2] = 0;
  d.sizeF[2] = 1.0f;
  d.slicePitch = 0;
  return d;
}

TEST_P(SingleReadIdentities, AnArrayReadIsTheReadOfTheSelectedLayer) {
  struct Pair {
    unsigned arrayBlock, imageBlock;
    ImageKind kind;
  };
  // Block 1792 against block 0 pairs the 1D-array clamp routines with the 1D ones.
  const Pair kPairs[] = {{2304, 512, ImageKind::Array2D},
                         {4100, 3076, ImageKind::Array2D},
                         {5638, 4614, ImageKind::Array2D},
                         {1792, 0, ImageKind::Array1D}};
  Rng rng(0xA11A7u);
  for (const Pair& p : kPairs) {
    long compared = 0;
    const FloatCoordBlock& block = *readSlotAt(p.arrayBlock).block;
    for (const ImageShape& shape : testShapes(p.kind)) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (unsigned s : legalSamplers(block)) {
        for (int i = 0; i < kCoordsPerCase / 3; ++i) {
          float coord[4];
          randomCoord(rng, p.kind, image.record(), model::samplerFromIndex(s).normalized, coord);
          const ReadSlot arraySlot = readSlotAt(p.arrayBlock + s);
          if (!inContract(arraySlot, image.descriptor(), coord)) continue;
          ++compared;
          const int32_t layer = model::layerIndex(coord[2], image.record().sizeF[2], image.record().maxIndex[2]);
          const unorm8_rgx::ImageDescriptor single = layerRecord(image.record(), layer);
          const ReadResult fromArray = read(p.arrayBlock + s, image.descriptor(), coord);
          const ReadResult fromLayer = read(p.imageBlock + s, &single, coord);
          ASSERT_TRUE(sameResult(fromArray, fromLayer))
              << arraySlot.name() << " layer " << layer << ", " << describe(coord) << "\n  array " << describe(fromArray)
              << "\n  layer " << describe(fromLayer);
        }
      }
    }
    EXPECT_GT(compared, 2000) << "array block " << p.arrayBlock;
  }
}

// Whether every tap that a clamp-to-border read would test lies inside.
bool allTapsInside(bool normalized, int axes, const unorm8_rgx::ImageDescriptor& image, const float (&coord)[4]) {
  for (int a = 0; a < axes; ++a) {
    const model::LinearAxis t =
        model::linearTaps(model::AddressMode::Clamp, normalized, coord[a], image.sizeF[a], image.maxIndex[a]);
    if (t.outside0 || t.outside1) return false;
  }
  return true;
}

TEST_P(SingleReadIdentities, ClampToBorderWithAllTapsInsideIsClampToEdge) {
  struct Pair {
    unsigned block;
    ImageKind kind;
    int axes;
  };
  // Block 0: the 1D clamp routine (17, 25) against the 2D clamp_edge routine
  // (18, 26) on a 1D image, x alone tested; likewise the 1D arrays.
  const Pair kPairs[] = {{512, ImageKind::D2, 2},
                         {1280, ImageKind::D3, 3},
                         {2304, ImageKind::Array2D, 2},
                         {0, ImageKind::D1, 1},
                         {1792, ImageKind::Array1D, 1}};
  Rng rng(0xC1A3Bu);
  long compared = 0;
  for (const Pair& p : kPairs) {
    for (const ImageShape& shape : testShapes(p.kind)) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (bool normalized : {false, true}) {
        const unsigned clamp = p.block + (normalized ? 25 : 17), edge = p.block + (normalized ? 26 : 18);
        for (int i = 0; i < kCoordsPerCase; ++i) {
          float coord[4];
          randomCoord(rng, p.kind, image.record(), normalized, coord);
          if (!allTapsInside(normalized, p.axes, image.record(), coord)) continue;
          ++compared;
          const ReadResult border = read(clamp, image.descriptor(), coord);
          const ReadResult edgeRead = read(edge, image.descriptor(), coord);
          ASSERT_TRUE(sameResult(border, edgeRead)) << readSlotAt(clamp).name() << " " << describe(coord) << "\n  "
                                                    << describe(border) << "\n  " << describe(edgeRead);
        }
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// A 1D image read with lane 1 = 0 through any 2D routine but linear clamp
// to border gives what the same row as a one-row 2D image gives at y = 0.5.
TEST_P(SingleReadIdentities, OneDimensionalImagesAreOneRowImages) {
  Rng rng(0x1D1Du);
  long compared = 0;
  const FloatCoordBlock& block = *readSlotAt(0).block;
  for (const ImageShape& shape : testShapes(ImageKind::D1)) {
    TestImage image(shape);
    image.fillRandom(rng);
    unorm8_rgx::ImageDescriptor oneRow = image.record();
    oneRow.rowPitch = 2 * static_cast<uint64_t>(shape.width) + 6;  // padded, never reached
    for (unsigned s : legalSamplers(block)) {
      if (s == 17 || s == 25) continue;
      const bool normalized = model::samplerFromIndex(s).normalized;
      for (int i = 0; i < kCoordsPerCase; ++i) {
        float coord[4];
        randomCoord(rng, ImageKind::D1, image.record(), normalized, coord);
        if (!inContract(readSlotAt(s), image.descriptor(), coord)) continue;
        ++compared;
        float atCentre[4] = {coord[0], 0.5f, coord[2], coord[3]};
        const ReadResult fromImage = read(s, image.descriptor(), coord);
        const ReadResult fromRow = read(512 + s, &oneRow, atCentre);
        ASSERT_TRUE(sameResult(fromImage, fromRow)) << "slot " << s << " " << describe(coord);
      }
    }
  }
  EXPECT_GT(compared, 5000);
}

// The interleaved copy stands in no table: find it by its symbol.
using ReadFn = unorm8_rgx::ReadImageFFn;
ReadFn* interleavedCopy(Build build) {
  return routineAs<ReadFn>(routineByName(std::string("__read_2d_ff_unnormalized_linear_clamp_edge_unorm8_rgx_") +
                                         unorm8_rgx::host::buildName(build)));
}

TEST_P(SingleReadIdentities, TheInterleavedCopyIsTheTransposedClampToEdgeRead) {
  ReadFn* copy = interleavedCopy(build());
  ASSERT_NE(copy, nullptr) << "the interleaved copy is missing";
  auto* transposed = slotAs<ReadFn>(tables(), Table::Transposed, 512 + 18);
  ASSERT_NE(reinterpret_cast<void*>(copy), reinterpret_cast<void*>(transposed));
  Rng rng(0xC0B1u);
  for (ImageKind kind : {ImageKind::D2, ImageKind::D1}) {
    for (const ImageShape& shape : testShapes(kind)) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int i = 0; i < kCoordsPerCase; ++i) {
        float coord[4];
        randomCoord(rng, ImageKind::D2, image.record(), false, coord);
        if (i % 3 == 0) {
          for (float& lane : coord) lane = anyFloat(rng);
        }
        const __m128 c = _mm_loadu_ps(coord);
        const Floats4 a = toFloats(copy(image.descriptor(), c));
        const Floats4 b = toFloats(transposed(image.descriptor(), c));
        for (int lane = 0; lane < 4; ++lane) {
          ASSERT_EQ(bitsOf(a.v[lane]), bitsOf(b.v[lane])) << describe(coord) << " lane " << lane;
        }
      }
    }
  }
}

RGX_INSTANTIATE_PER_BUILD(SingleReadIdentities);

}  // namespace
}  // namespace rgx::test
