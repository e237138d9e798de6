// The names of the library's routines, what each slot of the six tables
// holds, and where each routine family is defined: one name layer for the
// slot-names tool and the tests.
//
//   <family>_<coords>_<filter>_<mode>[_transposed]_unorm8_rgx_<build>  routines of a sampler block
//   <family>_<mode>_transposed_unorm8_rgx_<build>                       integer-coordinate reads
//   <stem>_unorm8_rgx_<build>                                           single routines (the stem is whole)
//   __illegal_sampler_mode__<reason>                                    traps (no build suffix)
//
// The table layouts and the trap rule are written out here from the table
// layout rules, not taken from the library's sources; the table audit checks
// the library's symbols slot by slot against them.
#pragma once

#include <string>
#include <vector>

#include "host/cpu.hpp"

namespace unorm8_rgx::host {

// ---------------------------------------------------------------------------
// The naming grammar

// Address mode field of a sampler index (bits 0-2, legal modes 0-4).
const char* addressModeName(unsigned s);

// "<coords>_<filter>_<addrmode>" of a legal float-coordinate sampler index.
std::string samplerFields(unsigned s);

// A stem and its build: stem + "_unorm8_rgx_" + build.
std::string withBuild(const std::string& stem, Build build);

// The routine of sampler s in a float-coordinate block of family `family`
// (e.g. "__read_2d_ff"), without the build suffix.
std::string sampledStem(const std::string& family, unsigned s, bool transposed);
// The routine of sampler s in an integer-coordinate block (e.g. "__read_2d_fi").
std::string intCoordStem(const std::string& family, unsigned s);

// The build suffix of a routine name, or "" when it has none.
std::string buildSuffixOf(const std::string& name);
// The name without "_unorm8_rgx_<build>".
std::string withoutBuild(const std::string& name);

// ---------------------------------------------------------------------------
// The table layouts

enum class BlockKind { FloatResult, IntegerResult, IntegerCoord };

struct SlotBlock {
  unsigned base;  // 256 slots, one per sampler index
  BlockKind kind;
  const char* family;
  const char* linearClampFamily = nullptr;  // 1D blocks: the family at s = 17 and 25
  bool mirroredTrapAt20 = false;            // read_imagei of 3D images and 2D arrays
};
struct SingleSlot {
  unsigned slot;
  const char* stem;
};
struct TableLayout {
  const char* name;  // table symbol without the build
  bool transposed;
  unsigned size;
  std::vector<SlotBlock> blocks;
  std::vector<SingleSlot> singles;
};

const TableLayout& transposedLayout();
const TableLayout& plainLayout();

// ---------------------------------------------------------------------------
// The trap rule, as the table of forbidden sampler combinations: each row
// names a set of values of each field of the sampler index (address mode
// a = s & 7, normalized n = (s >> 3) & 1, filter f = (s >> 4) & 3, mip mode
// m = (s >> 6) & 3), the block classes it applies to, and the trap that fills
// those slots. The rows do not overlap (a test checks it), so no order among
// them decides anything; an index that no row names is legal.

inline constexpr const char* kTrapPrefix = "__illegal_sampler_mode__";

// Block classes, as bits. The read_imagei blocks of 3D images and 2D arrays
// hold the mirrored-repeat trap at linear, unnormalized mirrored repeat.
enum : unsigned {
  kFloatBlocks = 1,
  kIntegerResultBlocks = 2,
  kIntegerResultMirroredBlocks = 4,
  kIntegerCoordBlocks = 8,
  kEveryBlock = 15,
  kBothIntegerResultBlocks = kIntegerResultBlocks | kIntegerResultMirroredBlocks,
};
unsigned blockClass(BlockKind kind, bool mirroredTrapAt20);

struct Forbidden {
  unsigned blocks;
  unsigned mip, filter, mode, normalized;  // sets of field values, bit v = value v
  const char* trap;                        // after __illegal_sampler_mode__
};
const std::vector<Forbidden>& forbiddenSamplers();
bool forbids(const Forbidden& row, unsigned blockClass, unsigned s);

// The trap of sampler index s in a block of this kind, or "" for a legal slot.
std::string trapFor(BlockKind kind, unsigned s, bool mirroredTrapAt20);

// ---------------------------------------------------------------------------
// What a slot holds

struct SlotContent {
  std::string stem;  // routine without the build suffix, or the trap's name
  bool trap = false;
  bool single = false;
  std::string family;    // the routine's family (a single routine: its stem)
  BlockKind kind = BlockKind::FloatResult;
  unsigned sampler = 0;  // its sampler index in its block
  bool transposed = false;
  unsigned covered = 0;  // how many blocks and singles of the layout name the slot (1)
};

// Every slot of a layout, in order.
std::vector<SlotContent> slotContents(const TableLayout& layout);

// The slot's full name: the routine's with the build suffix, or the trap's.
std::string nameOf(const SlotContent& slot, Build build);

// The name pattern of the slot's family, as the comment beside its
// definitions writes it, e.g. "__read_2d_ff_<coords>_<filter>_<mode>_transposed"
// (a single routine and a trap: its whole name).
std::string namePatternOf(const SlotContent& slot);

// ---------------------------------------------------------------------------
// Where a routine is defined

struct RoutineSource {
  std::string file;        // relative to the repository
  std::string definition;  // the template (or function) its body is, with where it lives
};
RoutineSource sourceOf(const SlotContent& slot);

}  // namespace unorm8_rgx::host
