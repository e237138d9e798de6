// Loading libunorm8_rgx.so as a compute runtime does: dlopen, then the two
// tables of a build by name, then a routine by its slot.
#pragma once

#include <string>

#include "cpu.hpp"
#include "unorm8_rgx/unorm8_rgx.h"

namespace unorm8_rgx::host {

struct Library {
  void* handle = nullptr;
  std::string path;
};

// Throws std::runtime_error with the loader's message.
Library openLibrary(const std::string& path);
void closeLibrary(Library& library);

// Where tests, benchmarks and the demo find the library: UNORM8_RGX_LIBRARY
// in the environment when set and not empty, else the library of this build
// tree.
std::string libraryPath();
// The library at libraryPath(), opened on first use and kept open.
const Library& sharedLibrary();

struct Tables {
  Build build;
  const void* const* transposed;  // Transposed_tableSize slots
  const void* const* plain;       // Plain_tableSize slots
};

// Throws std::runtime_error when a table is missing.
Tables findTables(const Library& library, Build build);

// Which of a build's two tables: the transposed one (colours one vector or
// array per channel, and every single-pixel routine) or the plain one
// (colours one (R, G, B, A) value per pixel).
enum class Table { Transposed, Plain };

// The routine in a slot, or null for an empty slot.
inline const void* routineAt(const Tables& tables, Table table, unsigned slot) {
  return (table == Table::Transposed ? tables.transposed : tables.plain)[slot];
}
// A routine typed by its family (the entry types of the public header).
template <class Fn>
Fn* routineAs(const void* routine) {
  return reinterpret_cast<Fn*>(const_cast<void*>(routine));
}
// The routine in a slot, typed: slotAs<ReadImageFFn>(tables, Table::Transposed, 538).
template <class Fn>
Fn* slotAs(const Tables& tables, Table table, unsigned slot) {
  return routineAs<Fn>(routineAt(tables, table, slot));
}

}  // namespace unorm8_rgx::host
