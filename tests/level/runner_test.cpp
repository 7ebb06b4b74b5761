// The runner: running, gravity by height, the jump and its nudges, coins,
// and the losses he reports.
#include <cmath>
#include <string>

#include "level_fixture.h"

namespace dd::test {
namespace {

class RunnerTest : public ShippedLevel {
 protected:
  // An object far from the runner, carrying a collider, for the rules to see.
  GameObject& Other(const std::string& tag) {
    GameObject& o = tw->CreateObject("Other");
    o.SetTag(tag);
    o.transform().SetPosition({500.f, 500.f, 0.f});
    o.AddComponent<BoxCollider2D>();
    return o;
  }
  // One of the level's coins at `at`; `trigger` false makes it one the
  // runner meets as a contact.
  GameObject& Coin(bool trigger, Vec3 at) {
    GameObject& coin = tw->Instantiate(*lm->coinPrefab, at);
    coin.GetComponent<CircleCollider2D>()->isTrigger = trigger;
    return coin;
  }
  void PlaceBall(float dx, float dy, float dz = 0.f) {
    const Vec3 p = runnerObject->transform().position();
    ball->transform().SetPosition({p.x + dx, p.y + dy, p.z + dz});
  }
};

TEST_F(RunnerTest, TheRunnerRunsAtHisSpeedTimesTwoAndKeepsHisVerticalSpeed) {
  body->SetVelocity({3.f, -7.f});
  runner->Run();
  EXPECT_EQ(body->velocity().x, 20.f);
  EXPECT_EQ(body->velocity().y, -7.f);
  runner->speed = 2.5f;
  runner->Run();
  EXPECT_EQ(body->velocity().x, 5.f);
}

TEST_F(RunnerTest, GravityIsHeavyFromHeightEighteenUp) {
  for (const auto& [y, scale] : {std::pair{16.55f, 3.2f}, {17.99f, 3.2f}, {18.f, 10.f}, {30.f, 10.f}}) {
    runnerObject->transform().SetPosition({0.f, y, 0.f});
    runner->Run();
    EXPECT_EQ(body->gravityScale, scale) << "at height " << y;
  }
}

TEST_F(RunnerTest, AJumpPushesUpAndForwardAlikeAndOnlyTheGroundOrABlockArmsTheNext) {
  const int jumps = trace.Count("Jump");
  const float force = runner->JumpForce;  // as the level sets it
  ASSERT_GT(force, 0.f);
  runner->JumpOnclick();
  EXPECT_EQ(PendingForce(*body), Vec2(force, force));
  EXPECT_TRUE(animator->GetBool("Jump"));
  EXPECT_FALSE(runner->isJumb);
  runner->JumpOnclick();  // disarmed: no sound, no force, nothing
  EXPECT_EQ(PendingForce(*body), Vec2(force, force));
  EXPECT_EQ(trace.Count("Jump"), jumps + 1);

  for (const auto& [tag, arms] : {std::pair{"Untagged", false}, {"Ball", false}, {"Ground", true}, {"Block", true}}) {
    GameObject& other = Other(tag);
    Collision2D hit;
    hit.gameObject = &other;
    runner->isJumb = false;
    runner->OnCollisionEnter2D(hit);
    EXPECT_EQ(runner->isJumb, arms) << "contact with " << tag;
    runner->isJumb = false;
    runner->OnTriggerEnter2D(*other.GetComponent<BoxCollider2D>());
    EXPECT_EQ(runner->isJumb, arms) << "overlap with " << tag;
  }
}

TEST_F(RunnerTest, LandingOnTheGroundArmsTheJumpAgain) {
  const float standing = runnerObject->transform().position().y;
  runner->JumpOnclick();
  tw.Step(10, kStep);
  EXPECT_GT(runnerObject->transform().position().y, 20.f);
  EXPECT_FALSE(runner->isJumb);
  tw.Run(1.5f, kStep);
  EXPECT_TRUE(runner->isJumb);
  EXPECT_NEAR(runnerObject->transform().position().y, standing, 0.1f);
}

TEST_F(RunnerTest, TheSuperJumpIsThirteenTenthsOfTheJump) {
  lm->IsSuperJump = true;
  runner->JumpOnclick();
  const float force = runner->JumpForce * 1.3f;
  EXPECT_EQ(PendingForce(*body), Vec2(force, force));
}

TEST_F(RunnerTest, TheJumpAnimationEndsSixTenthsOfASecondLater) {
  runner->JumpOnclick();
  tw.Step(29, kStep);
  EXPECT_TRUE(animator->GetBool("Jump"));
  tw.Step(2, kStep);
  EXPECT_FALSE(animator->GetBool("Jump"));
}

// Near the ball the jump lifts it along; a little farther it only rolls it on.
TEST_F(RunnerTest, AJumpNudgesTheBallByItsPlanarDistance) {
  struct Case {
    float dx, dy;
    bool super;
    Vec2 nudge;
  };
  const Case cases[] = {
      {7.9f, 0.f, false, {1400.f, 2900.f}}, {7.9f, 0.f, true, {1400.f, 3100.f}}, {3.f, 4.f, false, {1400.f, 2900.f}},
      {8.f, 0.f, false, {0.f, 0.f}},        {8.f, 0.f, true, {0.f, 0.f}},        {9.f, 0.f, false, {650.f, 0.f}},
      {9.f, 0.f, true, {650.f, 0.f}},       {10.f, 0.f, false, {0.f, 0.f}},      {0.f, 12.f, false, {0.f, 0.f}},
  };
  // Whole coordinates, so the ball stands exactly 8 or 10 away in the edge cases.
  runnerObject->transform().SetPosition({20.f, 16.f, 0.f});
  for (const Case& c : cases) {
    const Vec2 before = PendingForce(*ballBody);
    runner->isJumb = true;
    lm->IsSuperJump = c.super;
    PlaceBall(c.dx, c.dy, 30.f);  // depth is no part of the distance
    runner->JumpOnclick();
    EXPECT_EQ(PendingForce(*ballBody) - before, c.nudge) << "ball at " << c.dx << "," << c.dy << (c.super ? " super" : "");
  }
}

TEST_F(RunnerTest, ACoinIsCountedAtOnceFlungAndGoneASecondLater) {
  struct Case {
    bool trigger;
    int before, after;
  };
  // Only a contact mends a negative count at once; an overlap leaves it to
  // the controller's next fixed step. A full purse stays full, never wrapping
  // round to a negative count.
  constexpr int kFull = 2147483647;
  for (const Case c : {Case{false, 5, 6}, Case{true, 5, 6}, Case{false, -3, 2}, Case{true, -3, -2},
                       Case{false, kFull, kFull}, Case{true, kFull, kFull}}) {
    SCOPED_TRACE(c.trigger ? "overlap" : "contact");
    GameObject& coin = Coin(c.trigger, {500.f, 500.f, 0.f});
    auto* collider = coin.GetComponent<CircleCollider2D>();
    auto* coinBody = coin.GetComponent<Rigidbody2D>();
    lm->Coin = c.before;
    const int sounds = trace.Count("Coin");
    if (c.trigger) {
      runner->OnTriggerEnter2D(*collider);
    } else {
      Collision2D hit;
      hit.gameObject = &coin;
      hit.collider = collider;
      hit.rigidbody = coinBody;
      runner->OnCollisionEnter2D(hit);
    }
    EXPECT_EQ(lm->Coin, c.after);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(PendingForce(*coinBody), Vec2(75.f, 550.f));
    EXPECT_EQ(trace.Count("Coin"), sounds + 1);
    const uint64_t id = coin.id();
    tw.Step(45, kStep);
    EXPECT_TRUE(tw->IsAlive(id));
    tw.Step(6, kStep);
    EXPECT_FALSE(tw->IsAlive(id));
  }
}

TEST_F(RunnerTest, ACoinTheRunnerRunsThroughCountsOnceThoughBodyAndHeadBothTouchIt) {
  const Vec3 p = runnerObject->transform().position();
  Coin(true, {p.x + 6.f, p.y + 2.5f, 0.f});
  lm->Coin = 0;
  tw.Step(30, kStep);
  EXPECT_EQ(lm->Coin, 1);
  EXPECT_EQ(trace.Count("Coin"), 1);
}

// The runner's losses need the whole level: scene "1".
class RunnerLossTest : public SceneFixture {
 protected:
  // The ball held well ahead, out of the runner's way.
  void ParkBall() {
    PlaceBall(30.f, 0.f);
    BallBody().SetConstraints(kFreezeAll);
  }
};

TEST_F(RunnerLossTest, StallingForMoreThanAFifthOfASecondLosesOnce) {
  Open();
  ParkBall();
  runner->speed = 2.f;  // 4 units a second: below the stall speed
  trace.Clear();
  tw.Step(9, kStep);  // 0.18 s
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_EQ(runner->animator->speed, 0.f) << "a stalled runner's animation stands still";
  tw.Step(4, kStep);
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_FALSE(lm->isFirstTimeLose);
  EXPECT_EQ(trace.saves(), 1);
  tw.Run(1.f, kStep);
  EXPECT_EQ(trace.saves(), 1) << "staying stalled loses nothing more";
  EXPECT_GT(runner->SpeedTimer, 1.f);
}

TEST_F(RunnerLossTest, ExactlyTheStallSpeedKeepsTheTimerAtZero) {
  Open();
  ParkBall();
  runner->speed = 2.5f;  // exactly 5 units a second
  tw.Run(1.f, kStep);
  EXPECT_EQ(runner->SpeedTimer, 0.f);
  EXPECT_FALSE(Shown(lm->PanelLose));
}

TEST_F(RunnerLossTest, AStallNeverLosesInTrainingOrOnceTheLevelIsWon) {
  for (const char* when : {"training", "won"}) {
    SCOPED_TRACE(when);
    Open();
    ParkBall();
    if (std::string(when) == "training") lm->isTrainning = true;
    else lm->PanelWin->SetActive(true);
    runner->speed = 0.f;
    tw.Run(1.f, kStep);
    EXPECT_FALSE(Shown(lm->PanelLose));
    EXPECT_TRUE(lm->isFirstTimeLose);
  }
}

TEST_F(RunnerLossTest, RunningIntoAnEnemyLosesTheRun) {
  Open();
  ParkBall();
  const Vec3 p = RunnerAt();
  tw->Instantiate(*tw->FindTemplate("EnemyPallum"), Vec3{p.x + 12.f, 16.55f, p.z});
  tw.Run(0.5f, kStep);
  EXPECT_TRUE(Shown(lm->PanelLose));
  // The stopped runner must not stall into the same loss again.
  EXPECT_FALSE(lm->isFirstTimeLose) << "the enemy's loss disarms the stall and distance losses";
}

}  // namespace
}  // namespace dd::test
