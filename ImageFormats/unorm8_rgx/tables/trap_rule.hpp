// Which trap function fills an illegal slot of a sampler block.
#pragma once

#include "../build.hpp"

namespace RGX_NS::tables {

// In the order of the trap functions in a transposed table; an interleaved
// table uses the first eight.
enum class Trap : uint8_t {
  None,  // the slot is legal
  RepeatNeedsNormalized,
  MirroredRepeatNeedsNormalized,
  UnknownAddressMode,
  AnisotropicFiltering,
  UnknownFilterMode,
  LinearMipFiltering,
  AnisotropicMipFiltering,
  UnknownMipMode,
  IntegerCoordsRepeat,
  IntegerCoordsMirroredRepeat,
  IntegerCoordsNormalized,
  IntegerCoordsNeedNearest,
  IntegerResultNeedsNearest,
};

enum class BlockKind : uint8_t {
  FloatResult,    // read_imagef at float coordinates, multi-pixel and span reads
  IntegerResult,  // read_imagei / read_imageui at float coordinates
  IntegerCoord,   // every read at integer coordinates
};

// The first rule that sampler index s breaks in a block of this kind. The
// read_imagei blocks of 3D images and 2D arrays hold the mirrored-repeat trap
// at s = 20 (linear, unnormalized, mirrored repeat) instead of the
// nearest-filter trap.
constexpr Trap trapFor(BlockKind kind, unsigned s, bool mirroredTrapAt20 = false) {
  const unsigned mode = s & 7u, normalized = (s >> 3) & 1u, filter = (s >> 4) & 3u, mip = (s >> 6) & 3u;
  if (mip == 1) return Trap::LinearMipFiltering;
  if (mip == 2) return Trap::AnisotropicMipFiltering;
  if (mip == 3) return Trap::UnknownMipMode;
  if (filter == 2) return Trap::AnisotropicFiltering;
  if (filter == 3) return Trap::UnknownFilterMode;
  if (mode >= 5) return Trap::UnknownAddressMode;
  if (kind == BlockKind::IntegerCoord) {
    if (mode == 3) return Trap::IntegerCoordsRepeat;
    if (mode == 4) return Trap::IntegerCoordsMirroredRepeat;
    if (normalized) return Trap::IntegerCoordsNormalized;
    if (filter == 1) return Trap::IntegerCoordsNeedNearest;
    return Trap::None;
  }
  if (kind == BlockKind::IntegerResult && filter == 1) {
    return (mirroredTrapAt20 && s == 20) ? Trap::MirroredRepeatNeedsNormalized : Trap::IntegerResultNeedsNearest;
  }
  if (!normalized && mode == 3) return Trap::RepeatNeedsNormalized;
  if (!normalized && mode == 4) return Trap::MirroredRepeatNeedsNormalized;
  return Trap::None;
}

}  // namespace RGX_NS::tables
