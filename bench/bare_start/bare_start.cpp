// The floor under the game's start and exit: the least a headless run with
// one label can do with SDL. Starts SDL's dummy video driver and SDL_ttf,
// opens one font, draws one label, presents and quits.
//   dd_bare_start FONT.ttf
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dd_bare_start FONT.ttf\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "dd_bare_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1280, 720, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  TTF_Font* font = TTF_OpenFont(argv[1], 32);
  if (!renderer || !font) {
    std::fprintf(stderr, "dd_bare_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* label = TTF_RenderUTF8_Blended(font, "Score: 0", SDL_Color{255, 255, 255, 255});
  SDL_Texture* texture = label ? SDL_CreateTextureFromSurface(renderer, label) : nullptr;
  if (texture) {
    const SDL_Rect dst{20, 20, label->w, label->h};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_DestroyTexture(texture);
  }
  SDL_RenderPresent(renderer);
  if (label) SDL_FreeSurface(label);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
