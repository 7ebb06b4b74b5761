// Every loss disarms the stall and distance losses: a runner stopped by the
// loss stalls and his ball rolls away, and neither may report the same loss
// again and take the offers off the lose panel. Scene "1", fixed frame time.
#include <string>

#include "outcomes/outcomes_fixture.h"
#include "platform/log.h"
#include "platform/physics2d.h"

namespace dd::test {
namespace {

constexpr float kStep = 0.02f;

class LossDisarmTest : public LevelFixture {
 protected:
  void PressBack() {
    tw.input().KeyDown(Key::Escape);
    tw.Step(1, kStep);
    tw.input().KeyUp(Key::Escape);
  }
  // The ball held well ahead and out of the way, as while dribbling.
  void ParkBall(float ahead = 12.f) {
    const Vec3 p = lm->player->transform().position();
    lm->ball->transform().SetPosition({p.x + ahead, p.y, p.z});
    lm->ball->GetComponent<Rigidbody2D>()->SetVelocity({0.f, 0.f});
  }
  void EnemyAhead() {
    const Vec3 p = lm->player->transform().position();
    // Under the controller, as the spawner hangs it, so a second chance clears it.
    GameObject& enemy = tw->Instantiate(*tw->FindTemplate("EnemyPallum"), &lm->gameObject());
    enemy.transform().SetPosition({p.x + 12.f, 16.55f, p.z});
  }
  // Starts a loss the way `how` names.
  void LoseBy(const std::string& how) {
    if (how == "back key") PressBack();
    if (how == "enemy") EnemyAhead();
    if (how == "stall") Runner().speed = 1.f;
    if (how == "distance") ParkBall(200.f);
    if (how == "hazard") lm->Lose();  // what a barrel's explosion reports
  }
  // A loss reported twice, the way `how` names.
  void LoseTwiceBy(const std::string& how) {
    const Vec3 p = lm->player->transform().position();
    if (how == "barrel stack blown by the ball near the runner") {
      // The dribbled ball sets off a stack next to the runner; its falling
      // "barrelFire" barrel blows up on the ground and reports the loss again.
      Runner().speed = 0.f;
      GameObject& stack = tw->Instantiate(*tw->FindTemplate("BarrelStack"), Vec3{p.x + 6.f, 14.15f, p.z});
      tw.Step(1, kStep);
      lm->ball->transform().SetPosition(stack.transform().position() + Vec3{-4.f, 0.f, 0.f});
      lm->ball->GetComponent<Rigidbody2D>()->SetVelocity({30.f, 0.f});
    } else if (how == "runner into a barrelFire") {
      // Falling onto him from just above his shoulder.
      tw->Instantiate(*tw->FindTemplate("BarrelFire"), Vec3{p.x + 2.f, p.y + 6.f, p.z});
    } else if (how == "Back twice") {
      PressBack();
      tw.Step(3, kStep);
      PressBack();
    } else if (how == "Back during the advert") {
      PressBack();
      tw.Run(1.2f, kStep);
      ASSERT_EQ(network.interstitialShows(), showsBefore_ + 1) << "the advert is up";
      PressBack();
    }
  }
  int showsBefore_ = 0;
  // Runs until the lose panel shows, at most `seconds`.
  bool LostWithin(float seconds) {
    for (float t = 0.f; t < seconds && !Shown(lm->PanelLose); t += kStep) tw.Step(1, kStep);
    return Shown(lm->PanelLose);
  }
};

// Each way of losing, with too few coins for the second chance: the panel
// offers the video and keeps offering it while the player thinks it over,
// with one save and one interstitial for the one loss.
TEST_F(LossDisarmTest, EveryLossLeavesTheVideoOfferOnThePanelUntilThePlayerActs) {
  for (const char* how : {"back key", "enemy", "stall", "distance", "hazard"}) {
    SCOPED_TRACE(how);
    Open("1", TestRecord().coins(30).text());
    tw.Run(0.5f, kStep);
    ParkBall();
    const int savesBefore = tw.store().saveCount();
    const int interstitialsBefore = network.LoadCount("interstitial");
    LoseBy(how);
    ASSERT_TRUE(LostWithin(2.f));
    EXPECT_FALSE(lm->isFirstTimeLose);
    tw.Run(3.f, kStep);  // stopped runner, ball rolling on
    EXPECT_TRUE(Shown(lm->PanelLose));
    EXPECT_TRUE(Shown(lm->ButtonVideo)) << "the offer stays until the player acts";
    EXPECT_FALSE(Shown(lm->SaveMeButton));
    EXPECT_EQ(tw.store().saveCount(), savesBefore + 1);
    EXPECT_EQ(network.LoadCount("interstitial"), interstitialsBefore + 1)
        << "one loss asks for one interstitial refill";
  }
}

// A run is lost once: a second report of the loss, however it comes, leaves
// the panel as the first one set it, with 20 coins the video still offered,
// the record saved once and one interstitial asked for. The explosions,
// their sounds and pushes all still happen.
TEST_F(LossDisarmTest, ASecondReportOfTheLossChangesNothing) {
  struct Case {
    const char* how;
    int blasts;  // explosions heard; -1: at least the stack's two
  };
  const Case cases[] = {{"barrel stack blown by the ball near the runner", -1},
                        {"runner into a barrelFire", 2},
                        {"Back twice", 0},
                        {"Back during the advert", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open("1", TestRecord().coins(20).text());
    network.interstitial()->CompleteLoad();
    lm->CancelInvoke("GenerateBlock");
    lm->CancelInvoke("GenerateCoin");
    tw.Run(0.5f, kStep);
    ParkBall();
    const int savesBefore = tw.store().saveCount();
    const int loadsBefore = network.LoadCount("interstitial");
    showsBefore_ = network.interstitialShows();
    int blasts = 0;
    SetTraceSink([&](const std::string& kind, const Json& f) {
      if (kind == "sound" && f.value("name", std::string()) == "Ex") ++blasts;
    });
    LoseTwiceBy(c.how);
    tw.Run(3.f, kStep);
    SetTraceSink(nullptr);
    ASSERT_TRUE(Shown(lm->PanelLose));
    EXPECT_EQ(tw.store().saveCount(), savesBefore + 1) << "one save";
    EXPECT_EQ(network.interstitialShows(), showsBefore_ + 1) << "one interstitial shown";
    EXPECT_EQ(network.LoadCount("interstitial"), loadsBefore + 1) << "one interstitial asked for";
    EXPECT_TRUE(Shown(lm->ButtonVideo)) << "the video offer kept";
    EXPECT_FALSE(Shown(lm->SaveMeButton));
    EXPECT_EQ(lm->Coin, 20);
    if (c.blasts > 0) {
      EXPECT_EQ(blasts, c.blasts) << "every blast still goes off";
    } else if (c.blasts < 0) {
      EXPECT_GE(blasts, 2) << "the stack and its falling barrel both go off";
    }
  }
}

// After a second chance the stall and distance losses come back a second
// later, whatever loss came before.
TEST_F(LossDisarmTest, TheSecondChanceArmsTheLossesAgainASecondLater) {
  for (const bool byEnemy : {false, true}) {
    SCOPED_TRACE(byEnemy ? "enemy" : "back key");
    Open("1", TestRecord().coins(120).text());
    tw.Run(0.5f, kStep);
    ParkBall();
    if (byEnemy) {
      EnemyAhead();
      ASSERT_TRUE(LostWithin(2.f));
    } else {
      PressBack();
    }
    tw.Run(1.f, kStep);
    ASSERT_TRUE(Shown(lm->SaveMeButton));
    Click(kSaveMe);
    EXPECT_FALSE(Shown(lm->PanelLose));
    tw.Run(0.9f, kStep);
    EXPECT_FALSE(lm->isFirstTimeLose);
    tw.Run(0.2f, kStep);
    EXPECT_TRUE(lm->isFirstTimeLose);
    // Armed again: a runner held back loses once more.
    Runner().speed = 1.f;
    EXPECT_TRUE(LostWithin(2.f));
  }
}

}  // namespace
}  // namespace dd::test
