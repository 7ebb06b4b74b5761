// The runner behind the menu, on the shipped menu scene: his fixed-step
// velocity rule and his pushes of the ball.
#include "menu_fixture.h"

namespace dd::test {
namespace {

class MenuRunnerTest : public MenuFixture {
 protected:
  void SetUp() override {
    // One physics step per frame.
    tw->time().fixedDeltaTime = kStep;
    tw.store().SetString("Data", TestRecord().coins(200).text());
    tw->LoadSceneNow("MainMenu");
    Find();
    for (GameObject* o : tw->Objects()) {
      if (auto* p = o->GetComponent<PlayerMainMenu>()) runner = p;
      if (o->CompareTag("Ball")) ball = o;
    }
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(ball, nullptr);
  }
  static constexpr float kStep = 0.02f;
  Rigidbody2D& Body() { return *runner->gameObject().GetComponent<Rigidbody2D>(); }
  Rigidbody2D& BallBody() { return *ball->GetComponent<Rigidbody2D>(); }
  Collision2D TouchOf(GameObject& o) {
    Collision2D c;
    c.gameObject = &o;
    c.collider = o.GetComponent<Collider2D>();
    c.rigidbody = o.GetComponent<Rigidbody2D>();
    return c;
  }

  PlayerMainMenu* runner = nullptr;
  GameObject* ball = nullptr;
};

TEST_F(MenuRunnerTest, EachStepAppliesTheLastSpeedAndStartsWithoutVerticalSpeed) {
  // High above the pitch, falling: gravity may act only within one step.
  runner->transform().SetPosition({0.f, 60.f, -158.f});
  const float speed = runner->Speed;
  ASSERT_GT(speed, 0.f);
  const float gravityStep = 9.81f * Body().gravityScale * kStep;

  tw.Step(1, kStep);  // step 1 applies the zero it was built with
  EXPECT_EQ(runner->rigidbody, &Body());
  EXPECT_NEAR(Body().velocity().x, 0.f, 1e-4f);
  EXPECT_EQ(runner->speedPlayer.x, speed * 100.f);
  EXPECT_EQ(runner->speedPlayer.y, 0.f);
  for (int step = 2; step <= 3; ++step) {
    SCOPED_TRACE(step);
    tw.Step(1, kStep);
    EXPECT_NEAR(Body().velocity().x, speed * 100.f * kStep, 1e-3f);
    // Without the reset the fall would have gathered `step` steps of gravity.
    EXPECT_NEAR(Body().velocity().y, -gravityStep, 0.05f);
    EXPECT_EQ(runner->speedPlayer.y, 0.f);
  }
}

TEST_F(MenuRunnerTest, EveryTouchOfTheBallPushesItAheadAndTheFirstMakesItHis) {
  tw.Step(1, kStep);
  struct Case {
    const char* tagBefore;
    const char* tagAfter;
    bool pushed;
  };
  const Case cases[] = {{"Ball", "ReadyBall", true}, {"ReadyBall", "ReadyBall", true}, {"Coin", "Coin", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tagBefore);
    ball->SetTag(c.tagBefore);
    const Vec2 before = BallBody().queuedForce();
    runner->OnCollisionEnter2D(TouchOf(*ball));
    EXPECT_EQ(ball->tag(), c.tagAfter);
    const Vec2 want = c.pushed ? Vec2{PlayerMainMenu::kBallPush, 0.f} : Vec2{};
    EXPECT_EQ(BallBody().queuedForce().x - before.x, want.x);
    EXPECT_EQ(BallBody().queuedForce().y - before.y, want.y);
  }
}

TEST_F(MenuRunnerTest, OnThePitchTheBallStaysAheadOfTheRunner) {
  ASSERT_EQ(ball->tag(), "Ball");
  tw.Run(4.f, kStep);
  const Vec3 at = runner->transform().position();
  const Vec3 b = ball->transform().position();
  EXPECT_EQ(ball->tag(), "ReadyBall") << "the runner reached his ball";
  EXPECT_GT(at.x, 40.f) << "he ran on";
  EXPECT_GT(b.x, at.x) << "the ball is ahead of him";
  EXPECT_LT(b.x - at.x, 20.f) << "and close to him";
}


// Left on the title screen for 40 minutes, the runner is still on his pitch
// with his ball at his feet: the ground under him moves on ahead of him.
TEST_F(MenuRunnerTest, AfterFortyMinutesIdleHeStillRunsOnHisGroundWithHisBall) {
  tw.Run(2.f, kStep);
  const float height = runner->transform().position().y;
  tw.Run(40.f * 60.f, kStep);
  const Vec3 at = runner->transform().position();
  const Vec3 b = ball->transform().position();
  EXPECT_GT(at.x, 40000.f) << "he ran the whole time";
  EXPECT_NEAR(at.y, height, 0.5f) << "he stays on the ground";
  EXPECT_GT(b.x, at.x);
  EXPECT_LT(b.x - at.x, 20.f);
  EXPECT_GT(b.y, 0.f) << "the ball is on the ground too";
}

}  // namespace
}  // namespace dd::test
