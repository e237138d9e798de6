// Sampler variants and the lists of legal sampler indices.
//
// A routine serves one fixed sampler: its address mode, coordinate kind and
// filter are template arguments, never run-time branches. The X-macro lists
// below give, for each kind of sampler block, the legal sampler indices with
// the name fields of their routines, so that routine definitions and tables
// are generated from one list. Arguments after X are passed on to every X.
#pragma once

#include "../build.hpp"

namespace RGX_NS {

enum class AddressMode : uint8_t { None = 0, Clamp = 1, ClampEdge = 2, Repeat = 3, MirroredRepeat = 4 };
enum class Filter : uint8_t { Nearest = 0, Linear = 1 };

// How multi-pixel routines hold colours: one vector or array per channel
// (R, G, B, A planes), or one four-float (R, G, B, A) value per pixel.
enum class Layout : uint8_t { Transposed, Interleaved };

struct Sampler {
  AddressMode mode;
  bool normalized;
  Filter filter;
};

// Bits 0-2 address mode, bit 3 normalized, bits 4-5 filter (legal indices only).
constexpr Sampler samplerFromIndex(unsigned s) {
  return {static_cast<AddressMode>(s & 7u), ((s >> 3) & 1u) != 0, static_cast<Filter>((s >> 4) & 3u)};
}

constexpr AddressMode addressModeOf(unsigned s) { return samplerFromIndex(s).mode; }

}  // namespace RGX_NS

// X(samplerIndex, coords, filter, addressMode, extra...): the eight legal
// nearest samplers, then the eight legal linear ones.
#define RGX_NEAREST_SAMPLERS(X, ...)                 \
  X(0, unnormalized, nearest, clamp_none, __VA_ARGS__)            \
  X(1, unnormalized, nearest, clamp, __VA_ARGS__)                 \
  X(2, unnormalized, nearest, clamp_edge, __VA_ARGS__)            \
  X(8, normalized, nearest, clamp_none, __VA_ARGS__)              \
  X(9, normalized, nearest, clamp, __VA_ARGS__)                   \
  X(10, normalized, nearest, clamp_edge, __VA_ARGS__)             \
  X(11, normalized, nearest, clamp_repeat, __VA_ARGS__)           \
  X(12, normalized, nearest, clamp_mirrored_repeat, __VA_ARGS__)
#define RGX_LINEAR_SAMPLERS(X, ...)                  \
  X(16, unnormalized, linear, clamp_none, __VA_ARGS__)            \
  X(17, unnormalized, linear, clamp, __VA_ARGS__)                 \
  X(18, unnormalized, linear, clamp_edge, __VA_ARGS__)            \
  X(24, normalized, linear, clamp_none, __VA_ARGS__)              \
  X(25, normalized, linear, clamp, __VA_ARGS__)                   \
  X(26, normalized, linear, clamp_edge, __VA_ARGS__)              \
  X(27, normalized, linear, clamp_repeat, __VA_ARGS__)            \
  X(28, normalized, linear, clamp_mirrored_repeat, __VA_ARGS__)

// The sixteen legal samplers of a float-result block (read_imagef, four-,
// eight-pixel and span reads).
#define RGX_FLOAT_RESULT_SAMPLERS(X, ...) RGX_NEAREST_SAMPLERS(X, __VA_ARGS__) RGX_LINEAR_SAMPLERS(X, __VA_ARGS__)

// The span reads: one per float-result sampler.
#define RGX_SPAN_READ_SAMPLERS(X, ...) RGX_FLOAT_RESULT_SAMPLERS(X, __VA_ARGS__)

// The eight legal samplers of an integer-result block (read_imagei/ui at float
// coordinates): nearest filtering only.
#define RGX_INTEGER_RESULT_SAMPLERS(X, ...) RGX_NEAREST_SAMPLERS(X, __VA_ARGS__)

// X(samplerIndex, addressMode, extra...): the three legal samplers of an
// integer-coordinate block.
#define RGX_INTEGER_COORD_SAMPLERS(X, ...) \
  X(0, clamp_none, __VA_ARGS__)                    \
  X(1, clamp, __VA_ARGS__)                         \
  X(2, clamp_edge, __VA_ARGS__)

// The 1D image and 1D array blocks hold the 2D (2D-array) routines except at
// these two indices, linear filtering with clamp to border.
#define RGX_1D_LINEAR_CLAMP_SAMPLERS(X, ...)   \
  X(17, unnormalized, linear, clamp, __VA_ARGS__)      \
  X(25, normalized, linear, clamp, __VA_ARGS__)
