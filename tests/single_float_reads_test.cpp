// Single-pixel reads at float coordinates, every legal slot of every block,
// every build, against the scalar model bit for bit on seeded random
// coordinates over images of extents 1, 2, 5 and 16 with padded pitches; and
// the three builds against each other on any coordinate at all.
#include <gtest/gtest.h>

#include "support/pixel_reads.hpp"

namespace rgx::test {
namespace {

// Compares library reads in two ways: a parameterized suite sets each build and block pair against
// the scalar model, and a plain test sets the builds against one another. The suite compares only
// coordinates that inContract accepts, while the second test needs no model and so drops that
// filter. In both, one seeded generator feeds the image fills and the coordinates in loop order,
// so adding a shape, a sampler or a draw shifts everything drawn after it.
constexpr int kCoordsPerShape = 1500;

struct BlockParam {
  Build build;
  const FloatCoordBlock* block;
};

// gtest needs these names to be unique and made of letters, digits and underscores, so build and
// block names must keep to that.
std::string paramName(const ::testing::TestParamInfo<BlockParam>& info) {
  return std::string(unorm8_rgx::host::buildName(info.param.build)) + "_" + info.param.block->name;
}

std::vector<BlockParam> allBlocks() {
  std::vector<BlockParam> params;
  for (Build build : unorm8_rgx::host::kAllBuilds) {
    // The loop variable must stay a reference: its address is stored in the parameter and has to
    // point into kFloatCoordBlocks, not at a copy that dies with the iteration.
    for (const FloatCoordBlock& block : kFloatCoordBlocks) params.push_back({build, &block});
  }
  return params;
}

class FloatCoordReads : public ::testing::TestWithParam<BlockParam> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no routine of an unsupported build is
    // called.
    if (!cpuRuns(GetParam().build)) GTEST_SKIP() << "this processor does not run the build";
  }
};

TEST_P(FloatCoordReads, MatchTheModelOnRandomCoordinates) {
  const FloatCoordBlock& block = *GetParam().block;
  const Tables tables = tablesOf(GetParam().build);
  // The seed depends on the block but not on the build, so a failure in one build can be compared
  // with the same block in another. Base 512 gives 0x5EED0200.
  Rng rng(0x5EED0000u + block.base);
  long compared = 0;
  for (const ImageShape& shape : testShapes(block.image)) {
    for (Placement placement : {Placement::AtStart, Placement::AtEnd}) {
      TestImage image(shape, placement);
      image.fillRandom(rng);
      for (unsigned s : legalSamplers(block)) {
        const ReadSlot slot{&block, s};
        ASSERT_NE(routineAt(tables, Table::Transposed, slot.slot()), nullptr) << slot.name() << " is null";
        for (int i = 0; i < kCoordsPerShape; ++i) {
          float coord[4];
          randomCoord(rng, block.image, image.record(), slot.sampler().normalized, coord);
          if (!inContract(slot, image.descriptor(), coord)) continue;
          const ReadResult got = libraryRead(tables, slot, image.descriptor(), coord);
          const ReadResult want = modelRead(slot, image.descriptor(), coord);
          ++compared;
          ASSERT_TRUE(sameResult(got, want))
              << slot.name() << " on " << shape.width << "x" << shape.height << "x" << shape.depth << ", "
              << describe(coord) << "\n  library " << describe(got) << "\n  model   " << describe(want);
        }
      }
    }
  }
  // Guards against a pass with almost nothing compared, should inContract reject nearly every
  // draw.
  EXPECT_GT(compared, 1000);
}

INSTANTIATE_TEST_SUITE_P(Blocks, FloatCoordReads, ::testing::ValuesIn(allBlocks()), paramName);

// Every build gives the same bits as every other, inside the contract and
// outside it (there the bounds that keep loads inside the image decide).
TEST(FloatCoordReadsAcrossBuilds, GiveTheSameBitsForAnyCoordinate) {
  std::vector<Tables> builds;
  for (Build build : unorm8_rgx::host::kAllBuilds) {
    if (cpuRuns(build)) builds.push_back(tablesOf(build));
  }
  if (builds.size() < 2) GTEST_SKIP() << "fewer than two builds run here";
  Rng rng(0xB0111D5u);
  for (const FloatCoordBlock& block : kFloatCoordBlocks) {
    for (const ImageShape& shape : testShapes(block.image)) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (unsigned s : legalSamplers(block)) {
        const ReadSlot slot{&block, s};
        for (int i = 0; i < 100; ++i) {
          float coord[4];
          randomCoord(rng, block.image, image.record(), slot.sampler().normalized, coord);
          // Indices 0, 4, ... 96, so 25 of the 100 draws, have all four lanes replaced, unused
          // ones included.
          if (i % 4 == 0) {
            for (float& lane : coord) lane = (rng() & 1) ? anyFloat(rng) : specialFloat(rng);
          }
          const ReadResult first = libraryRead(builds[0], slot, image.descriptor(), coord);
          // Build 0 is the reference: with three builds, 0 is compared with 1 and with 2.
          for (std::size_t b = 1; b < builds.size(); ++b) {
            const ReadResult other = libraryRead(builds[b], slot, image.descriptor(), coord);
            ASSERT_TRUE(sameResult(first, other))
                << slot.name() << " " << unorm8_rgx::host::buildName(builds[0].build) << " vs "
                << unorm8_rgx::host::buildName(builds[b].build) << ", " << describe(coord) << "\n  "
                << describe(first) << "\n  " << describe(other);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rgx::test
