// Four- and eight-pixel reads of 2D images, as the rules state them.
//
// One call of four pixels takes one loading path, chosen from the indices or
// taps of all four pixels: the border test (clamp to border), the row-uniform
// test, the four-texel and eight-texel run tests, else the gather path. The
// path and the per-call column and row skips change which texels are loaded
// and, for the eight-texel run (raw blend along x), the last bits of R and G;
// so the model walks the same tree and loads what that path loads, from the
// addresses that path forms.
//
// The model never touches memory outside the image: a load whose texel lies
// outside is recorded in the trace and reads as zero bytes. For input inside
// the sampler's contract no such load happens.
#pragma once

#include <cstdint>

#include "codec.hpp"
#include "coords.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace model {

enum class Layout { Transposed, Interleaved };

enum class Read4Path { FourTexelRun, EightTexelRun, Gather, MaskedGather };
const char* pathName(Read4Path path);

struct Read4Trace {
  Read4Path path = Read4Path::Gather;
  bool columnSkip = false;      // bilinear: every pixel has coincident x taps
  bool rowSkip = false;         // bilinear: every pixel has coincident y taps
  bool secondRowWraps = false;  // repeat runs: the second row is row 0, reached backwards
  int loads = 0;                // texel loads of the call; a wide run load counts once
  bool inContract = true;       // all eight coordinates lie inside the sampler's contract
  bool loadedOutside = false;   // the path addressed a texel outside the image
};

struct Read4Result {
  Colour pixel[4];
  Read4Trace trace;
};

// Per-pixel tap values of a bilinear call, after the address mode's step
// (clamp to border: the marked taps, -1 for a tap above the last index).
struct Read4Taps {
  LinearAxis x[4], y[4];
};

Read4Result read4(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, const float (&x)[4],
                  const float (&y)[4]);
Read4Taps bilinearTaps(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, const float (&x)[4],
                       const float (&y)[4]);

// The sixteen floats of one call in the layout's memory order: R[4] G[4] B[4]
// A[4] (transposed) or four (R, G, B, A) pixels (interleaved).
void arrange4(const Read4Result& result, Layout layout, float (&out)[16]);

// The eight-pixel read: pixels 0-3, then 4-7, each group one four-pixel call;
// 32 floats in the layout's order (transposed: R[8] G[8] B[8] A[8]).
struct Read8Result {
  float v[32];
  Read4Trace trace[2];
};
Read8Result read8(const unorm8_rgx::ImageDescriptor& image, unsigned sampler, Layout layout, const float (&x)[8],
                  const float (&y)[8]);

}  // namespace model
