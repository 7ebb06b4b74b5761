#pragma once
// Labels that put a number after a caption: "Score: 37", "High Score : 500".
// In English the caption comes first. Shaped Arabic is already in display
// order and a label is drawn from left to right, so an Arabic reader, who
// starts at the right-hand end, would meet the number first; in Arabic the
// label is therefore laid out as the reader reads it, the number on the left
// and the shaped caption, unchanged, on the right.
//
// Main thread only (Of reads the saved language through the game manager).
#include <string>

#include "core/Words.h"

namespace dd {

class NumberLabel {
 public:
  // `separator` as written after the caption in English (": ", " : "); in
  // Arabic it is mirrored, so the colon still stands next to the caption.
  static std::string Compose(const std::string& caption, const std::string& separator, int number, bool arabic);
  // The text of `words` in the saved language, with `number`.
  static std::string Of(Words words, const std::string& separator, int number);
};

}  // namespace dd
