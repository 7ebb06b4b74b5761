#pragma once
// The shipped menu scene opened in a test world over the scripted ad
// network and the scripted online services, with the saved record seeded
// first. Sounds, scene loads, probe ends and score reports are watched
// through the run trace; frames have a fixed dt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_registration.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/core_registration.h"
#include "menu/MainMenuManager.h"
#include "menu/PlayerMainMenu.h"
#include "menu/menu_registration.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/scripted_online.h"
#include "support/test_world.h"

namespace dd::test {

class MenuTrace {
 public:
  MenuTrace() {
    SetTraceSink([this](const std::string& kind, const Json& f) {
      if (kind == "sound") sounds.push_back(f.value("name", std::string()));
      if (kind == "scene") scenes.push_back(f.value("name", std::string()));
      if (kind == "probe") probes.push_back(f);
      if (kind == "score") scores.push_back(f);
    });
  }
  ~MenuTrace() { SetTraceSink(nullptr); }
  int Count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds) n += s == sound;
    return n;
  }
  void Clear() {
    sounds.clear();
    scenes.clear();
    probes.clear();
    scores.clear();
  }
  std::vector<std::string> sounds, scenes;
  std::vector<Json> probes, scores;
};

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  MenuFixture() : tw(Options(this)) {
    SetLogSink([this](const std::string& line) { log.push_back(line); });
  }
  ~MenuFixture() override { SetLogSink(nullptr); }

  static TestWorldOptions Options(MenuFixture* f) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    RegisterMenuComponents();
    TestWorldOptions o = TestWorldOptions::ShippedAssets();  // real clips, so players really play
    o.ads = &f->ads;
    o.net = &f->net;
    o.gameServices = &f->games;
    o.push = &f->push;
    return o;
  }

  // Opens the menu over `record` (empty: a fresh record) and runs its first frame.
  void Open(const std::string& record) {
    if (record.empty())
      tw.store().DeleteKey("Data");
    else
      tw.store().SetString("Data", record);
    tw->LoadSceneNow("MainMenu");
    Find();
    tw.Step(1, kDt);
  }
  void Open(const TestRecord& r) { Open(r.text()); }
  void Find() {
    menu = nullptr;
    for (GameObject* o : tw->Objects())
      if (auto* m = o->GetComponent<MainMenuManager>()) menu = m;
    ASSERT_NE(menu, nullptr);
  }
  // A click on the button at `path`, delivered in the next frame.
  void Click(const std::string& path) {
    ASSERT_TRUE(QueueClick(tw.world(), path)) << path;
    tw.Step(1, kDt);
  }
  void Step(int frames = 1) { tw.Step(frames, kDt); }
  SaveGameData Saved() { return GameManager::instance->LoadGame(); }
  bool Shown(const GameObject* o) const { return o && o->activeInHierarchy(); }
  bool IsOpen(GameObject* level) const {
    return level->GetComponent<Image>()->sprite == menu->unloclLevel && level->GetComponent<Button>()->interactable;
  }
  bool IsLocked(GameObject* level) const {
    return level->GetComponent<Image>()->sprite == menu->LockLevel && !level->GetComponent<Button>()->interactable;
  }
  std::string Text(Words w) { return GameManager::instance->GetText(w); }

  ScriptedAds ads;
  ScriptedNetwork net;
  ScriptedGameServices games;
  ScriptedPush push;
  MenuTrace trace;
  std::vector<std::string> log;
  TestWorld tw;
  MainMenuManager* menu = nullptr;
};

}  // namespace dd::test
