#pragma once
// Level "1" played by the autoplayer on in-memory services, as the level
// benchmarks run it: ten seconds in (coins, an obstacle and the ball in play)
// and started again before the run is won, so every frame is a running one.
#include <string>

#include "ads/ads_registration.h"
#include "core/core_registration.h"
#include "robots/AutoPlayer.h"
#include "platform/log.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::bench {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUpFrames = 600;
constexpr int kFramesPerRun = 3000;  // the run is won at about 3590

inline const char* kPlayerRecord =
    "{\"HighScore\":0,\"coinCount\":0,\"isMusic\":true,\"isSound\":true,\"isFirstTime\":false,"
    "\"isArabic\":false,\"level\":1}";

class LevelRun {
 public:
  // Without an asset folder sprites and sounds are empty stand-ins, which is
  // all the rules need; the drawing benchmark gives the real one.
  explicit LevelRun(std::string assetsDir = "") : tw_(Options(&network_, std::move(assetsDir))) {
    SetLogSink([](const std::string&) {});
    Restart();
  }
  ~LevelRun() { SetLogSink(nullptr); }

  void Restart() {
    tw_.store().SetString("Data", kPlayerRecord);
    tw_->LoadSceneNow("1");
    AutoPlayer::AttachTo(tw_.world());
    tw_.Step(kWarmUpFrames);
    frames_ = 0;
  }
  // One frame of the run; starts it again first when it nears the win.
  void Frame() {
    if (frames_ >= kFramesPerRun) Restart();
    tw_.Step(1, kFrame);
    ++frames_;
  }
  bool restartsNext() const { return frames_ >= kFramesPerRun; }
  int frames() const { return frames_; }
  World& world() { return tw_.world(); }

 private:
  static test::TestWorldOptions Options(test::ScriptedAds* ads, std::string assetsDir) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    test::TestWorldOptions o;
    o.ads = ads;
    o.assetsDir = std::move(assetsDir);
    return o;
  }

  test::ScriptedAds network_;
  test::TestWorld tw_;
  int frames_ = 0;
};

}  // namespace dd::bench
