#pragma once
// A world with in-memory services, driven by hand with a fixed frame time.
#include <memory>
#include <string>

#include "engine/storage/memory_store.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace dd::test {

struct TestWorldOptions {
  std::string scenesDir = std::string(DD_SOURCE_DIR) + "/scenes";
  // Empty: no asset folder (sprites, fonts and clips are empty stand-ins).
  std::string assetsDir;
  SystemLanguage language = SystemLanguage::English;
  uint64_t seed = 1;
  // The ad network the world reaches (not owned); none: the game has no ads.
  AdsSdk* ads = nullptr;
  // The online services the world reaches (not owned); none: a device without them.
  Network* net = nullptr;
  GameServices* gameServices = nullptr;
  PushClient* push = nullptr;
  // The device the world's players play on (not owned); none: the silent device.
  AudioDevice* audio = nullptr;

  static TestWorldOptions Scenes(std::string dir) {
    TestWorldOptions o;
    o.scenesDir = std::move(dir);
    return o;
  }
  // The shipped scenes with the build's real sprites, fonts and clips.
  static TestWorldOptions ShippedAssets() {
    TestWorldOptions o;
    o.assetsDir = std::string(DD_BINARY_DIR) + "/assets";
    return o;
  }
};

class TestWorld {
 public:
  explicit TestWorld(TestWorldOptions options = {});
  ~TestWorld();

  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  MemoryStore& store() { return store_; }
  FixedApplication& app() { return app_; }
  AudioDevice& audio() { return *device_; }
  Input& input() { return world_->input(); }

  // Runs `frames` frames of `dt` seconds each; input fed before a frame is
  // seen by that frame only.
  void Step(int frames = 1, float dt = 1.f / 60.f);
  // Runs frames until `seconds` of real time have passed.
  void Run(float seconds, float dt = 1.f / 60.f);

 private:
  MemoryStore store_;
  FixedApplication app_;
  std::unique_ptr<AudioDevice> audio_;
  AudioDevice* device_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<World> world_;
};

// A folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  void Write(const std::string& relative, const std::string& text) const;

 private:
  std::string path_;
};

}  // namespace dd::test
