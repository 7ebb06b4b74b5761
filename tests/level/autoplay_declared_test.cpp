// The autoplay meets hazards by what they say of themselves: a hazard class
// it has never heard of, on a track built for it, is met as it declares. A
// hurdle that says "jump over" ends the run when the runner touches it; one
// that the ball clears away and the runner may run through is sent off by
// the ball. Each stands on level 1's ground with nothing else spawned, and
// carries no tag and no class the autoplay knows.
#include <string>

#include "level/hazards/Hazard.h"
#include "platform/fields.h"
#include "robots/AutoPlayer.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

// Touching it loses the run; the ball stops at its face.
class Hurdle : public dd::Hazard {
  DD_COMPONENT(Hurdle)
 public:
  Hurdle() { meet = Meet::JumpOver; }
  bool touched = false;
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (!c.gameObject || !c.gameObject->CompareTag("Player")) return;
    touched = true;
    if (GameObject* lm = world().FindWithTag("LevelManager")) lm->GetComponent<LevelManager>()->Lose();
  }
};
void Hurdle::Describe(ClassBuilder<Hurdle>& c) { c.Base<dd::Hazard>(); }

// The ball knocks it over; the runner running into it is only held up, and
// counted.
class Skittle : public dd::Hazard {
  DD_COMPONENT(Skittle)
 public:
  Skittle() {
    meet = Meet::KickAway;
    runThrough = true;
  }
  bool runInto = false;
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (!c.gameObject) return;
    if (c.gameObject->CompareTag("Player")) runInto = true;
    if (c.gameObject->CompareTag("Ball") || c.gameObject->CompareTag("ReadyBall")) world().Destroy(gameObject());
  }
};
void Skittle::Describe(ClassBuilder<Skittle>& c) { c.Base<dd::Hazard>(); }

// Only a kicked ball knocks it over; a dribbled one rolls through it, and
// the runner who runs into it is held up: half his speed for a second.
class Sandbag : public dd::Hazard {
  DD_COMPONENT(Sandbag)
 public:
  Sandbag() {
    meet = Meet::KickAway;
    runThrough = true;
  }
  bool heldUp = false;
  void OnTriggerEnter2D(Collider2D& other) override {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Ball")) world().Destroy(gameObject());
    Player* p = o.GetComponent<Player>();
    if (!p || heldUp) return;
    heldUp = true;
    runner = p;
    p->speed *= 0.5f;
    Invoke("Release", 1.f);
  }
  void Release() {
    if (runner) runner->speed *= 2.f;
    runner = nullptr;
  }
  Player* runner = nullptr;
};
void Sandbag::Describe(ClassBuilder<Sandbag>& c) { c.Base<dd::Hazard>().Method("Release", &Sandbag::Release); }

class AutoplayDeclaredTest : public SceneFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // A copy of a shipped obstacle's body and picture (`look`) standing
  // `ahead` of the runner, its own declaration swapped for H, untagged.
  template <class H>
  H& PutUp(const char* look, float ahead, float y) {
    GameObject* original = tw->FindTemplate(look);
    EXPECT_NE(original, nullptr) << look;
    GameObject& o = tw->Instantiate(*original, Vec3{RunnerAt().x + ahead, y, RunnerAt().z});
    o.SetTag("Untagged");
    tw->Destroy(*o.GetComponent<dd::Hazard>());
    return o.AddComponent<H>();
  }
  void RunPast(float x) {
    for (int f = 0; f < 480 && RunnerAt().x < x + 40.f && !Shown(lm->PanelLose); ++f) tw.Step();
  }
};

TEST_P(AutoplayDeclaredTest, AHurdleThatSaysJumpOverIsJumpedWithTheBallKeptInPlay) {
  Open(TestRecord().text(), GetParam());
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  const float at = RunnerAt().x + 70.f;
  Hurdle& hurdle = PutUp<Hurdle>("bag2", 70.f, 15.63002f);
  RunPast(at);
  EXPECT_FALSE(hurdle.touched);
  EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
  EXPECT_GT(RunnerAt().x, at + 40.f);
  EXPECT_GT(lm->ball->transform().position().x, at);
  const AutoPlayer& autoplay = *lm->player->GetComponent<AutoPlayer>();
  EXPECT_GE(autoplay.jumps, 1);
  EXPECT_GE(autoplay.kicks, 1) << "the ball over it first";
}

TEST_P(AutoplayDeclaredTest, WhatTheBallClearsAwayAndHeMayRunThroughIsSentOffByTheBall) {
  Open(TestRecord().text(), GetParam());
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  const float at = RunnerAt().x + 70.f;
  Skittle& skittle = PutUp<Skittle>("bag2", 70.f, 15.63002f);
  const uint64_t id = skittle.gameObject().id();
  RunPast(at);
  EXPECT_FALSE(tw->IsAlive(id)) << "still standing";
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_GT(RunnerAt().x, at + 40.f);
  EXPECT_EQ(lm->player->GetComponent<AutoPlayer>()->jumps, 0) << "nothing there was worth a jump";
}

// What holds him up, with a bag dropped close behind it, and a row of coins
// high over the track after: no low kick sends the ball through it into the
// bag, and no lob pictured at the pace he is held to leaves the ball behind
// once he runs at his own speed again. Gaps from the sandbag to the bag.
TEST_P(AutoplayDeclaredTest, WhatHoldsHimUpIsMetWithTheBallKeptInPlay) {
  for (const float gap : {2.2f, 5.5f}) {
    SCOPED_TRACE(gap);
    Open(TestRecord().text(), GetParam());
    lm->CancelInvoke();
    AutoPlayer::AttachTo(tw.world());
    const float at = RunnerAt().x + 70.f;
    GameObject* look = tw->FindTemplate("bag2");
    ASSERT_NE(look, nullptr);
    GameObject& sandbag = tw->Instantiate(*look, Vec3{at, 13.8f, RunnerAt().z});
    sandbag.SetTag("Untagged");
    tw->Destroy(*sandbag.GetComponent<dd::Hazard>());
    sandbag.GetComponent<BoxCollider2D>()->isTrigger = true;
    sandbag.AddComponent<Sandbag>();
    tw->Instantiate(*look, Vec3{at + gap, 15.63002f, RunnerAt().z});
    GameObject* coin = tw->FindTemplate("Coin");
    ASSERT_NE(coin, nullptr);
    for (int i = 0; i < 8; ++i) tw->Instantiate(*coin, Vec3{at + 20.f + 2.f * static_cast<float>(i), 31.f, RunnerAt().z});
    for (int f = 0; f < 600 && RunnerAt().x < at + 120.f && !Shown(lm->PanelLose); ++f) tw.Step();
    EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
    EXPECT_GT(RunnerAt().x, at + 120.f);
    EXPECT_GT(lm->ball->transform().position().x, at + gap) << "the ball came past the bag";
    EXPECT_LT(lm->BallDistance, lm->slider->maxValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayDeclaredTest, ::testing::Values("1", "3", "5"));

}  // namespace
}  // namespace dd::test
