// The symbols of the library under test, read from its file, and the
// routines of the loaded library found by name (routines are local symbols:
// load base + symbol value).
#pragma once

#include <string>
#include <vector>

#include "elf_symbols.hpp"

namespace rgx::test {

// The library file's symbol tables (read once).
const ElfSymbols& librarySymbols();

// Where the loaded library starts in memory.
uint64_t libraryLoadBase();

// The function of that exact name in the loaded library, or null.
const void* routineByName(const std::string& name);

// Names of the functions that start at an address of the loaded library.
std::vector<std::string> functionNamesAt(const void* address);

}  // namespace rgx::test
