#pragma once
// Arabic text shaping: logical-order UTF-8 in, one line of joined
// presentation forms in display order out, laid out right to left.
#include <string>

namespace dd {

struct ArabicShapeOptions {
  bool keepDiacritics = false;
  bool hinduDigits = true;  // 0-9 become U+0660-U+0669
};

std::string ShapeArabic(const std::string& logicalUtf8, ArabicShapeOptions options = {});

}  // namespace dd
