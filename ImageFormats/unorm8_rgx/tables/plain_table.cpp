// __FunctionTable_<build>: 1027 slots of the per-pixel (interleaved)
// multi-pixel reads and row stores.
#include "routine_slots.hpp"

namespace RGX_NS::tables {

RGX_DEFINE_TRAP_FUNCTIONS()

extern "C" __attribute__((visibility("default"))) constinit const Table<kPlainSlots> RGX_TABLE(__FunctionTable_) =
    makeTable<kPlainSlots>(kPlainBlocks, kPlainSingles, trapSlot);

}  // namespace RGX_NS::tables
