#pragma once
// Making the renderer's textures. Every texture the drawer and its caches
// make goes through here, on the thread that draws.
#include <SDL.h>

namespace dd {

// SDL_CreateTexture and SDL_CreateTextureFromSurface, safe to call between
// copies of a frame. SDL 2.26's OpenGL renderer, when it runs without
// shaders, switches GL's texturing off while making a texture but keeps
// believing it is on: every copy after it would come out plain white until
// something untextured is drawn. So what is queued is drawn first, and one
// point is drawn outside every picture after the texture is made, which puts
// the renderer's belief right again. Other renderers draw the point too; it
// costs them nothing anyone sees.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height);
SDL_Texture* MakeTextureFrom(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace dd
