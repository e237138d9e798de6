// Four- and eight-pixel reads of 2D images at float coordinates (read_imagef),
// every legal sampler, both layouts.
//
// A call maps the four pixels' coordinates to indices (nearest) or taps and
// weights (bilinear) on four lanes at once, then picks one loading path for
// the whole call from those indices or taps:
//   - nearest: masked gather (clamp to border with a pixel outside), the
//     four-texel run (four consecutive texels of one row, one 8-byte load),
//     else the gather (one 2-byte load per pixel);
//   - bilinear: masked gather (clamp to border with a tap outside), the
//     four-texel run (pixels one texel apart on one pair of rows), the
//     eight-texel run (two texels apart), else the gather; the x blend and
//     the second column of loads are skipped when every pixel's column taps
//     coincide, the y blend and the second row likewise.
// The path changes which texels are loaded and, for the eight-texel run whose
// x blend works on byte values, the rounding of R and G; so a bilinear
// pixel's last bits may depend on the other three pixels of its call.
//
// Colours are decoded and blended as R, G, B and A planes in every layout (as
// the pairs (R, G) and (B, A) in AVX10: those of its transposed result, and
// in its bilinear interleaved reads); the interleaved layout rearranges them
// into four (R, G, B, A) values at the end. B and A go through every blend,
// so a NaN weight reaches all four channels.
//
// Other families call read4_2d of their own sampler and layout directly.
#pragma once

#include "../codec/coords.hpp"
#include "../codec/multi_pixel.hpp"

namespace RGX_NS::gather2d {

// ---------------------------------------------------------------------------
// Nearest

// Four consecutive texels of one row from the 8 bytes at the first: decoded
// R and G, B 0.0 and the run's alpha (runAlphaOf). The interleaved layout
// decodes the bytes in pixel order and appends (B, A) to each pixel, which
// gives the same values with fewer shuffles. The span reads' row runs use it
// too.
template <Layout L>
RGX_STAGE Read4Result fourTexelRun(const uint8_t* first, __m128 scale, __m128i byteMask, __m128 alpha) {
  if constexpr (L == Layout::Transposed) {
    return planesResult(
        ColoursOf<L>::decodeRun(widenRun4Transposed(loadFourTexels(first), byteMask), scale, zeroF(), alpha));
  } else {
    const PixelPairs bytes = widenRun4Pixels(first);
    const __m128 rg01 = decodeBytes(bytes.pixels01, scale), rg23 = decodeBytes(bytes.pixels23, scale);
    const __m128 ba = _mm_unpacklo_ps(zeroF(), alpha);  // 0, A, 0, A
    return makeRead4Result(_mm_movelh_ps(rg01, ba), _mm_shuffle_ps(rg01, ba, _MM_SHUFFLE(1, 0, 3, 2)),
                           _mm_movelh_ps(rg23, ba), _mm_shuffle_ps(rg23, ba, _MM_SHUFFLE(1, 0, 3, 2)));
  }
}

template <AddressMode Mode, bool Normalized, Layout L>
RGX_STAGE Read4Result read4Nearest(const ImageDescriptor* image, __m128 x, __m128 y) {
  const __m128 size = sizeOf(image);
  const __m128i maxIndex = maxIndexOf(image);
  const NearestIndex col = nearestIndex<Mode, Normalized>(x, broadcastLane<0>(size), broadcastLane<0>(maxIndex));
  const NearestIndex row = nearestIndex<Mode, Normalized>(y, broadcastLane<1>(size), broadcastLane<1>(maxIndex));
  const uint8_t* data = texelsOf(image);
  const __m128 scale = decodeScale(image);
  const __m128i byteMask = byteMaskOf<L>(image);

  if constexpr (Mode == AddressMode::Clamp) {
    // A pixel outside loads nothing and keeps the word 0: the border colour.
    const int outside = signMask(_mm_or_ps(col.outside, row.outside));
    if (outside != 0) {
      const __m128i words = gatherWordsMasked(data, texelOffsets(col.index, row.index, image->rowPitch), outside);
      return decodeNearestWords<L>(words, scale, byteMask);
    }
  }

  // Four consecutive texels of one row: i_k - k == i_0 and j_k == j_0.
  const __m128i sameRow = _mm_cmpeq_epi32(row.index, broadcastLane<0>(row.index));
  const __m128i consecutive =
      _mm_cmpeq_epi32(_mm_add_epi32(col.index, _mm_setr_epi32(0, -1, -2, -3)), broadcastLane<0>(col.index));
  if (allLanes(_mm_and_si128(sameRow, consecutive))) {
    const uint8_t* start = data + texelOffset(lane32<0>(col.index), lane32<0>(row.index), image->rowPitch);
    return fourTexelRun<L>(start, scale, byteMask, runAlphaOf<L>(image));
  }

  return nearestGather<L>(data, texelOffsets(col.index, row.index, image->rowPitch), scale, byteMask);
}

// ---------------------------------------------------------------------------
// Bilinear

// The taps and weights of the four pixels. Under clamp to border a tap beyond
// the last index is marked -1, so that every outside tap is negative and two
// taps beyond the last index count as coincident.
struct Footprints {
  __m128i i0, i1;  // column taps
  __m128i j0, j1;  // row taps
  __m128 wx, wy;
};

template <AddressMode Mode, bool Normalized>
RGX_STAGE Footprints footprintsOf(const ImageDescriptor* image, __m128 x, __m128 y) {
  const __m128 size = sizeOf(image);
  const __m128i maxIndex = maxIndexOf(image);
  const __m128i maxX = broadcastLane<0>(maxIndex), maxY = broadcastLane<1>(maxIndex);
  const LinearTaps tx = linearTaps<Mode, Normalized>(x, broadcastLane<0>(size), maxX);
  const LinearTaps ty = linearTaps<Mode, Normalized>(y, broadcastLane<1>(size), maxY);
  Footprints f{tx.i0, tx.i1, ty.i0, ty.i1, tx.w, ty.w};
  if constexpr (Mode == AddressMode::Clamp) {
    f.i0 = markOutside(f.i0, maxX);
    f.i1 = markOutside(f.i1, maxX);
    f.j0 = markOutside(f.j0, maxY);
    f.j1 = markOutside(f.j1, maxY);
  }
  return f;
}

struct Skips {
  bool columns;  // every pixel's column taps coincide: no second column, no x blend
  bool rows;     // every pixel's row taps coincide: no second row, no y blend
};

// Decoded colours of the corners (i, j) of the four pixels; the masked form
// loads nothing for a corner with an outside (negative) tap.
template <class Colours, bool Masked>
RGX_STAGE Colours cornerColours(const uint8_t* data, __m128i i, __m128i j, const OffsetPairs& offsets, __m128 scale,
                                __m128i byteMask) {
  if constexpr (Masked) {
    const __m128i words = gatherWordsMasked(data, offsets, signMask(_mm_or_si128(i, j)));
    return Colours::decodeWords(widenWordsTransposed(words, byteMask), scale);
  } else {
    return gatherColours<Colours>(data, offsets, scale, byteMask);
  }
}

// One row of the footprints: the corner at i0, blended towards the corner at
// i1 by wx unless the columns are skipped.
template <class Colours, bool Masked>
RGX_STAGE Colours gatherRow(const uint8_t* data, const Footprints& f, __m128i j, const OffsetPairs& rowPart,
                            bool skipColumns, __m128 scale, __m128i byteMask) {
  const Colours first =
      cornerColours<Colours, Masked>(data, f.i0, j, addOffsets(columnOffsets(f.i0), rowPart), scale, byteMask);
  if (skipColumns) return first;
  const Colours second =
      cornerColours<Colours, Masked>(data, f.i1, j, addOffsets(columnOffsets(f.i1), rowPart), scale, byteMask);
  return lerp(first, second, Colours::weight(f.wx));
}

// The gather path: one 2-byte load per needed corner (4, 8 or 16), decoded
// blends along x, then y.
template <class Colours, bool Masked>
RGX_STAGE Colours gatherFootprints(const ImageDescriptor* image, const Footprints& f, Skips skip, __m128 scale,
                                   __m128i byteMask) {
  const uint8_t* data = texelsOf(image);
  const Colours first =
      gatherRow<Colours, Masked>(data, f, f.j0, pitchOffsets(f.j0, image->rowPitch), skip.columns, scale, byteMask);
  if (skip.rows) return first;
  const Colours second =
      gatherRow<Colours, Masked>(data, f, f.j1, pitchOffsets(f.j1, image->rowPitch), skip.columns, scale, byteMask);
  return lerp(first, second, Colours::weight(f.wy));
}

// A run's second row lies rowPitch bytes after its first; under repeat a row
// pair that wraps (last row, row 0: j0 > j1 in every pixel) steps back
// maxIndex rows instead.
template <AddressMode Mode>
RGX_STAGE int64_t secondRowStep(const ImageDescriptor* image, const Footprints& f) {
  if constexpr (Mode == AddressMode::Repeat) {
    if (anyLane(_mm_cmpgt_epi32(f.j0, f.j1))) {
      const int32_t back = static_cast<int32_t>(0u - static_cast<uint32_t>(lane32<1>(maxIndexOf(image))));
      return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(back)) * image->rowPitch);
    }
  }
  return static_cast<int64_t>(image->rowPitch);
}

// One row of a run at `start` (texel i0 of pixel 0).
//  - Four-texel run: pixel k's first corner is texel k of an 8-byte load, its
//    second corner texel k of the 8-byte load one texel further; decoded blend.
//  - Eight-texel run: pixel k's corners are texels 2k and 2k + 1 of one
//    16-byte load (the columns never coincide); raw blend.
template <class Colours, bool EightTexels>
RGX_STAGE Colours runRow(const uint8_t* start, const Footprints& f, bool skipColumns, __m128 scale, __m128i byteMask,
                         __m128 alpha) {
  if constexpr (EightTexels) {
    return Colours::rawBlend(widenRun8Transposed(loadEightTexels(start), byteMask), f.wx, scale, zeroF(), alpha);
  } else {
    const Colours first =
        Colours::decodeRun(widenRun4Transposed(loadFourTexels(start), byteMask), scale, zeroF(), alpha);
    if (skipColumns) return first;
    const Colours second =
        Colours::decodeRun(widenRun4Transposed(loadFourTexels(start + 2), byteMask), scale, zeroF(), alpha);
    return lerp(first, second, Colours::weight(f.wx));
  }
}

// Either run: the row of j0 at the run start (pixel 0's first corner, signed
// 64-bit offset), then unless the rows are skipped the second row and the
// decoded y blend.
template <class Colours, AddressMode Mode, Layout L, bool EightTexels>
RGX_STAGE Colours runFootprints(const ImageDescriptor* image, const Footprints& f, Skips skip, __m128 scale,
                                __m128i byteMask) {
  const __m128 alpha = runAlphaOf<L>(image);
  const uint8_t* start = texelsOf(image) + texelOffset(lane32<0>(f.i0), lane32<0>(f.j0), image->rowPitch);
  const Colours first = runRow<Colours, EightTexels>(start, f, skip.columns, scale, byteMask, alpha);
  if (skip.rows) return first;
  const Colours second =
      runRow<Colours, EightTexels>(start + secondRowStep<Mode>(image, f), f, skip.columns, scale, byteMask, alpha);
  return lerp(first, second, Colours::weight(f.wy));
}

template <AddressMode Mode, bool Normalized, Layout L>
RGX_STAGE Read4Result read4Linear(const ImageDescriptor* image, __m128 x, __m128 y) {
  using Colours = BlendColours;
  const Footprints f = footprintsOf<Mode, Normalized>(image, x, y);
  const Skips skip{allLanes(_mm_cmpeq_epi32(f.i0, f.i1)), allLanes(_mm_cmpeq_epi32(f.j0, f.j1))};
  const __m128 scale = decodeScale(image);
  const __m128i byteMask = byteMaskOf<L>(image);

  if constexpr (Mode == AddressMode::Clamp) {
    // Border test: one outside tap of one pixel sends the whole call down the
    // masked gather.
    if (anyLane(_mm_or_si128(_mm_or_si128(f.i0, f.i1), _mm_or_si128(f.j0, f.j1)))) {
      return arrange<L>(gatherFootprints<Colours, true>(image, f, skip, scale, byteMask));
    }
  }

  // Row-uniform: every pixel has pixel 0's two rows.
  const __m128i i0First = broadcastLane<0>(f.i0), i1First = broadcastLane<0>(f.i1);
  const __m128i sameRows =
      _mm_and_si128(_mm_cmpeq_epi32(f.j0, broadcastLane<0>(f.j0)), _mm_cmpeq_epi32(f.j1, broadcastLane<0>(f.j1)));
  if (allLanes(sameRows)) {
    const __m128i lane = poolInt(image->readPool, unorm8_rgx::ReadConstantPool_laneIndex);
    // Four-texel run: i0_k - k == i0_0 and i1_k - k == i1_0.
    const __m128i i0Step1 = _mm_sub_epi32(f.i0, lane), i1Step1 = _mm_sub_epi32(f.i1, lane);
    if (allLanes(_mm_and_si128(_mm_cmpeq_epi32(i0Step1, i0First), _mm_cmpeq_epi32(i1Step1, i1First)))) {
      return arrange<L>(runFootprints<Colours, Mode, L, false>(image, f, skip, scale, byteMask));
    }
    // Eight-texel run: i0_k - 2k == i0_0, i1_k - 2k == i1_0 and i1_k == i0_k + 1.
    const __m128i i0Step2 = _mm_sub_epi32(i0Step1, lane), i1Step2 = _mm_sub_epi32(i1Step1, lane);
    const __m128i adjacent = _mm_cmpeq_epi32(_mm_add_epi32(i1Step2, splat(-1)), i0Step2);
    if (allLanes(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(i0Step2, i0First), _mm_cmpeq_epi32(i1Step2, i1First)),
                               adjacent))) {
      return arrange<L>(runFootprints<Colours, Mode, L, true>(image, f, skip, scale, byteMask));
    }
  }

  return arrange<L>(gatherFootprints<Colours, false>(image, f, skip, scale, byteMask));
}

// The four pixels of the footprints texel by texel, every corner blended (no
// run, no skip): sixteen 2-byte loads, or with Masked none for a corner
// outside (a negative tap), decoded blends along x, then y.
template <bool Masked, Layout L>
RGX_STAGE Read4Result gatherEveryCorner(const ImageDescriptor* image, const Footprints& f) {
  return arrange<L>(
      gatherFootprints<ColoursOf<L>, Masked>(image, f, Skips{false, false}, decodeScale(image), byteMaskOf<L>(image)));
}

// The four pixels at (x, y) so: the general paths of the bilinear span reads
// (unnormalized coordinates), masked under clamp to border.
template <AddressMode Mode, Layout L>
RGX_STAGE Read4Result read4LinearGather(const ImageDescriptor* image, __m128 x, __m128 y) {
  return gatherEveryCorner<Mode == AddressMode::Clamp, L>(image, footprintsOf<Mode, false>(image, x, y));
}

// ---------------------------------------------------------------------------
// The family

template <unsigned S, Layout L>
RGX_STAGE Read4Result read4_2d(const ImageDescriptor* image, __m128 x, __m128 y) {
  constexpr Sampler sampler = samplerFromIndex(S);
  if constexpr (sampler.filter == Filter::Nearest) {
    return read4Nearest<sampler.mode, sampler.normalized, L>(image, x, y);
  } else {
    return read4Linear<sampler.mode, sampler.normalized, L>(image, x, y);
  }
}

// Pixels 0-3 and then 4-7 as two four-pixel reads of the same sampler and
// layout; the result is written after both.
template <unsigned S, Layout L>
RGX_STAGE Float32 read8_2d(const ImageDescriptor* image, __m256 x, __m256 y) {
  const Halves xs = splitHalves(x), ys = splitHalves(y);
  const Read4Result first = read4_2d<S, L>(image, xs.lo, ys.lo);
  const Read4Result second = read4_2d<S, L>(image, xs.hi, ys.hi);
  if constexpr (L == Layout::Transposed) {
    return joinPlanes(first, second);
  } else {
    return joinPixels(first, second);
  }
}

}  // namespace RGX_NS::gather2d
