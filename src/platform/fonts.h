#pragma once
// Font coverage: whether a font file draws every character of a text, so a
// caption never shows empty boxes. Main thread only.
#include <string>

namespace dd {

// True when the font at `fontPath` has a glyph for every character of `utf8`
// (line breaks and other control characters need none). Otherwise false, and
// `missing` (when given) lists what is missing, e.g. "U+FEFB U+0660", or says
// that the font could not be opened.
bool FontCovers(const std::string& fontPath, const std::string& utf8, std::string* missing);

}  // namespace dd
