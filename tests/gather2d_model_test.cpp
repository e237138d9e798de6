// The scalar model of the four- and eight-pixel 2D reads against the rules'
// own statements, and proof that the random inputs of the library tests reach
// every path of every sampler.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "model/gather2d.hpp"
#include "support/gather2d_cases.hpp"
#include "support/gather2d_support.hpp"

namespace rgx::test {
namespace {

using model::Read4Path;

// Each table case is checked twice on one model result: its trace (contract, path, loads) and its
// pixels. Both checkers return text, so an empty concatenation means that every statement held.
// The library has no trace to inspect, so Read4's run over the same table can repeat only the
// pixel half.
TEST(Gather2dModel, KeepsEveryStatementOfTheEdgeCaseTable) {
  for (const Read4Case& c : read4Cases()) {
    TestImage image(c.shape);
    prepareImage(image, c.name, c.fill, c.texels);
    float x[4], y[4];
    coordsOf(c.x, c.y, x, y);
    for (unsigned s : c.samplers) {
      const model::Read4Result r = model::read4(*image.descriptor(), s, x, y);
      const std::string broken = traceViolations(c, r.trace) + caseViolations(c, image, r.pixel);
      EXPECT_EQ(broken, "") << c.name << " [" << samplerName(s) << ", " << shapeName(c.shape) << "]\n"
                            << describeCoords(x, y, 4);
    }
  }
}

// The call and its reference may differ in sampler and coordinates, and both go through the model,
// so this tests the model against itself and needs no library build.
TEST(Gather2dModel, GivesTheSameColoursWhereTheRulesSaySo) {
  forEachSameColourCall([](const SameColourCall& one) {
    const model::Read4Result got = model::read4(*one.image.descriptor(), one.sampler, one.x, one.y);
    const model::Read4Result want = model::read4(*one.image.descriptor(), one.refSampler, one.refX, one.refY);
    EXPECT_TRUE(got.trace.inContract && !got.trace.loadedOutside) << one.c.name;
    // The pixels field is a mask whose low four bits select the pixels to compare; a case may
    // promise equality for only some of its four.
    EXPECT_EQ(firstDifferentPixel(got.pixel, want.pixel, one.c.pixels), "")
        << one.c.name << " [" << samplerName(one.sampler) << "] call " << one.call;
  });
}

// An eight-pixel read is two four-pixel calls laid out by layout.
TEST(Gather2dModel, EightPixelReadIsTwoFourPixelCallsLaidOut) {
  TestImage image(ImageShape{ImageKind::D2, 16, 4, 1, 3, 0});
  Rng rng(81);
  // Random texels make a swapped lane, channel or group show up as a different float; a uniform
  // image would hide it.
  image.fillRandom(rng);
  for (unsigned s : model::kFloatResultSamplers) {
    for (int n = 0; n < 50; ++n) {
      float x[8], y[8];
      drawRead8Coords(rng, *image.descriptor(), s, x, y);
      float x0[4], y0[4], x1[4], y1[4];
      for (int k = 0; k < 4; ++k) x0[k] = x[k], y0[k] = y[k], x1[k] = x[k + 4], y1[k] = y[k + 4];
      const model::Read4Result a = model::read4(*image.descriptor(), s, x0, y0);
      const model::Read4Result b = model::read4(*image.descriptor(), s, x1, y1);
      const model::Read8Result t = model::read8(*image.descriptor(), s, Layout::Transposed, x, y);
      const model::Read8Result i = model::read8(*image.descriptor(), s, Layout::Interleaved, x, y);
      for (int k = 0; k < 4; ++k) {
        for (int ch = 0; ch < 4; ++ch) {
          // Transposed keeps eight floats per channel, interleaved four per pixel. Channel 2 of
          // pixel 5 (k = 1 of the second call) is thus at 2 * 8 + 4 + 1 = 21 in the first and at
          // 16 + 1 * 4 + 2 = 22 in the second. Contract is not consulted here: the layout must
          // hold for every drawn call.
          EXPECT_TRUE(sameFloat(t.v[ch * 8 + k], a.pixel[k].v[ch]));
          EXPECT_TRUE(sameFloat(t.v[ch * 8 + 4 + k], b.pixel[k].v[ch]));
          EXPECT_TRUE(sameFloat(i.v[k * 4 + ch], a.pixel[k].v[ch]));
          EXPECT_TRUE(sameFloat(i.v[16 + k * 4 + ch], b.pixel[k].v[ch]));
        }
      }
    }
  }
}

// What a call did, as a short key: the path, then the flags that matter.
std::string pathKey(unsigned sampler, const model::Read4Trace& t) {
  // Suffixes are appended in a fixed order: column skip, row skip, second row wraps, nothing
  // loaded. reachablePaths spells its strings in that same order, and the two are matched as plain
  // text, so a change to wording or order must be made in both.
  const model::Sampler smp = model::samplerFromIndex(sampler);
  std::string key = model::pathName(t.path);
  // Skip flags enter the key for linear samplers only, so a nearest call is told apart by path
  // alone, plus the wrap and no-load suffixes.
  if (smp.linear) {
    key += t.columnSkip ? ", column skip" : "";
    key += t.rowSkip ? ", row skip" : "";
  }
  if (t.secondRowWraps) key += ", second row wraps";
  if (t.path == Read4Path::MaskedGather && t.loads == 0) key += ", nothing loaded";
  return key;
}

// The exact set of keys a sampler may produce, used in both directions: a listed key that is never
// drawn fails, and so does a drawn key that is not listed. A linear sampler has 10 keys (4 skip
// variants of 2 paths, plus 2 eight-texel runs); Clamp adds 8 and Repeat adds 3.
std::set<std::string> reachablePaths(unsigned sampler) {
  const model::Sampler smp = model::samplerFromIndex(sampler);
  std::set<std::string> keys;
  const bool clamp = smp.mode == model::AddressMode::Clamp;
  if (!smp.linear) {
    keys = {"four-texel run", "gather"};
    if (clamp) keys.insert({"masked gather", "masked gather, nothing loaded"});
    return keys;
  }
  const char* kSkips[] = {"", ", column skip", ", row skip", ", column skip, row skip"};
  for (const char* skip : kSkips) {
    keys.insert(std::string("four-texel run") + skip);
    keys.insert(std::string("gather") + skip);
    if (clamp) keys.insert({std::string("masked gather") + skip, std::string("masked gather") + skip + ", nothing loaded"});
  }
  keys.insert({"eight-texel run", "eight-texel run, row skip"});
  if (smp.mode == model::AddressMode::Repeat) {
    // Wrapping is never listed together with a row skip, so a trace that reports both fails the
    // test.
    keys.insert({"four-texel run, second row wraps", "four-texel run, column skip, second row wraps",
                 "eight-texel run, second row wraps"});
  }
  return keys;
}

// The random calls of the library tests, drawn the same way, reach every
// path and flag combination each sampler has; no in-contract call of them
// makes the model address a texel outside the image.
TEST(Gather2dModel, RandomCallsReachEveryPathOfEverySampler) {
  constexpr int kCallsPerShape = 3000;
  std::string table;
  for (unsigned s : model::kFloatResultSamplers) {
    std::map<std::string, int> counts;
    int inContract = 0, total = 0;
    // A generator per sampler keeps the draws of one sampler independent of how many the others
    // consumed.
    Rng rng(1000 + s);
    for (const ImageShape& shape : read4Shapes()) {
      TestImage image(shape);
      image.fillRandom(rng);
      for (int n = 0; n < kCallsPerShape; ++n) {
        float x[4], y[4];
        drawRead4Coords(rng, *image.descriptor(), s, x, y);
        const model::Read4Result r = model::read4(*image.descriptor(), s, x, y);
        ++total;
        // Calls outside the contract count towards the total only; neither their path nor their
        // loads are judged.
        if (!r.trace.inContract) continue;
        ++inContract;
        ++counts[pathKey(s, r.trace)];
        ASSERT_FALSE(r.trace.loadedOutside) << samplerName(s) << " " << shapeName(shape) << " "
                                            << describeCoords(x, y, 4);
      }
    }
    for (const std::string& key : reachablePaths(s)) {
      // Indexing the map inserts a zero for a key that was never drawn, so the printed table lists
      // it with count 0. The loop below still accepts it, since it comes from the reachable set.
      EXPECT_GT(counts[key], 0) << samplerName(s) << ": no random in-contract call took \"" << key << "\"";
    }
    for (const auto& [key, n] : counts) {
      EXPECT_TRUE(reachablePaths(s).count(key)) << samplerName(s) << " took \"" << key << "\", which it has not";
    }
    char line[128];
    std::snprintf(line, sizeof line, "%-40s %6d of %6d in contract:", samplerName(s).c_str(), inContract, total);
    table += line;
    for (const auto& [key, n] : counts) table += " [" + key + "] " + std::to_string(n);
    table += "\n";
  }
  // Printed once after all samplers, also when expectations above failed, which helps when tuning
  // the coordinate generator. A failed ASSERT leaves the test before this point.
  std::printf("%s", table.c_str());
}

// The rules' own claims on loads: for every in-contract input no path loads
// outside the image; under clamp to edge and clamp to border that is every
// input. Checked on random bit patterns in every lane.
TEST(Gather2dModel, NoInContractCallAddressesOutsideTheImage) {
  Rng rng(77);
  for (const ImageShape& shape : read4Shapes()) {
    // The image is never filled with chosen texels, because only the trace is examined here.
    TestImage image(shape);
    for (unsigned s : model::kFloatResultSamplers) {
      const model::Sampler smp = model::samplerFromIndex(s);
      for (int n = 0; n < 2000; ++n) {
        float x[4], y[4];
        for (int k = 0; k < 4; ++k) {
          x[k] = rng() % 2 ? anyFloat(rng) : specialFloat(rng);
          // With a zero row pitch y stays 0 and takes nothing from the generator; otherwise each
          // lane picks independently between an arbitrary and a special value, so one call can mix
          // both kinds.
          y[k] = image.descriptor()->rowPitch == 0 ? 0.0f : rng() % 2 ? anyFloat(rng) : specialFloat(rng);
        }
        const model::Read4Result r = model::read4(*image.descriptor(), s, x, y);
        // For these two modes the contract flag itself is asserted. Otherwise a model that wrongly
        // put a call outside the contract would also escape the load check below.
        if (smp.mode == model::AddressMode::Clamp || smp.mode == model::AddressMode::ClampEdge) {
          EXPECT_TRUE(r.trace.inContract) << samplerName(s) << " " << describeCoords(x, y, 4);
        }
        if (r.trace.inContract) {
          EXPECT_FALSE(r.trace.loadedOutside) << samplerName(s) << " " << shapeName(shape) << " "
                                              << describeCoords(x, y, 4);
        }
      }
    }
  }
}

}  // namespace
}  // namespace rgx::test
