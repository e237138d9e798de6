/*
 * Translates between function names and addresses of the loaded library by joining symbol values
 * from its file with the address it was loaded at. The symbols, the load base and both lookup maps
 * are built on first use and then kept.
 */
#include "library_symbols.hpp"

#include <map>
#include <unordered_map>

#include "library_fixture.hpp"

namespace rgx::test {

const ElfSymbols& librarySymbols() {
  static const ElfSymbols symbols = readElfSymbols(libraryPath());
  return symbols;
}

uint64_t libraryLoadBase() {
  static const uint64_t base = loadBaseOf(tablesOf(Build::SSE3).transposed);
  return base;
}

const void* routineByName(const std::string& name) {
  static const std::unordered_map<std::string, uint64_t> byName = [] {
    std::unordered_map<std::string, uint64_t> m;
    for (const ElfSymbol& s : librarySymbols().symtab) {
      // emplace keeps the first entry, so later functions of the same name are ignored.
      if (s.function && s.defined) m.emplace(s.name, s.address);
    }
    return m;
  }();
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : reinterpret_cast<const void*>(libraryLoadBase() + it->second);
}

std::vector<std::string> functionNamesAt(const void* address) {
  static const std::multimap<uint64_t, std::string> byAddress = librarySymbols().functionsByAddress();
  std::vector<std::string> names;
  // Symbol values count from the load base. Several names may share one address; an address where
  // no function starts gives an empty list.
  const uint64_t value = reinterpret_cast<uint64_t>(address) - libraryLoadBase();
  const auto [first, last] = byAddress.equal_range(value);
  for (auto it = first; it != last; ++it) names.push_back(it->second);
  return names;
}

}  // namespace rgx::test
