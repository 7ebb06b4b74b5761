#include "engine/render/sdl_textures.h"

#include <cstring>

namespace dd {
namespace {

// Far outside any viewport the game sets, bars included.
constexpr float kNowhere = -1.0e6f;

// The few GL names used here (GL's own values), so that no GL header is
// needed where the renderer is GL ES or none.
constexpr unsigned kGlTexture2d = 0x0DE1, kGlRgba = 0x1908, kGlBgra = 0x80E1, kGlUnsignedInt8888Rev = 0x8367;
using TexImage2d = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);

bool OnDesktopGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0;
}

// Gives an ARGB8888 texture of SDL's OpenGL renderer storage in the order
// its pixels come (GL's unsized RGBA with BGRA data), emptied: the caller
// fills it. False where the texture is not a plain 2D one of its own size
// (a power-of-two or rectangle texture on an old GL), left as SDL made it.
bool StoreBlueFirst(SDL_Texture* texture, int width, int height) {
  static const auto texImage = reinterpret_cast<TexImage2d>(SDL_GL_GetProcAddress("glTexImage2D"));
  if (!texImage) return false;
  float texW = 0.f, texH = 0.f;
  if (SDL_GL_BindTexture(texture, &texW, &texH) != 0) return false;
  const bool plain = texW == 1.f && texH == 1.f;
  if (plain) texImage(kGlTexture2d, 0, static_cast<int>(kGlRgba), width, height, 0, kGlBgra, kGlUnsignedInt8888Rev, nullptr);
  SDL_GL_UnbindTexture(texture);
  return plain;
}

SDL_Texture* Settled(SDL_Renderer* renderer, SDL_Texture* made) {
  if (made) SDL_RenderDrawPointF(renderer, kNowhere, kNowhere);
  return made;
}

// An ARGB8888 texture with the surface's pixels, stored blue-first; null
// where that cannot be made (SDL's own way is taken then).
SDL_Texture* BlueFirstCopy(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
  const bool locked = texture && SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) == 0;
  if (texture && (!StoreBlueFirst(texture, argb->w, argb->h) ||
                  (SDL_MUSTLOCK(argb) && !locked) ||
                  SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0)) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (locked) SDL_UnlockSurface(argb);
  if (argb != surface) SDL_FreeSurface(argb);
  return texture;
}

}  // namespace

SDL_Texture* MakeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height) {
  SDL_RenderFlush(renderer);
  SDL_Texture* made = SDL_CreateTexture(renderer, format, access, width, height);
  if (made && format == SDL_PIXELFORMAT_ARGB8888 && OnDesktopGl(renderer)) StoreBlueFirst(made, width, height);
  return Settled(renderer, made);
}

SDL_Texture* MakeTextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_RenderFlush(renderer);
  SDL_Texture* made = OnDesktopGl(renderer) ? BlueFirstCopy(renderer, surface) : nullptr;
  if (!made) made = SDL_CreateTextureFromSurface(renderer, surface);
  return Settled(renderer, made);
}

}  // namespace dd
