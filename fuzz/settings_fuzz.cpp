// The desktop settings file on any text a damaged or edited file may hold:
// reading never crashes, and settings read without a problem are written
// back as a text that reads the same with none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DesktopSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  dd::DesktopSettings settings;
  const dd::DesktopSettings::Reading r = dd::DesktopSettings::FromText(text, settings);
  if (!r.problem.empty()) return 0;
  const std::string written = settings.ToText();
  dd::DesktopSettings again;
  if (!dd::DesktopSettings::FromText(written, again).problem.empty() || again.ToText() != written) std::abort();
  return 0;
}
