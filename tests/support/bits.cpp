/*
 * Formats a float as its hex bits and nine-digit decimal value.
 */
#include "bits.hpp"

#include <cstdio>

namespace rgx::test {

std::string describeFloat(float f) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%08x (%.9g)", bitsOf(f), static_cast<double>(f));
  return text;
}

}  // namespace rgx::test
