#include "engine/render/sdl_textures.h"

namespace dd {
namespace {

// Far outside any viewport the game sets, bars included.
constexpr float kNowhere = -1.0e6f;

SDL_Texture* Settled(SDL_Renderer* renderer, SDL_Texture* made) {
  if (made) SDL_RenderDrawPointF(renderer, kNowhere, kNowhere);
  return made;
}

}  // namespace

SDL_Texture* MakeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height) {
  SDL_RenderFlush(renderer);
  return Settled(renderer, SDL_CreateTexture(renderer, format, access, width, height));
}

SDL_Texture* MakeTextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_RenderFlush(renderer);
  return Settled(renderer, SDL_CreateTextureFromSurface(renderer, surface));
}

}  // namespace dd
