// Animation controllers driven by hand with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// Lists "Kick" so clip events can call it.
class Kicker : public Component {
  DD_COMPONENT(Kicker)
 public:
  std::vector<int64_t> kicks;  // the frames in which "Kick" was called
  void Kick() { kicks.push_back(world().frame()); }
};
void Kicker::Describe(ClassBuilder<Kicker>& c) { c.Method("Kick", &Kicker::Kick); }

// Lists nothing: an event must pass it by.
class Bystander : public Component {
  DD_COMPONENT(Bystander)
};
void Bystander::Describe(ClassBuilder<Bystander>&) {}

// The runner's stall: speed 1 in every fixed step, 0 in the frame's update.
class Staller : public Component {
  DD_COMPONENT(Staller)
 public:
  Animator* animator = nullptr;

 protected:
  void FixedUpdate() override { animator->speed = 1.f; }
  void Update() override { animator->speed = 0.f; }
};
void Staller::Describe(ClassBuilder<Staller>&) {}

Sprite Named(const char* name) {
  Sprite s;
  s.name = name;
  return s;
}
const Sprite kFrames[4] = {Named("run1"), Named("run2"), Named("run3"), Named("run4")};

AnimationState Clip(const std::string& name, int frames, float fps, bool loop) {
  AnimationState s;
  s.name = name;
  for (int i = 0; i < frames; ++i) s.frames.push_back(&kFrames[i % 4]);
  s.fps = fps;
  s.loop = loop;
  return s;
}

AnimationState When(AnimationState s, const std::string& parameter, bool value = true) {
  s.when.push_back({parameter, value});
  return s;
}

// The world first: the members after it are built in it.
class AnimatorFixture : public ::testing::Test {
 protected:
  TestWorld tw;
  GameObject& o = tw->CreateObject("Player");
  SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
  Animator& anim = o.AddComponent<Animator>();
  void Frames(int n, float dt = 0.05f) { tw.Step(n, dt); }
};

TEST_F(AnimatorFixture, StateFollowsBoolsAndTriggers) {
  anim.bools = {"Jump"};
  anim.trueAtStart = {"IsStop"};
  anim.triggers = {"IsShot"};
  anim.states = {When(Clip("Stop", 1, 10, true), "IsStop"), When(Clip("Jump", 2, 10, true), "Jump"),
                 When(Clip("Shot", 3, 10, false), "IsShot"), Clip("Run", 4, 10, true)};
  struct Case {
    const char* what;
    std::function<void(Animator&)> act;
    const char* state;
    bool triggerWaiting;
  } cases[] = {
      {"a bool can start true", [](Animator&) {}, "Stop", false},
      {"no condition holds: the fallback", [](Animator& a) { a.SetBool("IsStop", false); }, "Run", false},
      {"a bool chooses its state", [](Animator& a) { a.SetBool("Jump", true); }, "Jump", false},
      {"a trigger waits behind an earlier state", [](Animator& a) { a.SetTrigger("IsShot"); }, "Jump", true},
      {"the trigger is used up by its state", [](Animator& a) { a.SetBool("Jump", false); }, "Shot", false},
      {"its state keeps playing", [](Animator&) {}, "Shot", false},
      {"an earlier bool takes over", [](Animator& a) { a.SetBool("IsStop", true); }, "Stop", false},
      {"the used trigger does not come back", [](Animator& a) { a.SetBool("IsStop", false); }, "Run", false},
      {"undeclared parameters are ignored",
       [](Animator& a) {
         a.SetBool("Missing", true);
         a.SetTrigger("Missing");
       },
       "Run", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act(anim);
    Frames(1);
    EXPECT_EQ(anim.currentState(), c.state);
    EXPECT_EQ(anim.IsTriggerSet("IsShot"), c.triggerWaiting);
  }
  EXPECT_FALSE(anim.GetBool("Missing"));
  EXPECT_TRUE(anim.GetBool("IsStop") == false && anim.GetBool("Jump") == false);
}

TEST_F(AnimatorFixture, TriggerSetAgainRestartsItsState) {
  anim.triggers = {"IsShot"};
  anim.states = {When(Clip("Shot", 4, 10, false), "IsShot"), Clip("Run", 1, 10, true)};
  anim.SetTrigger("IsShot");
  Frames(5);  // 0.25 s: frame 2
  EXPECT_EQ(anim.currentState(), "Shot");
  EXPECT_EQ(anim.currentFrame(), 2);
  anim.SetTrigger("IsShot");
  Frames(1);
  EXPECT_EQ(anim.currentFrame(), 0);
  EXPECT_FALSE(anim.IsTriggerSet("IsShot"));
}

TEST_F(AnimatorFixture, ClipEventsCallTheNamedMethodAtTheirFrame) {
  struct Case {
    bool loop;
    std::vector<int64_t> kickFrames;  // world frames, at 0.05 s each and 10 clip frames a second
  } cases[] = {
      // Frame 2 of the clip is reached 0.2 s in (world frame 3), and with a
      // 4-frame loop again every 0.4 s.
      {false, {3}},
      {true, {3, 11, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    TestWorld fresh;
    GameObject& p = fresh->CreateObject("Player");
    auto& sr = p.AddComponent<SpriteRenderer>();
    auto& a = p.AddComponent<Animator>();
    auto& first = p.AddComponent<Kicker>();
    p.AddComponent<Bystander>();
    auto& second = p.AddComponent<Kicker>();
    AnimationState shoot = Clip("Shoot", 4, 10, c.loop);
    shoot.events = {{2, "Kick"}};
    a.states = {shoot};
    fresh.Step(21, 0.05f);
    EXPECT_EQ(first.kicks, c.kickFrames);
    EXPECT_EQ(second.kicks, c.kickFrames);  // every component that lists it
    // A clip played once rests on its last frame.
    if (!c.loop) {
      EXPECT_EQ(sr.sprite, &kFrames[3]);
    }
  }
}

TEST_F(AnimatorFixture, SpeedZeroStandsTheClipStill) {
  auto& kicker = o.AddComponent<Kicker>();
  AnimationState run = Clip("Run", 4, 10, true);
  run.events = {{1, "Kick"}};
  anim.states = {run};
  anim.speed = 0.f;
  Frames(10);
  EXPECT_EQ(sprite.sprite, &kFrames[0]);
  EXPECT_TRUE(kicker.kicks.empty());
  // The runner's stall: the fixed step sets 1, the frame's update sets 0,
  // and the update wins because the clip advances after it.
  auto& staller = o.AddComponent<Staller>();
  staller.animator = &anim;
  Frames(10, 0.02f);
  EXPECT_EQ(sprite.sprite, &kFrames[0]);
  EXPECT_TRUE(kicker.kicks.empty());
  staller.SetEnabled(false);
  anim.speed = 2.f;  // twice as fast: frame 1 after 0.05 s
  Frames(1);
  EXPECT_EQ(sprite.sprite, &kFrames[1]);
  EXPECT_EQ(kicker.kicks.size(), 1u);
}

std::vector<Vec3> ShakeOffsets(bool withCamera, std::vector<Vec3>* restPositions = nullptr) {
  TestWorld tw;
  GameObject& cam = tw->CreateObject("Main Camera");
  cam.transform().SetPosition({5, 2, -10});
  Camera* camera = withCamera ? &cam.AddComponent<Camera>() : nullptr;
  auto& a = cam.AddComponent<Animator>();
  a.bools = {"camShot"};
  AnimationState shot = When(Clip("Shot", 5, 10, false), "camShot");  // 0.5 s
  shot.shake = 0.5f;
  AnimationState idle;
  idle.name = "Idle";
  a.states = {shot, idle};
  std::vector<Vec3> out;
  auto offset = [&] { return camera ? camera->shakeOffset : cam.transform().position() - Vec3(5, 2, -10); };
  tw.Step(2, 0.05f);
  out.push_back(offset());
  a.SetBool("camShot", true);
  for (int i = 0; i < 12; ++i) {
    tw.Step(1, 0.05f);
    out.push_back(offset());
  }
  if (restPositions) restPositions->push_back(cam.transform().position());
  return out;
}

TEST(AnimatorShake, JittersWhileTheShakeStatePlaysThenClears) {
  for (bool withCamera : {true, false}) {
    SCOPED_TRACE(withCamera ? "camera offset" : "object position");
    std::vector<Vec3> rest;
    const std::vector<Vec3> offsets = ShakeOffsets(withCamera, &rest);
    EXPECT_EQ(offsets.front(), Vec3());
    // Shaking for the clip's 0.5 s (world frames 1 to 10 after the bool), by at most 0.5.
    int moved = 0;
    for (size_t i = 1; i <= 9; ++i) {
      EXPECT_LE(std::fabs(offsets[i].x), 0.5f);
      EXPECT_LE(std::fabs(offsets[i].y), 0.5f);
      EXPECT_EQ(offsets[i].z, 0.f);
      moved += offsets[i] != offsets[i - 1];
    }
    EXPECT_GE(moved, 8);
    // Then at rest, exactly where it started.
    EXPECT_EQ(offsets.back(), Vec3());
    if (!withCamera) {
      EXPECT_EQ(rest.back(), Vec3(5, 2, -10));
    }
    // Headless runs see the same shake every time.
    EXPECT_EQ(ShakeOffsets(withCamera), offsets);
  }
}

}  // namespace
}  // namespace dd::test
