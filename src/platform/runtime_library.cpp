#include "platform/runtime_library.h"

#include <dlfcn.h>

namespace tavrin {

RuntimeLibrary::RuntimeLibrary(const char* soname) : soname_(soname) {
  // RTLD_NOW: a library too old for a function the loader itself needs fails here, not later.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* error = dlerror();
    error_ = error != nullptr ? error : soname_ + ": cannot be loaded";
    return;
  }
  ok_ = true;
}

void* RuntimeLibrary::symbol(const char* name) {
  if (!ok_) return nullptr;
  void* found = dlsym(handle_, name);
  if (found == nullptr) {
    ok_ = false;
    error_ = soname_ + " has no " + name;
  }
  return found;
}

}  // namespace tavrin
