#include "gather3d.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace model {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The texel word (R, G, 0, 255), each byte converted and multiplied: alpha
// is 255 * decodeScale (1.0), blue 0 * decodeScale (+0.0).
Colour decodeWord(Texel t) { return {{decodeByte(t.r), decodeByte(t.g), decodeByte(0), decodeByte(255)}}; }

Colour lerpColour(const Colour& a, const Colour& b, float t) {
  Colour out;
  for (int c = 0; c < 4; ++c) out.v[c] = lerp(a.v[c], b.v[c], t);
  return out;
}

Pixel3D undefinedPixel() { return {{{kNaN, kNaN, kNaN, kNaN}}, 0, false}; }

Pixel3D nearestPixel(const Volume& volume, Sampler sampler, const float (&s)[3]) {
  int32_t index[3];
  bool outside = false;
  for (int a = 0; a < 3; ++a) {
    const NearestAxis n = nearestIndex(sampler.mode, sampler.normalized, s[a], volume.size[a], volume.maxIndex[a]);
    index[a] = n.index;
    outside = outside || n.outside;
  }
  if (sampler.mode == AddressMode::Clamp && outside) return {borderColour(), 0, true};
  return {decodeWord(texelAt(volume, index[0], index[1], index[2])), 1, true};
}

Pixel3D trilinearPixel(const Volume& volume, Sampler sampler, const float (&s)[3]) {
  LinearAxis axis[3];
  for (int a = 0; a < 3; ++a) {
    axis[a] = linearTaps(sampler.mode, sampler.normalized, s[a], volume.size[a], volume.maxIndex[a]);
  }
  const auto tap = [](const LinearAxis& a, int which) { return which == 0 ? a.i0 : a.i1; };
  const auto tapOutside = [](const LinearAxis& a, int which) { return which == 0 ? a.outside0 : a.outside1; };

  // Corner [tx][ty][tz]: x tap tx, y tap ty, z tap tz. Every corner is its own
  // load; under clamp to border a corner with an outside tap is the border
  // colour and is not loaded.
  Pixel3D pixel{{}, 0, true};
  Colour corner[2][2][2];
  for (int tx = 0; tx < 2; ++tx) {
    for (int ty = 0; ty < 2; ++ty) {
      for (int tz = 0; tz < 2; ++tz) {
        const bool outside = sampler.mode == AddressMode::Clamp &&
                             (tapOutside(axis[0], tx) || tapOutside(axis[1], ty) || tapOutside(axis[2], tz));
        if (outside) {
          corner[tx][ty][tz] = borderColour();
        } else {
          corner[tx][ty][tz] = decodeWord(texelAt(volume, tap(axis[0], tx), tap(axis[1], ty), tap(axis[2], tz)));
          ++pixel.loads;
        }
      }
    }
  }

  // x first (tap 0 the first operand), then y, then z.
  Colour alongX[2][2];
  for (int ty = 0; ty < 2; ++ty) {
    for (int tz = 0; tz < 2; ++tz) alongX[ty][tz] = lerpColour(corner[0][ty][tz], corner[1][ty][tz], axis[0].w);
  }
  Colour alongY[2];
  for (int tz = 0; tz < 2; ++tz) alongY[tz] = lerpColour(alongX[0][tz], alongX[1][tz], axis[1].w);
  pixel.colour = lerpColour(alongY[0], alongY[1], axis[2].w);
  return pixel;
}

}  // namespace

Volume volumeOf(const unorm8_rgx::ImageDescriptor& image) {
  Volume v;
  v.data = static_cast<const uint8_t*>(image.data);
  v.rowPitch = image.rowPitch;
  v.slicePitch = image.slicePitch;
  for (int a = 0; a < 3; ++a) {
    v.size[a] = image.sizeF[a];
    v.maxIndex[a] = image.maxIndex[a];
  }
  return v;
}

Texel texelAt(const Volume& volume, int32_t x, int32_t y, int32_t z) {
  // Every load of an in-contract pixel lies inside the image; anything else
  // is a fault of the model itself.
  if (x < 0 || y < 0 || z < 0 || x > volume.maxIndex[0] || y > volume.maxIndex[1] || z > volume.maxIndex[2]) {
    std::fprintf(stderr, "model: texel (%d, %d, %d) outside the image\n", x, y, z);
    std::abort();
  }
  return loadTexel(volume.data + 2 * static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * volume.rowPitch +
                   static_cast<uint64_t>(z) * volume.slicePitch);
}

Pixel3D read3dPixel(const Volume& volume, unsigned samplerIndex, float x, float y, float z) {
  const float s[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    if (!axisInContract(samplerIndex, s[a], volume.size[a])) return undefinedPixel();
  }
  const Sampler sampler = samplerFromIndex(samplerIndex);
  return sampler.linear ? trilinearPixel(volume, sampler, s) : nearestPixel(volume, sampler, s);
}

Read4_3d read4_3d(const Volume& volume, unsigned samplerIndex, Layout layout, const float (&x)[4],
                  const float (&y)[4], const float (&z)[4]) {
  Read4_3d r;
  for (int k = 0; k < 4; ++k) {
    r.pixel[k] = read3dPixel(volume, samplerIndex, x[k], y[k], z[k]);
    for (int c = 0; c < 4; ++c) r.v[valueIndex(layout, k, c)] = r.pixel[k].colour.v[c];
  }
  return r;
}

}  // namespace model
