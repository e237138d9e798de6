// __FunctionTable_<build>: 1027 slots of the per-pixel (interleaved)
// multi-pixel reads and row stores.
#include "routine_slots.hpp"

namespace RGX_NS {

RGX_DEFINE_TRAP_FUNCTIONS()

struct PlainTable {
  Slot slot[kPlainSlots];
};

constexpr PlainTable makePlainTable() {
  PlainTable table{};
  for (unsigned k = 0; k < kPlainSlots; ++k) {
    table.slot[k] = slotAt(k, kPlainBlocks, kPlainSingles, trapSlot);
  }
  return table;
}

extern "C" __attribute__((visibility("default"))) constinit const PlainTable RGX_TABLE(__FunctionTable_) =
    makePlainTable();

}  // namespace RGX_NS
