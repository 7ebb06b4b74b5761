// What the persistent services cost per frame: the level's score caption
// loads the record and looks up its text every frame, in the player's language.
#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "core/core_registration.h"
#include "engine/storage/file_store.h"
#include "engine/storage/memory_store.h"
#include "support/test_world.h"

namespace dd {
namespace {

// A world on the desktop store (files in a temp folder, cached in memory) with
// a saved record, as on a player's machine during a level. Benchmarks that
// save in their loop use the memory store, so the disk's sync is not timed.
struct SavedGame {
  test::TempDir dir;
  std::unique_ptr<KeyValueStore> store;
  FixedApplication app;
  std::unique_ptr<World> world;
  GameManager* gm = nullptr;

  explicit SavedGame(bool arabic, bool onDisk = true) {
    RegisterCoreComponents();
    if (onDisk) store = std::make_unique<FileStore>(dir.path());
    else store = std::make_unique<MemoryStore>();
    Services s;
    s.store = store.get();
    s.app = &app;
    world = std::make_unique<World>(s);
    gm = &world->CreateObject("GameManager").AddComponent<GameManager>();
    gm->SaveGame(1520, 320, true, true, false, arabic, 3);
  }
};

void BM_LoadGame(benchmark::State& state) {
  SavedGame g(true);
  for (auto _ : state) benchmark::DoNotOptimize(g.gm->LoadGame());
}
BENCHMARK(BM_LoadGame);

void BM_GetTextScoreArabic(benchmark::State& state) {
  SavedGame g(true);
  for (auto _ : state) benchmark::DoNotOptimize(g.gm->GetText(Words::SCORE));
}
BENCHMARK(BM_GetTextScoreArabic);

void BM_GetTextScoreEnglish(benchmark::State& state) {
  SavedGame g(false);
  for (auto _ : state) benchmark::DoNotOptimize(g.gm->GetText(Words::SCORE));
}
BENCHMARK(BM_GetTextScoreEnglish);

// The first load after every save: the text changed, so it is parsed again.
void BM_LoadGameAfterSave(benchmark::State& state) {
  SavedGame g(true, /*onDisk=*/false);
  int coins = 0;
  for (auto _ : state) {
    g.gm->SaveGame(1520, ++coins, true, true, false, true, 3);
    benchmark::DoNotOptimize(g.gm->LoadGame());
  }
}
BENCHMARK(BM_LoadGameAfterSave);

// What one lookup would cost with nothing remembered: a parse and a shaping.
void BM_UncachedParseAndShape(benchmark::State& state) {
  const std::string text =
      R"({"HighScore":1520,"coinCount":320,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})";
  for (auto _ : state) {
    SaveGameData r;
    benchmark::DoNotOptimize(SaveGameData::FromText(text, r));
    benchmark::DoNotOptimize(ShapeArabic("\xd8\xaf\xd8\xb1\xd8\xac\xd8\xa9"));
  }
}
BENCHMARK(BM_UncachedParseAndShape);

}  // namespace
}  // namespace dd
