#pragma once
// A system library the game opens the first time it needs it, not when the
// program starts: every library the program is linked with is mapped and
// relocated before main, whether the run uses it or not, and a headless run
// that draws nothing, speaks no Arabic and plays no sound uses few of them.
// The library stays open for the rest of the process. A LateLibrary is used
// on one thread; Once may be called from any thread (the first call opens the
// library under the lock of its own static).
#include <string>

#include "platform/log.h"

namespace dd {

class LateLibrary {
 public:
  // Opens `soname`; fault() says why when it cannot be opened.
  explicit LateLibrary(const char* soname);
  LateLibrary(const LateLibrary&) = delete;
  LateLibrary& operator=(const LateLibrary&) = delete;

  // Points `to` at the library's call `name`, of the type its header gives
  // it; false, with fault() saying so, when the library or the call is missing.
  template <class Call>
  bool Find(const char* name, Call& to) {
    to = reinterpret_cast<Call>(Symbol(name));
    return to != nullptr;
  }
  // Empty while the library and every call asked for were found.
  const std::string& fault() const { return fault_; }

  // The calls `find(library, calls)` fills in from `soname`, found the first
  // time they are asked for and kept; nullptr every time, said once in the
  // log as "`area`: fault; `without`", when the library or a call is missing.
  // One `Calls` type per library.
  template <class Calls, class Find>
  static const Calls* Once(const char* soname, const char* area, const char* without, Find find) {
    static const Calls* loaded = [&]() -> const Calls* {
      static LateLibrary library(soname);
      static Calls calls;
      if (find(library, calls) && library.fault().empty()) return &calls;
      Log(std::string(area) + ": " + library.fault() + "; " + without);
      return nullptr;
    }();
    return loaded;
  }

 private:
  void* Symbol(const char* name);
  void* handle_ = nullptr;
  std::string soname_;
  std::string fault_;
};

}  // namespace dd
