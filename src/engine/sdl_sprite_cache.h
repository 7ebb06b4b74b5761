#pragma once
// Sprite pictures as textures of one SDL renderer. Vector art is rasterised
// at exactly the pixel size it is drawn at, each axis on its own, so the
// renderer copies it without stretching, and again when that size changes (a
// resized window); a mirrored copy is its own texture, so drawing it needs no
// flip. Pixel art is loaded once at its own size. Owned by one drawer; main
// thread only; must die before its renderer.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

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
  };

  explicit SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  // `sprite` at `pixelWidth` x `pixelHeight` (vector art), mirrored left to
  // right when `mirrored`; nothing (logged once per file) when the file is
  // missing or broken.
  Picture Get(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored = false);
  // Frees a picture once it has gone unused for `frames` calls and the same
  // sprite has been drawn at another size since. A picture at the size its
  // sprite is drawn at stays, however rarely it is shown (an animation's
  // frames, a panel that comes back), so it is never rasterised twice.
  void EndFrame(int frames = 120);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Picture picture;
    int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, bool, int, int>;  // path, mirrored, size
  Picture Load(const std::string& path, int w, int h, bool svg, bool mirrored);
  const std::string* SvgText(const std::string& path);

  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  std::map<std::pair<std::string, bool>, std::pair<int, int>> latestSize_;
  std::map<std::string, std::string> svgText_;  // the files, read once
  std::set<std::string> failed_;                // files already reported broken
  int64_t frame_ = 0;
};

}  // namespace dd
