/*
 * Reads a whole ELF64 file into memory and picks out its symbols, section names and soname by
 * following the section headers. readElfSymbols copies the headers first, then hands each symbol
 * table with its linked string table to readTable. Adding loadBaseOf's result to a symbol's
 * address gives where it sits in the running process.
 */
#include "elf_symbols.hpp"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rgx::test {

namespace {

template <class T>
T readAt(const std::vector<char>& file, uint64_t offset) {
  if (offset + sizeof(T) > file.size()) throw std::runtime_error("truncated ELF file");
  T value;
  // Copied because a file offset need not be aligned for T.
  std::memcpy(&value, file.data() + offset, sizeof value);
  return value;
}

std::string stringAt(const std::vector<char>& file, const Elf64_Shdr& strings, uint64_t offset) {
  // Offsets count from the start of the string section: 0x25 in a section at 0x1000 is file byte
  // 0x1025.
  if (strings.sh_offset + offset >= file.size()) throw std::runtime_error("truncated ELF string table");
  return std::string(file.data() + strings.sh_offset + offset);
}

std::vector<ElfSymbol> readTable(const std::vector<char>& file, const Elf64_Shdr& table, const Elf64_Shdr& strings) {
  std::vector<ElfSymbol> symbols;
  for (uint64_t off = table.sh_offset; off + sizeof(Elf64_Sym) <= table.sh_offset + table.sh_size;
       off += sizeof(Elf64_Sym)) {
    const auto sym = readAt<Elf64_Sym>(file, off);
    const std::string name = stringAt(file, strings, sym.st_name);
    // st_info packs binding in the high four bits and type in the low four: 0x12 is a GLOBAL FUNC.
    const unsigned binding = ELF64_ST_BIND(sym.st_info);
    symbols.push_back({name, sym.st_value, sym.st_size, ELF64_ST_TYPE(sym.st_info) == STT_FUNC,
                       binding == STB_GLOBAL || binding == STB_WEAK, sym.st_shndx != SHN_UNDEF});
  }
  return symbols;
}

}  // namespace

std::multimap<uint64_t, std::string> ElfSymbols::functionsByAddress() const {
  std::multimap<uint64_t, std::string> byAddress;
  for (const ElfSymbol& s : symtab) {
    // An undefined symbol is an import and has no address in this file.
    if (s.function && s.defined) byAddress.emplace(s.address, s.name);
  }
  return byAddress;
}

ElfSymbols readElfSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto header = readAt<Elf64_Ehdr>(file, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    throw std::runtime_error(path + " is not a 64-bit ELF file");
  }
  std::vector<Elf64_Shdr> sections;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    // The stride is the entry size the header gives. The list is completed before use because
    // sh_link may point to a later section.
    sections.push_back(readAt<Elf64_Shdr>(file, header.e_shoff + uint64_t{i} * header.e_shentsize));
  }
  ElfSymbols result;
  const Elf64_Shdr& names = sections.at(header.e_shstrndx);
  for (const Elf64_Shdr& s : sections) {
    result.sectionNames.push_back(stringAt(file, names, s.sh_name));
    if (s.sh_type == SHT_SYMTAB) result.symtab = readTable(file, s, sections.at(s.sh_link));
    if (s.sh_type == SHT_DYNSYM) result.dynsym = readTable(file, s, sections.at(s.sh_link));
    if (s.sh_type == SHT_DYNAMIC) {
      for (uint64_t off = s.sh_offset; off + sizeof(Elf64_Dyn) <= s.sh_offset + s.sh_size; off += sizeof(Elf64_Dyn)) {
        const auto entry = readAt<Elf64_Dyn>(file, off);
        if (entry.d_tag == DT_SONAME) result.soname = stringAt(file, sections.at(s.sh_link), entry.d_un.d_val);
      }
    }
  }
  return result;
}

uint64_t loadBaseOf(const void* address) {
  // dladdr reports failure with 0, unlike most calls.
  Dl_info info{};
  if (dladdr(address, &info) == 0) throw std::runtime_error("dladdr failed");
  return reinterpret_cast<uint64_t>(info.dli_fbase);
}

}  // namespace rgx::test
