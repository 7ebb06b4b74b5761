// The scene loader on any scene file and any file it includes: a broken file
// stops with a SceneError before anything runs; a file it accepts runs a few
// frames without a crash. The input is the scene ("Fuzz"), optionally
// followed by a line "--- prefab" and a prefab file ("prefabs/Fuzz") it may
// include; the game's own prefab files are there too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/scene.h"
#include "support/test_world.h"

namespace {

std::string& ScenesDir() {
  static std::string dir;
  return dir;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/dribble-fuzz-scenes-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  ScenesDir() = tmpl;
  fs::copy(std::string(DD_SOURCE_DIR) + "/scenes", ScenesDir(), fs::copy_options::recursive);
  dd::SetLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string marker = "\n--- prefab\n";
  const size_t split = input.find(marker);
  WriteFile(ScenesDir() + "/Fuzz.json", input.substr(0, split));
  WriteFile(ScenesDir() + "/prefabs/Fuzz.json",
            split == std::string::npos ? std::string("{}") : input.substr(split + marker.size()));

  dd::test::TestWorld tw(dd::test::TestWorldOptions::Scenes(ScenesDir()));
  try {
    tw->LoadSceneNow("Fuzz");
  } catch (const dd::SceneError& e) {
    if (std::string(e.what()).empty()) std::abort();
    return 0;
  }
  try {
    tw.Step(3, 1.f / 60.f);
  } catch (const dd::SceneError&) {
    // A scene the game asks for later (a switch by name) may be broken too.
  }
  return 0;
}
