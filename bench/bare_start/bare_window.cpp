// The floor under the game's first picture in a window: the least a program
// that shows one label can do. Starts SDL's video, opens a window and a
// renderer the way the game asks for them (accelerated, paced to the
// display), opens one font, draws one label and presents; then prints the
// steady clock's reading at that moment, in nanoseconds, and quits.
//   dd_bare_window FONT.ttf [WIDTHxHEIGHT]
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dd_bare_window FONT.ttf [WIDTHxHEIGHT]\n");
    return 2;
  }
  int width = 1280, height = 720;
  if (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "dd_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  TTF_Font* font = TTF_OpenFont(argv[1], 32);
  if (!renderer || !font) {
    std::fprintf(stderr, "dd_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
  SDL_RenderClear(renderer);
  SDL_Surface* label = TTF_RenderUTF8_Blended(font, "Score: 0", SDL_Color{255, 255, 255, 255});
  SDL_Texture* texture = label ? SDL_CreateTextureFromSurface(renderer, label) : nullptr;
  if (texture) {
    const SDL_Rect dst{20, 20, label->w, label->h};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
  }
  SDL_RenderPresent(renderer);
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  if (texture) SDL_DestroyTexture(texture);
  if (label) SDL_FreeSurface(label);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
