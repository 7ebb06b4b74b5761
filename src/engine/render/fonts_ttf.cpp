/*
 * Checks through SDL_ttf whether a font file has a glyph for each character of a text. Control
 * characters below U+0020 and U+007F are skipped.
 */
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/text/utf8.h"
#include "platform/fonts.h"

namespace dd {
namespace {

// Code points of a UTF-8 text; a broken sequence counts as U+FFFD.
std::set<uint32_t> CodePointsOf(const std::string& s) {
  // The set drops repeats and sorts, so a missing character is named once, in code point order.
  const std::vector<uint32_t> cps = utf8::Decode(s);
  return std::set<uint32_t>(cps.begin(), cps.end());
}

std::string CodePointName(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

// On a failure to start or open, `missing` holds the error instead of code points. Each successful
// TTF_Init is matched by a TTF_Quit on every way out.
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
