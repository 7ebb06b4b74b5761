// The run's outcomes in level scene "1": the loss and its offers, the high
// score line, the second chance (coins and video), the win and the level it
// stores, pause and the power-ups.
#include <string>
#include <vector>

#include "core/ShortNotice.h"
#include "outcomes/outcomes_fixture.h"

namespace dd::test {
namespace {

class LoseTest : public LevelFixture {};

// The caption only tells a new record from an old one in Arabic (English
// says "High Score" for both), so these runs are in Arabic.
TEST_F(LoseTest, OnlyAScoreAboveTheSavedOneIsANewHighScore) {
  struct Case {
    int score;
    int storedHigh;
    Words caption;
  } cases[] = {{100, 100, Words::HIGHSCORE}, {101, 101, Words::NewHIGHSCORE}, {99, 100, Words::HIGHSCORE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    Open("1", TestRecord().highScore(100).coins(12).level(3).arabic(true).text());
    lm->Score = c.score;
    lm->Lose();
    EXPECT_EQ(Stored(), TestRecord().highScore(c.storedHigh).coins(12).level(3).arabic(true).text());
    // Arabic reads from the right: the caption first, the number at the left end.
    EXPECT_EQ(lm->TextHighScore->text, std::to_string(c.storedHigh) + " : " + Text(c.caption));
  }
}

TEST_F(LoseTest, ALossBanksTheCoinsStopsTheRunAndShowsTheInterstitial) {
  Open("1", TestRecord().highScore(500).coins(10).text());
  network.interstitial()->CompleteLoad();
  tw.Run(0.5f);
  lm->Coin = 23;
  lm->Score = 40;
  lm->Lose();
  EXPECT_EQ(Stored(), TestRecord().highScore(500).coins(23).text());
  EXPECT_EQ(lm->TextHighScore->text, "High Score : 500");
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_EQ(Runner().speed, 0.f);
  EXPECT_FALSE(lm->IsInvoking("GenerateCoin"));
  EXPECT_FALSE(lm->IsInvoking("GenerateBlock"));
  EXPECT_EQ(network.interstitialShows(), 1);
  // The next interstitial is asked for a second later, not before.
  tw.Run(0.9f);
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
  tw.Run(0.2f);
  EXPECT_EQ(network.LoadCount("interstitial"), 2);
  // The score stands still behind the panel.
  const int score = lm->Score;
  tw.Run(1.f);
  EXPECT_EQ(lm->Score, score);
}

TEST_F(LoseTest, TheVideoIsOfferedOnceAndFiftyCoinsOfferTheSecondChance) {
  Open("1", TestRecord().coins(49).text());
  lm->Lose();
  EXPECT_FALSE(Shown(lm->SaveMeButton));
  EXPECT_TRUE(Shown(lm->ButtonVideo));
  EXPECT_FALSE(lm->OnceVideo);
  // A later loss in the same scene load, after a second chance (bought with
  // coins picked up since), finds the video spent.
  lm->Coin = 99;
  lm->SaveMeOnClick();
  lm->Coin = 49;
  lm->Lose();
  EXPECT_FALSE(Shown(lm->SaveMeButton));
  EXPECT_FALSE(Shown(lm->ButtonVideo));

  Open("1", TestRecord().coins(50).text());
  lm->Lose();
  EXPECT_TRUE(Shown(lm->SaveMeButton));
  EXPECT_FALSE(Shown(lm->ButtonVideo));
  EXPECT_TRUE(lm->OnceVideo);  // not spent
  lm->SaveMeOnClick();
  lm->Coin = 30;
  lm->Lose();
  EXPECT_TRUE(Shown(lm->ButtonVideo));
}

// Two hazards in one frame: the run is lost once, and the second report
// takes nothing back (the record saved once, one interstitial, the offer kept).
TEST_F(LoseTest, TwoLossesInOneFrameLoseTheRunOnce) {
  Open("1", TestRecord().coins(30).text());
  network.interstitial()->CompleteLoad();
  const int savesBefore = tw.store().saveCount();
  lm->Lose();
  lm->Lose();
  EXPECT_EQ(tw.store().saveCount(), savesBefore + 1);
  EXPECT_TRUE(Shown(lm->ButtonVideo));
  EXPECT_FALSE(lm->OnceVideo);
  EXPECT_EQ(network.interstitialShows(), 1);
  tw.Run(1.1f);
  EXPECT_EQ(network.LoadCount("interstitial"), 1 + 1);
}

// In the training, a loss behind its win panel keeps only the adverts going.
TEST_F(LoseTest, ATrainingLossBehindTheWinPanelSavesNothingButShowsTheInterstitial) {
  Open("1", TestRecord().coins(200).text());
  network.interstitial()->CompleteLoad();
  lm->isTrainning = true;
  lm->PanelWin->SetActive(true);
  const float speed = Runner().speed;
  const int savesBefore = tw.store().saveCount();
  lm->Coin = 7;
  lm->Lose();
  EXPECT_EQ(tw.store().saveCount(), savesBefore);
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_EQ(Runner().speed, speed);
  EXPECT_EQ(network.interstitialShows(), 1);
  tw.Run(1.1f);
  EXPECT_EQ(network.LoadCount("interstitial"), 2);
}

class SecondChanceTest : public LevelFixture {};

TEST_F(SecondChanceTest, BoughtWithCoinsLeavesTheRunAndTheRecordFiftyLower) {
  Open("1", TestRecord().coins(120).text());
  const float speed = Runner().speed;
  ASSERT_GT(speed, 0.f);
  lm->Lose();
  EXPECT_EQ(Saved().coinCount, 120);
  Click(kSaveMe);
  EXPECT_EQ(lm->Coin, 70);
  EXPECT_EQ(Saved().coinCount, 70);
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_EQ(Runner().speed, speed);
  EXPECT_EQ(lm->imageSlider->color, Color::Green());
  EXPECT_TRUE(lm->IsInvoking("GenerateCoin"));
  EXPECT_TRUE(lm->IsInvoking("GenerateBlock"));
  // The ball comes back 25 ahead of the runner.
  EXPECT_NEAR(lm->BallDistance, 25.f / 6.f, 0.3f);

  tw->LoadSceneNow("1");  // a restart keeps what the record holds
  tw.Step();
  Find();
  EXPECT_EQ(lm->Coin, 70);
}

// A distance loss disarms itself; the second chance arms it again a second later.
TEST_F(SecondChanceTest, TheDistanceLossIsArmedAgainOneSecondAfterTheSecondChance) {
  Open("1", TestRecord().coins(120).text());
  lm->ball->transform().SetPosition(lm->player->transform().position() + Vec3{200, 0, 0});
  tw.Step();
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_FALSE(lm->isFirstTimeLose);
  EXPECT_EQ(lm->imageSlider->color, Color::Red());
  lm->SaveMeOnClick();
  tw.Run(0.9f);
  EXPECT_FALSE(lm->isFirstTimeLose);
  tw.Run(0.2f);
  EXPECT_TRUE(lm->isFirstTimeLose);
}

TEST_F(SecondChanceTest, SpawnedHazardsUnderTheControllerAreCleared) {
  Open("1", TestRecord().coins(120).text());
  tw->CreateObject("Obstacle", &lm->gameObject());
  tw->CreateObject("Enemy", &lm->gameObject());
  GameObject& row = tw->CreateObject("CoinRow");
  lm->Lose();
  lm->SaveMeOnClick();
  tw.Step();
  EXPECT_TRUE(lm->transform().children().empty());
  EXPECT_TRUE(tw->IsAlive(row.id()));
}

// The free second chance: the run goes on with what the player had, and so
// does the record, also when the run is restarted or left for the menu
// before any other save.
TEST_F(SecondChanceTest, ByVideoTheRunAndTheRecordKeepWhatThePlayerHad) {
  for (int coins : {30, 0}) {
    for (bool restart : {true, false}) {
      SCOPED_TRACE(std::to_string(coins) + (restart ? " coins, then a restart" : " coins, then the menu"));
      Open("1", TestRecord().coins(coins).text());
      network.rewarded().CompleteLoad();
      lm->Lose();
      ASSERT_TRUE(Shown(lm->ButtonVideo));
      const int shows = network.rewardedShows();
      Click(kVideo);
      ASSERT_EQ(network.rewardedShows(), shows + 1);
      network.rewarded().PlayToEnd();
      tw.Step();
      EXPECT_FALSE(Shown(lm->PanelLose));
      EXPECT_EQ(lm->Coin, coins);
      EXPECT_EQ(Saved().coinCount, coins);
      EXPECT_FALSE(GameManager::instance->isReward.load());

      // Left with no further save: the record alone carries the coins over.
      restart ? lm->RestartGameOnclick() : lm->BacktoMainMenu();
      tw.Step(2);  // the switch, then the new scene's start-up
      EXPECT_EQ(tw->activeSceneName(), restart ? "1" : "MainMenu");
      EXPECT_EQ(Saved().coinCount, coins);
      if (restart) {
        Find();
        EXPECT_EQ(lm->Coin, coins);
      }
    }
  }
}

// The lose panel's video, when none is ready (the first second, or a
// refused load), tells the player so in the game's language and stays on the
// panel; the notice goes by itself, also in a paused run.
TEST_F(SecondChanceTest, TheVideoButtonSaysWhenTheVideoIsNotReady) {
  struct Case {
    bool arabic;
    bool refused;
    bool paused;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arabic ? "Arabic" : "English") + (c.refused ? ", load refused" : ", still loading") +
                 (c.paused ? ", paused" : ""));
    Open("1", TestRecord().coins(20).arabic(c.arabic).text());
    if (c.refused) network.rewarded().FailLoad("no fill");
    if (c.paused) lm->PuseGameOnClick();
    lm->Lose();
    ASSERT_TRUE(Shown(lm->ButtonVideo));
    const int shows = network.rewardedShows();
    Click(kVideo);
    EXPECT_EQ(network.rewardedShows(), shows);
    GameObject& notice = lm->NoticeVideo->gameObject();
    ASSERT_TRUE(Shown(&notice));
    EXPECT_EQ(lm->NoticeVideo->label->text, Text(Words::VideoNotReady));
    EXPECT_EQ(lm->NoticeVideo->label->font, lm->font[c.arabic ? 0 : 1]);
    EXPECT_TRUE(Shown(lm->ButtonVideo)) << "the offer stays";
    EXPECT_TRUE(Shown(lm->PanelLose));
    tw.Run(lm->NoticeVideo->seconds + 0.1f);
    EXPECT_FALSE(Shown(&notice)) << "gone by itself";
  }
}

TEST_F(SecondChanceTest, AVideoClosedEarlyGivesNoSecondChance) {
  Open("1", TestRecord().coins(30).text());
  network.rewarded().CompleteLoad();
  lm->Lose();
  Click(kVideo);
  network.rewarded().CloseEarly();
  tw.Run(0.5f);
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_EQ(lm->Coin, 30);
  EXPECT_EQ(Saved().coinCount, 30);
}

TEST_F(SecondChanceTest, AfterTheFireballTheSecondChanceMovesTheFireball) {
  Open("1", TestRecord().coins(120).text());
  tw.Step();
  ASSERT_TRUE(Shown(lm->FireBallButton));
  GameObject* oldBall = lm->ball;
  Click(kFireBall);
  EXPECT_EQ(lm->ball, lm->fireBall);
  EXPECT_EQ(lm->Coin, 70);
  EXPECT_FALSE(Shown(oldBall));
  EXPECT_TRUE(Shown(lm->fireBall));
  EXPECT_EQ(Runner().Ball, lm->fireBall);
  lm->Lose();
  const Vec3 oldBallAt = oldBall->transform().position();
  lm->SaveMeOnClick();
  const Vec3 runner = lm->player->transform().position();
  const Vec3 fire = lm->fireBall->transform().position();
  EXPECT_FLOAT_EQ(fire.x, runner.x + 25.f);
  EXPECT_FLOAT_EQ(fire.y, runner.y);
  EXPECT_FLOAT_EQ(fire.z, runner.z);
  EXPECT_EQ(oldBall->transform().position().x, oldBallAt.x);
  EXPECT_EQ(lm->Coin, 20);
  EXPECT_EQ(Saved().coinCount, 20);
}

class ButtonsTest : public LevelFixture {};

TEST_F(ButtonsTest, PausingTwiceReturnsToPlayAndTheFirstSprite) {
  Open("1", TestRecord().text());
  Image* image = lm->ButtonPuse->GetComponent<Image>();
  Click(kPause);
  EXPECT_EQ(tw->time().timeScale, 0.f);
  EXPECT_EQ(image->sprite, lm->ButtonPuseSprite[1]);
  const int score = lm->Score;
  tw.Run(1.f);
  EXPECT_EQ(lm->Score, score);
  Click(kPause);
  EXPECT_EQ(tw->time().timeScale, 1.f);
  EXPECT_EQ(image->sprite, lm->ButtonPuseSprite[0]);
}

TEST_F(ButtonsTest, TheLosePanelsButtonsRestartOrLeaveForTheMenu) {
  Open("2", TestRecord().coins(10).text());
  lm->Lose();
  tw->time().timeScale = 0.f;
  ASSERT_TRUE(QueueClick(tw.world(), kRestart));
  tw.Step(2);  // the click and the switch, then the new scene's start-up
  EXPECT_EQ(tw->activeSceneName(), "2");
  Find();
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_EQ(tw->time().timeScale, 1.f);  // the new scene's start-up
  lm->Lose();
  Click(kLoseMenu);
  EXPECT_EQ(tw->activeSceneName(), "MainMenu");
}

TEST_F(ButtonsTest, TheSuperJumpCostsFortyOnceAndSavesNothing) {
  Open("1", TestRecord().coins(41).text());
  tw.Step();
  ASSERT_TRUE(Shown(lm->SuperJumpButton));
  const int saves = tw.store().saveCount();
  Click(kSuperJump);
  EXPECT_TRUE(lm->IsSuperJump);
  EXPECT_TRUE(lm->SuperJumplUse);
  EXPECT_EQ(lm->Coin, 1);
  EXPECT_FALSE(Shown(lm->SuperJumpButton));
  EXPECT_EQ(tw.store().saveCount(), saves);
}

class WinTest : public LevelFixture {
 protected:
  // The score reaches the target in the next frame.
  void Win() {
    lm->TargetScore = lm->Score;
    tw.Step();
  }
};

TEST_F(WinTest, TheWinStoresTheNextLevelNeverAboveFive) {
  struct Case {
    const char* scene;
    int saved;
    int stored;
    Words message;
  } cases[] = {
      {"2", 2, 3, Words::winLeveNext}, {"1", 4, 5, Words::winLeveNext}, {"1", 5, 5, Words::winLeveNext},
      {"4", 4, 5, Words::winLeveNext}, {"5", 5, 5, Words::winLevelSoon}, {"5", 1, 5, Words::winLevelSoon},
      // Stored levels no win of the game writes: kept within 1 to 5, and the
      // highest number does not overflow into a negative scene name.
      {"1", 2147483647, 5, Words::winLeveNext}, {"1", -2147483647 - 1, 1, Words::winLeveNext},
      {"2", -3, 1, Words::winLeveNext}, {"1", 0, 1, Words::winLeveNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("scene ") + c.scene + ", level " + std::to_string(c.saved));
    Open(c.scene, TestRecord().highScore(10).coins(33).level(c.saved).text());
    const int target = lm->Score;
    Win();
    EXPECT_TRUE(Shown(lm->PanelWin));
    EXPECT_FALSE(Shown(lm->PanelLose));
    EXPECT_EQ(Runner().speed, 0.f);
    EXPECT_EQ(lm->TargetScore, target + 1);
    EXPECT_EQ(Saved().level, c.stored);
    EXPECT_EQ(Saved().coinCount, 33);
    EXPECT_EQ(lm->TextWin->text, Text(c.message));
    EXPECT_EQ(lm->TextHighScore->text, "High Score : " + std::to_string(std::max(10, target)));
  }
}

TEST_F(WinTest, TheHighestStoredLevelWinsIntoLevelFive) {
  Open("1", TestRecord().level(2147483647).text());
  Win();
  EXPECT_EQ(Saved().level, 5);
  Click(kNext);
  EXPECT_EQ(tw->activeSceneName(), "5");
}

TEST_F(WinTest, TheNextLevelButtonLoadsTheStoredLevelAndUnpauses) {
  Open("1", TestRecord().level(1).text());
  Win();
  EXPECT_EQ(Saved().level, 2);
  tw->time().timeScale = 0.f;
  Click(kNext);
  EXPECT_EQ(tw->activeSceneName(), "2");
  EXPECT_EQ(tw->time().timeScale, 1.f);
  Find();
  EXPECT_EQ(lm->TargetScore, 400);
}

// The target scenes rise from level to level.
TEST_F(WinTest, EachLevelAsksForMoreThanTheLast) {
  int last = 0;
  for (const char* scene : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(scene);
    Open(scene, TestRecord().text());
    EXPECT_GT(lm->TargetScore, last);
    EXPECT_EQ(lm->TextScoreTarget->text, std::to_string(lm->TargetScore));
    last = lm->TargetScore;
  }
}

}  // namespace
}  // namespace dd::test
