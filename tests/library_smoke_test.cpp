// The library loads as a host loads it, and every build's tables are found.
#include <gtest/gtest.h>

#include "support/library_fixture.hpp"

namespace rgx::test {
namespace {

class LibraryLoad : public PerBuild {};

TEST_P(LibraryLoad, FindsBothTablesByName) {
  const Tables t = tables();
  EXPECT_NE(t.transposed, nullptr);
  EXPECT_NE(t.plain, nullptr);
}

RGX_INSTANTIATE_PER_BUILD(LibraryLoad);

}  // namespace
}  // namespace rgx::test
