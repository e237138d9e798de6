/*
 * Performs a single-pixel read twice, through a routine of the library's transposed table and
 * through the scalar model, and brings both answers into ReadResult so that they can be compared
 * and printed alike. The flag integerResult of a block, or the slot number for integer
 * coordinates, decides which function type is called and which model function answers. The rest
 * draws coordinates around an image's extents and lists shapes to build images from. All
 * randomness comes from the caller's generator, so adding or reordering a draw changes every later
 * input of a seeded test.
 */
#include "pixel_reads.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace rgx::test {

namespace {

model::Coord modelCoord(const float (&coord)[4]) { return {{coord[0], coord[1], coord[2], coord[3]}}; }

ReadResult fromVector(__m128 v) {
  ReadResult r;
  // Copying the bytes keeps the exact bits of each lane, so -0.0 and NaN payloads survive.
  std::memcpy(r.lane, &v, 16);
  return r;
}
ReadResult fromVector(__m128i v) {
  ReadResult r;
  r.integer = true;
  std::memcpy(r.lane, &v, 16);
  return r;
}

}  // namespace

std::span<const unsigned> legalSamplers(const FloatCoordBlock& block) {
  if (block.integerResult) return model::kIntegerResultSamplers;
  return model::kFloatResultSamplers;
}

std::string ReadSlot::name() const { return std::string(block->name) + "+" + std::to_string(s); }

ReadSlot readSlotAt(unsigned slot) {
  for (const FloatCoordBlock& block : kFloatCoordBlocks) {
    // Each block spans 256 slots and no two overlap. Slot 2330 gives block 2304 with s = 26; slot
    // 2048 lies in a gap between blocks and throws.
    if (slot >= block.base && slot < block.base + 256) return {&block, slot - block.base};
  }
  throw std::invalid_argument("not a float-coordinate read slot: " + std::to_string(slot));
}

bool sameResult(const ReadResult& a, const ReadResult& b) {
  // A float and an integer result never match, even when their bits do.
  if (a.integer != b.integer) return false;
  for (int i = 0; i < 4; ++i) {
    if (a.integer ? a.lane[i] != b.lane[i] : !sameFloat(fromBits(a.lane[i]), fromBits(b.lane[i]))) return false;
  }
  return true;
}

std::string describe(const ReadResult& r) {
  std::string text = "(";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += ", ";
    // Integer lanes print as signed for unsigned reads too: 0xFFFFFFFF shows as -1.
    text += r.integer ? std::to_string(static_cast<int32_t>(r.lane[i])) : describeFloat(fromBits(r.lane[i]));
  }
  return text + ")";
}

std::string describe(const float (&coord)[4]) {
  std::string text = "coord (";
  for (int i = 0; i < 4; ++i) text += (i > 0 ? ", " : "") + describeFloat(coord[i]);
  return text + ")";
}

ReadResult resultOf(const model::Colour& c) {
  ReadResult r;
  for (int i = 0; i < 4; ++i) r.lane[i] = bitsOf(c.v[i]);
  return r;
}
ReadResult resultOf(const model::IntColour& c) {
  ReadResult r;
  r.integer = true;
  for (int i = 0; i < 4; ++i) r.lane[i] = static_cast<uint32_t>(c.v[i]);
  return r;
}

ReadResult libraryRead(const Tables& tables, const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image,
                       const float (&coord)[4]) {
  // The unaligned load is needed because a float array promises only the alignment of a float.
  const __m128 c = _mm_loadu_ps(coord);
  // The function type has to fit the slot, since it fixes whether the result comes back as an
  // integer or a float vector.
  if (slot.block->integerResult) {
    return fromVector(slotAs<unorm8_rgx::ReadImageIFFn>(tables, Table::Transposed, slot.slot())(image, c));
  }
  return fromVector(slotAs<unorm8_rgx::ReadImageFFn>(tables, Table::Transposed, slot.slot())(image, c));
}

ReadResult modelRead(const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image, const float (&coord)[4]) {
  // The descriptor is dereferenced here, so image must not be null.
  const model::ImageView view = model::viewOf(*image);
  if (slot.block->integerResult) return resultOf(model::readImageI(slot.family(), slot.sampler(), view, modelCoord(coord)));
  return resultOf(model::readImageF(slot.family(), slot.sampler(), view, modelCoord(coord)));
}

bool inContract(const ReadSlot& slot, const unorm8_rgx::ImageDescriptor* image, const float (&coord)[4]) {
  return model::inContract(slot.family(), slot.sampler(), model::viewOf(*image), modelCoord(coord));
}

ReadResult libraryIntCoordRead(const Tables& tables, unsigned slot, const unorm8_rgx::ImageDescriptor* image,
                               const int32_t (&coord)[4]) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coord));
  // Slots from 3844 on return integers, those below it floats. The slot is expected to be one of
  // kArrayIntCoordBlocks plus a mode of 0 to 2; nothing checks this.
  if (slot < 3844) {
    return fromVector(slotAs<unorm8_rgx::ReadImageFIFn>(tables, Table::Transposed, slot)(image, c));
  }
  return fromVector(slotAs<unorm8_rgx::ReadImageIIFn>(tables, Table::Transposed, slot)(image, c));
}

ReadResult modelIntCoordRead(unsigned slot, const unorm8_rgx::ImageDescriptor* image, const int32_t (&coord)[4]) {
  const model::ImageView view = model::viewOf(*image);
  const model::IntCoord c{{coord[0], coord[1], coord[2], coord[3]}};
  // The distance from the block's start is the address mode: slot 3846 gives base 3844 and mode 2,
  // slot 5383 gives base 5382 and mode 1. Signed and unsigned integer reads share one model
  // function.
  const unsigned base = slot < 3844 ? 2048 : slot < 5382 ? 3844 : 5382;
  const auto mode = static_cast<model::AddressMode>(slot - base);
  if (base == 2048) return resultOf(model::readArrayIntCoordF(mode, view, c));
  return resultOf(model::readArrayIntCoordI(mode, view, c));
}

// ---------------------------------------------------------------------------
// Random coordinates

namespace {

// Steps to an adjacent float, up or down by the low bit of one draw.
float nextTo(float v, Rng& rng) {
  return std::nextafter(v, (rng() & 1) ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::infinity());
}

float moreSpecial(Rng& rng) {
  // From 8388608 (2^23) on, floats have no fraction bits. 2147483648 (2^31) is just past the int32
  // range, and 2147483520 is the largest float below it.
  static const float kValues[] = {
      -0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      fromBits(0x007FFFFFu), -fromBits(0x007FFFFFu), std::numeric_limits<float>::min(), 8388608.0f, 8388609.0f,
      -8388609.0f, 16777216.0f, 16777218.0f, -16777218.0f, 2147483648.0f, -2147483648.0f, 2147483520.0f, 1.0e30f,
      -1.0e30f, 3.0e9f, -3.0e9f, 3.0e38f, -3.0e38f, -1.0e-30f, 1.0e-30f};
  return kValues[rng() % (sizeof kValues / sizeof kValues[0])];
}

}  // namespace

float axisCoord(Rng& rng, float extent, bool normalized) {
  // Positions are chosen in texels and divided by the extent for normalized samplers: 2.5 in an
  // extent of 5 becomes 0.5.
  const auto scaled = [&](float c) { return normalized ? c / extent : c; };
  const int32_t n = static_cast<int32_t>(extent);
  switch (rng() % 10) {
    case 0:
    case 1:
      return scaled(uniform(rng, -1.5f, extent + 1.5f));
    case 2:
      // Unnormalized values stay between the first and last texel centres. The extent must be at
      // least 1, or the bounds would be reversed.
      return normalized ? uniform(rng, -4.0f, 4.0f) : uniform(rng, 0.5f, extent - 0.5f);
    case 3:
      // For an extent of 5 the centres run from -0.5 to 6.5, so texels on both sides outside the
      // image are hit too.
      return scaled(static_cast<float>(uniformInt(rng, -1, n + 1)) + 0.5f);  // texel centre
    case 4:
      return scaled(static_cast<float>(uniformInt(rng, -1, n + 1)));  // texel edge
    case 5:
      // The step comes after the division; taken before it, rounding could swallow the difference.
      return nextTo(scaled(static_cast<float>(uniformInt(rng, -1, n + 1)) + ((rng() & 1) ? 0.5f : 0.0f)), rng);
    case 6:
      // Special values skip the scaling, which would change their bits.
      return specialFloat(rng);
    case 7:
      return moreSpecial(rng);
    case 8:
      return anyFloat(rng);
    default:
      // Far outside, repeating periods of the repeat modes.
      return scaled(uniform(rng, -40.0f, 40.0f) * extent);
  }
}

// Takes no normalized flag: layers are counted in whole units whatever the sampler. Half of the
// cases stay within about two layers of the array's ends or better, the rest take special or
// arbitrary floats.
float layerCoord(Rng& rng, float layers) {
  const int32_t n = static_cast<int32_t>(layers);
  switch (rng() % 6) {
    case 0:
      return uniform(rng, -2.0f, layers + 2.0f);
    case 1:
      // Halfway between two layers, where rounding to the nearest one changes its answer. Five
      // layers give -1.5 to 7.5.
      return static_cast<float>(uniformInt(rng, -2, n + 2)) + 0.5f;
    case 2:
      return nextTo(static_cast<float>(uniformInt(rng, -2, n + 2)) + 0.5f, rng);
    case 3:
      return static_cast<float>(uniformInt(rng, -2, n + 2));
    case 4:
      return specialFloat(rng);
    default:
      return (rng() & 1) ? moreSpecial(rng) : anyFloat(rng);
  }
}

void randomCoord(Rng& rng, ImageKind kind, const unorm8_rgx::ImageDescriptor& image, bool normalized,
                 float (&coord)[4]) {
  const bool oneRow = kind == ImageKind::D1 || kind == ImageKind::Array1D;
  const bool array = kind == ImageKind::Array1D || kind == ImageKind::Array2D;
  coord[0] = axisCoord(rng, image.sizeF[0], normalized);
  // One-row images make no draw here, so the same seed gives different later lanes for different
  // kinds.
  coord[1] = oneRow ? 0.0f : axisCoord(rng, image.sizeF[1], normalized);
  if (kind == ImageKind::D3) {
    coord[2] = axisCoord(rng, image.sizeF[2], normalized);
  } else if (array) {
    coord[2] = layerCoord(rng, image.sizeF[2]);
  } else {
    // Noise goes into lanes the kind does not use, so a result that depends on them can show up as
    // a difference.
    coord[2] = (rng() & 1) ? specialFloat(rng) : anyFloat(rng);
  }
  coord[3] = (rng() & 1) ? specialFloat(rng) : anyFloat(rng);
}

std::span<const ImageShape> testShapes(ImageKind kind) {
  using K = ImageKind;
  // The arrays are static because the caller receives a span into them, which has to stay valid
  // after the return.
  static const ImageShape k1D[] = {{K::D1, 1}, {K::D1, 2}, {K::D1, 5}, {K::D1, 16}};
  static const ImageShape k2D[] = {
      {K::D2, 1, 1},        {K::D2, 2, 1},        {K::D2, 1, 2, 1, 3},  {K::D2, 2, 2, 1, 2},
      {K::D2, 5, 5, 1, 6},  {K::D2, 16, 5, 1, 1}, {K::D2, 5, 16, 1, 4}, {K::D2, 16, 16, 1, 0},
      {K::D2, 2, 5, 1, 3},  {K::D2, 5, 2, 1, 0}};
  static const ImageShape k3D[] = {
      {K::D3, 1, 1, 1},       {K::D3, 2, 2, 2, 2, 4}, {K::D3, 5, 2, 5, 3, 6}, {K::D3, 2, 5, 16, 0, 2},
      {K::D3, 16, 5, 2, 1, 0}, {K::D3, 5, 16, 1, 6, 3}, {K::D3, 1, 2, 5, 0, 0}};
  static const ImageShape kArray1D[] = {
      {K::Array1D, 1, 1, 1}, {K::Array1D, 2, 1, 5, 0, 2}, {K::Array1D, 5, 1, 2, 0, 6}, {K::Array1D, 16, 1, 5, 0, 3},
      {K::Array1D, 5, 1, 16}};
  static const ImageShape kArray2D[] = {
      {K::Array2D, 1, 1, 1},       {K::Array2D, 2, 2, 5, 2, 2}, {K::Array2D, 5, 5, 2, 6, 0},
      {K::Array2D, 16, 2, 5, 0, 4}, {K::Array2D, 2, 16, 1, 3, 0}, {K::Array2D, 5, 1, 16, 2, 2}};
  switch (kind) {
    case K::D1: return k1D;
    case K::D2: return k2D;
    case K::D3: return k3D;
    case K::Array1D: return kArray1D;
    case K::Array2D: return kArray2D;
  }
  // A kind that matches no case gives an empty span, so a loop over it does nothing.
  return {};
}

}  // namespace rgx::test
