// What the autoplay presses on a lose panel of the shipped level "1", over
// the desktop build's own ad network: it closes the advert the loss brings,
// then buys a second chance when the run has the coins; with too few it
// watches the free video to its end, which pays the second chance; with the
// video spent as well it starts the level again. So a run it plays never
// ends standing on a lose panel.
#include <gtest/gtest.h>

#include <string>

#include "app/AllComponents.h"
#include "core/GameManager.h"
#include "core/Shown.h"
#include "engine/services/offline_ads.h"
#include "robots/AutoPlayer.h"
#include "level/LevelManager.h"
#include "platform/log.h"
#include "support/record.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

struct LoseCase {
  const char* name;
  int coins;
  bool videoSpent;  // the free video of this scene load was already used
  enum class Then { Bought, Watched, Restarted } then;
};

class AutoplayLosePanelTest : public ::testing::TestWithParam<LoseCase> {
 protected:
  AutoplayLosePanelTest() : tw(Options(&ads)) { SetLogSink([](const std::string&) {}); }
  ~AutoplayLosePanelTest() override { SetLogSink(nullptr); }
  static TestWorldOptions Options(OfflineAds* network) {
    RegisterAllComponents();
    TestWorldOptions o = TestWorldOptions::ShippedAssets();
    o.ads = network;
    return o;
  }
  // A frame as the game runs one: the autoplay put on the scene's runner,
  // the world's frame, then the ad network's.
  void Frame() {
    AutoPlayer::AttachTo(tw.world());
    tw.Step();
    ads.Tick(tw.world());
  }
  LevelManager* Level() { return tw->FindWithTag("LevelManager")->GetComponent<LevelManager>(); }

  OfflineAds ads;
  TestWorld tw;
};

TEST_P(AutoplayLosePanelTest, ItPlaysOnOrStartsAgain) {
  const LoseCase c = GetParam();
  tw.store().SetString("Data", TestRecord().coins(c.coins).text());
  tw->LoadSceneNow("1");
  for (int f = 0; f < 120; ++f) Frame();  // two seconds in: both adverts have loaded
  LevelManager* lm = Level();
  const auto levelId = lm->gameObject().id();
  if (c.videoSpent) lm->OnceVideo = false;
  const AutoPlayer& autoplay = *lm->player->GetComponent<AutoPlayer>();
  lm->Lose();
  ASSERT_TRUE(Shown(lm->PanelLose));

  int frames = 0;
  for (; frames < 20 * 60 && tw->IsAlive(levelId) && (Shown(lm->PanelLose) || ads.overlayShown()); ++frames) Frame();
  ASSERT_LT(frames, 20 * 60) << "still on the lose panel or an advert after 20 s";
  EXPECT_FALSE(ads.overlayShown());

  switch (c.then) {
    case LoseCase::Then::Bought:
      ASSERT_TRUE(tw->IsAlive(levelId));
      EXPECT_EQ(lm->Coin, c.coins - 50);
      EXPECT_EQ(autoplay.secondChances, 1);
      EXPECT_FALSE(Shown(lm->PanelLose));
      break;
    case LoseCase::Then::Watched:
      ASSERT_TRUE(tw->IsAlive(levelId));
      // A video pays only when played to its end: the panel went with its
      // second chance, and the run and the record keep their coins.
      EXPECT_EQ(lm->Coin, c.coins);
      EXPECT_EQ(GameManager::instance->LoadGame().coinCount, c.coins);
      EXPECT_EQ(autoplay.secondChances, 1);
      EXPECT_FALSE(Shown(lm->PanelLose));
      EXPECT_GE(frames, static_cast<int>(OfflineAds::kVideoLength * 60)) << "closed before it paid";
      break;
    case LoseCase::Then::Restarted:
      EXPECT_FALSE(tw->IsAlive(levelId));
      for (int f = 0; f < 3; ++f) Frame();
      EXPECT_EQ(tw->activeSceneName(), "1");
      EXPECT_FALSE(Shown(Level()->PanelLose));
      EXPECT_LT(Level()->Score, 5) << "a fresh run";
      break;
  }
  // The run goes on: the runner is moving again (or afresh) a second later.
  const float x = Level()->player->transform().position().x;
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_GT(Level()->player->transform().position().x, x + 10.f);
}

INSTANTIATE_TEST_SUITE_P(Losses, AutoplayLosePanelTest,
                         ::testing::Values(LoseCase{"SixtyCoins", 60, false, LoseCase::Then::Bought},
                                           LoseCase{"ThirtyCoins", 30, false, LoseCase::Then::Watched},
                                           LoseCase{"NoCoins", 0, false, LoseCase::Then::Watched},
                                           LoseCase{"NoCoinsVideoSpent", 0, true, LoseCase::Then::Restarted}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd::test
