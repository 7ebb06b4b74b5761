// The Arabic shaper on any bytes a caption could hold: never crashes, and
// gives well-formed UTF-8 of a size in proportion to what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text/utf8.h"
#include "platform/arabic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the options; the rest is the text.
  const dd::ArabicShapeOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0};
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string shaped = dd::ShapeArabic(text, options);
  if (shaped.size() > 4 * text.size() + 4) std::abort();
  std::string again;
  for (uint32_t cp : dd::utf8::Decode(shaped)) dd::utf8::Append(again, cp);
  if (again != shaped) std::abort();  // re-encoding changes only malformed UTF-8
  return 0;
}
