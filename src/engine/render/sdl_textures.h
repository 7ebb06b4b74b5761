#pragma once
// Making the renderer's textures. Every texture the drawer and its caches
// make goes through here, on the thread that draws.
#include <SDL.h>

namespace dd {

// SDL_CreateTexture and SDL_CreateTextureFromSurface, safe to call between
// copies of a frame, and stored the way the window's GL copies them fastest.
//
// Safe between copies: SDL 2.26's OpenGL renderer, when it runs without
// shaders (GL without them, or SDL_RENDER_OPENGL_SHADERS=0), switches GL's
// texturing off while making a texture but keeps believing it is on: every
// copy after it would come out plain white until something untextured is
// drawn. So what is queued is drawn first, and one point is drawn outside
// every picture after the texture is made, which puts the renderer's belief
// right again. Other renderers draw the point too; it costs them nothing
// anyone sees.
//
// Stored fastest: under SDL's OpenGL renderer a texture is given GL storage
// of four bytes a pixel in blue, green, red, alpha order, the order its
// pixels are sent in. SDL asks GL for "RGBA8" storage, which Mesa's software
// GL (llvmpipe, what a machine without a graphics card draws with) keeps in
// red-first order, and a copy from that runs on llvmpipe's general path,
// about twice as slow a pixel as from blue-first storage. What the texture
// holds and how SDL updates it stay the same.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height);
SDL_Texture* MakeTextureFrom(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace dd
