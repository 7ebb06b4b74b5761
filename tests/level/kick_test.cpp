// The foot, the ball, the head and the fireball: aiming, the kick, the
// dribble and the ball tag protocol.
#include <algorithm>
#include <cmath>
#include <string>

#include "level/hazards/FireBall.h"
#include "level/runner/Head.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

constexpr float kDegrees = 3.14159265f / 180.f;

class KickTest : public ShippedLevel {
 protected:
  // A direction `degrees` from straight up, positive towards the left.
  static Vec3 FromUp(float degrees) {
    return {-std::sin(degrees * kDegrees), std::cos(degrees * kDegrees), 0.f};
  }
  // Puts the ball at rest at the foot, or `offset` from it.
  void BallAtFoot(Vec3 offset = {}) {
    ball->transform().SetPosition(FootAt() + offset);
    ballBody->SetVelocity({0.f, 0.f});
  }
  // A press this frame; true when it started the kick animation.
  bool TapStartsKick(Vec3 at) {
    animator->SetBool("Shoot", false);
    foot->CancelInvoke("FinishShoot");
    PressAt(at);
    tw.Step();
    return animator->GetBool("Shoot") && foot->IsInvoking("FinishShoot");
  }
  GameObject& Other(const std::string& name, const std::string& tag) {
    GameObject& o = tw->CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition({300.f, 300.f, 0.f});
    return o;
  }
  Collision2D HitBy(GameObject& o) {
    Collision2D c;
    c.gameObject = &o;
    c.rigidbody = o.GetComponent<Rigidbody2D>();
    c.collider = o.GetComponent<Collider2D>();
    return c;
  }
  // A copy of one of the level's own templates, at `at`.
  GameObject& Shipped(const std::string& name, Vec3 at) {
    GameObject* made = tw->FindTemplate(name);
    EXPECT_NE(made, nullptr) << name;
    return tw->Instantiate(*made, at);
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* o : tw->Objects()) n += o->name() == name;
    return n;
  }
};

TEST_F(KickTest, TheAimWindowRunsFromJustAboveTheRightToALittleLeftOfUp) {
  Pause();
  BallAtFoot();
  struct Case {
    float degrees;
    bool accepted;
  };
  for (const Case c : {Case{0.f, true}, Case{-45.f, true}, Case{-87.f, true}, Case{-89.f, false}, Case{-90.f, false},
                       Case{10.f, true}, Case{12.f, false}, Case{30.f, false}, Case{180.f, false}}) {
    EXPECT_EQ(TapStartsKick(FootAt() + FromUp(c.degrees) * 15.f), c.accepted) << c.degrees << " degrees from up";
  }
  EXPECT_EQ(trace.Count("Shot"), 0) << "a tap only starts the animation";
}

TEST_F(KickTest, ATapKicksOnlyWithTheBallWithinSevenOfTheFootWhereverTheTap) {
  Pause();
  struct Case {
    Vec3 ball;
    bool accepted;
  };
  // Just inside and just outside the reach: the foot stands where the level
  // puts it, so a ball exactly 7 off would be 7 give or take a rounding.
  for (const Case c : {Case{{6.99f, 0.f, 0.f}, true}, Case{{7.01f, 0.f, 0.f}, false}, Case{{4.9f, 4.9f, 0.f}, true},
                       Case{{5.f, 5.f, 0.f}, false}, Case{{0.f, 6.f, 40.f}, true}}) {
    BallAtFoot(c.ball);
    EXPECT_EQ(TapStartsKick(FootAt() + FromUp(0.f) * 15.f), c.accepted)
        << "ball at " << c.ball.x << "," << c.ball.y << "," << c.ball.z << " from the foot";
  }
  // A tap right on the ball is judged by the same reach.
  for (const Case c : {Case{{4.9f, 4.9f, 0.f}, true}, Case{{5.f, 5.f, 0.f}, false}, Case{{0.f, 6.f, 40.f}, true}}) {
    BallAtFoot(c.ball);
    EXPECT_EQ(TapStartsKick(ball->transform().position()), c.accepted)
        << "tap on the ball at " << c.ball.x << "," << c.ball.y << " from the foot";
  }
}

TEST_F(KickTest, NoTapKicksWhileTheFootIsNotReady) {
  Pause();
  BallAtFoot();
  foot->isReadytoShoot = false;
  EXPECT_FALSE(TapStartsKick(FootAt() + FromUp(0.f) * 15.f));
}

TEST_F(KickTest, TheKickPutsTheBallOnTheFootThenDrivesItAlongTheAim) {
  Pause();
  BallAtFoot({2.f, 1.f, 0.f});
  const Vec3 aim = FromUp(-45.f);
  PointAt(FootAt() + aim * 15.f);
  foot->Shoot();
  EXPECT_EQ(ball->tag(), "Ball");
  EXPECT_EQ(ball->transform().position(), FootAt());
  const Quat q = ball->transform().rotation();
  EXPECT_NEAR(q.z, -std::sin(22.5f * kDegrees), 1e-5f);
  EXPECT_NEAR(PendingForce(*ballBody).x, 6400.f * aim.x, 0.05f);
  EXPECT_NEAR(PendingForce(*ballBody).y, 6400.f * aim.y, 0.05f);
  EXPECT_EQ(trace.Count("Shot"), 1);
  EXPECT_TRUE(foot->IsInvoking("BackToDefualtTag"));

  // The first step moves it off the foot along the aim.
  const Vec3 kickedFrom = FootAt();
  tw->time().timeScale = 1.f;
  tw.Step(1, kStep);
  const Vec3 moved = ball->transform().position() - kickedFrom;
  EXPECT_NEAR(std::atan2(moved.y, moved.x) / kDegrees, 45.f, 5.f);
  tw.Run(1.05f, kStep);
  EXPECT_EQ(ball->tag(), "ReadyBall") << "back in play a second after the kick";
}

TEST_F(KickTest, AKickOutsideTheWindowLeavesTheBallAsItWas) {
  Pause();
  BallAtFoot({2.f, 0.f, 0.f});
  const Vec3 before = ball->transform().position();
  PointAt(FootAt() + FromUp(-90.f) * 15.f);
  foot->Shoot();
  EXPECT_EQ(ball->tag(), "ReadyBall");
  EXPECT_EQ(ball->transform().position(), before);
  EXPECT_EQ(PendingForce(*ballBody), Vec2(0.f, 0.f));
  EXPECT_EQ(trace.Count("Shot"), 0);
}

TEST_F(KickTest, TheCrowdCheersAboutOneKickInThree) {
  Pause();
  PointAt(FootAt() + FromUp(0.f) * 15.f);
  constexpr int kKicks = 900;
  for (int i = 0; i < kKicks; ++i) foot->Shoot();
  EXPECT_EQ(trace.Count("Shot"), kKicks);
  const double share = static_cast<double>(trace.Count("Dorrik")) / kKicks;
  EXPECT_GT(share, 0.28);
  EXPECT_LT(share, 0.39);
}

TEST_F(KickTest, TheDribblePushIsSetAtStartUpFromTheRunnersSpeed) {
  EXPECT_TRUE(foot->isReadytoShoot);
  EXPECT_EQ(foot->runForceBall, Vec3(560.f, 200.f, 0.f));
  runner->speed = 20.f;
  tw.Step();
  EXPECT_EQ(foot->runForceBall, Vec3(560.f, 200.f, 0.f)) << "later speeds leave it";

  tw->SetActiveSceneName("Trainning");
  runner->speed = 10.f;
  GameObject& second = tw->CreateObject("SecondFoot", runnerObject);
  auto made = std::make_unique<Foot>();
  made->player = runnerObject;
  made->ball = ball;
  Foot& trainingFoot = *made;
  second.AddComponentInstance(std::move(made));
  tw.Step();
  EXPECT_FALSE(trainingFoot.isReadytoShoot);
  EXPECT_EQ(trainingFoot.runForceBall, Vec3(580.f, 0.f, 0.f));
}

// The tag protocol, rule by rule: who re-tags the ball and who pushes it.
TEST_F(KickTest, FootAndHeadTakeAKickedBallBackIntoPlayAndPushIt) {
  Head* head = headObject->GetComponent<Head>();
  struct Case {
    const char* who;
    const char* tag;
    const char* tagAfter;
    Vec2 push;
  };
  const Case cases[] = {
      {"foot", "Ball", "ReadyBall", {560.f, 200.f}}, {"foot", "ReadyBall", "ReadyBall", {560.f, 200.f}},
      {"foot", "Coin", "Coin", {0.f, 0.f}},          {"head", "Ball", "ReadyBall", {800.f, 0.f}},
      {"head", "ReadyBall", "ReadyBall", {800.f, 0.f}}, {"head", "enemy", "enemy", {0.f, 0.f}},
  };
  for (const Case& c : cases) {
    ball->SetTag(c.tag);
    const Vec2 before = PendingForce(*ballBody);
    const std::string who = c.who;
    if (who == "foot") foot->OnCollisionEnter2D(HitBy(*ball));
    else head->OnCollisionEnter2D(HitBy(*ball));
    EXPECT_EQ(ball->tag(), c.tagAfter) << c.who << " and a ball tagged " << c.tag;
    EXPECT_EQ(PendingForce(*ballBody) - before, c.push) << c.who << " and a ball tagged " << c.tag;
  }
}

TEST_F(KickTest, OnlyAKickedBallStopsDeadAtABlockAndEveryTouchButTheGroundsSounds) {
  struct Case {
    const char* own;
    const char* other;
    bool stops;
    bool sound;
  };
  for (const Case c : {Case{"Ball", "Block", true, true}, Case{"ReadyBall", "Block", false, true},
                       Case{"Ball", "Ground", false, false}, Case{"ReadyBall", "Player", false, true}}) {
    ball->SetTag(c.own);
    ballBody->SetVelocity({12.f, 3.f});
    const int touches = trace.Count("TouchBall");
    GameObject& other = Other("Thing", c.other);
    ballComponent->OnCollisionEnter2D(HitBy(other));
    EXPECT_EQ(ballBody->velocity() == Vec2(0.f, 0.f), c.stops) << c.own << " against " << c.other;
    EXPECT_EQ(trace.Count("TouchBall") - touches, c.sound ? 1 : 0) << c.own << " against " << c.other;
  }
}

TEST_F(KickTest, AKickedBallBlastsAnEnemyAwayAndADribbledOneDoesNot) {
  for (const char* own : {"ReadyBall", "Ball"}) {
    SCOPED_TRACE(own);
    GameObject& enemy = Shipped("EnemyPallum", {300.f, 300.f, 0.f});
    auto& body = *enemy.GetComponent<Rigidbody2D>();
    const int constraints = body.constraints;
    auto& anim = *enemy.GetComponent<Animator>();
    ball->SetTag(own);
    const Vec3 ballAt = ball->transform().position();
    ballComponent->OnCollisionEnter2D(HitBy(enemy));
    const bool kicked = std::string(own) == "Ball";
    EXPECT_EQ(anim.speed, kicked ? 0.f : 1.f);
    EXPECT_EQ(body.constraints, kicked ? kConstraintsNone : constraints);
    EXPECT_EQ(PendingForce(body), kicked ? Vec2(190000.f, 600.f) : Vec2(0.f, 0.f));
    EXPECT_EQ(trace.Count("Ex"), kicked ? 1 : 0);
    GameObject* boom = tw->FindByPath("Explosion(Clone)");
    ASSERT_EQ(boom != nullptr, kicked);
    if (!kicked) continue;
    EXPECT_EQ(boom->transform().position(), ballAt);
    const uint64_t enemyId = enemy.id(), boomId = boom->id();
    tw.Step(9, kStep);
    EXPECT_TRUE(tw->IsAlive(enemyId));
    tw.Step(2, kStep);
    EXPECT_FALSE(tw->IsAlive(enemyId)) << "gone 0.2 s after the blast";
    EXPECT_TRUE(tw->IsAlive(boomId));
    tw.Step(40, kStep);
    EXPECT_FALSE(tw->IsAlive(boomId)) << "the explosion lasts a second";
  }
}

TEST_F(KickTest, TheBallCollectsTheCoinsItPassesThrough) {
  GameObject& coin = tw->Instantiate(*lm->coinPrefab, Vec3{300.f, 300.f, 0.f});
  auto& coinBody = *coin.GetComponent<Rigidbody2D>();
  auto& collider = *coin.GetComponent<CircleCollider2D>();
  lm->Coin = 4;
  ballComponent->OnTriggerEnter2D(collider);
  EXPECT_EQ(lm->Coin, 5);
  EXPECT_FALSE(collider.enabled());
  EXPECT_EQ(PendingForce(coinBody), Vec2(75.f, 450.f));
  EXPECT_EQ(trace.Count("Coin"), 1);
  const uint64_t id = coin.id();
  tw.Step(45, kStep);
  EXPECT_TRUE(tw->IsAlive(id));
  tw.Step(6, kStep);
  EXPECT_FALSE(tw->IsAlive(id));
}

TEST_F(KickTest, AKickedBallFlyingThroughACoinRowCollectsIt) {
  lm->Coin = 0;
  for (int i = 0; i < 3; ++i) tw->Instantiate(*lm->coinPrefab, FootAt() + Vec3{8.f + 2.f * i, 8.f + 2.f * i, 0.f});
  BallAtFoot();
  PointAt(FootAt() + FromUp(-45.f) * 15.f);
  foot->Shoot();
  tw.Run(0.5f, kStep);
  EXPECT_EQ(lm->Coin, 3);
}

TEST_F(KickTest, AKickedFireballSmashesTheBlockItHits) {
  lm->FireBallOnClick();  // the runner's ball is now the level's fireball
  GameObject& fire = *lm->ball;
  ASSERT_NE(fire.GetComponent<FireBall>(), nullptr);
  auto& fireBody = *fire.GetComponent<Rigidbody2D>();
  // Well ahead of the runner, rolling on the ground towards one of the
  // level's obstacles.
  const Vec3 start = RunnerAt() + Vec3{40.f, 0.f, 0.f};
  const Vec3 rolling{start.x, ball->transform().position().y, start.z};
  GameObject& block = Shipped("bag2", Vec3{rolling.x + 10.f, rolling.y + 2.f, rolling.z});

  trace.Clear();
  fire.transform().SetPosition(rolling);
  fire.SetTag("ReadyBall");  // in play at the feet: blocks stand
  fireBody.SetVelocity({30.f, 0.f});
  tw.Run(0.5f, kStep);
  EXPECT_GT(trace.Count("TouchBall"), 0) << "it reached the obstacle";
  EXPECT_LT(fire.transform().position().x, block.transform().position().x) << "and stopped there";
  EXPECT_TRUE(tw->IsAlive(block.id()));
  EXPECT_EQ(trace.Count("Ex"), 0);

  fire.transform().SetPosition(rolling);
  fire.SetTag("Ball");  // kicked
  fireBody.SetVelocity({30.f, 0.f});
  const uint64_t blockId = block.id();
  for (int i = 0; i < 25 && tw->IsAlive(blockId); ++i) tw.Step(1, kStep);
  EXPECT_FALSE(tw->IsAlive(blockId));
  EXPECT_EQ(trace.Count("Ex"), 1);
  EXPECT_EQ(fireBody.velocity(), Vec2(0.f, 0.f));
  GameObject* boom = tw->FindByPath("Explosion(Clone)");
  ASSERT_NE(boom, nullptr);
  EXPECT_NEAR(boom->transform().position().x, fire.transform().position().x, 1e-3f);
}

// The real scene: a tap starts the kick animation, whose kick frame kicks.
class SceneKickTest : public SceneFixture {};

TEST_F(SceneKickTest, TheKickFrameOfTheAnimationKicksTheBall) {
  Open();
  tw.Run(0.5f);  // dribbling
  const Transform& footAt = lm->foot->transform();
  ASSERT_LT(PlanarDistance(footAt.position(), lm->ball->transform().position()), 7.f);
  const Camera* camera = Camera::main(tw.world());
  const Vec3 s = camera->WorldToScreenPoint(footAt.position() + Vec3{20.f, 20.f, 0.f});
  tw.input().PointerDown({s.x, s.y});
  tw.Step();
  tw.input().PointerUp({s.x, s.y});
  Animator* anim = lm->player->GetComponent<Animator>();
  EXPECT_TRUE(anim->GetBool("Shoot"));
  int frames = 0;
  while (lm->ball->tag() != "Ball" && frames < 30) {
    tw.Step();
    ++frames;
  }
  EXPECT_EQ(lm->ball->tag(), "Ball");
  EXPECT_EQ(anim->currentState(), "Kick");
  EXPECT_GT(frames, 5) << "the kick waits for the kick frame";
  EXPECT_EQ(trace.Count("Shot"), 1);
  tw.Step(3);
  EXPECT_GT(BallBody().velocity().y, 20.f);
  tw.Run(0.5f);
  EXPECT_FALSE(anim->GetBool("Shoot"));
}

// In the level as tuned, a kick from the foot reaches a coin row overhead:
// here 24 to 32 units ahead at height 30, with a tap about 59 degrees up.
TEST_F(SceneKickTest, AKickAtACoinRowOverheadCollectsIt) {
  Open(TestRecord().text());
  tw.Run(0.5f);
  const Vec3 foot = lm->foot->transform().position();
  for (int i = 0; i < 5; ++i) {
    GameObject& coin = tw->Instantiate(*lm->coinPrefab);
    coin.transform().SetPosition({foot.x + 24.f + 2.f * i, 30.f, -158.f});
  }
  lm->Coin = 0;
  const Camera* camera = Camera::main(tw.world());
  const float up = 59.f * kDegrees;
  const Vec3 s = camera->WorldToScreenPoint(foot + Vec3{std::cos(up), std::sin(up), 0.f} * 30.f);
  tw.input().PointerDown({s.x, s.y});
  tw.Step();
  tw.input().PointerUp({s.x, s.y});
  tw.Run(1.5f);
  EXPECT_EQ(lm->Coin, 5);
  EXPECT_EQ(trace.Count("Coin"), 5);
}

// Wherever a button lies, a press on it is the button's: here the jump
// button is put where a tap would make a fair kick, up ahead of the runner.
// Pressed with the ball at the foot, the button and Space both make the
// runner jump and leave the ball to the dribble; only with the button hidden
// does a press there kick.
TEST_F(SceneKickTest, APressOnTheJumpButtonJumpsAsSpaceDoesAndNeverKicks) {
  struct Case {
    const char* how;
    bool kicks;
  } cases[] = {{"button", false}, {"space", false}, {"button hidden", true}};
  float rise[3] = {};  // the top of each jump above the start
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.how);
    Open();
    trace.Clear();
    tw.Run(0.5f);  // dribbling
    ASSERT_LT(PlanarDistance(lm->foot->transform().position(), lm->ball->transform().position()), 7.f);
    GameObject* button = tw->FindByPath("HUD/ButtonJump");
    const Camera* camera = Camera::main(tw.world());
    const Vec3 aim = camera->WorldToScreenPoint(lm->foot->transform().position() + Vec3{20.f, 8.f, 0.f});
    const Vec2 at{aim.x, aim.y};
    UIRect* rect = button->GetComponent<UIRect>();
    rect->anchor = {0.f, 0.f};
    rect->position = at * (1.f / Canvas::Scale(tw.world()));
    const std::string how = c.how;
    if (how == "button hidden") button->SetActive(false);
    const float y0 = RunnerAt().y;
    if (how == "space") {
      tw.input().KeyDown(Key::Space);
    } else {
      tw.input().PointerDown(at);
    }
    EXPECT_EQ(PressedOnButton(tw.world()), how == "button");
    tw.Step();
    tw.input().KeyUp(Key::Space);
    if (how != "space") tw.input().PointerUp(at);
    tw.Step();
    Animator* anim = lm->player->GetComponent<Animator>();
    EXPECT_EQ(anim->GetBool("Shoot"), c.kicks);
    EXPECT_EQ(anim->GetBool("Jump"), !c.kicks);
    // The key clicks as it goes down, the pointer as it comes up: compare
    // the tops of the jumps, not the heights at one moment.
    for (int f = 0; f < 60; ++f) {
      tw.Step();
      rise[i] = std::max(rise[i], RunnerAt().y - y0);
    }
    EXPECT_EQ(trace.Count("Shot"), c.kicks ? 1 : 0);
    EXPECT_EQ(trace.Count("Jump"), c.kicks ? 0 : 1);
  }
  EXPECT_GT(rise[0], 3.f);
  EXPECT_NEAR(rise[0], rise[1], 0.05f) << "the button and Space jump alike";
}

// A button that hides itself when clicked (the power-ups once bought, the
// training's jump button) still owns its press: put where a tap would make a
// fair kick and pressed and let go within one frame, it is clicked, it goes,
// and the ball stays at the foot.
TEST_F(SceneKickTest, APressAndReleaseInOneFrameOnASelfHidingButtonIsNeverAKick) {
  struct Case {
    const char* scene;
    const char* button;
  } cases[] = {{"1", "HUD/FireBallButton"}, {"1", "HUD/SuperJumpButton"}, {"Trainning", "HUD/ButtonJump"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const bool training = std::string(c.scene) == "Trainning";
    Open(TestRecord().coins(200).firstTime(training).text(), c.scene);
    tw.Run(0.5f);
    trace.Clear();
    GameObject* button = tw->FindByPath(c.button);
    ASSERT_NE(button, nullptr);
    // As after the training's shooting lesson: the jump button up, the foot ready.
    // The training's lesson stands the runner still until the button is pressed.
    if (training) {
      lm->foot->isReadytoShoot = true;
      button->SetActive(true);
      runner->speed = 0.f;
    }
    ASSERT_TRUE(Shown(button)) << "offered with 200 coins";
    const Vec3 foot = lm->foot->transform().position();
    lm->ball->transform().SetPosition(foot + Vec3{1.f, 0.f, 0.f});
    BallBody().SetVelocity({0.f, 0.f});
    const Vec3 aim = Camera::main(tw.world())->WorldToScreenPoint(foot + Vec3{20.f, 8.f, 0.f});
    const Vec2 at{aim.x, aim.y};
    UIRect* rect = button->GetComponent<UIRect>();
    rect->anchor = {0.f, 0.f};
    rect->position = at * (1.f / Canvas::Scale(tw.world()));
    tw.input().PointerDown(at);
    tw.input().PointerUp(at);
    tw.Step();
    EXPECT_FALSE(Shown(button)) << "clicked, and gone with the click";
    EXPECT_TRUE(training ? runner->speed == 15.f : trace.Count("PowerUp") == 1) << "the click did its work";
    EXPECT_FALSE(lm->player->GetComponent<Animator>()->GetBool("Shoot")) << "no kick";
    EXPECT_FALSE(lm->foot->IsInvoking("FinishShoot"));
  }
}

}  // namespace
}  // namespace dd::test
