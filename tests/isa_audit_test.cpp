// The instructions of every function of the library file, per build: the
// SSE3 build (and code no build owns: traps, start-up stubs) uses nothing
// beyond SSE2, the SSE41 build nothing beyond SSE4.1, the AVX10 build no
// AVX2, FMA or F16C, and no build uses BMI, LZCNT or POPCNT. Every AVX10
// function that uses YMM registers, or takes 256-bit arguments, executes
// vzeroupper after its last YMM instruction on every path to every way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/library_fixture.hpp"

namespace rgx::test {
namespace {

enum class Owner { Sse3, Sse41, Avx10, Common };

const char* ownerName(Owner o) {
  switch (o) {
    case Owner::Sse3: return "SSE3";
    case Owner::Sse41: return "SSE41";
    case Owner::Avx10: return "AVX10";
    case Owner::Common: return "common";
  }
  return "?";
}

struct Instruction {
  std::string mnemonic;
  std::string operands;
  std::string text;
  uint64_t address = 0;
};
struct Function {
  std::string name;
  Owner owner = Owner::Common;
  std::vector<Instruction> code;
};

// The build a function belongs to: its routine suffix, or its build's
// namespace in the mangled name; anything else (traps, stubs) is common.
Owner ownerOf(const std::string& symbol) {
  const std::string base = symbol.substr(0, symbol.find('.'));  // .cold, .part.0, .constprop.0 ...
  auto endsWith = [&](const char* s) {
    const std::string suffix(s);
    return base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith("_unorm8_rgx_SSE3") || base.find("3rgx4sse3") != std::string::npos) return Owner::Sse3;
  if (endsWith("_unorm8_rgx_SSE41") || base.find("3rgx5sse41") != std::string::npos) return Owner::Sse41;
  if (endsWith("_unorm8_rgx_AVX10") || base.find("3rgx5avx10") != std::string::npos) return Owner::Avx10;
  return Owner::Common;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// "0000000000001234 <name>:" gives name.
bool functionHeader(const std::string& text, std::string& name) {
  const std::size_t open = text.find(" <");
  if (text.empty() || !isHex(text[0]) || open == std::string::npos || text.size() < open + 4 ||
      text.compare(text.size() - 2, 2, ">:") != 0) {
    return false;
  }
  name = text.substr(open + 2, text.size() - open - 4);
  return true;
}

// "   7bb20:\tmovdqa %xmm0,%xmm1" gives "movdqa %xmm0,%xmm1" at 0x7bb20.
bool instructionLine(const std::string& text, std::string& instruction, uint64_t& address) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos || !isHex(text[i])) return false;
  const std::size_t first = i;
  while (i < text.size() && isHex(text[i])) ++i;
  if (i + 1 >= text.size() || text[i] != ':' || text[i + 1] != '\t') return false;
  address = std::stoull(text.substr(first, i - first), nullptr, 16);
  instruction = text.substr(i + 2);
  return !instruction.empty();
}

// An instruction from its text as objdump prints it, prefixes skipped.
Instruction parseInstruction(const std::string& text, uint64_t address) {
  std::istringstream in(text);
  Instruction insn;
  insn.text = text;
  insn.address = address;
  in >> insn.mnemonic;
  // Prefixes that objdump prints as words of their own.
  while (insn.mnemonic == "rep" || insn.mnemonic == "repz" || insn.mnemonic == "repnz" ||
         insn.mnemonic == "lock" || insn.mnemonic == "data16" || insn.mnemonic == "cs" ||
         insn.mnemonic == "notrack" || insn.mnemonic == "bnd" || insn.mnemonic == "ds") {
    if (!(in >> insn.mnemonic)) break;
  }
  std::getline(in, insn.operands);
  return insn;
}

std::vector<Function> disassemble(const std::string& path) {
  const std::string command = "objdump -d --no-show-raw-insn '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run objdump");
  std::vector<Function> functions;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string text(buffer), name, instruction;
    uint64_t address = 0;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (functionHeader(text, name)) {
      functions.push_back({name, ownerOf(name), {}});
    } else if (instructionLine(text, instruction, address) && !functions.empty()) {
      functions.back().code.push_back(parseInstruction(instruction, address));
    } else if (text.rfind("Disassembly of section", 0) == 0) {
      functions.push_back({"<section start>", Owner::Common, {}});
    }
  }
  const int status = pclose(pipe);
  if (status != 0) throw std::runtime_error("objdump failed on " + path);
  return functions;
}

const std::vector<Function>& libraryFunctions() {
  static const std::vector<Function> functions = disassemble(libraryPath());
  return functions;
}

// ---------------------------------------------------------------------------
// Mnemonic tables (AT&T names as objdump prints them).

const std::set<std::string> kSse3 = {"addsubps", "addsubpd", "haddps",  "haddpd", "hsubps",   "hsubpd", "lddqu",
                                     "movddup",  "movshdup", "movsldup", "fisttp", "fisttps", "fisttpl", "fisttpll",
                                     "monitor",  "mwait"};
const std::set<std::string> kSsse3 = {"pabsb",  "pabsw",  "pabsd",   "palignr", "phaddw",    "phaddd",
                                      "phaddsw", "phsubw", "phsubd",  "phsubsw", "pmaddubsw", "pmulhrsw",
                                      "pshufb", "psignb", "psignw",  "psignd"};
const std::set<std::string> kSse41 = {
    "blendpd",  "blendps",  "blendvpd", "blendvps", "dppd",     "dpps",     "extractps", "insertps", "movntdqa",
    "mpsadbw",  "packusdw", "pblendvb", "pblendw",  "pcmpeqq",  "pextrb",   "pextrd",    "pextrq",   "phminposuw",
    "pinsrb",   "pinsrd",   "pinsrq",   "pmaxsb",   "pmaxsd",   "pmaxud",   "pmaxuw",    "pminsb",   "pminsd",
    "pminud",   "pminuw",   "pmovsxbw", "pmovsxbd", "pmovsxbq", "pmovsxwd", "pmovsxwq",  "pmovsxdq", "pmovzxbw",
    "pmovzxbd", "pmovzxbq", "pmovzxwd", "pmovzxwq", "pmovzxdq", "pmuldq",   "pmulld",    "ptest",    "roundps",
    "roundpd",  "roundss",  "roundsd"};
const std::set<std::string> kSse42 = {"crc32",    "crc32b",   "crc32w",   "crc32l", "crc32q",
                                      "pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "pcmpgtq"};
// BMI1, BMI2, LZCNT, POPCNT (with or without a size suffix).
const std::set<std::string> kBitManipulation = {"andn", "bextr", "blsi", "blsmsk", "blsr", "tzcnt", "bzhi", "mulx",
                                                "pdep", "pext",  "rorx", "sarx",   "shlx", "shrx",  "lzcnt", "popcnt"};
// AVX2 instructions whatever their operands.
const std::set<std::string> kAvx2 = {
    "vpbroadcastb", "vpbroadcastw", "vpbroadcastd", "vpbroadcastq", "vbroadcasti128", "vperm2i128",
    "vinserti128",  "vextracti128", "vpermd",       "vpermq",       "vpermps",        "vpermpd",
    "vpmaskmovd",   "vpmaskmovq",   "vpsllvd",      "vpsllvq",      "vpsrlvd",        "vpsrlvq",
    "vpsravd",      "vgatherdps",   "vgatherdpd",   "vgatherqps",   "vgatherqpd",     "vpgatherdd",
    "vpgatherdq",   "vpgatherqd",   "vpgatherqq",   "vpblendd"};
// The vp* instructions that AVX itself has in 256-bit form.
const std::set<std::string> kAvx1Vp256 = {"vpermilps", "vpermilpd", "vperm2f128", "vptest"};
const std::set<std::string> kF16c = {"vcvtph2ps", "vcvtps2ph"};

bool inTable(const std::set<std::string>& table, const std::string& mnemonic) {
  if (table.count(mnemonic) != 0) return true;
  // A size suffix (b, w, l, q) on a general-register instruction.
  const char last = mnemonic.empty() ? 0 : mnemonic.back();
  return (last == 'b' || last == 'w' || last == 'l' || last == 'q') &&
         table.count(mnemonic.substr(0, mnemonic.size() - 1)) != 0;
}
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool mentions(const std::string& operands, const char* reg) { return operands.find(reg) != std::string::npos; }

// Why an instruction is outside the owner's instruction set, or "".
std::string violation(Owner owner, const Instruction& i) {
  const std::string& m = i.mnemonic;
  if (inTable(kBitManipulation, m)) return "BMI/LZCNT/POPCNT";
  if (mentions(i.operands, "%zmm") || mentions(i.operands, "{%k")) return "AVX-512";
  if (startsWith(m, "vfmadd") || startsWith(m, "vfmsub") || startsWith(m, "vfnmadd") || startsWith(m, "vfnmsub"))
    return "FMA";
  if (kF16c.count(m) != 0) return "F16C";
  if (kSse42.count(m) != 0) return "SSE4.2";
  const bool vex = startsWith(m, "v") && m != "verr" && m != "verw";
  switch (owner) {
    case Owner::Sse3:
    case Owner::Common:
      if (kSse3.count(m) != 0) return "SSE3";
      if (kSsse3.count(m) != 0) return "SSSE3";
      if (kSse41.count(m) != 0) return "SSE4.1";
      [[fallthrough]];
    case Owner::Sse41:
      if (vex) return "VEX (AVX)";
      if (mentions(i.operands, "%ymm")) return "256-bit register";
      return "";
    case Owner::Avx10:
      if (kAvx2.count(m) != 0) return "AVX2";
      if (startsWith(m, "vp") && kAvx1Vp256.count(m) == 0 && mentions(i.operands, "%ymm")) return "AVX2 (256-bit integer)";
      // Broadcasts from a register are AVX2; AVX broadcasts from memory only.
      if ((m == "vbroadcastss" || m == "vbroadcastsd") && startsWith(i.operands.substr(i.operands.find_first_not_of(' ')), "%xmm"))
        return "AVX2 (register broadcast)";
      return "";
  }
  return "";
}

// ---------------------------------------------------------------------------
// vzeroupper on the way out of YMM code.

bool usesYmm(const Function& f) {
  for (const Instruction& i : f.code) {
    if (mentions(i.operands, "%ymm")) return true;
  }
  return false;
}

// The eight-pixel reads and eight-texel stores take __m256 arguments, in YMM
// registers in the AVX10 build: the caller's upper halves are dirty on entry.
bool takesYmmArguments(const Function& f) {
  return startsWith(f.name, "__read8_2d_ff_") || startsWith(f.name, "__write8_2d_fi_");
}

// The target of a direct jump ("jne 7bb20 <f+0x40>"), if it has one.
bool jumpTarget(const Instruction& i, uint64_t& target) {
  if (i.mnemonic.empty() || i.mnemonic[0] != 'j') return false;
  const std::size_t start = i.operands.find_first_not_of(' ');
  if (start == std::string::npos || !isHex(i.operands[start])) return false;
  target = std::stoull(i.operands.substr(start), nullptr, 16);
  return true;
}

// The function a direct jump lands in, by the name objdump prints.
std::string jumpSymbol(const Instruction& i) {
  const std::size_t open = i.operands.find('<');
  if (open == std::string::npos) return "";
  const std::size_t end = i.operands.find_first_of("+>", open);
  return i.operands.substr(open + 1, end - open - 1);
}

// A way out of the function: a return, or a jump anywhere but into itself
// (a tail call, or an indirect jump).
bool isExit(const Function& f, const Instruction& i) {
  if (i.mnemonic == "ret" || i.mnemonic == "retq") return true;
  if (i.mnemonic != "jmp" && i.mnemonic != "jmpq") return false;
  uint64_t target;
  return !jumpTarget(i, target) || jumpSymbol(i) != f.name;
}

// The exits of f that some path reaches with dirty upper halves: from the
// entry (dirty when f takes YMM arguments, else as the caller left them, which
// is not f's doing), every instruction naming a YMM register makes them dirty
// and vzeroupper makes them clean, along fall-through and the jumps inside the
// function, to a fixed point; an exit reached dirty on any path is a finding.
std::vector<std::string> exitsWithoutVzeroupper(const Function& f, bool dirtyOnEntry) {
  std::map<uint64_t, std::size_t> indexAt;
  for (std::size_t k = 0; k < f.code.size(); ++k) indexAt[f.code[k].address] = k;
  std::vector<char> reached(f.code.size(), 0), dirty(f.code.size(), 0);
  std::vector<std::size_t> work;
  const auto flowTo = [&](std::size_t k, bool dirtyHalves) {
    if (reached[k] && (dirty[k] || !dirtyHalves)) return;
    reached[k] = 1;
    dirty[k] = dirty[k] || dirtyHalves;
    work.push_back(k);
  };
  if (!f.code.empty()) flowTo(0, dirtyOnEntry);
  while (!work.empty()) {
    const std::size_t k = work.back();
    work.pop_back();
    const Instruction& i = f.code[k];
    if (isExit(f, i)) continue;
    const bool after = i.mnemonic != "vzeroupper" && (dirty[k] || mentions(i.operands, "%ymm"));
    uint64_t target;
    if (jumpTarget(i, target) && indexAt.count(target) != 0) flowTo(indexAt[target], after);
    if (i.mnemonic != "jmp" && k + 1 < f.code.size()) flowTo(k + 1, after);
  }
  std::vector<std::string> findings;
  for (std::size_t k = 0; k < f.code.size(); ++k) {
    if (!reached[k] || !dirty[k] || !isExit(f, f.code[k])) continue;
    std::ostringstream where;
    where << f.code[k].text << " at 0x" << std::hex << f.code[k].address;
    findings.push_back(where.str());
  }
  return findings;
}

// ---------------------------------------------------------------------------

TEST(IsaAudit, ObjdumpSeesFunctionsOfEveryBuild) {
  std::map<Owner, int> functions;
  for (const Function& f : libraryFunctions()) {
    if (!f.code.empty()) ++functions[f.owner];
  }
  for (Owner o : {Owner::Sse3, Owner::Sse41, Owner::Avx10, Owner::Common}) {
    EXPECT_GT(functions[o], 0) << ownerName(o);
    std::cout << "[ audited  ] " << ownerName(o) << ": " << functions[o] << " functions\n";
  }
}

// The audit itself recognises what it must reject.
TEST(IsaAudit, RulesRejectTheirExamples) {
  struct Case {
    Owner owner;
    const char* mnemonic;
    const char* operands;
    bool allowed;
  };
  const Case kCases[] = {
      {Owner::Sse3, "cvttps2dq", " %xmm0,%xmm1", true},
      {Owner::Sse3, "pshufb", " %xmm0,%xmm1", false},
      {Owner::Sse3, "roundps", " $0x9,%xmm0,%xmm0", false},
      {Owner::Sse3, "haddps", " %xmm0,%xmm1", false},
      {Owner::Common, "pmovzxbd", " %xmm0,%xmm1", false},
      {Owner::Sse3, "vmovaps", " %xmm0,%xmm1", false},
      {Owner::Sse41, "pminsd", " %xmm0,%xmm1", true},
      {Owner::Sse41, "pshufb", " %xmm0,%xmm1", true},
      {Owner::Sse41, "pcmpgtq", " %xmm0,%xmm1", false},
      {Owner::Sse41, "vpshufb", " %xmm0,%xmm1,%xmm2", false},
      {Owner::Sse41, "popcnt", " %eax,%eax", false},
      {Owner::Avx10, "vmulps", " %ymm0,%ymm1,%ymm2", true},
      {Owner::Avx10, "vinsertf128", " $0x1,%xmm1,%ymm0,%ymm0", true},
      {Owner::Avx10, "vpermilps", " $0x0,%ymm0,%ymm0", true},
      {Owner::Avx10, "vpaddd", " %xmm0,%xmm1,%xmm2", true},
      {Owner::Avx10, "vpaddd", " %ymm0,%ymm1,%ymm2", false},
      {Owner::Avx10, "vpbroadcastd", " %xmm0,%xmm1", false},
      {Owner::Avx10, "vbroadcastss", " (%rax),%ymm0", true},
      {Owner::Avx10, "vbroadcastss", " %xmm0,%ymm0", false},
      {Owner::Avx10, "vperm2i128", " $0x1,%ymm0,%ymm1,%ymm2", false},
      {Owner::Avx10, "vfmadd231ps", " %xmm0,%xmm1,%xmm2", false},
      {Owner::Avx10, "vcvtps2ph", " $0x0,%xmm0,%xmm1", false},
      {Owner::Avx10, "shlx", " %eax,%ebx,%ecx", false},
      {Owner::Avx10, "tzcnt", " %eax,%eax", false},
      {Owner::Avx10, "lzcntl", " %eax,%eax", false},
      {Owner::Avx10, "andnps", " %xmm0,%xmm1", true},
  };
  for (const Case& c : kCases) {
    const Instruction i{c.mnemonic, c.operands, ""};
    EXPECT_EQ(violation(c.owner, i).empty(), c.allowed) << ownerName(c.owner) << ": " << c.mnemonic << c.operands;
  }
}

// The attribution is not blind: the SSE41 build does use SSE4.1 and the
// AVX10 build VEX-encoded instructions.
TEST(IsaAudit, BuildsUseTheirOwnExtensions) {
  int sse41 = 0, vex = 0;
  for (const Function& f : libraryFunctions()) {
    for (const Instruction& i : f.code) {
      if (f.owner == Owner::Sse41 && kSse41.count(i.mnemonic) != 0) ++sse41;
      if (f.owner == Owner::Avx10 && startsWith(i.mnemonic, "v")) ++vex;
    }
  }
  EXPECT_GT(sse41, 0);
  EXPECT_GT(vex, 0);
}

// The vzeroupper rule recognises clean and dirty exits.
TEST(IsaAudit, VzeroupperRuleJudgesItsExamples) {
  struct Case {
    const char* what;
    std::vector<const char*> code;  // one instruction a line, addresses 0, 1, 2 ...
    bool clean;
    bool ymmArguments = false;  // the caller's upper halves are dirty on entry
  };
  const Case kCases[] = {
      {"vzeroupper, leave, ret", {"vaddps %ymm0,%ymm1,%ymm2", "vzeroupper", "leave", "ret"}, true},
      {"ret with dirty halves", {"vaddps %ymm0,%ymm1,%ymm2", "vmovq %xmm0,(%rdi)", "ret"}, false},
      {"ret without vzeroupper, dirty from the entry", {"vmovq %xmm0,(%rdi)", "ret"}, false, true},
      {"an exit before any YMM code", {"je 3 <f+0x3>", "vaddps %ymm0,%ymm1,%ymm2", "vzeroupper", "ret"}, true},
      {"YMM after vzeroupper", {"vzeroupper", "vmovaps %ymm0,(%rdi)", "ret"}, false},
      {"a jump skips vzeroupper", {"vaddps %ymm0,%ymm1,%ymm2", "je 3 <f+0x3>", "vzeroupper", "ret"}, false},
      {"tail call after vzeroupper", {"vaddps %ymm0,%ymm1,%ymm2", "vzeroupper", "jmp 100 <g>"}, true},
      {"tail call with dirty halves", {"vaddps %ymm0,%ymm1,%ymm2", "jmp 100 <g>"}, false},
      {"a jump inside the function is no exit",
       {"vaddps %ymm0,%ymm1,%ymm2", "jmp 3 <f+0x3>", "nop", "vzeroupper", "ret"},
       true},
      {"two paths, each through vzeroupper, join before the exit",
       {"vaddps %ymm0,%ymm1,%ymm2", "je 4 <f+0x4>", "vzeroupper", "jmp 5 <f+0x5>", "vzeroupper", "pop %rbx",
        "ret"},
       true},
      {"two paths join, one without vzeroupper",
       {"vaddps %ymm0,%ymm1,%ymm2", "je 4 <f+0x4>", "vzeroupper", "jmp 5 <f+0x5>", "nop", "pop %rbx", "ret"},
       false},
      {"each of two exits", {"je 3 <f+0x3>", "vzeroupper", "ret", "vaddps %ymm0,%ymm1,%ymm2", "vzeroupper", "ret"},
       true},
      {"the second of two exits dirty", {"je 3 <f+0x3>", "vzeroupper", "ret", "vaddps %ymm0,%ymm1,%ymm2", "ret"},
       false},
  };
  for (const Case& c : kCases) {
    Function f{"f", Owner::Avx10, {}};
    for (std::size_t k = 0; k < c.code.size(); ++k) f.code.push_back(parseInstruction(c.code[k], k));
    EXPECT_EQ(exitsWithoutVzeroupper(f, c.ymmArguments).empty(), c.clean) << c.what;
  }
}

TEST(IsaAudit, Avx10FunctionsWithYmmLeaveThroughVzeroupper) {
  int checked = 0, withArguments = 0;
  for (const Function& f : libraryFunctions()) {
    if (f.owner != Owner::Avx10 || !(usesYmm(f) || takesYmmArguments(f))) continue;
    ++checked;
    withArguments += takesYmmArguments(f) ? 1 : 0;
    for (const std::string& exit : exitsWithoutVzeroupper(f, takesYmmArguments(f))) {
      ADD_FAILURE() << f.name << " leaves without vzeroupper: " << exit;
    }
  }
  // The sixteen eight-pixel reads in two layouts and the two eight-texel
  // stores, and the four-pixel reads that blend in YMM.
  EXPECT_GE(withArguments, 34);
  EXPECT_GT(checked, withArguments);
}

class IsaAudit : public ::testing::TestWithParam<Owner> {};

TEST_P(IsaAudit, EveryInstructionIsInTheBuildsSet) {
  int failures = 0;
  for (const Function& f : libraryFunctions()) {
    if (f.owner != GetParam()) continue;
    for (const Instruction& i : f.code) {
      const std::string why = violation(f.owner, i);
      if (why.empty()) continue;
      ADD_FAILURE() << ownerName(f.owner) << " function " << f.name << " uses " << why << ": " << i.text;
      if (++failures == 20) FAIL() << "stopping after 20 findings";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, IsaAudit,
                         ::testing::Values(Owner::Sse3, Owner::Sse41, Owner::Avx10, Owner::Common),
                         [](const ::testing::TestParamInfo<Owner>& info) {
                           return std::string(info.param == Owner::Common ? "Common" : ownerName(info.param));
                         });

}  // namespace
}  // namespace rgx::test
