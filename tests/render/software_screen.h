#pragma once
// The game's drawer on a screen of its own in memory: SDL's software renderer
// over an ARGB surface of the given size, with SDL_ttf started for the labels.
// For tests that draw shipped scenes and read the pixels back. One per test.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <vector>

#include "engine/render/sdl_scene_drawer.h"

namespace dd::test {

class SoftwareScreen {
 public:
  // ok() says whether it came up; SDL_GetError() says why not.
  SoftwareScreen(int width, int height) {
    if (TTF_Init() != 0) return;
    ttf_ = true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) drawer_ = std::make_unique<SdlSceneDrawer>(renderer_);
  }
  ~SoftwareScreen() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) TTF_Quit();
  }
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  bool ok() const { return drawer_ != nullptr; }
  SDL_Surface* surface() const { return surface_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SdlSceneDrawer& drawer() const { return *drawer_; }
  // The screen's bytes as they are now, row after row.
  std::vector<Uint8> Bytes() const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels);
    return std::vector<Uint8>(p, p + static_cast<size_t>(surface_->pitch) * static_cast<size_t>(surface_->h));
  }

 private:
  bool ttf_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlSceneDrawer> drawer_;
};

}  // namespace dd::test
