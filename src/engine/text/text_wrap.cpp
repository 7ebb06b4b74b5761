/*
 * Breaks a line into pieces by adding words for as long as the measured text still fits. A line
 * without Arabic characters is filled from its first word, one with any from its last, so the
 * pieces come out in reading order either way.
 */
#include "engine/text/text_wrap.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace dd {

namespace {
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : line) {
    if (ch == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (i > from) s.push_back(' ');
    s += words[i];
  }
  return s;
}
}  // namespace

bool IsRightToLeft(const std::string& line) {
  for (uint32_t cp : utf8::Decode(line)) {
    const bool arabic = (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) ||
                        (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC);
    if (arabic) return true;
  }
  return false;
}

std::vector<std::string> WrapLine(const std::string& line, int maxWidth,
                                  const std::function<int(const std::string&)>& measure) {
  // A width of zero or less turns wrapping off. A line that fits keeps its own spacing, while
  // wrapped pieces are rejoined with single spaces.
  if (maxWidth <= 0 || measure(line) <= maxWidth) return {line};
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return {line};
  std::vector<std::string> pieces;
  if (!IsRightToLeft(line)) {
    size_t from = 0;
    while (from < words.size()) {
      size_t to = from + 1;  // a piece holds at least one word
      while (to < words.size() && measure(Join(words, from, to + 1)) <= maxWidth) ++to;
      pieces.push_back(Join(words, from, to));
      from = to;
    }
    return pieces;
  }
  // Display order: the words read first are at the end.
  size_t to = words.size();
  // With "c b a" and room for two words, the first piece is "b a" and the second "c"; words inside
  // a piece keep their display order.
  while (to > 0) {
    size_t from = to - 1;
    while (from > 0 && measure(Join(words, from - 1, to)) <= maxWidth) --from;
    pieces.push_back(Join(words, from, to));
    to = from;
  }
  return pieces;
}

}  // namespace dd
