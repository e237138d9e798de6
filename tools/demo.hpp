// The demo's plain interface between its driver and its sections.
//
// Each family of routines has one source, tools/demo_<family>.cpp, that
// registers a Section: a function that shows the routines at work on a small
// image, and rows for the throughput table. The driver loads the library,
// picks the build, prints the sections in order and times every row in every
// build the processor runs. A routine whose slot is empty (a library
// that lacks it) is reported as such and never called.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cpu.hpp"
#include "host/library.hpp"
#include "host/owned_image.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace unorm8_rgx::demo {

using host::Build;
using host::OwnedImage;
using host::routineAs;
using host::routineAt;  // null for an empty slot
using host::Table;
using host::Tables;

// What a section's show function gets: the chosen build and its tables.
struct Context {
  Build build;
  Tables tables;
};

// One line of the throughput table. batch makes one round of calls through
// the routine of (table, slot) of the given build on the image and returns
// the number of pixels handled; the driver repeats it and divides by time.
// model, when given, does the same round with the scalar model of
// tests/model/, the baseline shown beside the builds.
struct ThroughputRow {
  const char* operation;
  Table table;
  unsigned slot;
  uint64_t (*batch)(Build build, const void* routine, OwnedImage& image);
  uint64_t (*model)(OwnedImage& image) = nullptr;
};

struct Section {
  int order;  // sections are shown in increasing order
  const char* title;
  void (*show)(const Context& context);
  std::vector<ThroughputRow> rows;
};

// A section source registers itself with a namespace-scope
//   const demo::SectionRegistration registered{demo::Section{...}};
struct SectionRegistration {
  explicit SectionRegistration(Section section);
};
std::vector<Section>& registeredSections();

// The image every throughput row runs on: 512 x 64 texels, rows 1 KiB apart.
inline constexpr int32_t kThroughputWidth = 512;
inline constexpr int32_t kThroughputHeight = 64;

// The throughput loops call their routine directly, from code of the
// routine's build's instruction set, as the bench does: inBuildCode(build,
// loop) runs loop() inlined into a function compiled for AVX for the AVX10
// build, into one of this program's own SSE code for the others. A call that
// passes or returns __m256 then follows its build's convention (YMM registers
// for AVX10, memory for SSE3 and SSE41), and an AVX10 row is timed in AVX code
// from end to end as an SSE row is in SSE code. loop, and every lambda in it
// down to the call, is DEMO_INLINE: GCC fails the build rather than leave one
// out of line, where it would be SSE code.
#define DEMO_INLINE __attribute__((always_inline))
template <class Loop>
__attribute__((noinline)) uint64_t inSseCode(const Loop& loop) {
  return loop();
}
template <class Loop>
__attribute__((noinline, target("avx"))) uint64_t inAvxCode(const Loop& loop) {
  return loop();
}
template <class Loop>
uint64_t inBuildCode(Build build, const Loop& loop) {
  return build == Build::AVX10 ? inAvxCode(loop) : inSseCode(loop);
}

// Shared output helpers.

// Fills an image with a pattern that makes every texel tell where it is:
// R = 36·x, G = 85·y + 17·z (modulo 256).
void fillPattern(OwnedImage& image);
// "rrgg" in hex.
std::string texelHex(const uint8_t* texel);
// The image, one line per row of texels, each line indented by two spaces.
void printImage(const OwnedImage& image);
// "(0.50196, 1, 0, 1)" and "(128, 255, 0, 255)".
std::string floatsText(const float* v, int count);
std::string intsText(const int32_t* v, int count);
// The four lanes of a single-pixel read's result, the same way.
std::string vectorText(__m128 v);
std::string vectorText(__m128i v);
// "[slot 2560]" or "[plain slot 512]".
std::string slotText(Table table, unsigned slot);
// Prints "  <what>  <slot>  empty slot" and returns true when the routine is null.
bool reportEmptySlot(const void* routine, const char* what, Table table, unsigned slot);

}  // namespace unorm8_rgx::demo
