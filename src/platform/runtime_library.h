#pragma once
// A shared library opened at run time (dlopen) instead of linked: what only a thread of its own
// needs is then not loaded and relocated before `main`. Never closed: the libraries opened so
// keep global state, and threads of theirs may still run at exit.
#include <string>

namespace tavrin {

class RuntimeLibrary {
 public:
  // `soname`: the name the dynamic loader looks for, e.g. "libespeak-ng.so.1".
  explicit RuntimeLibrary(const char* soname);

  // True while the library is loaded and every function looked up was found.
  bool ok() const { return ok_; }
  // Why not, in the loader's words.
  const std::string& error() const { return error_; }

  // Looks `name` up into `function`; a function not found makes the library unusable.
  template <typename Function>
  void find(const char* name, Function* function) {
    *function = reinterpret_cast<Function>(symbol(name));
  }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  bool ok_ = false;
  std::string soname_;
  std::string error_;
};

}  // namespace tavrin
