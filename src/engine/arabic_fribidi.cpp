// Arabic captions: FriBidi joins the letters, picks their presentation forms
// and puts the line into display order, so a plain left-to-right text label
// shows it as a reader expects.
#include <fribidi.h>

#include <cstdint>
#include <vector>

#include "platform/arabic.h"

namespace dd {
namespace {

using CodePoints = std::vector<FriBidiChar>;

// Invalid bytes become U+FFFD so one bad byte never hides the rest of a caption.
CodePoints DecodeUtf8(const std::string& s) {
  CodePoints out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

void AppendUtf8(std::string& out, FriBidiChar cp) {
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

bool IsDiacritic(FriBidiChar c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// Drops the marks and swaps the digits before the line is laid out, so the
// Arabic-Indic digits are placed as a number (left to right) by the bidi run.
CodePoints Prepare(const CodePoints& in, const ArabicShapeOptions& options) {
  CodePoints out;
  out.reserve(in.size());
  for (FriBidiChar c : in) {
    if (!options.keepDiacritics && IsDiacritic(c)) continue;
    if (options.hinduDigits && c >= '0' && c <= '9') c = 0x0660 + (c - '0');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string ShapeArabic(const std::string& logicalUtf8, ArabicShapeOptions options) {
  CodePoints text = Prepare(DecodeUtf8(logicalUtf8), options);
  if (text.empty()) return std::string();
  const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(text.size());

  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> joining(text.size());
  fribidi_get_bidi_types(text.data(), len, types.data());
  fribidi_get_bracket_types(text.data(), len, types.data(), brackets.data());
  FriBidiParType baseDir = FRIBIDI_PAR_RTL;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &baseDir,
                                           levels.data()))
    return logicalUtf8;

  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_get_joining_types(text.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  fribidi_shape(flags, levels.data(), len, joining.data(), text.data());
  if (!fribidi_reorder_line(flags, types.data(), len, 0, baseDir, levels.data(), text.data(),
                            nullptr))
    return logicalUtf8;

  std::string out;
  out.reserve(text.size() * 3);
  for (FriBidiChar c : text) {
    // A lam-alef ligature leaves a zero-width filler where the alef was.
    if (c == FRIBIDI_CHAR_FILL) continue;
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace dd
