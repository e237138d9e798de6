// The symbol tables of the library file, what nm shows, and the section
// names and soname that readelf shows: read directly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rgx::test {

struct ElfSymbol {
  std::string name;
  uint64_t address;  // relative to the load base
  uint64_t size;
  bool function;
  bool global;  // binding GLOBAL or WEAK
  bool defined;
};

struct ElfSymbols {
  std::vector<ElfSymbol> symtab;  // .symtab (the library is not stripped)
  std::vector<ElfSymbol> dynsym;  // .dynsym
  std::vector<std::string> sectionNames;
  std::string soname;  // DT_SONAME, "" when there is none

  // Function names at each address (several names may share one).
  std::multimap<uint64_t, std::string> functionsByAddress() const;
};

// Throws std::runtime_error for a file that is not a 64-bit ELF object.
ElfSymbols readElfSymbols(const std::string& path);

// The load base of the shared object that holds an address (dladdr).
uint64_t loadBaseOf(const void* address);

}  // namespace rgx::test
