/*
 * Drives the library's span reads and judges them by the scalar model or by the library's own
 * smaller reads. A checked call runs the model first, whose group count sizes the canaried
 * buffers, then the routine, then the comparison; the text of what broke is the result, and empty
 * means a pass. For samplers 17 and 18 a second route walks the model's trace group by group and
 * rebuilds the groups that come from other reads, so those can be compared with the library
 * itself. The fixture methods add the slot lookup and the gtest expectations.
 */
#include "span_support.hpp"

#include <limits>

#include "gather2d_cases.hpp"
#include "model/span_bilinear.hpp"
#include "pixel_reads.hpp"

namespace rgx::test {

std::string checkSpanAgainstModel(Build build, const void* routine, Layout layout, unsigned sampler,
                                  const TestImage& image, const model::SpanArgs& args, model::SpanResult* modelOut,
                                  SpanBuffers* buffersOut) {
  const model::SpanResult want = model::readSpan(*image.descriptor(), sampler, layout, args);
  // The buffers take their size from the model's group count, so the model has to run before the
  // routine is called.
  SpanBuffers got(layout, want.output.groups);
  const int32_t returned = callSpan(build, routine, layout, sampler, image.descriptor(), args, got);
  std::string broken;
  if (returned != 0) broken += "returned " + std::to_string(returned) + "; ";
  broken += compareSpan(got, want.output, &want.trace.groupInContract);
  if (got.unwritten() != 0) broken += "; " + std::to_string(got.unwritten()) + " floats of the 4G entries not written";
  if (modelOut != nullptr) *modelOut = want;
  // The move comes after the last use of got: the comparison and the unwritten count are already
  // text in broken.
  if (buffersOut != nullptr) *buffersOut = std::move(got);
  if (broken.empty()) return "";
  // The bilinear samplers have a trace type of their own, so the model is run again to get it;
  // this happens after a mismatch, not on passing calls.
  const std::string trace = sampler == 17 || sampler == 18
                                ? model::describeBilinearTrace(model::bilinearSpan(sampler, *image.descriptor(), layout, args).trace)
                                : describeTrace(want.trace);
  return broken + "\n  " + unorm8_rgx::host::buildName(build) + " " + layoutName(layout) + ", " +
         samplerName(sampler) + ", " + shapeName(image.shape()) + "\n  " + describeSpan(args) + "\n  model: " + trace;
}

model::SpanOutput callSpanInto(Build build, Layout layout, unsigned sampler, const TestImage& image,
                               const model::SpanArgs& args) {
  const uint64_t groups = model::spanGroups(args.count);
  SpanBuffers out(layout, groups);
  callSpan(build, spanRoutine(tablesOf(build), layout, sampler), layout, sampler, image.descriptor(), args, out);
  EXPECT_EQ(out.canaryDamage(), "");
  return outputOf(out, groups);
}

OwnReads bilinearOwnReads(unsigned sampler, Build build, Layout layout, const TestImage& image,
                          const model::SpanArgs& args, const model::BilinearTrace& t, const model::SpanOutput& got) {
  using model::BilinearGroup;
  const Tables tables = tablesOf(build);
  // A fill or a constant span is one colour for whole groups, so a single-pixel read from the
  // transposed table serves both layouts.
  const ReadSlot single = readSlotAt(unorm8_rgx::Transposed_read_2d_ff + sampler);
  const float* o = t.setup.origin;
  const bool constantRow = model::isConstantRow(t.path);
  const bool row = constantRow || model::isRowPath(t.path);
  // want starts as a copy of got and the mask as all false, so a group skipped below compares
  // equal by construction and says nothing about the routine.
  OwnReads r{got, std::vector<bool>(t.groups.size(), false)};
  float sample[4] = {o[0], o[1], o[2], o[3]};
  model::PixelIndex running = model::firstPixelIndex(args.firstIndex);
  // The index advances in the loop header, so it stays in step with g through each continue below.
  for (uint64_t g = 0; g < t.groups.size(); model::advance(running), ++g) {
    const BilinearGroup kind = t.groups[g];
    switch (kind) {
      // These groups are the span read's own work, with no smaller library read to hold them
      // against; they stay unmasked.
      case BilinearGroup::Run:
      case BilinearGroup::Extra:
      case BilinearGroup::General:
      case BilinearGroup::LeadingMasked:
      case BilinearGroup::Full:
      case BilinearGroup::TrailingMasked: continue;
      case BilinearGroup::ZeroFill:
      case BilinearGroup::LeadingZero:
      case BilinearGroup::LeadingZeroX:
      case BilinearGroup::TrailingZero:
        // Border groups need no read, so they are marked but counted in neither reads nor samples.
        r.mask[g] = true;
        model::fillGroups(r.want, g, g + 1, model::borderColour());
        continue;
      default: break;
    }
    // The running index is carried from group to group, the fresh one is formed from firstIndex
    // and g. Once indices round, the two need not give the same positions, so each path gets its
    // own kind.
    const model::PixelIndex index = constantRow ? running : model::freshPixelIndex(args.firstIndex, g);
    model::GroupPositions p;
    bool infinite = false;
    for (int k = 0; k < 4; ++k) {
      p.x[k] = model::spanPosition(args.step[0], index.t[k], o[0]);
      // Along a row y is the origin's value untouched, with no step arithmetic that could change
      // it.
      p.y[k] = row ? o[1] : model::spanPosition(args.step[1], index.t[k], o[1]);
      infinite = infinite || model::absOf(p.x[k]) == std::numeric_limits<float>::infinity();
    }
    // Clamp to border blends a constant-row edge group with an infinite
    // lane itself (NaN there); the model covers it.
    if (sampler == 17 && constantRow && infinite) continue;
    r.mask[g] = true;
    if (kind == BilinearGroup::Constant || kind == BilinearGroup::LeadingFill || kind == BilinearGroup::TrailingFill) {
      // The sample moves to the first pixel of a fill and then stays for the rest of it: with
      // TrailingFill in groups 5 and 6, both are sampled at the x of pixel 20. A constant span
      // keeps the origin itself.
      if (kind != BilinearGroup::Constant && (g == 0 || t.groups[g - 1] != kind)) sample[0] = p.x[0];
      const ReadResult s = libraryRead(tables, single, image.descriptor(), sample);
      model::Colour c;
      for (int ch = 0; ch < 4; ++ch) c.v[ch] = fromBits(s.lane[ch]);
      model::fillGroups(r.want, g, g + 1, c);
      // Counts filled groups, not distinct sample positions, since the read is repeated for each
      // group.
      ++r.samples;
    } else {
      const unorm8_rgx::host::Floats16 q = callRead4(build, tables, layout, sampler, image.descriptor(), p.x, p.y);
      model::Colour pixels[4];
      pixelsOf(q.v, layout, pixels);
      model::storeGroup(r.want, g, pixels);
      ++r.reads;
    }
  }
  return r;
}

const void* SpanTest::routine(unsigned sampler) {
  const void* r = spanRoutine(tables_, layout(), sampler);
  return present("span read " + samplerName(sampler), {r}) ? r : nullptr;
}

std::string SpanTest::check(unsigned sampler, const TestImage& image, const model::SpanArgs& args,
                            model::SpanResult* modelOut, SpanBuffers* buffersOut) {
  // Looks the slot up without the null report of routine(); a test that wants a null slot named
  // calls routine() first.
  return checkSpanAgainstModel(build(), spanRoutine(tables_, layout(), sampler), layout(), sampler, image, args,
                               modelOut, buffersOut);
}

SpanBuffers SpanSmokeTest::call(unsigned sampler, Layout layout, const TestImage& image, const model::SpanArgs& a) {
  SpanBuffers out(layout, model::spanGroups(a.count));
  const int32_t returned =
      callSpan(build(), spanRoutine(tables_, layout, sampler), layout, sampler, image.descriptor(), a, out);
  EXPECT_EQ(returned, 0) << describeSpan(a);
  EXPECT_EQ(out.canaryDamage(), "") << describeSpan(a);
  EXPECT_EQ(out.unwritten(), 0u) << describeSpan(a);
  return out;
}

void SpanSmokeTest::callAtEveryCount(unsigned sampler, const TestImage& image, std::span<const model::SpanArgs> spans) {
  // Each span is copied, so its own count is replaced here and the caller's list stays as it was.
  for (model::SpanArgs a : spans) {
    for (uint64_t count : {0u, 1u, 5u, 83u}) {
      a.count = count;
      for (Layout layout : kLayouts) call(sampler, layout, image, a);
    }
  }
}

// All four positions are read in one call and one pixel is picked, so every lane of x and y must
// be set and k must be 0 to 3.
model::Colour SpanSmokeTest::fourPixelRead(unsigned sampler, Layout layout, const TestImage& image, const float (&x)[4],
                                           const float (&y)[4], int k) {
  const unorm8_rgx::host::Floats16 r = callRead4(build(), tables_, layout, sampler, image.descriptor(), x, y);
  model::Colour pixels[4];
  pixelsOf(r.v, layout, pixels);
  return pixels[k];
}

model::Colour texelColour(const TestImage& image, int32_t x, int32_t y) {
  // The scale is built from its bit pattern and the product is formed in single precision, so the
  // result can be compared bit for bit. Texel (x, y) must lie inside the image, as texel() checks
  // no bounds.
  const float scale = fromBits(UNORM8_RGX_DECODE_SCALE_BITS);
  const uint8_t* t = image.texel(x, y);
  return {{static_cast<float>(t[0]) * scale, static_cast<float>(t[1]) * scale, 0.0f, 1.0f}};
}

}  // namespace rgx::test
