#pragma once
// Level scene "1" (or another level) opened in a test world over the scripted
// ad network, with the saved record seeded first.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/ads_registration.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/core_registration.h"
#include "level/LevelManager.h"
#include "level/runner/Player.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::test {

class LevelFixture : public ::testing::Test {
 protected:
  LevelFixture() : tw(Options(&network)) {
    SetLogSink([](const std::string&) {});  // the ad lines are the ad tests' business
  }
  ~LevelFixture() override { SetLogSink(nullptr); }

  // Opens `scene` over `record` (none: the first-run state) and runs its first frame.
  void Open(const std::string& scene, const std::string& record) {
    if (!record.empty()) tw.store().SetString("Data", record);
    tw->LoadSceneNow(scene);
    tw.Step();
    Find();
  }
  void Find() {
    lm = tw->FindWithTag("LevelManager")->GetComponent<LevelManager>();
    ASSERT_NE(lm, nullptr);
  }
  // A click on the button at `path`, delivered in the next frame.
  void Click(const std::string& path) {
    ASSERT_TRUE(QueueClick(tw.world(), path)) << path;
    tw.Step();
  }
  SaveGameData Saved() { return GameManager::instance->LoadGame(); }
  std::string Stored() { return tw.store().GetString("Data"); }
  bool Shown(const GameObject* o) const { return o->activeInHierarchy(); }
  Player& Runner() { return *lm->player->GetComponent<Player>(); }
  std::string Text(Words w) { return GameManager::instance->GetText(w); }

  static constexpr const char* kSaveMe = "HUD/PanelLose/Box/SaveMeButton";
  static constexpr const char* kVideo = "HUD/PanelLose/Box/ButtonVideo";
  static constexpr const char* kRestart = "HUD/PanelLose/Box/RestartButton";
  static constexpr const char* kLoseMenu = "HUD/PanelLose/Box/MenuButton";
  static constexpr const char* kNext = "HUD/PanelWin/Box/NextButton";
  static constexpr const char* kPause = "HUD/ButtonPause";
  static constexpr const char* kFireBall = "HUD/FireBallButton";
  static constexpr const char* kSuperJump = "HUD/SuperJumpButton";

  ScriptedAds network;
  TestWorld tw;
  LevelManager* lm = nullptr;

 private:
  static TestWorldOptions Options(ScriptedAds* ads) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    TestWorldOptions o;
    o.ads = ads;
    return o;
  }
};

}  // namespace dd::test
