// The levels' backdrops as the game rasterises them, at the size each level
// draws its own on the usual and a large screen: every one is a picture the
// rasteriser reads, and its lower half, the scenery behind the runner, comes
// out filled in (art drawn with something the rasteriser leaves out would let
// the sky show through where the stands, the street or the beach should be).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/sdl_sprite_cache.h"
#include "platform/log.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// The share of the lower half of the picture's pixels that are opaque.
double OpaqueShareOfTheLowerHalf(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  long opaque = 0, all = 0;
  for (int y = target->h / 2; y < target->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch);
    for (int x = 0; x < target->w; ++x, ++all) opaque += (row[x] >> 24) == 0xff;
  }
  return all ? static_cast<double>(opaque) / static_cast<double>(all) : 0.0;
}

TEST(LevelBackdropsTest, EachIsAPictureTheRasteriserFillsInBehindTheRunner) {
  SetLogSink([](const std::string&) {});
  TestWorld tw(TestWorldOptions::ShippedAssets());
  for (const char* level : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(std::string("level ") + level);
    tw->LoadSceneNow(level);
    const auto* backdrop = tw->FindByPath("Main Camera/Stadium")->GetComponent<SpriteRenderer>();
    const Camera* camera = Camera::main(tw.world());
    ASSERT_TRUE(backdrop && camera);
    ASSERT_TRUE(backdrop->sprite && !backdrop->sprite->path.empty()) << "no picture for the backdrop";
    for (const int screenHeight : {720, 1440}) {
      SCOPED_TRACE(std::to_string(screenHeight) + " pixels high");
      // One repeat of the picture, at the size the level puts it on the screen.
      const float pixelsPerUnit = static_cast<float>(screenHeight) / (2.f * camera->orthographicSize);
      const int w = static_cast<int>(std::ceil(backdrop->size.x * pixelsPerUnit / backdrop->tiling.x));
      const int h = static_cast<int>(std::lround(backdrop->size.y * pixelsPerUnit / backdrop->tiling.y));
      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      ASSERT_NE(target, nullptr) << SDL_GetError();
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      {
        SdlSpriteCache sprites(renderer);
        const SdlSpriteCache::Picture picture = sprites.Get(*backdrop->sprite, w, h);
        ASSERT_NE(picture.texture, nullptr) << backdrop->sprite->path << " does not rasterise";
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, h);
        const double share = OpaqueShareOfTheLowerHalf(renderer, target, picture.texture);
        EXPECT_GE(share, 0.95) << backdrop->sprite->path;
      }
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(target);
    }
  }
  SetLogSink(nullptr);
}

}  // namespace
}  // namespace dd::test
