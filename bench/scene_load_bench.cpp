// Loading a scene of N plain objects and clearing it again (the next load
// replaces it): the cost should grow in proportion to N, which the fitted
// complexity shows (a square would be "N^2").
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene.h"
#include "support/test_world.h"

namespace dd {
namespace {

void BM_LoadAndClearSceneOfObjects(benchmark::State& state) {
  test::TempDir dir;
  const int objects = static_cast<int>(state.range(0));
  std::string text = R"({"objects": [)";
  for (int i = 0; i < objects; ++i)
    text += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"(", "position": [1, 2]})";
  dir.Write("Big.json", text + "]}");
  dir.Write("Empty.json", R"({"objects": []})");
  test::TestWorld tw(test::TestWorldOptions::Scenes(dir.path()));
  for (auto _ : state) {
    tw->LoadSceneNow("Big");
    tw->LoadSceneNow("Empty");
  }
  state.SetComplexityN(objects);
}
BENCHMARK(BM_LoadAndClearSceneOfObjects)
    ->RangeMultiplier(4)
    ->Range(2500, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace dd
