#include "gather2d.hpp"

namespace model {

namespace {

using unorm8_rgx::ImageDescriptor;

// The part of the record a 2D read uses: x is lane 0, y lane 1.
struct Image {
  const uint8_t* data;
  uint64_t rowPitch;
  int32_t maxIndex[2];
  float size[2];
};

Image imageOf(const ImageDescriptor& d) {
  return {static_cast<const uint8_t*>(d.data), d.rowPitch, {d.maxIndex[0], d.maxIndex[1]}, {d.sizeF[0], d.sizeF[1]}};
}

// Loads go through here: a texel outside the image is never read; it is
// recorded and reads as zero bytes.
class Loader {
 public:
  Loader(const Image& image, Read4Trace& trace) : image_(image), trace_(trace) {}

  // One 2-byte load at a byte offset from the first texel.
  Texel texel(int64_t offset) {
    ++trace_.loads;
    return fetch(offset);
  }
  // One wide load of `count` consecutive texels of a row.
  void run(int64_t offset, int count, Texel* out) {
    ++trace_.loads;
    for (int m = 0; m < count; ++m) out[m] = fetch(offset + 2 * m);
  }

 private:
  bool inside(int64_t offset) const {
    if (offset < 0) return false;
    const uint64_t o = static_cast<uint64_t>(offset);
    const uint64_t row = image_.rowPitch == 0 ? 0 : o / image_.rowPitch;
    const uint64_t inRow = image_.rowPitch == 0 ? o : o % image_.rowPitch;
    const uint64_t rowBytes = 2ull * static_cast<uint64_t>(image_.maxIndex[0] + 1);
    return row <= static_cast<uint64_t>(image_.maxIndex[1]) && inRow + 2 <= rowBytes;
  }
  Texel fetch(int64_t offset) {
    if (!inside(offset)) {
      trace_.loadedOutside = true;
      return {0, 0};
    }
    return loadTexel(image_.data + offset);
  }

  const Image& image_;
  Read4Trace& trace_;
};

// Gathers: 2*column (sign-extended) plus the row as unsigned 32 bits times
// the low 32 bits of the pitch, a 64-bit product; the sum wraps at 64 bits.
int64_t gatherOffset(const Image& image, int32_t column, int32_t row) {
  const uint64_t rowTerm = static_cast<uint64_t>(static_cast<uint32_t>(row)) *
                           static_cast<uint64_t>(static_cast<uint32_t>(image.rowPitch));
  return static_cast<int64_t>(static_cast<uint64_t>(2 * static_cast<int64_t>(column)) + rowTerm);
}
// Runs: both indices sign-extended, a signed 64-bit product with the full pitch.
int64_t runOffset(const Image& image, int32_t column, int32_t row) {
  return 2 * static_cast<int64_t>(column) + static_cast<int64_t>(row) * static_cast<int64_t>(image.rowPitch);
}

// The texel word (R, G, 0, 0xFF) of a gathered texel, 0 for a border corner,
// each byte converted and scaled: alpha is 255 * decodeScale.
Colour decodeWord(uint32_t word) {
  Colour c;
  for (int ch = 0; ch < 4; ++ch) c.v[ch] = decodeByte(static_cast<uint8_t>(word >> (8 * ch)));
  return c;
}
uint32_t wordOf(Texel t) { return static_cast<uint32_t>(t.r) | static_cast<uint32_t>(t.g) << 8 | 0xFF000000u; }

// A texel of a run load: R and G scaled, B and A the run's constants.
Colour runDecode(Texel t) { return {{decodeByte(t.r), decodeByte(t.g), 0.0f, 1.0f}}; }

// Raw blend of the eight-texel run: the byte difference times the weight,
// plus the first byte, then scaled; each operation rounded.
float rawBlend(uint8_t a, uint8_t b, float w) {
  const float d = static_cast<float>(static_cast<int32_t>(b) - static_cast<int32_t>(a));
  const float v = d * w;
  const float s = v + static_cast<float>(a);
  return s * kDecodeScale;
}

// Every channel goes through every blend, B and A included.
Colour lerp4(const Colour& a, const Colour& b, float t) {
  Colour r;
  for (int ch = 0; ch < 4; ++ch) r.v[ch] = lerp(a.v[ch], b.v[ch], t);
  return r;
}

int32_t plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

bool callInContract(const Image& image, const Sampler& smp, const float (&x)[4], const float (&y)[4]) {
  const bool oneRow = image.rowPitch == 0 && image.maxIndex[1] == 0;
  for (int k = 0; k < 4; ++k) {
    if (!axisInContract(smp, x[k], image.size[0], false)) return false;
    if (!axisInContract(smp, y[k], image.size[1], oneRow)) return false;
  }
  return true;
}

Read4Result nearestRead(const Image& image, const Sampler& smp, const float (&x)[4], const float (&y)[4]) {
  Read4Result r{};
  Loader load(image, r.trace);
  NearestAxis col[4], row[4];
  bool anyOutside = false, rowsEqual = true, columnsConsecutive = true;
  for (int k = 0; k < 4; ++k) {
    col[k] = nearestIndex(smp.mode, smp.normalized, x[k], image.size[0], image.maxIndex[0]);
    row[k] = nearestIndex(smp.mode, smp.normalized, y[k], image.size[1], image.maxIndex[1]);
    anyOutside = anyOutside || col[k].outside || row[k].outside;
    rowsEqual = rowsEqual && row[k].index == row[0].index;
    columnsConsecutive = columnsConsecutive && plus(col[k].index, -k) == col[0].index;
  }
  if (smp.mode == AddressMode::Clamp && anyOutside) {
    r.trace.path = Read4Path::MaskedGather;
    for (int k = 0; k < 4; ++k) {
      const bool out = col[k].outside || row[k].outside;
      r.pixel[k] = out ? decodeWord(0) : decodeWord(wordOf(load.texel(gatherOffset(image, col[k].index, row[k].index))));
    }
  } else if (rowsEqual && columnsConsecutive) {
    r.trace.path = Read4Path::FourTexelRun;
    Texel t[4];
    load.run(runOffset(image, col[0].index, row[0].index), 4, t);
    for (int k = 0; k < 4; ++k) r.pixel[k] = runDecode(t[k]);
  } else {
    r.trace.path = Read4Path::Gather;
    for (int k = 0; k < 4; ++k) r.pixel[k] = decodeWord(wordOf(load.texel(gatherOffset(image, col[k].index, row[k].index))));
  }
  return r;
}

Read4Taps tapsOf(const Image& image, const Sampler& smp, const float (&x)[4], const float (&y)[4]) {
  Read4Taps t;
  for (int k = 0; k < 4; ++k) {
    t.x[k] = linearTaps(smp.mode, smp.normalized, x[k], image.size[0], image.maxIndex[0]);
    t.y[k] = linearTaps(smp.mode, smp.normalized, y[k], image.size[1], image.maxIndex[1]);
  }
  if (smp.mode == AddressMode::Clamp) {
    // Marking: a tap above the last index becomes -1; negative means outside.
    auto mark = [](LinearAxis& a, int32_t maxIndex) {
      if (a.i0 > maxIndex) a.i0 = -1;
      if (a.i1 > maxIndex) a.i1 = -1;
      a.outside0 = a.i0 < 0;
      a.outside1 = a.i1 < 0;
    };
    for (int k = 0; k < 4; ++k) {
      mark(t.x[k], image.maxIndex[0]);
      mark(t.y[k], image.maxIndex[1]);
    }
  }
  return t;
}

// The gather path, and with `masked` the border path of clamp to border:
// one 2-byte load per needed corner, none for an outside corner.
void gatherPath(const Image& image, const Read4Taps& t, bool masked, Loader& load, Read4Result& r) {
  const bool columnSkip = r.trace.columnSkip, rowSkip = r.trace.rowSkip;
  auto corner = [&](const LinearAxis& ax, bool second, const LinearAxis& ay, bool secondRow) {
    const int32_t i = second ? ax.i1 : ax.i0;
    const int32_t j = secondRow ? ay.i1 : ay.i0;
    if (masked && (i < 0 || j < 0)) return decodeWord(0);
    return decodeWord(wordOf(load.texel(gatherOffset(image, i, j))));
  };
  Colour rows[2][4];
  for (int rowTap = 0; rowTap < (rowSkip ? 1 : 2); ++rowTap) {
    Colour first[4], second[4];
    for (int k = 0; k < 4; ++k) first[k] = corner(t.x[k], false, t.y[k], rowTap == 1);
    if (!columnSkip) {
      for (int k = 0; k < 4; ++k) second[k] = corner(t.x[k], true, t.y[k], rowTap == 1);
    }
    for (int k = 0; k < 4; ++k) rows[rowTap][k] = columnSkip ? first[k] : lerp4(first[k], second[k], t.x[k].w);
  }
  for (int k = 0; k < 4; ++k) r.pixel[k] = rowSkip ? rows[0][k] : lerp4(rows[0][k], rows[1][k], t.y[k].w);
}

// The two runs: every load is the run start plus a constant and, for the
// second row, plus the row step.
void runPath(const Image& image, const Read4Taps& t, bool eight, Loader& load, Read4Result& r) {
  const int64_t start = runOffset(image, t.x[0].i0, t.y[0].i0);
  int64_t rowStep = static_cast<int64_t>(image.rowPitch);
  if (r.trace.secondRowWraps) rowStep = static_cast<int64_t>(-image.maxIndex[1]) * static_cast<int64_t>(image.rowPitch);
  Colour rows[2][4];
  for (int rowTap = 0; rowTap < (r.trace.rowSkip ? 1 : 2); ++rowTap) {
    const int64_t base = start + (rowTap == 1 ? rowStep : 0);
    if (eight) {
      Texel tx[8];
      load.run(base, 8, tx);
      for (int k = 0; k < 4; ++k) {
        const Texel a = tx[2 * k], b = tx[2 * k + 1];
        rows[rowTap][k] = {{rawBlend(a.r, b.r, t.x[k].w), rawBlend(a.g, b.g, t.x[k].w), 0.0f, 1.0f}};
      }
    } else {
      Texel first[4], second[4];
      load.run(base, 4, first);
      if (!r.trace.columnSkip) load.run(base + 2, 4, second);
      for (int k = 0; k < 4; ++k) {
        rows[rowTap][k] = r.trace.columnSkip ? runDecode(first[k])
                                             : lerp4(runDecode(first[k]), runDecode(second[k]), t.x[k].w);
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    r.pixel[k] = r.trace.rowSkip ? rows[0][k] : lerp4(rows[0][k], rows[1][k], t.y[k].w);
  }
}

Read4Result bilinearRead(const Image& image, const Sampler& smp, const float (&x)[4], const float (&y)[4]) {
  Read4Result r{};
  Loader load(image, r.trace);
  const Read4Taps t = tapsOf(image, smp, x, y);

  bool anyOutside = false, rowUniform = true, fourRun = true, eightRun = true;
  r.trace.columnSkip = r.trace.rowSkip = true;
  for (int k = 0; k < 4; ++k) {
    const LinearAxis &ax = t.x[k], &ay = t.y[k];
    r.trace.columnSkip = r.trace.columnSkip && ax.i0 == ax.i1;
    r.trace.rowSkip = r.trace.rowSkip && ay.i0 == ay.i1;
    anyOutside = anyOutside || ax.i0 < 0 || ax.i1 < 0 || ay.i0 < 0 || ay.i1 < 0;
    rowUniform = rowUniform && ay.i0 == t.y[0].i0 && ay.i1 == t.y[0].i1;
    fourRun = fourRun && plus(ax.i0, -k) == t.x[0].i0 && plus(ax.i1, -k) == t.x[0].i1;
    const int32_t a = plus(ax.i0, -2 * k), b = plus(ax.i1, -2 * k);
    eightRun = eightRun && a == t.x[0].i0 && b == t.x[0].i1 && plus(b, -1) == a;
  }

  if (smp.mode == AddressMode::Clamp && anyOutside) {
    r.trace.path = Read4Path::MaskedGather;
    gatherPath(image, t, true, load, r);
  } else if (rowUniform && (fourRun || eightRun)) {
    r.trace.path = fourRun ? Read4Path::FourTexelRun : Read4Path::EightTexelRun;
    // Repeat: rows (last, 0) are reached by stepping back from the first row.
    r.trace.secondRowWraps = smp.mode == AddressMode::Repeat && !r.trace.rowSkip && t.y[0].i1 < t.y[0].i0;
    runPath(image, t, !fourRun, load, r);
  } else {
    r.trace.path = Read4Path::Gather;
    gatherPath(image, t, false, load, r);
  }
  return r;
}

}  // namespace

const char* pathName(Read4Path path) {
  switch (path) {
    case Read4Path::FourTexelRun: return "four-texel run";
    case Read4Path::EightTexelRun: return "eight-texel run";
    case Read4Path::Gather: return "gather";
    case Read4Path::MaskedGather: return "masked gather";
  }
  return "?";
}

Read4Taps bilinearTaps(const ImageDescriptor& image, unsigned sampler, const float (&x)[4], const float (&y)[4]) {
  return tapsOf(imageOf(image), samplerFromIndex(sampler), x, y);
}

Read4Result read4(const ImageDescriptor& descriptor, unsigned sampler, const float (&x)[4], const float (&y)[4]) {
  const Image image = imageOf(descriptor);
  const Sampler smp = samplerFromIndex(sampler);
  Read4Result r = smp.linear ? bilinearRead(image, smp, x, y) : nearestRead(image, smp, x, y);
  r.trace.inContract = callInContract(image, smp, x, y);
  return r;
}

void arrange4(const Read4Result& result, Layout layout, float (&out)[16]) {
  for (int k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 4; ++ch) {
      out[layout == Layout::Transposed ? ch * 4 + k : k * 4 + ch] = result.pixel[k].v[ch];
    }
  }
}

Read8Result read8(const ImageDescriptor& image, unsigned sampler, Layout layout, const float (&x)[8],
                  const float (&y)[8]) {
  Read8Result r{};
  for (int group = 0; group < 2; ++group) {
    float gx[4], gy[4];
    for (int k = 0; k < 4; ++k) {
      gx[k] = x[4 * group + k];
      gy[k] = y[4 * group + k];
    }
    const Read4Result g = read4(image, sampler, gx, gy);
    r.trace[group] = g.trace;
    for (int k = 0; k < 4; ++k) {
      const int pixel = 4 * group + k;
      for (int ch = 0; ch < 4; ++ch) {
        r.v[layout == Layout::Transposed ? ch * 8 + pixel : pixel * 4 + ch] = g.pixel[k].v[ch];
      }
    }
  }
  return r;
}

}  // namespace model
