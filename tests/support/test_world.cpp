/*
 * Builds a world over in-memory services plus whatever the options supply, and advances it frame
 * by frame; also provides a temporary folder for tests. The world receives raw pointers, so the
 * services must outlive it.
 */
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "app/AllComponents.h"

namespace dd::test {

TestWorld::TestWorld(TestWorldOptions options)
    : app_(options.language),
      audio_(options.audio ? nullptr : CreateNullAudioDevice()),
      device_(options.audio ? options.audio : audio_.get()) {
  RegisterAllComponents();
  if (!options.assetsDir.empty()) assets_ = CreateFileAssets(options.assetsDir);
  Services s;
  s.store = &store_;
  s.app = &app_;
  s.audio = device_;
  s.assets = assets_.get();
  s.ads = options.ads;
  s.net = options.net;
  s.gameServices = options.gameServices;
  s.push = options.push;
  s.scenesDir = options.scenesDir;
  world_ = std::make_unique<World>(s, options.seed);
}

// The world goes first, while the store, application, audio and assets it points to still exist.
TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    world_->Frame(dt);
    // Clearing input after the frame lets events fed before Step reach its first frame.
    world_->input().BeginFrame();
  }
}

void TestWorld::Run(float seconds, float dt) {
  // Adding a half rounds to the nearest frame: a quotient of 59.99 gives 60, not 59.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames, dt);
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = (std::filesystem::temp_directory_path() / ("dribble-test-" + std::to_string(rd()) + std::to_string(rd())))
              .string();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
  const auto p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace dd::test
