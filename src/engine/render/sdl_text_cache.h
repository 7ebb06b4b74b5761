#pragma once
// Text labels as textures of one SDL renderer: fonts opened per file and pixel
// size, rendered blocks kept per (text, font, pixel size, colour, alignment)
// and freed once no label has shown them for a while. Owned by one drawer;
// main thread only; must die before its renderer. Needs TTF_Init.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "platform/math.h"

namespace dd {

class SdlTextCache {
 public:
  struct Block {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0, height = 0;
    SDL_Rect ink{0, 0, 0, 0};  // the pixels that show something, within the block
  };

  explicit SdlTextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // UTF-8 text, lines split at "\n", each line placed by `align` (0 left,
  // 1 centre, 2 right) within the block. With a `wrapWidth` above 0 a line
  // wider than that many pixels is broken at spaces (WrapLine). A font that
  // cannot be opened is logged once and gives an empty block.
  Block Get(const std::string& text, const std::string& fontPath, int pixelSize, Color color, int align,
            int wrapWidth = 0);
  // The largest pixel size, from `pixelSize` down to kSmallestFit, at which
  // the block Get would give, centred in a box of `boxWidth` x `boxHeight`,
  // shows all its glyphs inside the box (wrapped at `boxWidth` when `wrap`);
  // kSmallestFit when none does. A font that cannot be opened: `pixelSize`.
  int FitPixels(const std::string& text, const std::string& fontPath, int pixelSize, int boxWidth, int boxHeight,
                bool wrap);
  static constexpr int kSmallestFit = 6;
  // Frees what was not asked for during the last `frames` calls.
  void EndFrame(int frames = 120);
  size_t size() const { return blocks_.size(); }

 private:
  struct Entry {
    Block block;
    int64_t lastUsed = 0;
  };
  struct FontEntry {
    TTF_Font* font = nullptr;
    int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, std::string, int, uint32_t, int, int>;
  using FitKey = std::tuple<std::string, std::string, int, int, int, bool>;
  struct FitEntry {
    int pixels = 0;
    int64_t lastUsed = 0;
  };
  TTF_Font* FontFor(const std::string& path, int pixelSize);
  bool Fits(const std::string& text, TTF_Font* font, int boxWidth, int boxHeight, bool wrap);
  Block Render(const std::string& text, TTF_Font* font, SDL_Color color, int align, int wrapWidth);

  SDL_Renderer* renderer_;
  std::map<Key, Entry> blocks_;
  std::map<std::pair<std::string, int>, FontEntry> fonts_;
  std::map<FitKey, FitEntry> fits_;
  std::set<std::string> failedFonts_;
  int64_t frame_ = 0;
};

}  // namespace dd
