// The header's declarations of the six tables against the library's
// definitions of them: the same names, and an object of the declared array's
// size, alignment and layout (slot k a pointer at byte 8k). Compiled
// (-fsyntax-only) once per build with that build's flags and
// CHECKED_BUILD_<build>: first the header as a host includes it, then the
// library's table types under the build's own define.
#include <unorm8_rgx/unorm8_rgx.h>

#include <cstddef>
#include <type_traits>

#if defined(CHECKED_BUILD_SSE3)
#define RGX_BUILD_SSE3 1
#elif defined(CHECKED_BUILD_SSE41)
#define RGX_BUILD_SSE41 1
#elif defined(CHECKED_BUILD_AVX10)
#define RGX_BUILD_AVX10 1
#endif
#include "tables/routine_slots.hpp"

namespace {

namespace lib = RGX_NS::tables;

// The definitions' types (tables/transposed_table.cpp, tables/plain_table.cpp).
using TransposedDefinition = lib::Table<lib::kTransposedSlots>;
using PlainDefinition = lib::Table<lib::kPlainSlots>;

// The declarations of this build's names (RGX_TABLE gives the defined names).
using TransposedDeclaration = decltype(unorm8_rgx::RGX_TABLE(__FunctionTableTransposed_));
using PlainDeclaration = decltype(unorm8_rgx::RGX_TABLE(__FunctionTable_));

static_assert(std::is_same_v<TransposedDeclaration, const void* const[unorm8_rgx::Transposed_tableSize]>);
static_assert(std::is_same_v<PlainDeclaration, const void* const[unorm8_rgx::Plain_tableSize]>);

// A slot is one pointer, read as the const void* member.
static_assert(sizeof(lib::Slot) == sizeof(const void*) && alignof(lib::Slot) == alignof(const void*));
static_assert(std::is_same_v<decltype(lib::Slot::none), const void*> && offsetof(lib::Slot, none) == 0);

template <class Definition, class Declaration>
constexpr bool sameLayout() {
  return std::is_standard_layout_v<Definition> && offsetof(Definition, slot) == 0 &&
         sizeof(Definition) == sizeof(Declaration) && alignof(Definition) == alignof(Declaration) &&
         sizeof(Definition::slot) == sizeof(Declaration);
}
static_assert(sameLayout<TransposedDefinition, TransposedDeclaration>());
static_assert(sameLayout<PlainDefinition, PlainDeclaration>());

}  // namespace
