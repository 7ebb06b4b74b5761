// The level controller in scene "1": start-up, the score, the distance
// gauge, the power-up offers, the enemy and cheer moments and the win.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/input.h"

namespace dd::test {
namespace {

class LevelControllerTest : public SceneFixture {
 protected:
  void Pause() { tw->time().timeScale = 0.f; }
  // The score the next after-update rule will show, by setting the clock
  // one step short of it.
  void ScoreNextFrame(float seconds) { lm->time = seconds - kStep; }
  int EnemiesUnderController() {
    int n = 0;
    for (Transform* c : lm->transform().children()) n += c->gameObject().CompareTag("enemy");
    return n;
  }
};

TEST_F(LevelControllerTest, StartUpTakesTheSavedCoinsAndSetsCaptionsFontsMusicAndSpawning) {
  Open(TestRecord().coins(37).text());
  EXPECT_EQ(lm->Coin, 37);
  EXPECT_EQ(lm->TextJump->text, "Jump");
  EXPECT_EQ(lm->TextSaveMe->text, "Save Me");
  EXPECT_EQ(lm->TextFreeGold->text, "watch video to get free Life");
  EXPECT_EQ(lm->TextScoreTarget->text, "300");
  EXPECT_EQ(lm->TextScore->text, "Score: 1");
  ASSERT_EQ(lm->musics.size(), 5u);
  EXPECT_EQ(lm->musics.front(), "Music1");
  EXPECT_EQ(lm->musics.back(), "Music5");
  EXPECT_EQ(tw->time().timeScale, 1.f);
  EXPECT_FALSE(lm->isTrainning);
  // One level track, by its English name ("Music1" is heard as "Music5").
  int tracks = 0;
  for (const char* t : {"Music2", "Music3", "Music4", "Music5"}) tracks += trace.Count(t);
  EXPECT_EQ(tracks, 1);
  EXPECT_TRUE(lm->IsInvoking("GenerateCoin"));
  EXPECT_TRUE(lm->IsInvoking("GenerateBlock"));
  // English captions in the English font; the figures keep the scene's.
  for (Text* t : {lm->TextScore, lm->TextHighScore, lm->TextJump, lm->TextSaveMe, lm->TextWin, lm->TextFreeGold})
    EXPECT_EQ(t->font, lm->font[1]) << t->gameObject().Path();
}

TEST_F(LevelControllerTest, AnArabicRecordGivesTheCaptionsTheArabicFont) {
  Open(TestRecord().arabic(true).text());
  EXPECT_EQ(lm->TextScore->font, lm->font[0]);
  EXPECT_EQ(lm->TextScore->font->name, "NotoSansArabic-Bold");
  EXPECT_EQ(lm->TextCoin->font->name, "DejaVuSans-Bold");
}

// Shaped Arabic is in display order and drawn left to right; an Arabic
// reader starts at the right. So the caption stands, unchanged, at the right
// end and the number at the left, with the colon beside the caption. The
// English labels keep the caption first.
TEST_F(LevelControllerTest, ScoreAndHighScoreLinesReadInTheirLanguagesOrder) {
  for (const bool arabic : {false, true}) {
    SCOPED_TRACE(arabic ? "Arabic" : "English");
    Open(TestRecord().highScore(420).arabic(arabic).text());
    const std::string score = GameManager::instance->GetText(Words::SCORE);
    const std::string high = GameManager::instance->GetText(Words::HIGHSCORE);
    ASSERT_FALSE(score.empty());
    tw.Step(1, kStep);
    const std::string points = std::to_string(lm->Score);
    EXPECT_EQ(lm->TextScore->text, arabic ? points + " :" + score : score + ": " + points);
    lm->Lose();
    EXPECT_EQ(lm->TextHighScore->text, arabic ? "420 : " + high : high + " : 420");
  }
}

// The record is read again only once it can have changed: whoever writes it
// (the game, or a record written from outside the run) and, with nothing
// stored, the system language it then follows. The label follows each on the
// next frame.
TEST_F(LevelControllerTest, TheScoreLabelFollowsEveryChangeOfTheRecordOnTheNextFrame) {
  Open(TestRecord().text());
  const std::string english = GameManager::instance->GetText(Words::SCORE);
  auto shows = [&](bool arabic) {
    tw.Step(1, kStep);
    const std::string points = std::to_string(lm->Score);
    const std::string caption = GameManager::instance->GetText(Words::SCORE);
    EXPECT_EQ(caption == english, !arabic);
    return lm->TextScore->text == (arabic ? points + " :" + caption : caption + ": " + points);
  };
  ASSERT_TRUE(shows(false));
  struct Change {
    const char* what;
    std::function<void()> make;
    bool arabic;
  };
  const std::vector<Change> changes = {
      {"an Arabic record written from outside", [&] { tw.store().SetString("Data", TestRecord().arabic(true).text()); }, true},
      {"the game saves English", [&] { GameManager::instance->SaveGameWith(&SaveGameData::isArabic, false); }, false},
      {"the record deleted, Arabic system", [&] {
         tw.app().SetLanguage(SystemLanguage::Arabic);
         tw.store().DeleteKey("Data");
       }, true},
      {"nothing stored, English system", [&] { tw.app().SetLanguage(SystemLanguage::English); }, false},
      {"nothing stored, Arabic system again", [&] { tw.app().SetLanguage(SystemLanguage::Arabic); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_TRUE(shows(c.arabic)) << lm->TextScore->text;
  }
}

TEST_F(LevelControllerTest, TheFirstLaunchSpawnsNothing) {
  Open(TestRecord().firstTime(true).text());
  EXPECT_FALSE(lm->IsInvoking("GenerateCoin"));
  EXPECT_FALSE(lm->IsInvoking("GenerateBlock"));
  tw.Run(9.f);
  EXPECT_TRUE(Tagged("Coin").empty());
  EXPECT_TRUE(Tagged("Block").empty());
}

TEST_F(LevelControllerTest, TheScoreIsTheCeilingOfFivePointsPerSecondOfPlay) {
  Open();
  lm->time = 0.f;
  struct Case {
    int frames;
    int score;
  };
  int run = 0;
  for (const Case c : {Case{1, 1}, Case{10, 2}, Case{38, 5}, Case{2, 6}, Case{100, 16}}) {
    tw.Step(c.frames, kStep);
    run += c.frames;
    EXPECT_EQ(lm->Score, c.score) << run << " steps of play";
    EXPECT_EQ(lm->TextScore->text, "Score: " + std::to_string(c.score));
  }
}

// The labels are composed again only when their numbers change; one written
// over by anything else still shows its number again on the next frame.
TEST_F(LevelControllerTest, ALabelWrittenOverShowsItsNumberAgainOnTheNextFrame) {
  Open(TestRecord().coins(37).text());
  lm->time = 0.f;
  tw.Step(2, kStep);
  ASSERT_EQ(lm->TextScore->text, "Score: 1");
  lm->TextScore->text = "?";
  lm->TextCoin->text = "?";
  tw.Step(1, kStep);
  EXPECT_EQ(lm->Score, 1);
  EXPECT_EQ(lm->TextScore->text, "Score: 1");
  EXPECT_EQ(lm->TextCoin->text, "37");
}

TEST_F(LevelControllerTest, TheScoreStandsStillBehindAnEndPanelAndWhilePaused) {
  for (const char* stop : {"lose panel", "win panel", "pause"}) {
    SCOPED_TRACE(stop);
    Open();  // a fresh load of the scene each time
    tw.Step(20, kStep);
    const std::string which = stop;
    if (which == "lose panel") lm->PanelLose->SetActive(true);
    if (which == "win panel") lm->PanelWin->SetActive(true);
    if (which == "pause") Pause();
    const int score = lm->Score;
    const float time = lm->time;
    lm->Coin = 12;
    tw.Step(30, kStep);
    EXPECT_EQ(lm->Score, score);
    EXPECT_EQ(lm->time, time);
    EXPECT_EQ(lm->TextCoin->text, "12");
    tw->time().timeScale = 1.f;
  }
}

TEST_F(LevelControllerTest, TheGaugeShowsTheBallDistanceInMetresRoundedUp) {
  Open();
  Pause();  // nothing moves; the per-frame rules go on
  struct Case {
    float dx, dy;
    float metres;
    const char* label;
  };
  for (const Case c : {Case{0.f, 0.f, 0.f, "0M"}, Case{25.2f, 0.f, 4.2f, "5M"}, Case{18.f, 24.f, 5.f, "5M"},
                       Case{95.4f, 0.f, 15.9f, "16M"}}) {
    PlaceBall(c.dx, c.dy);
    tw.Step();
    EXPECT_NEAR(lm->BallDistance, c.metres, 1e-4f) << c.dx << "," << c.dy;
    EXPECT_NEAR(lm->slider->value(), c.metres, 1e-4f);
    EXPECT_EQ(lm->TextM->text, c.label);
    EXPECT_FALSE(Shown(lm->PanelLose)) << "15.9 does not lose";
  }
  // The label is composed again only when its number changes; written over, it
  // shows its number again on the next frame.
  lm->TextM->text = "?";
  tw.Step();
  EXPECT_EQ(lm->TextM->text, "16M");
  // Depth is no part of the distance.
  const Vec3 p = lm->ball->transform().position();
  lm->ball->transform().SetPosition({p.x, p.y, p.z + 50.f});
  tw.Step();
  EXPECT_NEAR(lm->BallDistance, 15.9f, 1e-4f);
}

TEST_F(LevelControllerTest, SixteenMetresLosesOnceAndTurnsTheGaugeRed) {
  Open();
  Pause();
  trace.Clear();
  PlaceBall(96.f, 0.f);
  tw.Step();
  EXPECT_FLOAT_EQ(lm->BallDistance, 16.f);
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_EQ(lm->imageSlider->color, Color::Red());
  EXPECT_FALSE(lm->isFirstTimeLose);
  EXPECT_EQ(trace.saves(), 1);
  PlaceBall(120.f, 0.f);
  tw.Step(5);
  EXPECT_EQ(trace.saves(), 1) << "a disarmed distance loss does not come again";
}

TEST_F(LevelControllerTest, PowerUpsAreOfferedAboveTheirPricesUntilBought) {
  Open();
  Pause();  // the offers follow the coins even while paused
  struct Case {
    int coins;
    bool superJumpUsed, fireBallUsed;
    bool superJumpShown, fireBallShown;
  };
  for (const Case c : {Case{40, false, false, false, false}, Case{41, false, false, true, false},
                       Case{50, false, false, true, false}, Case{51, false, false, true, true},
                       Case{100, true, false, false, true}, Case{100, false, true, true, false}}) {
    lm->Coin = c.coins;
    lm->SuperJumplUse = c.superJumpUsed;
    lm->FireBallUse = c.fireBallUsed;
    tw.Step();
    EXPECT_EQ(Shown(lm->SuperJumpButton), c.superJumpShown) << c.coins;
    EXPECT_EQ(Shown(lm->FireBallButton), c.fireBallShown) << c.coins;
  }
}

TEST_F(LevelControllerTest, TheEnemyComesOnceWhenTheScoreIsSeventyBelowTheTarget) {
  Open();
  lm->TargetScore = 100;
  ScoreNextFrame(6.1f);  // score 31: one short of the moment
  tw.Step(2, kStep);
  EXPECT_EQ(lm->Score, 31);
  EXPECT_EQ(EnemiesUnderController(), 0);
  EXPECT_TRUE(lm->isEnemy);

  trace.Clear();
  ScoreNextFrame(5.9f);  // score 30
  tw.Step(2, kStep);
  EXPECT_EQ(lm->Score, 30);
  EXPECT_EQ(EnemiesUnderController(), 1);
  EXPECT_FALSE(lm->isEnemy);
  EXPECT_TRUE(lm->camAnim->GetBool("camShot"));
  EXPECT_FALSE(lm->IsInvoking("GenerateBlock"));
  EXPECT_TRUE(lm->IsInvoking("GenerateCoin"));
  EXPECT_EQ(trace.Count("Brov") + trace.Count("Pallum"), 1);

  ScoreNextFrame(5.9f);
  tw.Step(3, kStep);
  EXPECT_EQ(EnemiesUnderController(), 1) << "the enemy comes once";
}

TEST_F(LevelControllerTest, TheCrowdCheersOnceWhenTheScoreIsAHundredBelowTheTarget) {
  Open();
  lm->TargetScore = 131;
  ScoreNextFrame(5.9f);  // score 30: one short
  tw.Step(2, kStep);
  EXPECT_EQ(trace.Count("Dorrik"), 0);
  lm->TargetScore = 130;
  tw.Step(2, kStep);
  EXPECT_EQ(trace.Count("Dorrik"), 1);
  EXPECT_FALSE(lm->isMo);
  ScoreNextFrame(5.9f);
  tw.Step(3, kStep);
  EXPECT_EQ(trace.Count("Dorrik"), 1);
}

TEST_F(LevelControllerTest, ANegativeCoinCountTurnsPositiveAtTheNextFixedStep) {
  Open();
  lm->Coin = -30;
  tw.Step(1, kStep);
  EXPECT_EQ(lm->Coin, 30);
}

TEST_F(LevelControllerTest, TheScoreReachingTheTargetWins) {
  Open();
  lm->TargetScore = 40;
  ScoreNextFrame(7.9f);  // score 40 after this frame, the win in the next
  tw.Step(2, kStep);
  EXPECT_TRUE(Shown(lm->PanelWin));
  EXPECT_EQ(lm->TargetScore, 41);
  EXPECT_EQ(GameManager::instance->LoadGame().level, 2);
}

// A hitch longer than a fifth of a second lifts the score past the target;
// the run has still been won, and won once.
TEST_F(LevelControllerTest, ALongFrameOverTheTargetStillWinsOnce) {
  Open();
  lm->TargetScore = 100;
  ScoreNextFrame(19.7f);
  tw.Step(1, kStep);
  ASSERT_EQ(lm->Score, 99);
  tw.Step(1, 1.f / 3.f);
  ASSERT_EQ(lm->Score, 101);
  trace.Clear();
  tw.Step(10, kStep);
  EXPECT_TRUE(Shown(lm->PanelWin));
  EXPECT_EQ(lm->Score, 101);
  EXPECT_EQ(lm->TargetScore, 101);
  EXPECT_EQ(GameManager::instance->LoadGame().level, 2);
  EXPECT_EQ(trace.Count("Win"), 1);
  EXPECT_EQ(trace.saves(), 1);
}

TEST_F(LevelControllerTest, TheBackKeyLosesTheRunUnlessItIsWon) {
  Open();
  lm->PanelWin->SetActive(true);
  tw.input().KeyDown(Key::Escape);
  tw.Step();
  tw.input().KeyUp(Key::Escape);
  EXPECT_FALSE(Shown(lm->PanelLose));
  lm->PanelWin->SetActive(false);
  tw.input().KeyDown(Key::Escape);
  tw.Step();
  EXPECT_TRUE(Shown(lm->PanelLose));
}

}  // namespace
}  // namespace dd::test
