#pragma once
// Sprite pictures as textures of one SDL renderer. Vector art is rasterised at
// the size it is drawn, rounded up to a size bucket so that a window being
// resized does not rasterise it again every frame; pixel art is loaded once.
// Owned by one drawer; main thread only; must die before its renderer.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace dd {

struct Sprite;

class SdlSpriteCache {
 public:
  explicit SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  // The texture for drawing `sprite` at about `pixelWidth` x `pixelHeight`;
  // nullptr (logged once per file) when the file is missing or broken.
  // `seeThrough`, when given, says whether any of its pixels is not opaque.
  SDL_Texture* Get(const Sprite& sprite, int pixelWidth, int pixelHeight, bool* seeThrough = nullptr);
  // Frees textures not asked for during the last `frames` calls of EndFrame.
  void EndFrame(int frames = 300);

  // The bucket a requested size is rounded up to (exposed for tests).
  static int Bucket(int pixels);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    bool seeThrough = false;
    int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, int>;
  SDL_Texture* Load(const std::string& path, int w, int h, bool svg, bool* seeThrough);

  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  std::set<std::string> failed_;  // files already reported broken
  int64_t frame_ = 0;
};

}  // namespace dd
