#pragma once
// Sprite pictures as textures of one SDL renderer. Vector art is rasterised
// at exactly the pixel size it is drawn at, each axis on its own, so the
// renderer copies it without stretching, and again when that size changes (a
// resized window); a mirrored copy is its own texture, so drawing it needs no
// flip. Pixel art is loaded once at its own size. On SDL's software renderer
// a tint that holds still is multiplied into a picture of its own (see
// Tinted). Owned by one drawer; main thread only; must die before its
// renderer.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/render/sprite_disk_cache.h"

namespace dd {

struct Sprite;

class SdlSpriteCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0, height = 0;       // the texture's size in pixels
    bool seeThrough = false;         // some pixel is not opaque
    // The rows [opaqueTop, opaqueBottom) are opaque all across (none: equal):
    // a band of art with a ragged edge is mostly copied, not blended.
    int opaqueTop = 0, opaqueBottom = 0;
    bool tinted = false;  // the tint asked of Tinted is in the pixels: copy it untinted
    // The box around every pixel that is not wholly see-through; outside it
    // a blended copy changes nothing, so it is left out. Empty: nothing shows.
    SDL_Rect ink{0, 0, 0, 0};
  };

  explicit SdlSpriteCache(SDL_Renderer* renderer);
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  // `sprite` at `pixelWidth` x `pixelHeight` (vector art), mirrored left to
  // right when `mirrored`; nothing (logged once per file) when the file is
  // missing or broken.
  Picture Get(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored = false);
  // As Get, to be drawn with `tint` (colour and alpha, 0..255). SDL's software
  // renderer tints each pixel of each copy on a slow path of its own; so once
  // the same tint has been asked for the picture kSteadyFrames frames running
  // (a panel's see-through colour, a switched-off button), it gets a picture
  // with the tint multiplied in (`tinted`), which SDL copies and blends on its
  // fast path. Until then, a tint that is still changing (a fade), and with
  // any other renderer, where tinting costs nothing: the plain picture, for
  // the renderer to tint. Only the latest steady tint of a picture is kept.
  Picture Tinted(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored, SDL_Color tint);
  static constexpr int kSteadyFrames = 3;
  // Frees a picture once it has gone unused for `frames` calls and the same
  // sprite has been drawn at another size since. A picture at the size its
  // sprite is drawn at stays, however rarely it is shown (an animation's
  // frames, a panel that comes back), so it is never rasterised twice.
  void EndFrame(int frames = 120);
  size_t size() const { return entries_.size(); }

 private:
  // The tints a picture has been asked for: the one asked last, since when,
  // and the picture made for the latest steady one.
  struct TintState {
    SDL_Color asked{255, 255, 255, 255};
    int64_t askedSince = 0, askedLast = -1;
    SDL_Color bakedTint{255, 255, 255, 255};
    Picture baked;
  };
  struct Entry {
    Picture picture;
    int64_t lastUsed = 0;
    TintState tint;
  };
  using Key = std::tuple<std::string, bool, int, int>;  // path, mirrored, size
  Entry* Find(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored);
  Picture Load(const std::string& path, int w, int h, bool svg, bool mirrored, const SDL_Color* tint = nullptr);
  // The picture, and in `shape` its see-through pixels once known (`known`).
  SDL_Surface* Rasterise(const std::string& path, int w, int h, bool svg, SpriteShape& shape, bool& known);
  const std::string* SvgText(const std::string& path);

  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  std::map<std::pair<std::string, bool>, std::pair<int, int>> latestSize_;
  std::map<std::string, std::string> svgText_;  // the files, read once
  std::set<std::string> failed_;                // files already reported broken
  int64_t frame_ = 0;
  bool bakeTints_ = false;  // SDL's software renderer
};

}  // namespace dd
