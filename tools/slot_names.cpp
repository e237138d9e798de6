// slot-names: from a table slot to its routine and the code that defines it.
//
//   slot-names <SSE3|SSE41|AVX10> <transposed|plain> [slot]
//
// prints, one line a slot (every slot, or the one given), tab-separated:
//   slot, routine name (or the trap's name), the source file that defines it,
//   and the template its body is (a trap: where the trap functions are made).
// The names come from the library's naming grammar and table layouts
// (host/routine_names.hpp), which the table audit checks against the
// library's symbols; the library is not loaded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/routine_names.hpp"

namespace h = unorm8_rgx::host;

namespace {

int usage() {
  std::fprintf(stderr, "usage: slot-names <SSE3|SSE41|AVX10> <transposed|plain> [slot]\n");
  return 2;
}

void print(unsigned k, const h::SlotContent& slot, h::Build build) {
  const h::RoutineSource source = h::sourceOf(slot);
  std::printf("%u\t%s%s\t%s\t%s\n", k, slot.trap ? "trap " : "", h::nameOf(slot, build).c_str(),
              source.file.c_str(), source.definition.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return usage();
  const auto build = h::parseBuild(argv[1]);
  const std::string table = argv[2];
  if (!build || (table != "transposed" && table != "plain")) return usage();
  const h::TableLayout& layout = table == "transposed" ? h::transposedLayout() : h::plainLayout();
  const std::vector<h::SlotContent> slots = h::slotContents(layout);
  if (argc == 3) {
    for (unsigned k = 0; k < slots.size(); ++k) print(k, slots[k], *build);
    return 0;
  }
  const std::string slot = argv[3];
  const std::string tableName = layout.name + std::string(h::buildName(*build));
  if (slot.empty() || slot.find_first_not_of("0123456789") != std::string::npos) {
    std::fprintf(stderr, "slot-names: '%s' is not a slot number\n", slot.c_str());
    return 2;
  }
  // Digits only, so strtoul cannot fail; past ULONG_MAX it gives ULONG_MAX.
  const unsigned long k = std::strtoul(slot.c_str(), nullptr, 10);
  if (k >= slots.size()) {
    std::fprintf(stderr, "slot-names: %s has slots 0 to %zu\n", tableName.c_str(), slots.size() - 1);
    return 2;
  }
  print(static_cast<unsigned>(k), slots[k], *build);
  return 0;
}
