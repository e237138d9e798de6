// __FunctionTableTransposed_<build>: 6155 slots of single-pixel reads, stores,
// convert_pixel and the per-channel multi-pixel routines.
#include "routine_slots.hpp"

namespace RGX_NS {

RGX_DEFINE_TRAP_FUNCTIONS()

struct TransposedTable {
  Slot slot[kTransposedSlots];
};

constexpr TransposedTable makeTransposedTable() {
  TransposedTable table{};
  for (unsigned k = 0; k < kTransposedSlots; ++k) {
    table.slot[k] = slotAt(k, kTransposedBlocks, kTransposedSingles, trapSlot);
  }
  return table;
}

extern "C" __attribute__((visibility("default"))) constinit const TransposedTable
    RGX_TABLE(__FunctionTableTransposed_) = makeTransposedTable();

}  // namespace RGX_NS
