#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/AllComponents.h"
#include "platform/fields.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "probes.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// A component whose Component part does not start it: finding it moves the pointer.
class Marker {
 public:
  virtual ~Marker() = default;
  int mark = 7;
};
class Marked : public Marker, public Component {
  DD_COMPONENT(Marked)
};
void Marked::Describe(ClassBuilder<Marked>&) {}

// Frame hooks reached through a base, or by a class without DD_COMPONENT of its own.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}
class Steady : public Component {
  DD_COMPONENT(Steady)
 protected:
  void Update() override { HookLog().push_back(gameObject().name() + ".Update"); }
};
void Steady::Describe(ClassBuilder<Steady>&) {}
class SteadyToo : public Steady {  // its Update is its base's
  DD_COMPONENT(SteadyToo)
};
void SteadyToo::Describe(ClassBuilder<SteadyToo>&) {}
class Unlisted : public Steady {  // no DD_COMPONENT: asks its base's class
 protected:
  void FixedUpdate() override { HookLog().push_back(gameObject().name() + ".FixedUpdate"); }
  void LateUpdate() override { HookLog().push_back(gameObject().name() + ".LateUpdate"); }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbes();
    Probe::Journal().clear();
  }
  std::vector<std::string> JournalFor(const std::string& object) {
    std::vector<std::string> out;
    for (const auto& e : Probe::Journal())
      if (e.rfind(object + ".", 0) == 0) out.push_back(e.substr(object.size() + 1));
    return out;
  }
  TestWorld tw;
};

TEST_F(WorldTest, EveryFrameHookAClassHasIsCalledWhereverItComesFrom) {
  World& w = tw.world();
  w.CreateObject("S").AddComponent<Steady>();
  w.CreateObject("T").AddComponent<SteadyToo>();
  w.CreateObject("U").AddComponent<Unlisted>();
  HookLog().clear();
  tw.Step(2, 0.02f);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"U.FixedUpdate", "S.Update", "T.Update", "U.Update", "U.LateUpdate",
                                                 "U.FixedUpdate", "S.Update", "T.Update", "U.Update", "U.LateUpdate"}));
  // An object whose components had no frame hooks gets one later.
  GameObject& late = w.CreateObject("L");
  late.AddComponent<Marked>();
  tw.Step(1, 0.02f);
  late.AddComponent<Steady>();
  HookLog().clear();
  tw.Step(1, 0.02f);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"U.FixedUpdate", "S.Update", "T.Update", "U.Update", "L.Update",
                                                 "U.LateUpdate"}));
}

// A hook that changes what the world holds: the rest of its own object, and
// the objects after it, still have theirs called in the same frame.
class Grower : public Component {
  DD_COMPONENT(Grower)
 protected:
  void Update() override {
    HookLog().push_back(gameObject().name() + ".Grow");
    if (!grown_) gameObject().AddComponent<Marked>();
    grown_ = true;
  }
  bool grown_ = false;
};
void Grower::Describe(ClassBuilder<Grower>&) {}

TEST_F(WorldTest, HooksFollowComponentsThatComeAndGoOnAnObject) {
  World& w = tw.world();
  GameObject& m = w.CreateObject("M");
  Grower& grower = m.AddComponent<Grower>();
  m.AddComponent<Marked>();
  m.AddComponent<Steady>();
  w.CreateObject("N").AddComponent<Steady>();
  HookLog().clear();
  tw.Step(1, 0.02f);  // the grower adds a component on its first Update
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"M.Grow", "M.Update", "N.Update"}));
  HookLog().clear();
  tw.Step(1, 0.02f);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"M.Grow", "M.Update", "N.Update"}));
  // With the first component gone, every other one stands one place earlier.
  w.Destroy(grower);
  tw.Step(1, 0.02f);
  HookLog().clear();
  m.AddComponent<Unlisted>();
  tw.Step(1, 0.02f);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"M.FixedUpdate", "M.Update", "M.Update", "N.Update", "M.LateUpdate"}));
}

TEST_F(WorldTest, TheLayoutVersionMovesWithObjectsComponentsAndTagsOnly) {
  World& w = tw.world();
  GameObject& a = w.CreateObject("A");
  GameObject& b = w.CreateObject("B", &a);
  Probe* probe = &b.AddComponent<Probe>();
  tw.Step(1, 0.02f);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  } cases[] = {
      {"an object made", [&] { w.CreateObject("C"); }, true},
      {"a component added", [&] { a.AddComponent<Probe>(); }, true},
      {"a tag changed", [&] { b.SetTag("Block"); }, true},
      {"the same tag again", [&] { b.SetTag("Block"); }, false},
      {"switched off", [&] { a.SetActive(false); }, false},
      {"switched on", [&] { a.SetActive(true); }, false},
      {"moved", [&] { b.transform().SetPosition({3, 4, 0}); }, false},
      {"a frame", [&] { tw.Step(1, 0.02f); }, false},
      {"a component removed", [&] { w.Destroy(*probe); tw.Step(1, 0.02f); }, true},
      {"an object destroyed", [&] { w.Destroy(a); tw.Step(1, 0.02f); }, true},
  };
  for (const Case& c : cases) {
    const uint64_t before = w.layoutVersion();
    c.change();
    EXPECT_EQ(w.layoutVersion() != before, c.moves) << c.what;
  }
}

TEST_F(WorldTest, LifecycleRunsInFrameOrderAcrossObjects) {
  World& w = tw.world();
  GameObject& a = w.CreateObject("A");
  GameObject& b = w.CreateObject("B");
  a.AddComponent<Probe>();
  b.AddComponent<Probe>();
  // Creation and enabling happen at once, start-up before the first frame.
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  Probe::Journal().clear();
  tw.Step(1, 0.02f);
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate",
                                                        "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  Probe::Journal().clear();
  b.SetActive(false);
  tw.Step(1, 0.02f);
  w.Destroy(a);
  tw.Step(1, 0.02f);
  // Once asked to go, an object gets no more hooks; it goes at the end of the frame.
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"B.OnDisable", "A.FixedUpdate", "A.Update", "A.LateUpdate",
                                                        "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  World& w = tw.world();
  GameObject& a = w.CreateObject("A");
  a.SetActive(false);
  a.AddComponent<Probe>();
  tw.Step(1, 0.005f);
  EXPECT_TRUE(Probe::Journal().empty());
  a.SetActive(true);
  tw.Step(1, 0.005f);  // too short for a fixed step
  EXPECT_EQ(JournalFor("A"), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(WorldTest, FixedStepsFollowTheScaledClock) {
  struct Case {
    float scale;
    float dt;
    int frames;
    int steps;
    int updates;
  };
  const Case cases[] = {
      {1.f, 0.02f, 50, 50, 50},
      {0.5f, 0.02f, 50, 25, 50},
      {0.f, 0.02f, 50, 0, 50},
      {1.f, 1.f / 60.f, 60, 50, 60},
      {1.f, 0.1f, 10, 50, 10},
  };
  for (const Case& c : cases) {
    TestWorld local;
    Probe& p = local->CreateObject("P").AddComponent<Probe>();
    local->time().timeScale = c.scale;
    local.Step(c.frames, c.dt);
    EXPECT_EQ(p.fixedSteps, c.steps) << "scale " << c.scale << " dt " << c.dt;
    EXPECT_EQ(p.updates, c.updates) << "scale " << c.scale;
    EXPECT_FLOAT_EQ(local->time().deltaTime, c.dt * c.scale);
  }
}

TEST_F(WorldTest, LongFramesAreClampedToAThirdOfASecond) {
  Probe& p = tw->CreateObject("P").AddComponent<Probe>();
  tw.Step(1, 2.0f);
  EXPECT_FLOAT_EQ(tw->time().deltaTime, 1.f / 3.f);
  EXPECT_EQ(p.fixedSteps, 16);
}

TEST_F(WorldTest, TimersCallByNameAfterTheirDelayAndRepeatAtTheirPeriod) {
  Probe& p = tw->CreateObject("P").AddComponent<Probe>();
  p.Invoke("Tick", 0.5f);
  p.InvokeRepeating("Tock", 0.2f, 0.3f);
  tw.Step(24, 0.02f);  // 0.48 s
  EXPECT_EQ(p.ticks, 0);
  EXPECT_EQ(p.tocks, 1);  // 0.2
  tw.Step(2, 0.02f);      // 0.52 s
  EXPECT_EQ(p.ticks, 1);
  EXPECT_EQ(p.tocks, 2);  // 0.5
  tw.Step(50, 0.02f);     // 1.52 s: 0.8 1.1 1.4
  EXPECT_EQ(p.ticks, 1);
  EXPECT_EQ(p.tocks, 5);
}

TEST_F(WorldTest, CancelByNameTouchesOnlyThatNameOnThatComponent) {
  Probe& a = tw->CreateObject("A").AddComponent<Probe>();
  Probe& b = tw->CreateObject("B").AddComponent<Probe>();
  a.InvokeRepeating("Tick", 0.1f, 0.1f);
  a.InvokeRepeating("Tock", 0.1f, 0.1f);
  a.Invoke("Tick", 0.15f);
  b.InvokeRepeating("Tick", 0.1f, 0.1f);
  a.CancelInvoke("Tick");
  EXPECT_FALSE(a.IsInvoking("Tick"));
  EXPECT_TRUE(a.IsInvoking("Tock"));
  EXPECT_TRUE(b.IsInvoking("Tick"));
  tw.Step(10, 0.02f);  // 0.2 s
  EXPECT_EQ(a.ticks, 0);
  EXPECT_EQ(a.tocks, 2);
  EXPECT_EQ(b.ticks, 2);
}

TEST_F(WorldTest, TimersStandStillWhileTheClockIsStopped) {
  Probe& p = tw->CreateObject("P").AddComponent<Probe>();
  p.Invoke("Tick", 0.1f);
  tw->time().timeScale = 0.f;
  tw.Step(100, 0.02f);
  EXPECT_EQ(p.ticks, 0);
  tw->time().timeScale = 1.f;
  tw.Step(5, 0.02f);
  EXPECT_EQ(p.ticks, 1);
}

TEST_F(WorldTest, TimersGoWithTheirComponent) {
  GameObject& o = tw->CreateObject("P");
  Probe& p = o.AddComponent<Probe>();
  p.InvokeRepeating("Tick", 0.05f, 0.05f);
  tw.Step(3, 0.02f);
  EXPECT_EQ(p.ticks, 1);
  tw->Destroy(p);
  tw.Step();
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  tw.Step(20, 0.02f);  // nothing calls into the freed component (the sanitizer build would say)
  GameObject& q = tw->CreateObject("Q");
  Probe& r = q.AddComponent<Probe>();
  r.Invoke("Tick", 0.05f);
  tw->Destroy(q);
  tw.Step(10, 0.02f);
  EXPECT_EQ(tw->FindByPath("Q"), nullptr);
}

TEST_F(WorldTest, UnknownTimerMethodIsRefused) {
  Probe& p = tw->CreateObject("P").AddComponent<Probe>();
  p.Invoke("NoSuchMethod", 0.f);
  EXPECT_FALSE(p.IsInvoking("NoSuchMethod"));
}

TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrame) {
  GameObject& victim = tw->CreateObject("Victim");
  victim.transform().SetPosition({3, 4, 5});
  victim.AddComponent<Probe>();
  GameObject& child = tw->CreateObject("Child", &victim);
  child.AddComponent<Probe>();
  Destroyer& d = tw->CreateObject("Killer").AddComponent<Destroyer>();
  d.target = &victim;
  tw.Step();
  EXPECT_TRUE(d.seenAfterDestroy);
  EXPECT_EQ(d.readPosition, Vec3(3, 4, 5));
  EXPECT_EQ(tw->FindByPath("Victim"), nullptr);
  EXPECT_EQ(tw->ObjectCount(), 1u);
  auto j = Probe::Journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "Child.OnDestroy"), j.end());
}

TEST_F(WorldTest, DestroyAfterADelayUsesTheScaledClock) {
  GameObject& o = tw->CreateObject("Later");
  const uint64_t id = o.id();
  tw->Destroy(o, 1.f);
  tw.Step(49, 0.02f);
  EXPECT_TRUE(tw->IsAlive(id));
  tw->time().timeScale = 0.f;
  tw.Step(100, 0.02f);
  EXPECT_TRUE(tw->IsAlive(id));
  tw->time().timeScale = 1.f;
  tw.Step(2, 0.02f);
  EXPECT_FALSE(tw->IsAlive(id));
}

TEST_F(WorldTest, FindWithTagSkipsInactiveAndDestroyedObjects) {
  GameObject& a = tw->CreateObject("A");
  a.SetTag("Coin");
  GameObject& b = tw->CreateObject("B");
  b.SetTag("Coin");
  a.SetActive(false);
  EXPECT_EQ(tw->FindWithTag("Coin"), &b);
  tw->Destroy(b);
  EXPECT_EQ(tw->FindWithTag("Coin"), nullptr);
  EXPECT_EQ(tw->FindWithTag("coin"), nullptr);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPosition) {
  GameObject& parent = tw->CreateObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  GameObject& child = tw->CreateObject("Child");
  child.transform().SetPosition({12, 5, -158});
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(child.transform().position(), Vec3(12, 5, -158));
  EXPECT_EQ(child.transform().localPosition(), Vec3(2, 5, -158));
  parent.transform().SetPosition({20, 0, 0});
  EXPECT_EQ(child.transform().position(), Vec3(22, 5, -158));
  EXPECT_EQ(child.Path(), "Parent/Child");
}

// A world placement read below two parents is kept between reads; every
// change up the chain (or of the chain itself) must show on the next read,
// whichever of the three was read last, and a change elsewhere must not
// disturb it.
TEST_F(WorldTest, AChildsWorldPlacementFollowsEveryChangeAboveIt) {
  GameObject& top = tw->CreateObject("Top");
  GameObject& middle = tw->CreateObject("Middle", &top);
  GameObject& child = tw->CreateObject("Child", &middle);
  GameObject& other = tw->CreateObject("Other");
  top.transform().SetPosition({10, 0, 0});
  middle.transform().SetLocalPosition({0, 4, 0});
  child.transform().SetLocalPosition({2, 0, 1});
  // Worked out by hand from each local placement: a quarter turn takes (x, y) to (-y, x).
  struct Change {
    const char* what;
    std::function<void()> make;
    Transform* readFirst;  // read before the child, so its own copy is fresh
    Vec3 expected;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, nullptr, {12, 4, 1}},
      {"the top moves", [&] { top.transform().SetPosition({20, 0, 0}); }, nullptr, {22, 4, 1}},
      {"the top turns", [&] { top.transform().SetRotation(Quat::AroundZ(90)); }, &middle.transform(), {16, 2, 1}},
      {"the middle moves", [&] { middle.transform().SetLocalPosition({0, 6, 0}); }, &top.transform(), {14, 2, 1}},
      {"something else moves", [&] { other.transform().SetPosition({50, 50, 0}); }, &other.transform(), {14, 2, 1}},
      {"the middle goes below the other", [&] { middle.transform().SetParent(&other.transform(), false); },
       &middle.transform(), {52, 56, 1}},
      {"the child moves", [&] { child.transform().SetLocalPosition({0, 0, 3}); }, nullptr, {50, 56, 3}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    if (c.readFirst) (void)c.readFirst->position();
    const Vec3 at = child.transform().position();
    EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    EXPECT_EQ(at, child.transform().position());
  }
}

TEST_F(WorldTest, RandomDrawsAreHalfOpenAndReproducible) {
  Random a(7), b(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.Range(85, 120);
    ASSERT_GE(v, 85);
    ASSERT_LT(v, 120);
    sawLow |= v == 85;
    sawHigh |= v == 119;
    EXPECT_EQ(v, b.Range(85, 120));
    const float f = a.Range(0.f, 1.f);
    b.Range(0.f, 1.f);
    ASSERT_GE(f, 0.f);
    ASSERT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(3, 3), 3);
}

// Loads one after the other between frames: the copies of the kept managers
// that the previous load asked to go are cleared with that scene, never read
// after they are freed (the sanitizer build catches a read).
TEST_F(WorldTest, BackToBackLoadsLeaveOneOfEachKeptManager) {
  RegisterAllComponents();
  for (int i = 0; i < 3; ++i) tw->LoadSceneNow("MainMenu");
  tw.Step();
  int managers = 0;
  for (GameObject* o : tw->Objects()) managers += o->name() == "GameManager";
  EXPECT_EQ(managers, 1);
}

// A component asked to go, and its scene cleared before the frame's end: it
// went with its object and is not looked at again.
TEST_F(WorldTest, AComponentAskedToGoGoesWithAClearedScene) {
  RegisterAllComponents();
  GameObject& o = tw->CreateObject("Doomed");
  tw->Destroy(o.AddComponent<Probe>());
  tw->LoadSceneNow("MainMenu");
  tw.Step();
  EXPECT_EQ(tw->FindByPath("Doomed"), nullptr);
}

// Objects are asked for their components by a remembered answer per class:
// every class, asked for again and again, gets what dynamic_cast gives, at
// the right address, whatever was asked before.
template <class T>
void ExpectCastsAsDynamicCast(const std::vector<GameObject*>& objects, const char* name) {
  for (int round = 0; round < 3; ++round)
    for (GameObject* o : objects) {
      T* first = nullptr;
      for (const auto& c : o->components()) {
        T* expected = dynamic_cast<T*>(c.get());
        EXPECT_EQ(ComponentCast<T>(c.get()), expected) << name << " on " << o->name() << ", round " << round;
        if (!first) first = expected;
      }
      EXPECT_EQ(o->GetComponent<T>(), first) << name << " on " << o->name();
      EXPECT_EQ(static_cast<const GameObject*>(o)->GetComponents<T>().size(),
                static_cast<size_t>(std::count_if(o->components().begin(), o->components().end(),
                                                  [](const auto& c) { return dynamic_cast<T*>(c.get()); })))
          << name << " on " << o->name();
    }
}

TEST_F(WorldTest, ComponentsAreFoundAsADynamicCastFindsThem) {
  World& w = tw.world();
  GameObject& a = w.CreateObject("ProbeMarked");
  a.AddComponent<Probe>();
  a.AddComponent<Marked>().mark = 11;
  GameObject& b = w.CreateObject("Colliders");
  b.AddComponent<BoxCollider2D>();
  b.AddComponent<CircleCollider2D>();
  GameObject& c = w.CreateObject("MarkedSprite");
  c.AddComponent<Marked>();
  c.AddComponent<SpriteRenderer>();
  c.AddComponent<Probe>();
  const std::vector<GameObject*> objects{&a, &b, &c, &w.CreateObject("Bare")};

  ExpectCastsAsDynamicCast<Component>(objects, "Component");
  ExpectCastsAsDynamicCast<Probe>(objects, "Probe");
  ExpectCastsAsDynamicCast<Marked>(objects, "Marked");
  ExpectCastsAsDynamicCast<Marker>(objects, "Marker");
  ExpectCastsAsDynamicCast<Collider2D>(objects, "Collider2D");
  ExpectCastsAsDynamicCast<const CircleCollider2D>(objects, "const CircleCollider2D");
  ExpectCastsAsDynamicCast<BoxCollider2D>(objects, "BoxCollider2D");
  ExpectCastsAsDynamicCast<SpriteRenderer>(objects, "SpriteRenderer");

  // The moved pointer reaches the very member it names.
  ASSERT_NE(a.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(a.GetComponent<Marker>()->mark, 11);
  EXPECT_NE(static_cast<void*>(a.GetComponent<Marker>()), static_cast<void*>(a.components()[1].get()));
  EXPECT_EQ(c.GetComponent<Marked>()->mark, 7);
}

}  // namespace
}  // namespace dd::test
