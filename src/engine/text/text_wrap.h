#pragma once
// Breaking a label's line at spaces so it fits its box. Engine-internal,
// used by the text drawing; main thread only.
#include <functional>
#include <string>
#include <vector>

namespace dd {

// The pieces of one line, top to bottom, each measuring at most `maxWidth`
// by `measure` (a single word wider than that stands alone). A line of
// Arabic arrives already in display order, its first words on the right: its
// top piece is taken from the right-hand end, so the text still reads from
// the top down. A line that fits, or a `maxWidth` of 0 or less, comes back whole.
std::vector<std::string> WrapLine(const std::string& line, int maxWidth,
                                  const std::function<int(const std::string&)>& measure);

// Whether the line holds right-to-left letters (Arabic, in any of its forms).
bool IsRightToLeft(const std::string& line);

}  // namespace dd
