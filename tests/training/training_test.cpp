// The coach's rules on the shipped training scene: each lesson's stop and
// its picture, the way each lesson ends, the post-training record and the
// way into level "1".
#include "training_fixture.h"

#include "level/runner/Foot.h"
#include "platform/input.h"
#include "support/record.h"

namespace dd::test {
namespace {

class TrainingTest : public TrainingFixture {
 protected:
  float X(const std::string& path) {
    GameObject* o = tw->FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position().x : 0.f;
  }
};

// The track: the five areas in the order of the lessons, each with what its
// lesson needs in front of the runner and before the next area.
TEST_F(TrainingTest, TheTrackHasItsLessonsInOrderWithWhatEachNeeds) {
  Open();
  const float start = runner->transform().position().x;
  const float coins = X("Coins"), distance = X("Distance"), bag = X("Bag"), barrel = X("barrel"),
              finish = X("finish");
  EXPECT_LT(start, coins);
  EXPECT_LT(coins, distance);
  EXPECT_LT(distance, bag);
  EXPECT_LT(bag, barrel);
  EXPECT_LT(barrel, finish);
  int coinsToJumpFor = 0, obstacles = 0;
  for (GameObject* o : tw->Objects()) {
    const float x = o->transform().position().x;
    coinsToJumpFor += o->CompareTag("Coin") && x > coins && x < distance;
    obstacles += o->CompareTag("Block") && x > bag && x < barrel;
  }
  EXPECT_GE(coinsToJumpFor, 3);
  EXPECT_EQ(obstacles, 1);
  EXPECT_GT(X("Barrel"), barrel) << "the barrel to shoot at lies ahead of its lesson";
}

// The runner meets "Coins" at the run speed of the scene (15): the ball is
// stopped and held, and the push it gets is only used by the next step.
TEST_F(TrainingTest, CoinsStopsTheRunAndAsksForAJump) {
  Open();
  ASSERT_FLOAT_EQ(runner->speed, 15.f);
  EXPECT_FALSE(Shown(coach->JumpButton)) << "the lessons' jump button waits for its lesson";
  EXPECT_FALSE(Shown(coach->PanelHelp));
  ballBody->SetVelocity({12.f, -3.f});
  Enter("Coins");
  EXPECT_FLOAT_EQ(runner->speed, 0.f);
  EXPECT_EQ(ballBody->velocity(), (Vec2{0.f, 0.f}));
  EXPECT_FLOAT_EQ(ballBody->angularDrag, 100.f);
  EXPECT_EQ(PendingForce(*ballBody), (Vec2{825.f, 0.f}));
  EXPECT_TRUE(Shown(coach->JumpButton));
  EXPECT_TRUE(Shown(coach->PanelHelp));
  EXPECT_EQ(coach->TextHelp->text, Text(Words::CoinsHelp));
  EXPECT_EQ(coach->TextHelp->text, "You have to press the jump button to take coins");
  // One physics step later the stopped ball has had the push: 825 over
  // 0.02 s, less what the grass takes from a ball held from rolling.
  tw.Step(1, kStep);
  const float pushed = 825.f * kStep / ballBody->mass;
  EXPECT_GT(ballBody->velocity().x, 0.8f * pushed);
  EXPECT_LE(ballBody->velocity().x, pushed);
  EXPECT_EQ(PendingForce(*ballBody), (Vec2{0.f, 0.f}));
  // The runner stays where he stopped until the player jumps.
  const float at = runner->transform().position().x;
  Run(2.f);
  EXPECT_NEAR(runner->transform().position().x, at, 0.01f);
  EXPECT_TRUE(Shown(coach->PanelHelp));
}

TEST_F(TrainingTest, TheJumpButtonEndsAJumpLessonWithAJump) {
  Open();
  Enter("Bag");
  EXPECT_EQ(coach->TextHelp->text, Text(Words::BAGHelp));
  ASSERT_TRUE(Shown(coach->JumpButton));
  Run(0.5f);  // he stands on the ground, his jump armed
  ASSERT_TRUE(runner->isJumb);
  trace.Clear();
  ASSERT_TRUE(QueueClick(tw.world(), coach->JumpButton->Path()));
  tw.Step(1, kStep);
  EXPECT_FLOAT_EQ(runner->speed, 15.f);
  EXPECT_FLOAT_EQ(ballBody->angularDrag, 0.f);
  EXPECT_FALSE(runner->isJumb) << "he jumped";
  EXPECT_EQ(trace.Count("Jump"), 1);
  EXPECT_FALSE(Shown(coach->PanelHelp));
  EXPECT_FALSE(Shown(coach->JumpButton));
}

// A press while he is in the air gives no jump, yet the run goes on.
TEST_F(TrainingTest, AJumpPressInTheAirStillResumesTheRun) {
  Open();
  Enter("Coins");
  runner->isJumb = false;
  trace.Clear();
  coach->JumpOnClick();
  EXPECT_FLOAT_EQ(runner->speed, 15.f);
  EXPECT_FALSE(Shown(coach->PanelHelp));
  EXPECT_FALSE(Shown(coach->JumpButton));
  EXPECT_EQ(trace.Count("Jump"), 0);
}

// The distance lesson ends by itself after 7 s of game time, never while
// the game is paused.
TEST_F(TrainingTest, DistanceResumesSevenGameSecondsLaterOnItsOwn) {
  Open();
  Enter("Distance");
  EXPECT_FLOAT_EQ(runner->speed, 0.f);
  EXPECT_FLOAT_EQ(ballBody->angularDrag, 100.f);
  EXPECT_EQ(PendingForce(*ballBody), (Vec2{0.f, 0.f})) << "no push when this lesson starts";
  EXPECT_EQ(coach->TextHelp->text, Text(Words::DistanceHelp));
  EXPECT_TRUE(Shown(coach->ImageDistance));
  EXPECT_FALSE(Shown(coach->JumpButton));

  tw->time().timeScale = 0.f;
  Run(20.f);
  EXPECT_FLOAT_EQ(runner->speed, 0.f) << "paused: the lesson's clock stands";
  EXPECT_TRUE(Shown(coach->ImageDistance));
  tw->time().timeScale = 1.f;

  Run(6.9f);
  EXPECT_FLOAT_EQ(runner->speed, 0.f);
  EXPECT_TRUE(Shown(coach->PanelHelp));
  // The frame in which the timer fires: its push waits for the next step.
  for (int i = 0; i < 10 && runner->speed == 0.f; ++i) tw.Step(1, kStep);
  EXPECT_FLOAT_EQ(runner->speed, 15.f);
  EXPECT_EQ(PendingForce(*ballBody), (Vec2{825.f, 0.f}));
  EXPECT_FLOAT_EQ(ballBody->angularDrag, 0.f);
  EXPECT_FALSE(Shown(coach->PanelHelp));
  EXPECT_FALSE(Shown(coach->ImageDistance));
}

// A tap counts only while the shooting picture is up.
TEST_F(TrainingTest, ATapEndsTheShootingLessonOnlyWhileItsPictureIsShown) {
  Open();
  Foot* foot = coach->foot;
  EXPECT_FALSE(foot->isReadytoShoot) << "the training's foot starts without kicks";
  const Vec2 tap{640.f, 500.f};
  tw.input().PointerDown(tap);
  tw.Step(1, kStep);
  tw.input().PointerUp(tap);
  tw.Step(1, kStep);
  EXPECT_FLOAT_EQ(runner->speed, 15.f);
  EXPECT_FALSE(Shown(coach->JumpButton));

  Enter("barrel");
  EXPECT_FLOAT_EQ(runner->speed, 0.f);
  EXPECT_TRUE(foot->isReadytoShoot);
  EXPECT_TRUE(Shown(coach->ImageBarrel));
  EXPECT_EQ(coach->TextHelp->text, Text(Words::barrelHelp));
  Run(1.f);
  EXPECT_FLOAT_EQ(runner->speed, 0.f) << "no tap, no end";

  // A press on the pause button is the button's, not the lesson's tap.
  const UIRect::Rect pause = tw->FindByPath("HUD/ButtonPause")->GetComponent<UIRect>()->CanvasRect();
  const Vec2 onPause = Vec2{pause.x + pause.w / 2, pause.y + pause.h / 2} * Canvas::Scale(tw.world());
  tw.input().PointerDown(onPause);
  tw.Step(1, kStep);
  tw.input().PointerUp(onPause);
  tw.Step(1, kStep);
  EXPECT_TRUE(Shown(coach->ImageBarrel)) << "the pause button's press leaves the lesson on";
  EXPECT_EQ(tw->time().timeScale, 0.f);
  tw.input().PointerDown(onPause);
  tw.Step(1, kStep);
  tw.input().PointerUp(onPause);
  tw.Step(1, kStep);
  ASSERT_EQ(tw->time().timeScale, 1.f);
  EXPECT_TRUE(Shown(coach->ImageBarrel));

  tw.input().PointerDown(tap);
  tw.Step(1, kStep);
  EXPECT_FLOAT_EQ(runner->speed, 11.f);
  EXPECT_FLOAT_EQ(ballBody->angularDrag, 0.f);
  EXPECT_FALSE(Shown(coach->ImageBarrel));
  EXPECT_FALSE(Shown(coach->PanelHelp));
  EXPECT_FALSE(Shown(coach->ImageDistance));
  EXPECT_TRUE(Shown(coach->JumpButton));
}

// The finish writes the post-training record whatever the best score and
// coins were; the player's switches and level stay.
TEST_F(TrainingTest, TheFinishWritesThePostTrainingRecordAndFreezesTheRun) {
  struct Case {
    std::string stored;
    std::string expected;
  };
  const Case cases[] = {
      {"", TestRecord().coins(200).text()},
      {TestRecord().highScore(950).coins(3).music(false).firstTime(true).level(4).text(),
       TestRecord().coins(200).music(false).level(4).text()},
      {TestRecord().highScore(12).coins(5000).sound(false).arabic(true).level(2).text(),
       TestRecord().coins(200).sound(false).arabic(true).level(2).text()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    tw.store().SetString("Data", "");
    Open(c.stored);
    Enter("finish");
    EXPECT_EQ(tw.store().GetString("Data"), c.expected);
    EXPECT_TRUE(Shown(coach->PanelfinishHelp));
    EXPECT_EQ(coach->TextHelpFinish->text, Text(Words::FINISHHelp));
    EXPECT_FLOAT_EQ(tw->time().timeScale, 0.f);
    // Behind the panel the run stands still.
    const Vec3 at = runner->transform().position();
    Run(1.f);
    EXPECT_EQ(runner->transform().position(), at);
  }
}

TEST_F(TrainingTest, PlayStopsTheMusicSoundsTheWinAndStartsLevelOne) {
  Open();
  Enter("finish");
  trace.Clear();
  ASSERT_TRUE(QueueClick(tw.world(), "Finish/PanelfinishHelp/Box/ButtonPlay"));
  tw.Step(1, kStep);
  EXPECT_EQ(trace.Count("Win"), 1);
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(SoundManager::instance->Find("Music" + std::to_string(i))->source->isPlaying()) << i;
  EXPECT_EQ(tw->activeSceneName(), "1");
  tw.Step(1, kStep);
  EXPECT_FLOAT_EQ(tw->time().timeScale, 1.f) << "level 1's start-up sets the clock going";
  EXPECT_FALSE(Saved().isFirstTime);
}

// Areas are told apart by their exact names: near misses are no lessons.
TEST_F(TrainingTest, AnAreaWhoseNameOnlyLooksRightDoesNothing) {
  Open();
  const std::string before = tw.store().GetString("Data");
  for (const char* name : {"coins", "COINS", "distance", "bag", "Barrel", "Finish", "Coins(Clone)", ""}) {
    GameObject& o = tw->CreateObject(name);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.isTrigger = true;
    coach->OnTriggerEnter2D(box);
    EXPECT_FLOAT_EQ(runner->speed, 15.f) << name;
    for (const GameObject* shown : {coach->PanelHelp, coach->JumpButton, coach->ImageDistance, coach->ImageBarrel,
                                    coach->PanelfinishHelp})
      EXPECT_FALSE(Shown(shown)) << name << " showed " << shown->name();
    EXPECT_FALSE(coach->IsInvoking("finishDistance")) << name;
    EXPECT_FLOAT_EQ(tw->time().timeScale, 1.f) << name;
  }
  EXPECT_EQ(tw.store().GetString("Data"), before);
}

// Only the finish ends the first-launch path: a training lost on the way
// leaves it open, so the menu's start leads here again.
TEST_F(TrainingTest, ALostTrainingLeavesTheFirstLaunchPathOpen) {
  Open();
  ASSERT_TRUE(Saved().isFirstTime);
  Enter("Coins");
  tw.input().KeyDown(Key::Escape);  // the Back key loses the run
  tw.Step(1, kStep);
  ASSERT_TRUE(Shown(lm->PanelLose));
  EXPECT_FALSE(tw.store().GetString("Data").empty()) << "the loss saved the run";
  EXPECT_TRUE(Saved().isFirstTime);
}

TEST_F(TrainingTest, TheLessonFontsFollowTheLanguage) {
  for (bool arabic : {false, true}) {
    Open(TestRecord().firstTime(true).arabic(arabic).text());
    const std::string font = arabic ? "NotoSansArabic-Bold" : "DejaVuSans-Bold";
    EXPECT_EQ(coach->TextHelp->font->name, font);
    EXPECT_EQ(coach->TextHelpFinish->font->name, font);
  }
}

}  // namespace
}  // namespace dd::test
