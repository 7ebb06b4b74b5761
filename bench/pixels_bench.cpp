// The pixels a frame fills: the title screen, level "1" and the training,
// each drawn by the game's drawer at 1280x720 with the software renderer
// after a few seconds of play. Every copy and fill is counted whole, so a
// pixel drawn over three times counts three times; one screen's worth is
// the least a frame can fill.
//   screens   pixels filled / (1280 x 720), the mean over the timed frames
//             (the figure to watch)
//   copies    copies and fills made in the frame
// The time is one frame of play and its drawing, for what it is worth on a
// shared machine.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/sdl_scene_drawer.h"
#include "level_run.h"
#include "robots/AutoPlayer.h"
#include "robots/TrainingAutoPlayer.h"
#include "training/training_registration.h"

namespace dd {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Target {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  ~Target() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

enum class Scene { Menu, Level, Training };

void BM_PixelsDrawn(benchmark::State& state, Scene scene) {
  TTF_Init();
  RegisterCoreComponents();
  RegisterAdsComponents();
  RegisterTrainingComponents();
  test::ScriptedAds ads;
  test::TestWorldOptions options = test::TestWorldOptions::ShippedAssets();
  options.ads = &ads;
  SetLogSink([](const std::string&) {});
  {
    test::TestWorld tw(options);
    tw.store().SetString("Data", bench::kPlayerRecord);
    const char* name = scene == Scene::Menu ? "MainMenu" : scene == Scene::Level ? "1" : "Trainning";
    tw->LoadSceneNow(name);
    if (scene == Scene::Level) AutoPlayer::AttachTo(tw.world());
    if (scene == Scene::Training) TrainingAutoPlayer::AttachTo(tw.world());
    tw.Step(scene == Scene::Menu ? 120 : bench::kWarmUpFrames);
    tw->screen() = {kWidth, kHeight};
    Target target;
    if (!target.renderer) {
      state.SkipWithError(SDL_GetError());
    } else {
      SdlSceneDrawer drawer(target.renderer);
      const GameArea area{0, 0, kWidth, kHeight};
      // Each frame a frame of play later than the last, as a player sees
      // them: the pictures made and the tints settled first.
      auto frame = [&] {
        tw.Step(1);
        drawer.Draw(tw.world(), area);
      };
      for (int i = 0; i < 60; ++i) frame();
      std::vector<DrawnQuad> copies;
      drawer.RecordInto(&copies);
      frame();
      drawer.RecordInto(nullptr);
      double pixels = 0.0;
      int64_t frames = 0;
      for (auto _ : state) {
        frame();
        pixels += static_cast<double>(drawer.pixelsDrawn());
        ++frames;
      }
      state.counters["screens"] = pixels / static_cast<double>(frames) / (kWidth * kHeight);
      state.counters["copies"] = static_cast<double>(copies.size());
    }
  }
  SetLogSink(nullptr);
  TTF_Quit();
}
BENCHMARK_CAPTURE(BM_PixelsDrawn, menu, Scene::Menu)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK_CAPTURE(BM_PixelsDrawn, level1, Scene::Level)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK_CAPTURE(BM_PixelsDrawn, training, Scene::Training)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace
}  // namespace dd
