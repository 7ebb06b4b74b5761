// The scripted-input reader on any file: it accepts or names the bad line,
// never crashes, and what it accepts comes in frame order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  dd::ScriptedInput script;
  std::string error;
  if (!dd::ScriptedInput::Parse(text, script, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  int64_t last = -1;
  for (const auto& e : script.events()) {
    if (e.frame < last || e.frame < 0) std::abort();
    last = e.frame;
  }
  return 0;
}
