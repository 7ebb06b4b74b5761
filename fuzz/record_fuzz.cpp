// The saved record's reader on any text a damaged or edited file may hold:
// it never crashes, a damaged text always says why, and a record read back
// from its own stored form is the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/SaveGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  dd::SaveGameData record;
  const dd::SaveGameData::Parsed parsed = dd::SaveGameData::FromText(text, record);
  if (parsed.reading == dd::SaveGameData::Reading::Damaged && parsed.problem.empty()) std::abort();
  if (parsed.reading == dd::SaveGameData::Reading::Record) {
    dd::SaveGameData again;
    const auto reread = dd::SaveGameData::FromText(record.ToText(), again);
    if (reread.reading != dd::SaveGameData::Reading::Record || again != record) std::abort();
  }
  return 0;
}
