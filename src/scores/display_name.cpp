#include "scores/display_name.h"

#include <cstdint>
#include <vector>

namespace dd::scores {
namespace {

// Decodes one character at `i`; false (and `i` moved past one byte) when the
// bytes there are not well-formed UTF-8: overlong forms, surrogates and
// values past U+10FFFF are all refused.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t extra = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return false;
  }
  if (i + extra >= s.size()) {
    ++i;
    return false;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += extra + 1;
  return true;
}

// Control characters, the line and paragraph separators, and the marks that
// embed, override or isolate a direction: each would let a name break the
// board's line or turn its neighbours' text around.
bool Unshowable(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

bool IsSpace(uint32_t cp) { return cp == 0x20 || cp == 0xA0 || cp == 0x3000; }

void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string CheckDisplayName(const std::string& name) {
  std::vector<uint32_t> chars;
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    if (!NextCodePoint(name, i, cp)) return "the name is not valid UTF-8";
    if (Unshowable(cp)) return "the name holds a control character";
    chars.push_back(cp);
    if (chars.size() > kMaxNameChars) return "the name is longer than 24 characters";
  }
  if (chars.empty()) return "the name is empty";
  if (IsSpace(chars.front()) || IsSpace(chars.back())) return "the name starts or ends with a space";
  return "";
}

std::string SanitiseDisplayName(const std::string& raw, const std::string& fallback) {
  std::string out;
  size_t kept = 0;
  bool spacePending = false;
  for (size_t i = 0; i < raw.size() && kept < kMaxNameChars;) {
    uint32_t cp = 0;
    if (!NextCodePoint(raw, i, cp) || Unshowable(cp)) continue;
    if (IsSpace(cp)) {
      spacePending = kept > 0;
      continue;
    }
    if (spacePending && kept + 1 < kMaxNameChars) {
      out += ' ';
      ++kept;
    }
    spacePending = false;
    Append(out, cp);
    ++kept;
  }
  if (out.empty()) return CheckDisplayName(fallback).empty() ? fallback : kFallbackName;
  return out;
}

}  // namespace dd::scores
