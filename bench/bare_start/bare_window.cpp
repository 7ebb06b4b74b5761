// The floor under the game's first picture in a window: the least a program
// that shows one label can do. Starts SDL's video, opens a window and a
// renderer the way the game asks for them (accelerated, paced to the
// display), opens one font, draws one label and presents; then prints the
// steady clock's reading at that moment, in nanoseconds, and quits.
//   dd_bare_window FONT.ttf [WIDTHxHEIGHT [FRAMES]]
// With FRAMES it is also the floor under a windowed frame: it goes on for
// that many frames paced to 60 a second, each one opaque copy of a picture
// the size of the window (each pixel drawn once, the least a frame that
// changes all over can do) and a present, and prints on a second line the
// median cost of a frame before its wait, in milliseconds.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: dd_bare_window FONT.ttf [WIDTHxHEIGHT [FRAMES]]\n");
    return 2;
  }
  int width = 1280, height = 720;
  if (argc >= 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
  const int frames = argc == 4 ? std::atoi(argv[3]) : 0;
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
  if (frames > 0) {
    SDL_Texture* screen =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!screen) return 1;
    std::vector<Uint32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    SDL_UpdateTexture(screen, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
    std::vector<double> costs;
    const double period = 1.0 / 60.0;
    for (int f = 0; f < frames; ++f) {
      const auto start = std::chrono::steady_clock::now();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_RenderCopy(renderer, screen, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      costs.push_back(1000.0 * spent);
      if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    }
    std::sort(costs.begin(), costs.end());
    std::printf("%.3f\n", costs[costs.size() / 2]);
    SDL_DestroyTexture(screen);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (label) SDL_FreeSurface(label);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
