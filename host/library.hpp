// Loading libunorm8_rgx.so as a compute runtime does: dlopen, then the two
// tables of a build by name.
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

struct Tables {
  Build build;
  const void* const* transposed;  // Transposed_tableSize slots
  const void* const* plain;       // Plain_tableSize slots
};

// Throws std::runtime_error when a table is missing.
Tables findTables(const Library& library, Build build);

// The routine in a slot, typed by its family: entry<ReadImageFFn>(t.transposed, 538).
template <class Fn>
Fn* entry(const void* const* table, unsigned slot) {
  return reinterpret_cast<Fn*>(const_cast<void*>(table[slot]));
}

}  // namespace unorm8_rgx::host
