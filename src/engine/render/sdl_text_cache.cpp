/*
 * Turns text into textures and finds the font size at which a text fits its box, remembering
 * blocks, fitted sizes and open fonts between frames. Get looks a block up by everything that
 * shapes its picture and, when it is new, takes a font from FontFor and has Render lay out, draw
 * and upload it. FitPixels tries sizes downwards through Fits, which uses the same line layout as
 * Render, so both break lines alike. Each lookup stamps its entry with the current frame number;
 * EndFrame advances that number and drops what has gone unused too long.
 */
#include "engine/render/sdl_text_cache.h"

#include <algorithm>
#include <vector>

#include "engine/render/sdl_color.h"
#include "engine/render/sdl_textures.h"
#include "engine/text/text_wrap.h"
#include "engine/text/utf8.h"
#include "platform/log.h"

namespace dd {

namespace {
// Starts with one line, so empty text gives one empty line and a final newline adds an empty last
// one. Carriage returns are dropped: "a\r\nb" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '\n')
      lines.emplace_back();
    else if (ch != '\r')
      lines.back().push_back(ch);
  }
  return lines;
}

// The lines of `text` as drawn: its own breaks, then breaks at spaces where a
// line is wider than `wrapWidth`.
std::vector<std::string> LaidOutLines(const std::string& text, TTF_Font* font, int wrapWidth) {
  const std::vector<std::string> given = SplitLines(text);
  if (wrapWidth <= 0) return given;
  // Text that cannot be measured counts as 0 wide.
  auto measure = [font](const std::string& s) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
  };
  std::vector<std::string> lines;
  for (const std::string& line : given)
    for (std::string& piece : WrapLine(line, wrapWidth, measure)) lines.push_back(std::move(piece));
  return lines;
}
// The rows and columns of `s` (ARGB8888) that show something.
SDL_Rect InkOf(const SDL_Surface* s) {
  // The box starts inside out, so x1 still being -1 after the scan means that no pixel had any
  // alpha.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // Both ends are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
  return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// How far the glyphs of `text` reach above and below the baseline, in pixels.
void GlyphReach(TTF_Font* font, const std::string& text, int& above, int& below) {
  above = 0, below = 0;
  for (uint32_t cp : utf8::Decode(text)) {
    if (cp < 0x20 || cp == ' ') continue;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    // miny is negative for a glyph that hangs below the baseline: -4 means 4 pixels below.
    above = std::max(above, maxy), below = std::max(below, -miny);
  }
}
}  // namespace

// Destroying the textures needs their renderer, and closing the fonts needs SDL_ttf, so both must
// still be up here.
SdlTextCache::~SdlTextCache() {
  for (auto& [k, e] : blocks_)
    if (e.block.texture) SDL_DestroyTexture(e.block.texture);
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
}

// Steps down one pixel at a time until Fits agrees. kSmallestFit is the floor and is returned
// untested, so a text may still overflow its box at that size. The answer is kept per text, font,
// size, box and wrapping, which spares measuring again every frame.
int SdlTextCache::FitPixels(const std::string& text, const std::string& fontPath, int pixelSize, int boxWidth,
                            int boxHeight, bool wrap) {
  if (text.empty() || pixelSize <= kSmallestFit) return pixelSize;
  const FitKey key{text, fontPath, pixelSize, boxWidth, boxHeight, wrap};
  auto it = fits_.find(key);
  if (it == fits_.end()) {
    int pixels = pixelSize;
    while (pixels > kSmallestFit) {
      TTF_Font* font = FontFor(fontPath, pixels);
      if (!font) break;
      if (Fits(text, font, boxWidth, boxHeight, wrap)) break;
      --pixels;
    }
    it = fits_.emplace(key, FitEntry{pixels, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.pixels;
}

// The block of `text` in `font`, centred in the box as the drawer centres it:
// no wider than the box, and its glyphs (not the line spacing around them,
// which in the Arabic font is far taller than the letters) within its height.
// A pixel of margin each way absorbs the rasteriser's rounding.
bool SdlTextCache::Fits(const std::string& text, TTF_Font* font, int boxWidth, int boxHeight, bool wrap) {
  const std::vector<std::string> lines = LaidOutLines(text, font, wrap ? boxWidth : 0);
  int width = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  // One pixel of margin on each side: a box 100 wide takes text up to 98.
  if (width + 2 > boxWidth) return false;
  int above = 0, below = 0;
  GlyphReach(font, text, above, below);
  const int skip = TTF_FontLineSkip(font), ascent = TTF_FontAscent(font);
  // For a 40 high box, line skip 30, ascent 24 and glyphs reaching 18 up and 6 down, one line has
  // top 5 and ink from 11 to 35, which fits. Two lines have top -10 and ink from -4, which does
  // not.
  const float top = 0.5f * static_cast<float>(boxHeight - skip * static_cast<int>(lines.size()));
  const float inkTop = top + static_cast<float>(ascent - above);
  const float inkBottom = top + static_cast<float>(skip * (static_cast<int>(lines.size()) - 1) + ascent + below);
  return inkTop >= 1.f && inkBottom <= static_cast<float>(boxHeight - 1);
}

// A file that fails to open once is not tried again at any size, and is logged once. The cache
// keeps ownership of the font, which EndFrame may close.
TTF_Font* SdlTextCache::FontFor(const std::string& path, int pixelSize) {
  if (path.empty() || failedFonts_.count(path)) return nullptr;
  auto key = std::make_pair(path, pixelSize);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
      failedFonts_.insert(path);
      Log("render: cannot open font " + path + ": " + TTF_GetError());
      return nullptr;
    }
    it = fonts_.emplace(key, FontEntry{f, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.font;
}

SdlTextCache::Block SdlTextCache::Get(const std::string& text, const std::string& fontPath, int pixelSize,
                                      Color color, int align, int wrapWidth) {
  if (text.empty() || pixelSize <= 0) return {};
  const SDL_Color c = ToSdl(color);
  const uint32_t packed = (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
  // Every input that changes the pixels belongs in this key, or a stale block would be returned.
  // Negative wrap widths are stored as 0, since both mean no wrapping.
  const Key key{text, fontPath, pixelSize, packed, align, std::max(0, wrapWidth)};
  auto it = blocks_.find(key);
  if (it == blocks_.end()) {
    TTF_Font* font = FontFor(fontPath, pixelSize);
    if (!font) return {};
    it = blocks_.emplace(key, Entry{Render(text, font, c, align, wrapWidth), frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.block;
}

// Lines are rendered one by one and stacked at the font's line spacing, so
// every line of a block keeps the same alignment.
SdlTextCache::Block SdlTextCache::Render(const std::string& text, TTF_Font* font, SDL_Color color, int align,
                                         int wrapWidth) {
  const std::vector<std::string> lines = LaidOutLines(text, font, wrapWidth);
  const int skip = TTF_FontLineSkip(font);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const std::string& line : lines) {
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), color);
    if (s) width = std::max(width, s->w);
    // Empty lines are kept as null, so the index still gives each line's row.
    rendered.push_back(s);
  }
  const int height = skip * static_cast<int>(lines.size());
  Block block;
  if (width > 0 && height > 0) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas) {
      SDL_FillRect(canvas, nullptr, 0);
      for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        // Copies the alpha as it is; blending onto the clear canvas would darken the soft edges of
        // the glyphs.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        // 0 is left, 1 centred, anything else right: a 60 wide line in a 100 wide block starts at
        // 0, 20 or 40.
        const int x = align == 0 ? 0 : align == 1 ? (width - s->w) / 2 : width - s->w;
        SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
        SDL_BlitSurface(s, nullptr, canvas, &dst);
      }
      block.texture = MakeTextureFrom(renderer_, canvas);
      if (block.texture) {
        SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(block.texture, SDL_ScaleModeNearest);  // drawn pixel for pixel
      }
      block.width = width;
      block.height = height;
      block.ink = InkOf(canvas);
      SDL_FreeSurface(canvas);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return block;
}

// With `frames` at 120, a block last used in frame 10 goes when the count reaches 131. Its texture
// is destroyed with it, so a Block from Get must not be held across frames.
void SdlTextCache::EndFrame(int frames) {
  ++frame_;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (frame_ - it->second.lastUsed > frames) {
      if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = fits_.begin(); it != fits_.end();) {
    if (frame_ - it->second.lastUsed > frames)
      it = fits_.erase(it);
    else
      ++it;
  }
  // A block found in the cache does not refresh its font, so a font can close while its blocks
  // live on. They hold finished pixels, and FontFor reopens the font when a new text needs it.
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (frame_ - it->second.lastUsed > frames) {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dd
