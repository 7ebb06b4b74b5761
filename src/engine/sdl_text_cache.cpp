/*
 * Turns strings into ready-made textures, one per combination of text, font, size, colour,
 * alignment and wrap width. Get answers from blocks_ or, on a miss, takes a font from FontFor and
 * has Render lay out the lines and stack them on one canvas. Blocks and open fonts are stamped
 * with frame_ when used, and EndFrame, which advances that count, frees both kinds once they have
 * been idle for too long.
 */
#include "engine/sdl_text_cache.h"

#include <algorithm>
#include <vector>

#include "engine/text_wrap.h"
#include "platform/log.h"

namespace dd {

namespace {
// Clamps first, then rounds to the nearest step: 0.5 becomes 128, and anything above 1 becomes
// 255.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// The result has at least one line, and a break at the end adds an empty one: "a\r\nb\n" gives
// "a", "b" and "".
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
  auto measure = [font](const std::string& s) {
    int w = 0, h = 0;
    // A string the font cannot measure counts as zero wide.
    return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
  };
  std::vector<std::string> lines;
  for (const std::string& line : given)
    for (std::string& piece : WrapLine(line, wrapWidth, measure)) lines.push_back(std::move(piece));
  return lines;
}
}  // namespace

SdlTextCache::~SdlTextCache() {
  for (auto& [k, e] : blocks_)
    if (e.block.texture) SDL_DestroyTexture(e.block.texture);
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
}

TTF_Font* SdlTextCache::FontFor(const std::string& path, int pixelSize) {
  // A font file that failed once is refused at every size, so it is logged once and not reopened.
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
  const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  // The key holds the rounded colour, so two float colours that round to the same bytes share a
  // block. Opaque red packs to 0xFF0000FF.
  const uint32_t packed = (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
  // Zero and negative wrap widths both mean no wrapping, so they are folded into one key.
  const Key key{text, fontPath, pixelSize, packed, align, std::max(0, wrapWidth)};
  auto it = blocks_.find(key);
  if (it == blocks_.end()) {
    TTF_Font* font = FontFor(fontPath, pixelSize);
    // Nothing is cached here; the next call returns just as early through failedFonts_.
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
    // An empty line keeps a null place in the list, so index i still gives each later line its
    // row.
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), color);
    if (s) width = std::max(width, s->w);
    rendered.push_back(s);
  }
  // Blank lines count too: three lines at a skip of 20 make a block 60 high, with the last
  // starting at 40.
  const int height = skip * static_cast<int>(lines.size());
  Block block;
  if (width > 0 && height > 0) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas) {
      SDL_FillRect(canvas, nullptr, 0);
      for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        // Copies colour and alpha unchanged; blending onto the transparent canvas would darken the
        // soft edges of the letters.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        // For a block 100 wide and a line of 60, x is 0 for align 0, 20 for align 1 and 40 for any
        // other value.
        const int x = align == 0 ? 0 : align == 1 ? (width - s->w) / 2 : width - s->w;
        SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
        SDL_BlitSurface(s, nullptr, canvas, &dst);
      }
      block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
      if (block.texture) {
        SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(block.texture, SDL_ScaleModeNearest);  // drawn pixel for pixel
      }
      block.width = width;
      block.height = height;
      SDL_FreeSurface(canvas);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return block;
}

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
  // A font is stamped only when a block has to be rendered, so it can be closed while its blocks
  // are still drawn. They are finished textures and do not need it; FontFor opens it again on the
  // next miss.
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
