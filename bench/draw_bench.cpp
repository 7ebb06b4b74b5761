// Drawing one frame of level "1" at 1280x720 with the software renderer,
// against the floor under it: bare SDL copying the same number of textured
// quads at the same places and on-screen sizes, each texture already the
// size it is drawn at, see-through (and blended) where the drawer blends,
// and the same labels rendered once by SDL_ttf.
//
// The frame is the level ten seconds into an autoplay run, its sprites
// already rasterised by earlier frames; the drawer's copies of it are
// recorded once and replayed by the floor. Both benchmarks run the same loop
// (the drawer's frame, then the floor's) and report one side each, with
//   ratio      drawer frame / floor frame (the figure to watch)
//   draw_us    the drawer's frame, microseconds
//   floor_us   the floor's frame
//   quads      copies per frame
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/sdl_scene_drawer.h"
#include "level_run.h"

namespace dd {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpDraws = 3;

// A 1280x720 software target, as headless runs and screenshots draw into.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~Target() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

// Bare SDL drawing the recorded copies.
class FloorFrame {
 public:
  FloorFrame(SDL_Renderer* renderer, const std::vector<DrawnQuad>& quads) : renderer_(renderer) {
    for (const DrawnQuad& q : quads) {
      SDL_Texture* t = q.text.empty() ? Picture(q) : Label(q);
      if (t) copies_.push_back({t, q.dst});
    }
  }
  ~FloorFrame() {
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  }
  void Draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Copy& c : copies_) SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst);
    SDL_RenderPresent(renderer_);
  }
  size_t size() const { return copies_.size(); }

 private:
  struct Copy {
    SDL_Texture* texture;
    SDL_FRect dst;
  };
  // A texture the size the quad is drawn at: opaque, or with see-through pixels.
  SDL_Texture* Picture(const DrawnQuad& q) {
    const int w = std::max(1, static_cast<int>(q.dst.w + 0.5f)), h = std::max(1, static_cast<int>(q.dst.h + 0.5f));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) {
        const Uint32 alpha = q.blended ? ((x + y) % 3 == 0 ? 0u : 200u) : 255u;
        row[x] = (alpha << 24) | (static_cast<Uint32>(x * 7 & 255) << 16) | (static_cast<Uint32>(y * 5 & 255) << 8) | 90u;
      }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
      SDL_SetTextureBlendMode(t, q.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      owned_.push_back(t);
    }
    return t;
  }
  SDL_Texture* Label(const DrawnQuad& q) {
    TTF_Font*& font = fonts_[{q.fontPath, q.fontPixels}];
    if (!font) font = TTF_OpenFont(q.fontPath.c_str(), q.fontPixels);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, q.text.c_str(), q.color, 0);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      owned_.push_back(t);
    }
    return t;
  }

  SDL_Renderer* renderer_;
  std::vector<Copy> copies_;
  std::vector<SDL_Texture*> owned_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

struct Libraries {
  Libraries() {
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
  }
  ~Libraries() {
    IMG_Quit();
    TTF_Quit();
  }
};

enum class Report { Drawer, Floor };

void DrawerAgainstFloor(benchmark::State& state, Report report) {
  using Clock = std::chrono::steady_clock;
  Libraries libraries;
  bench::LevelRun level(std::string(DD_BINARY_DIR) + "/assets");
  World& w = level.world();
  w.screen() = {kWidth, kHeight};
  Target game, bare;
  if (!game.renderer || !bare.renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const GameArea area{0, 0, kWidth, kHeight};
  auto drawer = std::make_unique<SdlSceneDrawer>(game.renderer);
  // The same frame over and over: kept from frame to frame it would cost one
  // copy, which no frame of a running level does.
  drawer->RetainUnchanged(false);
  for (int i = 0; i < kWarmUpDraws; ++i) drawer->Draw(w, area);
  std::vector<DrawnQuad> quads;
  drawer->RecordInto(&quads);
  drawer->Draw(w, area);
  drawer->RecordInto(nullptr);
  FloorFrame floor(bare.renderer, quads);

  double drawSeconds = 0.0, floorSeconds = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    drawer->Draw(w, area);
    SDL_RenderPresent(game.renderer);
    const auto t1 = Clock::now();
    floor.Draw();
    const auto t2 = Clock::now();
    const double d = std::chrono::duration<double>(t1 - t0).count();
    const double f = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(report == Report::Drawer ? d : f);
    drawSeconds += d;
    floorSeconds += f;
    ++frames;
  }
  drawer.reset();
  const double n = static_cast<double>(frames);
  state.counters["ratio"] = floorSeconds > 0.0 ? drawSeconds / floorSeconds : 0.0;
  state.counters["draw_us"] = 1e6 * drawSeconds / n;
  state.counters["floor_us"] = 1e6 * floorSeconds / n;
  state.counters["quads"] = static_cast<double>(floor.size());
}

void BM_DrawFrame(benchmark::State& state) { DrawerAgainstFloor(state, Report::Drawer); }
void BM_DrawFloor(benchmark::State& state) { DrawerAgainstFloor(state, Report::Floor); }
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_DrawFloor)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

}  // namespace
}  // namespace dd
