/*
 * Tells whether a font file has a glyph for each drawable character of a text. The text becomes a
 * sorted set of distinct code points, each is looked up in the font opened through SDL_ttf, and
 * those without a glyph are listed as U+XXXX names. The font library is started and stopped within
 * each call.
 */
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/fonts.h"

namespace dd {
namespace {

// Code points of a UTF-8 text; a broken sequence counts as U+FFFD.
std::set<uint32_t> CodePointsOf(const std::string& s) {
  std::set<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte such as 0x80 gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.insert(ok ? cp : 0xFFFD);
    // A broken sequence advances by one byte only, so a valid character right behind it is still
    // read.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

std::string CodePointName(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

bool FontCovers(const std::string& fontPath, const std::string& utf8, std::string* missing) {
  if (missing) missing->clear();
  if (TTF_Init() != 0) {
    if (missing) *missing = std::string("cannot start the font library: ") + TTF_GetError();
    return false;
  }
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 24);
  if (!font) {
    if (missing) *missing = "cannot open font " + fontPath + ": " + TTF_GetError();
    TTF_Quit();
    return false;
  }
  bool all = true;
  for (uint32_t cp : CodePointsOf(utf8)) {
    if (cp < 0x20 || cp == 0x7F) continue;  // line breaks draw nothing
    if (TTF_GlyphIsProvided32(font, cp)) continue;
    all = false;
    if (missing) *missing += (missing->empty() ? "" : " ") + CodePointName(cp);
  }
  TTF_CloseFont(font);
  TTF_Quit();
  return all;
}

}  // namespace dd
