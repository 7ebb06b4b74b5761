/*
 * Opens a library at construction and looks names up in it, keeping only the first failure as the
 * fault text.
 */
#include "engine/system/late_library.h"

#include <dlfcn.h>

namespace dd {

LateLibrary::LateLibrary(const char* soname) : soname_(soname) {
  // RTLD_NOW makes unresolved symbols fail here, not at a later call.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) fault_ = std::string("cannot load ") + soname + ": " + dlerror();
}

void* LateLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found && fault_.empty()) fault_ = soname_ + " has no " + name;
  return found;
}

}  // namespace dd
