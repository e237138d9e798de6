/*
 * Opens the routine library with the dynamic loader and finds a build's two tables by symbol name,
 * turning a failed load or lookup into an exception that names the path.
 */
#include "library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

namespace unorm8_rgx::host {

Library openLibrary(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  return Library{handle, path};
}

void closeLibrary(Library& library) {
  if (library.handle != nullptr) dlclose(library.handle);
  // The null handle makes a second close do nothing; tables found through the old handle must not
  // be used any more.
  library.handle = nullptr;
}

std::string libraryPath() {
  const char* fromEnv = std::getenv("UNORM8_RGX_LIBRARY");
  return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : UNORM8_RGX_LIBRARY_PATH;
}

const Library& sharedLibrary() {
  // If openLibrary throws, the static stays uninitialised and the next call tries again.
  static const Library library = openLibrary(libraryPath());
  return library;
}

namespace {
const void* const* findTable(const Library& library, const std::string& name) {
  void* table = dlsym(library.handle, name.c_str());
  if (table == nullptr) throw std::runtime_error(library.path + " has no table " + name);
  // dlsym gives the address of the table itself, so it converts straight to a pointer to slot 0.
  return static_cast<const void* const*>(table);
}
}  // namespace

Tables findTables(const Library& library, Build build) {
  const std::string suffix = buildName(build);
  return Tables{build, findTable(library, "__FunctionTableTransposed_" + suffix),
                findTable(library, "__FunctionTable_" + suffix)};
}

}  // namespace unorm8_rgx::host
