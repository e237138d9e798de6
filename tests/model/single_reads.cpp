/*
 * Carries out single-pixel reads one scalar step at a time, from a coordinate to a colour. The
 * float-coordinate reads turn each filtered axis into a texel index or a pair of taps with a
 * weight, and texelAddress forms the byte addresses. Nearest reads then decode one texel. Linear
 * reads choose between blending raw bytes, blending decoded texels and blending with the border
 * colour, and that choice decides both the rounding and which loads take place. Nothing here
 * checks an address against the image, so a caller asks inContract or inContractIntCoord first.
 */
#include "single_reads.hpp"

namespace model {

namespace {

// The one border value of the float reads. The integer reads take borderColourInt() instead.
const Colour kBorder = borderColour();


Colour decodeAt(const ImageView& image, int32_t x, int32_t y, int32_t z) {
  return decode(loadTexel(texelAddress(image, x, y, z)));
}

// The layer of an array is not counted: it is picked by layerIndex and never blended or tested for
// the border.
int32_t filteredAxes(Family family) { return family == Family::Read3D ? 3 : 2; }

// ---------------------------------------------------------------------------
// Nearest reads: one texel, or the border colour without a load.

struct NearestTexel {
  bool border;
  const uint8_t* texel;
};

// Resolves every filtered axis before forming an address, so one outside axis is enough to return
// a null texel and skip the load. For a 2D image index[2] stays 0 and the slice pitch adds
// nothing.
NearestTexel nearestTexel(Family family, Sampler sampler, const ImageView& image, const Coord& coord) {
  int32_t index[3] = {0, 0, 0};
  bool outside = false;
  for (int a = 0; a < filteredAxes(family); ++a) {
    const NearestAxis n = nearestIndex(sampler.mode, sampler.normalized, coord.v[a], image.size[a], image.maxIndex[a]);
    index[a] = n.index;
    outside = outside || n.outside;
  }
  if (family == Family::Read2DArray) index[2] = layerIndex(coord.v[2], image.size[2], image.maxIndex[2]);
  // Callers must test border before using the pointer, which is null here.
  if (outside) return {true, nullptr};
  return {false, texelAddress(image, index[0], index[1], index[2])};
}

// ---------------------------------------------------------------------------
// Bilinear reads of one 2D image or one layer (Parts on 2D images and 2D
// arrays): taps of x and y, then the inside, wrapped or border path.

struct Bilinear {
  const ImageView& image;
  int32_t z;  // layer, 0 for 2D images
  LinearAxis x, y;
};

// Inside path: a row is one decoded texel when the x taps coincide, else the
// raw blend of the texel pair at i0x.
Colour insideRow(const Bilinear& b, int32_t row) {
  // With coincident taps no neighbour is touched. The raw blend would also load the texel to the
  // right, which at the last column lies past the row.
  if (b.x.coincident()) return decodeAt(b.image, b.x.i0, row, b.z);
  return rawBlend(texelAddress(b.image, b.x.i0, row, b.z), b.x.w);
}

// Wrapped path of repeat: texels (max, row) and (0, row), both decoded.
Colour wrappedRow(const Bilinear& b, int32_t row) {
  return lerp(decodeAt(b.image, b.image.maxIndex[0], row, b.z), decodeAt(b.image, 0, row, b.z), b.x.w);
}

// Border path: every inside corner decoded on its own, outside corners the
// border colour; a row whose y tap is outside is the border colour whole.
Colour borderRow(const Bilinear& b, int32_t row, bool rowOutside) {
  if (rowOutside) return kBorder;
  const Colour first = b.x.outside0 ? kBorder : decodeAt(b.image, b.x.i0, row, b.z);
  if (b.x.coincident()) return first;
  const Colour second = b.x.outside1 ? kBorder : decodeAt(b.image, b.x.i1, row, b.z);
  return lerp(first, second, b.x.w);
}

// wrappedBothRows: the 2D routines load and blend both rows of the wrapped
// path even when the y taps coincide; the 2D-array routines load one.
Colour bilinear(Sampler sampler, const ImageView& image, int32_t z, const Coord& coord, bool wrappedBothRows) {
  const AddressMode mode = sampler.mode;
  Bilinear b{image, z, linearTaps(mode, sampler.normalized, coord.v[0], image.size[0], image.maxIndex[0]),
             linearTaps(mode, sampler.normalized, coord.v[1], image.size[1], image.maxIndex[1])};
  // The outside flags are consulted under clamp alone. One outside tap on either axis moves the
  // whole read to decoded corners, including a row that lies fully inside.
  if (mode == AddressMode::Clamp && (b.x.outside0 || b.x.outside1 || b.y.outside0 || b.y.outside1)) {
    const Colour top = borderRow(b, b.y.i0, b.y.outside0);
    if (b.y.coincident()) return top;
    return lerp(top, borderRow(b, b.y.i1, b.y.outside1), b.y.w);
  }
  // Taps that neither coincide nor ascend straddle the seam. In a row of 4 texels, i0 = 3 and i1 =
  // 0 come here, because a raw blend at i0 would take its second texel from column 4, past the
  // row.
  if (mode == AddressMode::Repeat && !b.x.coincident() && !(b.x.i1 > b.x.i0)) {
    const Colour top = wrappedRow(b, b.y.i0);
    // Returning early here saves the second row's loads. With wrappedBothRows set, the row at i1
    // is loaded and blended even though it repeats the first.
    if (b.y.coincident() && !wrappedBothRows) return top;
    return lerp(top, wrappedRow(b, b.y.i1), b.y.w);
  }
  const Colour top = insideRow(b, b.y.i0);
  if (b.y.coincident()) return top;
  return lerp(top, insideRow(b, b.y.i1), b.y.w);
}

// ---------------------------------------------------------------------------
// The 1D and 1D-array clamp-to-border routines: only the x taps decide.

Colour linear1DClamp(const uint8_t* row, const LinearAxis& x) {
  // The index is widened to 64 bits before it is doubled, so the byte offset cannot overflow an
  // int.
  const auto texel = [&](int32_t i) { return decode(loadTexel(row + 2 * static_cast<int64_t>(i))); };
  if (!x.outside0 && !x.outside1) {
    if (x.coincident()) return texel(x.i0);
    return rawBlend(row + 2 * static_cast<int64_t>(x.i0), x.w);
  }
  // With both taps outside nothing is loaded. Past this test exactly one tap is outside, so each
  // line below loads one texel and puts the border colour in the other tap's place, keeping the
  // tap order that the weight refers to.
  if (x.outside0 && x.outside1) return kBorder;
  if (x.outside1) return lerp(texel(x.i0), kBorder, x.w);
  return lerp(kBorder, texel(x.i1), x.w);
}

// The y coordinate only picks a row address; it never gives the border colour and never blends two
// rows. inContract asks for rowPitch 0 here, and then every j, -1 included, multiplies to offset 0
// and names the same row.
Colour read1DClamp(Sampler sampler, const ImageView& image, const Coord& coord) {
  const LinearAxis x =
      linearTaps(AddressMode::Clamp, sampler.normalized, coord.v[0], image.size[0], image.maxIndex[0]);
  // The row: the first y tap of the 2D clamp routine, -1 when above the last row.
  int32_t j = linearTaps(AddressMode::Clamp, sampler.normalized, coord.v[1], image.size[1], image.maxIndex[1]).i0;
  if (j > image.maxIndex[1]) j = -1;
  return linear1DClamp(texelAddress(image, 0, j, 0), x);
}

// The y coordinate is ignored. The row is the first one of the selected layer, so only the slice
// pitch enters the address.
Colour read1DArrayClamp(Sampler sampler, const ImageView& image, const Coord& coord) {
  const LinearAxis x =
      linearTaps(AddressMode::Clamp, sampler.normalized, coord.v[0], image.size[0], image.maxIndex[0]);
  const int32_t layer = layerIndex(coord.v[2], image.size[2], image.maxIndex[2]);
  const uint8_t* row = image.data + static_cast<int64_t>(layer) * static_cast<int64_t>(image.slicePitch);
  return linear1DClamp(row, x);
}

// ---------------------------------------------------------------------------
// Trilinear reads of 3D images.

Colour trilinear(Sampler sampler, const ImageView& image, const Coord& coord) {
  const AddressMode mode = sampler.mode;
  LinearAxis t[3];
  for (int a = 0; a < 3; ++a) t[a] = linearTaps(mode, sampler.normalized, coord.v[a], image.size[a], image.maxIndex[a]);
  const LinearAxis &x = t[0], &y = t[1], &z = t[2];
  // One flag for the whole read: a single outside tap on any of the three axes makes every row use
  // decoded corners instead of the raw blend.
  bool border = false;
  if (mode == AddressMode::Clamp) {
    for (const LinearAxis& a : t) border = border || a.outside0 || a.outside1;
  }
  // Only a wrap in x needs its own path, because only the x pair is read as adjacent bytes.
  // Wrapped y and z taps simply name another row or slice.
  const bool wrappedX = mode == AddressMode::Repeat && !x.coincident() && x.i1 < x.i0;

  // One row blended along x. The border test comes first, since an outside index must not reach
  // texelAddress.
  const auto row = [&](int32_t j, bool rowOutside, int32_t k) -> Colour {
    if (border) {
      if (rowOutside) return kBorder;
      const Colour first = x.outside0 ? kBorder : decodeAt(image, x.i0, j, k);
      if (x.coincident()) return first;
      const Colour second = x.outside1 ? kBorder : decodeAt(image, x.i1, j, k);
      return lerp(first, second, x.w);
    }
    if (x.coincident()) return decodeAt(image, x.i0, j, k);
    if (wrappedX) return lerp(decodeAt(image, image.maxIndex[0], j, k), decodeAt(image, 0, j, k), x.w);
    return rawBlend(texelAddress(image, x.i0, j, k), x.w);
  };
  // Blends two rows along y. An outside slice is the border colour whole, with no loads, and
  // coincident y taps load one row only.
  const auto slice = [&](int32_t k, bool sliceOutside) -> Colour {
    if (border && sliceOutside) return kBorder;
    const Colour first = row(y.i0, y.outside0, k);
    if (y.coincident()) return first;
    return lerp(first, row(y.i1, y.outside1, k), y.w);
  };
  const Colour first = slice(z.i0, z.outside0);
  if (z.coincident()) return first;
  return lerp(first, slice(z.i1, z.outside1), z.w);
}

}  // namespace

// Copies the sizes and pitches but only borrows the texels, so the view is usable as long as the
// record's data is.
ImageView viewOf(const unorm8_rgx::ImageDescriptor& record) {
  ImageView v{static_cast<const uint8_t*>(record.data), record.rowPitch, record.slicePitch, {}, {}};
  for (int lane = 0; lane < 4; ++lane) {
    v.size[lane] = record.sizeF[lane];
    v.maxIndex[lane] = record.maxIndex[lane];
  }
  return v;
}

const uint8_t* texelAddress(const ImageView& image, int32_t x, int32_t y, int32_t z) {
  // Unsigned sums wrap modulo 2^64 where signed ones would be undefined on overflow. The cast back
  // restores the sign: x = -1 with y = z = 0 gives 2^64 - 2, which becomes -2 bytes. With x = 3, y
  // = 2 and a row pitch of 64 the offset is 6 + 128 = 134.
  const uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(x)) * 2u +
                          static_cast<uint64_t>(static_cast<int64_t>(y)) * image.rowPitch +
                          static_cast<uint64_t>(static_cast<int64_t>(z)) * image.slicePitch;
  return image.data + static_cast<int64_t>(offset);
}

Family familyAt(Block block, unsigned s) {
  // Only the two 1D blocks look at this; the other blocks hold one family for every s.
  const bool linearClamp = s == 17 || s == 25;
  switch (block) {
    case Block::Image1D: return linearClamp ? Family::Read1DClamp : Family::Read2D;
    case Block::Image2D: return Family::Read2D;
    case Block::Image3D: return Family::Read3D;
    case Block::Array1D: return linearClamp ? Family::Read1DArrayClamp : Family::Read2DArray;
    case Block::Array2D: return Family::Read2DArray;
  }
  return Family::Read2D;
}

Colour lerp(const Colour& a, const Colour& b, float t) {
  Colour r;
  for (int c = 0; c < 4; ++c) r.v[c] = model::lerp(a.v[c], b.v[c], t);
  return r;
}

// Blends on the 0 to 255 scale and multiplies by kDecodeScale last, so the rounding can differ
// from a lerp of two decoded texels. Red bytes 10 and 20 at weight 0.5 give 15 before scaling.
// Blue is always 0 and alpha 1.
Colour rawBlend(const uint8_t* pair, float wx) {
  const float r0 = pair[0], g0 = pair[1], r1 = pair[2], g1 = pair[3];
  return {{model::lerp(r0, r1, wx) * kDecodeScale, model::lerp(g0, g1, wx) * kDecodeScale, 0.0f, 1.0f}};
}

Colour readImageF(Family family, Sampler sampler, const ImageView& image, const Coord& coord) {
  // A nearest read uses the family only for its axis count and its layer rule; the switch below is
  // for linear samplers.
  if (!sampler.linear) {
    const NearestTexel t = nearestTexel(family, sampler, image, coord);
    return t.border ? kBorder : decode(loadTexel(t.texel));
  }
  switch (family) {
    case Family::Read2D: return bilinear(sampler, image, 0, coord, true);
    // The layer is settled once here and reaches bilinear as a plain z, so the blend never crosses
    // layers.
    case Family::Read2DArray: return bilinear(sampler, image, layerIndex(coord.v[2], image.size[2], image.maxIndex[2]), coord, false);
    case Family::Read3D: return trilinear(sampler, image, coord);
    case Family::Read1DClamp: return read1DClamp(sampler, image, coord);
    case Family::Read1DArrayClamp: return read1DArrayClamp(sampler, image, coord);
  }
  return kBorder;
}

// sampler.linear is not looked at: the read is nearest whatever it says.
IntColour readImageI(Family family, Sampler sampler, const ImageView& image, const Coord& coord) {
  const NearestTexel t = nearestTexel(family, sampler, image, coord);
  return t.border ? borderColourInt() : rawDecode(loadTexel(t.texel));
}

bool inContract(Family family, Sampler sampler, const ImageView& image, const Coord& coord) {
  if (family == Family::Read1DClamp) return image.rowPitch == 0;
  if (family == Family::Read1DArrayClamp) return true;
  // With one row and pitch 0 every row index gives the same address, which is why the y axis gets
  // its exception.
  const bool oneRow = image.maxIndex[1] == 0 && image.rowPitch == 0;
  // Only filtered axes are checked, so the layer coordinate of an array never puts a read out of
  // contract.
  for (int a = 0; a < filteredAxes(family); ++a) {
    if (!axisInContract(sampler, coord.v[a], image.size[a], a == 1 && oneRow)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Integer-coordinate reads of 2D arrays.

namespace {

// The lower bound is applied last and wins if hi is below lo: clampInt(5, 0, -1) is 0.
int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return maxOf(minOf(v, hi), lo); }

// The texel, or null for the border colour. The layer is clamped under every
// address mode; clamp and clamp_edge take it through the float layer rule.
const uint8_t* arrayTexel(AddressMode mode, const ImageView& image, const IntCoord& coord) {
  int32_t layer;
  if (mode == AddressMode::None) {
    layer = clampInt(coord.v[2], 0, image.maxIndex[2]);
  } else {
    // The outer clamp keeps the layer within the image whatever layerIndex returns. With
    // maxIndex[2] = 3 the result is at most 3.
    layer = clampInt(layerIndex(static_cast<float>(coord.v[2]), image.size[2], image.maxIndex[2]), 0, image.maxIndex[2]);
  }
  int32_t x = coord.v[0], y = coord.v[1];
  if (mode == AddressMode::Clamp) {
    // Decided on the integers before any address is formed, so an outside texel costs no load.
    if (x < 0 || x > image.maxIndex[0] || y < 0 || y > image.maxIndex[1]) return nullptr;
  } else if (mode == AddressMode::ClampEdge) {
    x = clampInt(x, 0, image.maxIndex[0]);
    y = clampInt(y, 0, image.maxIndex[1]);
  }
  return texelAddress(image, x, y, layer);
}

}  // namespace

Colour readArrayIntCoordF(AddressMode mode, const ImageView& image, const IntCoord& coord) {
  const uint8_t* t = arrayTexel(mode, image, coord);
  return t == nullptr ? kBorder : decode(loadTexel(t));
}

IntColour readArrayIntCoordI(AddressMode mode, const ImageView& image, const IntCoord& coord) {
  const uint8_t* t = arrayTexel(mode, image, coord);
  return t == nullptr ? borderColourInt() : rawDecode(loadTexel(t));
}

bool inContractIntCoord(AddressMode mode, const ImageView& image, const IntCoord& coord) {
  // The other modes need no test on x and y. The layer is left out under mode none as well,
  // because arrayTexel clamps it.
  if (mode != AddressMode::None) return true;
  return coord.v[0] >= 0 && coord.v[0] <= image.maxIndex[0] && coord.v[1] >= 0 && coord.v[1] <= image.maxIndex[1];
}

}  // namespace model
