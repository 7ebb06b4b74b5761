// The level's barrels: what a kicked or dribbled ball, the runner and the
// ground set off, who is pushed, and when the blast loses the run.
#include <string>

#include "hazards_fixture.h"
#include "level/hazards/barrelFire.h"

namespace dd::test {
namespace {

constexpr float kBarrelHalf = 2.15f;  // half the height of a barrel's collider in the scene

class BarrelTest : public HazardScene {
 protected:
  // A contact of `barrel` with `other` as the physics reports it.
  void Touch(GameObject& barrel, GameObject& other) {
    Collision2D c;
    c.gameObject = &other;
    c.rigidbody = other.GetComponent<Rigidbody2D>();
    c.collider = other.GetComponent<Collider2D>();
    barrel.GetComponent<barrelFire>()->OnCollisionEnter2D(c);
  }
  GameObject& Ground() { return *tw->FindByPath("Segment1"); }
  // Puts the runner `d` behind `barrel`, level with it.
  void RunnerBehind(const GameObject& barrel, float d) {
    const Vec3 b = barrel.transform().position();
    lm->player->transform().SetPosition({b.x - d, b.y, b.z});
  }
  bool Gone(const GameObject& barrel) { return barrel.isDestroying() || !tw->IsAlive(barrel.id()); }
};

TEST_F(BarrelTest, AKickedBallStopsDeadAtABarrelThatBlowsUpAndAFarRunnerRunsOn) {
  HoldRunner();
  GameObject& barrel = Put("Barrel", OnGround(30.f, kBarrelHalf));
  const uint64_t id = barrel.id();
  lm->ball->SetTag("Ball");
  lm->ball->transform().SetPosition(barrel.transform().position() + Vec3{-6.f, 0.5f, 0.f});
  BallBody().SetVelocity({40.f, 0.f});
  for (int i = 0; i < 30 && tw->IsAlive(id); ++i) tw.Step(1, kFixedStep);
  ASSERT_FALSE(tw->IsAlive(id)) << "the barrel never went off";
  EXPECT_EQ(trace.Count("Ex"), 1);
  EXPECT_EQ(Count("Explosion(Clone)"), 1);
  EXPECT_LT(std::abs(BallBody().velocity().x), 0.5f) << "the ball is stopped where it hit";
  EXPECT_EQ(losses(), 0);
  EXPECT_FALSE(Shown(lm->PanelLose));
  tw.Run(1.1f, kFixedStep);
  EXPECT_EQ(Count("Explosion(Clone)"), 0) << "the explosion lasts a second";
}

// The blast reaches less than 8 units: at 7.9 the run is lost, at exactly 8
// the barrel only goes off. The same for every way a barrel goes off near
// the runner without his touching it.
TEST_F(BarrelTest, TheBlastLosesTheRunOnlyWithTheRunnerWithinEight) {
  struct Case {
    const char* barrel;
    const char* by;  // what touches it: the ball with this tag, or the ground
    float distance;
    bool lost;
  };
  for (const Case& c : {Case{"Barrel", "Ball", 7.9f, true}, Case{"Barrel", "Ball", 8.f, false},
                        Case{"Barrel", "ReadyBall", 7.9f, true}, Case{"Barrel", "ReadyBall", 8.f, false},
                        Case{"BarrelFire", "Ground", 7.9f, true}, Case{"BarrelFire", "Ground", 8.f, false},
                        Case{"BarrelFire", "Ball", 7.9f, true}}) {
    const std::string what = std::string(c.barrel) + " touched by " + c.by + " at " + std::to_string(c.distance);
    FreshRun();
    GameObject& barrel = Put(c.barrel, OnGround(40.f, 20.f));  // up in the air, clear of everything
    RunnerBehind(barrel, c.distance);
    const std::string by = c.by;
    if (by == "Ground") {
      Touch(barrel, Ground());
    } else {
      lm->ball->SetTag(by);
      Touch(barrel, *lm->ball);
    }
    EXPECT_TRUE(Gone(barrel)) << what;
    EXPECT_EQ(trace.Count("Ex"), 1) << what;
    EXPECT_EQ(losses(), c.lost ? 1 : 0) << what;
    EXPECT_EQ(PendingForce(RunnerBody()), Vec2{}) << what << ": only a touch of the runner pushes him";
    tw.Step(1, kFixedStep);
  }
}

TEST_F(BarrelTest, OnlyAKickedBallIsStoppedAndOnlyABarrelFireGoesOffOnTheGround) {
  // A dribbled ball sets the barrel off and rolls on.
  GameObject& first = Put("Barrel", OnGround(40.f, 20.f));
  lm->ball->SetTag("ReadyBall");
  BallBody().SetVelocity({20.f, 3.f});
  Touch(first, *lm->ball);
  EXPECT_TRUE(Gone(first));
  EXPECT_EQ(BallBody().velocity(), (Vec2{20.f, 3.f}));
  // A kicked one is stopped dead.
  GameObject& second = Put("Barrel", OnGround(60.f, 20.f));
  lm->ball->SetTag("Ball");
  BallBody().SetVelocity({20.f, 3.f});
  Touch(second, *lm->ball);
  EXPECT_TRUE(Gone(second));
  EXPECT_EQ(BallBody().velocity(), Vec2{});
  // A plain barrel on the ground, right by the runner, does nothing.
  trace.Clear();
  GameObject& plain = Put("Barrel", OnGround(80.f, 20.f));
  RunnerBehind(plain, 3.f);
  Touch(plain, Ground());
  EXPECT_FALSE(Gone(plain));
  EXPECT_EQ(trace.Count("Ex"), 0);
  EXPECT_EQ(losses(), 0);
  // Nor does anything else that is not the ball, the runner or the ground.
  GameObject& block = tw->CreateObject("Block");
  block.SetTag("Block");
  GameObject& fire = Put("BarrelFire", OnGround(100.f, 20.f));
  Touch(fire, block);
  EXPECT_FALSE(Gone(fire));
}

// Hitting a barrel loses the run and throws him back; a "barrelFire" barrel
// goes off twice over: two explosions, two blasts of sound, two losses and
// two pushes.
// The "barrelFire" barrel blows up twice, the second blast a loss reported
// again: the run is lost once, with both blasts, sounds and pushes.
TEST_F(BarrelTest, TheRunnerIntoABarrelLosesAndIsThrownBackTwiceByABarrelFire) {
  struct Case {
    const char* barrel;
    int blasts;
  };
  for (const Case& c : {Case{"Barrel", 1}, Case{"BarrelFire", 2}}) {
    SCOPED_TRACE(c.barrel);
    FreshRun();
    GameObject& barrel = Put(c.barrel, OnGround(40.f, 20.f));
    RunnerBehind(barrel, 3.f);
    const int before = Count("Explosion(Clone)");
    Touch(barrel, *lm->player);
    EXPECT_TRUE(Gone(barrel));
    EXPECT_EQ(Count("Explosion(Clone)") - before, c.blasts);
    EXPECT_EQ(trace.Count("Ex"), c.blasts);
    EXPECT_EQ(losses(), 1);
    EXPECT_EQ(PendingForce(RunnerBody()), (Vec2{-5000.f, 5000.f}) * static_cast<float>(c.blasts));
    EXPECT_TRUE(Shown(lm->PanelLose));
  }
}

// The push goes to the other body, and is left out when it has none; the
// run is still lost.
TEST_F(BarrelTest, TheKnockBackIsSkippedForSomethingWithoutABody) {
  GameObject& decoy = tw->CreateObject("Decoy");
  decoy.SetTag("Player");
  GameObject& barrel = Put("BarrelFire", OnGround(40.f, 20.f));
  RunnerBehind(barrel, 3.f);
  Touch(barrel, decoy);
  EXPECT_EQ(trace.Count("Ex"), 2);
  EXPECT_EQ(losses(), 1);
  EXPECT_EQ(PendingForce(RunnerBody()), Vec2{});
}

// In the physics: a "barrelFire" barrel dropped onto the ground blows up
// when it lands, and loses the run when the runner stands close by.
TEST_F(BarrelTest, ABarrelFireDroppedNearTheRunnerLosesTheRunWhenItLands) {
  HoldRunner();
  for (const auto& [dx, lost] : {std::pair{30.f, false}, {5.f, true}}) {
    SCOPED_TRACE(dx);
    FreshRun();
    HoldRunner();
    GameObject& fire = Put("BarrelFire", OnGround(dx, kBarrelHalf + 3.f));
    const uint64_t id = fire.id();
    for (int i = 0; i < 60 && tw->IsAlive(id); ++i) tw.Step(1, kFixedStep);
    EXPECT_FALSE(tw->IsAlive(id));
    EXPECT_EQ(trace.Count("Ex"), 1);
    EXPECT_EQ(losses(), lost ? 1 : 0);
  }
}

}  // namespace
}  // namespace dd::test
