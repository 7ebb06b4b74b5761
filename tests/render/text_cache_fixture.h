#pragma once
// An SDL software renderer with a text cache on it, for the tests of text
// drawing. Needs no window.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/sdl_text_cache.h"

namespace dd::test {

class TextCacheFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    cache = std::make_unique<SdlTextCache>(renderer);
  }
  void TearDown() override {
    cache.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
  }
  static std::string FontFile(const std::string& name) {
    return std::string(DD_BINARY_DIR) + "/assets/fonts/" + name + ".ttf";
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlTextCache> cache;
};

}  // namespace dd::test
