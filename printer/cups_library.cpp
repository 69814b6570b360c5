#include "printer/cups_library.h"

#include <dlfcn.h>

namespace sq {

namespace {

// The library by its versioned name, as the package of the print client installs it.
constexpr const char* kLibraryName = "libcups.so.2";

CupsLibrary Load(bool& complete) {
  CupsLibrary library;
  complete = false;
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return library;
  complete = true;
#define SQ_CUPS_FIND(name)                                                         \
  library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name)); \
  complete = complete && library.name != nullptr;
  SQ_CUPS_FUNCTIONS(SQ_CUPS_FIND)
#undef SQ_CUPS_FIND
  // Kept loaded for the rest of the run, as the library expects.
  return library;
}

}  // namespace

const CupsLibrary* LoadCups() {
  static bool complete = false;
  static const CupsLibrary library = Load(complete);
  return complete ? &library : nullptr;
}

}  // namespace sq
