/*
 * Builds routine names out of a sampler index, a family and a build, and splits such names again
 * at the last "_unorm8_rgx_". The stem functions put the address mode after the family and the
 * coordinate fields; withBuild then adds the part that buildSuffixOf and withoutBuild later
 * separate.
 */
#include "routine_names.hpp"

namespace rgx::test {

namespace {
const std::string kInfix = "_unorm8_rgx_";
}

const char* addressModeName(unsigned s) {
  static const char* const kNames[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat", "clamp_mirrored_repeat"};
  // Three bits can hold 5 to 7, which have no entry, so those values give "?" instead of reading
  // past the table.
  const unsigned mode = s & 7u;
  return mode < 5 ? kNames[mode] : "?";
}

std::string samplerFields(unsigned s) {
  const bool normalized = ((s >> 3) & 1u) != 0;
  // Only filter value 1 counts as linear. Sampler 18, for example, gives unnormalized, linear,
  // clamp_edge.
  const bool linear = ((s >> 4) & 3u) == 1;
  return std::string(normalized ? "normalized" : "unnormalized") + (linear ? "_linear_" : "_nearest_") +
         addressModeName(s);
}

std::string withBuild(const std::string& stem, unorm8_rgx::host::Build build) {
  return stem + kInfix + unorm8_rgx::host::buildName(build);
}

std::string sampledStem(const std::string& family, unsigned s, bool transposed) {
  return family + "_" + samplerFields(s) + (transposed ? "_transposed" : "");
}

std::string intCoordStem(const std::string& family, unsigned s) {
  return family + "_" + addressModeName(s) + "_transposed";
}

std::string buildSuffixOf(const std::string& name) {
  const std::size_t at = name.rfind(kInfix);
  return at == std::string::npos ? std::string() : name.substr(at + kInfix.size());
}

std::string withoutBuild(const std::string& name) {
  const std::size_t at = name.rfind(kInfix);
  return at == std::string::npos ? name : name.substr(0, at);
}

}  // namespace rgx::test
