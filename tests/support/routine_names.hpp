// The name grammar of the library's routines:
//   __<op>_<dim>_<types>[_<coords>_<filter>]_<addrmode>[_transposed]_unorm8_rgx_<build>
// Tests build expected names from it and look routines up by name.
#pragma once

#include <string>

#include "host/cpu.hpp"

namespace rgx::test {

// Address mode field of a sampler index (bits 0-2, legal modes 0-4).
const char* addressModeName(unsigned s);

// "<coords>_<filter>_<addrmode>" of a legal float-coordinate sampler index.
std::string samplerFields(unsigned s);

// A stem and its build: stem + "_unorm8_rgx_" + build.
std::string withBuild(const std::string& stem, unorm8_rgx::host::Build build);

// The routine of sampler s in a float-coordinate block of family `family`
// (e.g. "__read_2d_ff"), without the build suffix.
std::string sampledStem(const std::string& family, unsigned s, bool transposed);
// The routine of sampler s in an integer-coordinate block (e.g. "__read_2d_fi").
std::string intCoordStem(const std::string& family, unsigned s);

// The build suffix of a routine name, or "" when it has none.
std::string buildSuffixOf(const std::string& name);
// The name without "_unorm8_rgx_<build>".
std::string withoutBuild(const std::string& name);

}  // namespace rgx::test
