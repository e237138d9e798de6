// __FunctionTableTransposed_<build>: 6155 slots of single-pixel reads, stores,
// convert_pixel and the per-channel multi-pixel routines.
#include "routine_slots.hpp"

namespace RGX_NS::tables {

RGX_DEFINE_TRAP_FUNCTIONS()

extern "C" __attribute__((visibility("default"))) constinit const Table<kTransposedSlots>
    RGX_TABLE(__FunctionTableTransposed_) =
        makeTable<kTransposedSlots>(kTransposedBlocks, kTransposedSingles, trapSlot);

}  // namespace RGX_NS::tables
