// The world's 2D physics driven by hand: one 0.02 s frame is one fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

// Records every begin event its object hears, with where its body stood then.
class ContactLog : public Component {
  DD_COMPONENT(ContactLog)
 public:
  struct Entry {
    std::string kind;   // "collision" or "trigger"
    std::string other;  // Collision2D.gameObject, or the other collider's object
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vec3 position;      // this object's transform when the event arrived
  };
  std::vector<Entry> entries;
  // Switches this collider off when it hears something: a coin picked up.
  Collider2D* disableOnEvent = nullptr;
  bool destroyOther = false;
  // Outlives the object: "<object> heard <other>" for every event.
  std::vector<std::string>* journal = nullptr;

  void OnCollisionEnter2D(const Collision2D& c) override {
    entries.push_back({"collision", c.gameObject->name(), c.collider, c.otherCollider, c.rigidbody,
                       transform().position()});
    React(c.collider->gameObject());
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    entries.push_back({"trigger", other.gameObject().name(), &other, nullptr, other.attachedRigidbody(),
                       transform().position()});
    React(other.gameObject());
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.kind + ":" + e.other);
    return out;
  }

 private:
  void React(GameObject& other) {
    if (journal) journal->push_back(gameObject().name() + " heard " + other.name());
    if (disableOnEvent) disableOnEvent->SetEnabled(false);
    if (destroyOther) world().Destroy(other);
  }
};
void ContactLog::Describe(ClassBuilder<ContactLog>&) {}

class PhysicsTest : public ::testing::Test {
 protected:
  World& w() { return tw.world(); }
  void Frames(int n = 1) { tw.Step(n, kStep); }

  GameObject& Object(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = w().CreateObject(name, parent);
    if (parent) o.transform().SetLocalPosition({at.x, at.y, 0});
    else o.transform().SetPosition({at.x, at.y, 0});
    return o;
  }
  Rigidbody2D& Body(GameObject& o, float gravityScale = 1.f, float mass = 1.f) {
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.gravityScale = gravityScale;
    rb.mass = mass;
    return rb;
  }
  BoxCollider2D& Box(GameObject& o, Vec2 size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider2D>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  CircleCollider2D& Circle(GameObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  // A wide static floor whose top is at y = 0.
  GameObject& Ground() {
    GameObject& g = Object("Ground", {0, -0.5f});
    Box(g, {200, 1});
    return g;
  }

  TestWorld tw;
};

// ---------------------------------------------------------------- motion

TEST_F(PhysicsTest, ForceActsOverOneStepAndGravityFollowsItsScale) {
  struct Case {
    const char* what;
    float gravityScale, mass;
    Vec2 colliderSize;  // the body's mass ignores its colliders' area
    Vec2 force;
    float massLater = 0.f;  // when set, the mass the body is given once it is under way
  } cases[] = {
      {"force alone", 0.f, 2.f, {1, 1}, {100, 0}},
      {"made heavier once under way", 0.f, 1.f, {1, 1}, {100, 0}, 4.f},
      {"gravity alone", 1.f, 1.f, {1, 1}, {0, 0}},
      {"runner-like jump under heavy gravity", 3.2f, 4.f, {1, 2}, {400, 400}},
      {"large light box", 0.f, 0.5f, {10, 10}, {10, -5}},
      {"heavy gravity band", 10.f, 1.f, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    GameObject& o = fresh->CreateObject("Body");
    Rigidbody2D& rb = o.AddComponent<Rigidbody2D>();
    rb.gravityScale = c.gravityScale;
    rb.mass = c.mass;
    o.AddComponent<BoxCollider2D>().size = c.colliderSize;
    fresh.Step(1, kStep);  // settle the start-up
    if (c.massLater > 0.f) rb.mass = c.massLater;
    const float mass = rb.mass;
    const Vec2 v0 = rb.velocity();
    rb.AddForce(c.force);
    fresh.Step(1, kStep);
    const Vec2 v1 = rb.velocity();
    const float gravityDv = -kG * c.gravityScale * kStep;
    EXPECT_NEAR(v1.x - v0.x, c.force.x / mass * kStep, 1e-3f);
    EXPECT_NEAR(v1.y - v0.y, c.force.y / mass * kStep + gravityDv, 1e-3f);
    // The force is spent: the next step only has gravity.
    fresh.Step(1, kStep);
    const Vec2 v2 = rb.velocity();
    EXPECT_NEAR(v2.x - v1.x, 0.f, 1e-4f);
    EXPECT_NEAR(v2.y - v1.y, gravityDv, 1e-3f);
  }
}

TEST_F(PhysicsTest, KickedBallKeepsItsFullSpeed) {
  // A kick of 6400 on a ball of mass 1 gives 128 units/s; a single Box2D
  // step would cap it at 2 units per step (100 units/s).
  GameObject& ball = Object("Ball", {0, 0});
  Rigidbody2D& rb = Body(ball, 0.f);
  Circle(ball, 0.5f);
  Frames();
  rb.AddForce({6400, 0});
  Frames();
  EXPECT_NEAR(rb.velocity().x, 128.f, 0.01f);
  const float x1 = ball.transform().position().x;
  Frames();
  EXPECT_NEAR(ball.transform().position().x - x1, 128.f * kStep, 1e-3f);
}

// Only a bullet is swept against other bodies that move: made one once under
// way, a small fast ball no longer passes through a thin plank that can move.
TEST_F(PhysicsTest, ABulletMadeSoUnderWayStopsAtAThinPlank) {
  for (const bool bullet : {false, true}) {
    SCOPED_TRACE(bullet ? "made a bullet" : "left as it is");
    TestWorld fresh;
    GameObject& plank = fresh->CreateObject("Plank");
    plank.transform().SetPosition({5, 0, 0});
    auto& plankBody = plank.AddComponent<Rigidbody2D>();
    plankBody.gravityScale = 0.f;
    plankBody.mass = 100.f;
    plank.AddComponent<BoxCollider2D>().size = {0.2f, 4};
    GameObject& ball = fresh->CreateObject("Ball");
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    ball.AddComponent<CircleCollider2D>().radius = 0.1f;
    rb.SetVelocity({100, 0});
    fresh.Step(1, kStep);
    rb.bullet = bullet;
    fresh.Step(5, kStep);
    EXPECT_EQ(ball.transform().position().x < 5.f, bullet);
  }
}

TEST_F(PhysicsTest, ConstraintsHoldTheirAxesUntilRemoved) {
  struct Case {
    const char* what;
    int constraints;
    bool holdsX, holdsY, holdsAngle;
  } cases[] = {
      {"freeze x", kFreezePositionX, true, false, false},
      {"freeze y", kFreezePositionY, false, true, false},
      {"freeze rotation", kFreezeRotation, false, false, true},
      {"freeze all", kFreezeAll, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    GameObject& o = fresh->CreateObject("Enemy");
    o.transform().SetPosition({3, 4, 0});
    Rigidbody2D& rb = o.AddComponent<Rigidbody2D>();
    o.AddComponent<BoxCollider2D>();
    rb.SetConstraints(c.constraints);
    for (int i = 0; i < 5; ++i) {
      rb.SetVelocity({6, 6});
      rb.SetAngularVelocity(3.f);
      rb.AddForce({50, 50});
      fresh.Step(1, kStep);
    }
    const Vec3 p = o.transform().position();
    const float angle = o.transform().rotation().ZDegrees();
    EXPECT_EQ(p.x == 3.f, c.holdsX);
    EXPECT_EQ(p.y == 4.f, c.holdsY);
    EXPECT_EQ(angle == 0.f, c.holdsAngle);
    if (c.holdsX) {
      EXPECT_EQ(rb.velocity().x, 0.f);
    }
    if (c.holdsY) {
      EXPECT_EQ(rb.velocity().y, 0.f);
    }
    // A blasted enemy loses its constraints and flies.
    rb.SetConstraints(kConstraintsNone);
    rb.SetVelocity({6, 6});
    rb.SetAngularVelocity(3.f);
    fresh.Step(1, kStep);
    const Vec3 q = o.transform().position();
    EXPECT_GT(q.x, p.x);
    EXPECT_GT(q.y, p.y);
    EXPECT_NE(o.transform().rotation().ZDegrees(), angle);
  }
}

TEST_F(PhysicsTest, TeleportedTransformMovesTheBody) {
  GameObject& ball = Object("Ball", {0, 0});
  Rigidbody2D& rb = Body(ball, 0.f);
  Circle(ball, 0.5f);
  GameObject& coin = Object("Coin", {20, 5});
  Circle(coin, 0.5f, true);
  auto& log = coin.AddComponent<ContactLog>();
  rb.SetVelocity({1, 0});
  Frames(3);
  // The kick moves the ball onto the foot: the body must follow, keeping its speed.
  ball.transform().SetPosition({20, 5, 0});
  Frames();
  EXPECT_NEAR(ball.transform().position().x, 20.f + kStep, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, 5.f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1.f, 1e-4f);
  EXPECT_EQ(log.Kinds(), (std::vector<std::string>{"trigger:Ball"}));
}

// ---------------------------------------------------------------- contacts

// The runner: a body with its own box, and foot and head objects below it
// whose colliders belong to the runner's body.
struct Runner {
  GameObject* body;
  GameObject* foot;
  GameObject* head;
  Rigidbody2D* rb;
  Collider2D* footCollider;
};

class RunnerTest : public PhysicsTest {
 protected:
  Runner MakeRunner(Vec2 at) {
    Runner r;
    r.body = &Object("Player", at);
    r.rb = &Body(*r.body);
    r.rb->constraints = kFreezeRotation;
    Box(*r.body, {1, 2});
    r.foot = &Object("Foot", {0.8f, -1.2f}, r.body);
    r.footCollider = &Circle(*r.foot, 0.3f);
    r.head = &Object("Head", {0, 1.3f}, r.body);
    Circle(*r.head, 0.3f);
    return r;
  }
};

TEST_F(RunnerTest, ChildCollidersJoinTheRunnersBody) {
  Runner r = MakeRunner({0, 5});
  EXPECT_EQ(r.footCollider->attachedRigidbody(), r.rb);
  EXPECT_EQ(r.head->GetComponent<Collider2D>()->attachedRigidbody(), r.rb);
  // The foot rides with the body, offset and all: falling, it lands on the
  // ground first, at its local offset below the body.
  Ground();
  auto& footLog = r.foot->AddComponent<ContactLog>();
  Frames(150);
  ASSERT_FALSE(footLog.entries.empty());
  EXPECT_NEAR(r.body->transform().position().y, 1.2f + 0.3f, 0.05f);
  EXPECT_EQ(r.foot->transform().localPosition(), Vec3(0.8f, -1.2f, 0));
  // Without a body anywhere above, a collider stands on its own.
  GameObject& post = Object("Post", {5, 0.5f});
  EXPECT_EQ(Box(post, {1, 1}).attachedRigidbody(), nullptr);
}

TEST_F(RunnerTest, ContactBeginReachesColliderAndBodyObjectsAfterTheStep) {
  Runner r = MakeRunner({0, 1.6f});
  GameObject& ground = Ground();
  auto* groundCollider = ground.GetComponent<Collider2D>();
  auto& footLog = r.foot->AddComponent<ContactLog>();
  auto& bodyLog = r.body->AddComponent<ContactLog>();
  auto& groundLog = ground.AddComponent<ContactLog>();
  for (int i = 0; i < 50 && footLog.entries.empty(); ++i) Frames();
  ASSERT_EQ(footLog.entries.size(), 1u);
  // The foot hears of the ground, naming its own collider as this side.
  EXPECT_EQ(footLog.entries[0].kind, "collision");
  EXPECT_EQ(footLog.entries[0].other, "Ground");
  EXPECT_EQ(footLog.entries[0].collider, groundCollider);
  EXPECT_EQ(footLog.entries[0].otherCollider, r.footCollider);
  EXPECT_EQ(footLog.entries[0].rigidbody, nullptr);
  // The runner's object hears the same contact through its body.
  ASSERT_EQ(bodyLog.entries.size(), 1u);
  EXPECT_EQ(bodyLog.entries[0].other, "Ground");
  EXPECT_EQ(bodyLog.entries[0].otherCollider, r.footCollider);
  // The ground is told of the runner's body, not of the foot object.
  ASSERT_EQ(groundLog.entries.size(), 1u);
  EXPECT_EQ(groundLog.entries[0].other, "Player");
  EXPECT_EQ(groundLog.entries[0].collider, r.footCollider);
  EXPECT_EQ(groundLog.entries[0].otherCollider, groundCollider);
  EXPECT_EQ(groundLog.entries[0].rigidbody, r.rb);
  // Delivered after the step: the transform already shows where the step left the body.
  EXPECT_EQ(bodyLog.entries[0].position, r.body->transform().position());
  // Resting on the ground begins nothing more.
  Frames(20);
  EXPECT_EQ(footLog.entries.size(), 1u);
}

TEST_F(RunnerTest, TriggersTellBothSidesAndDoNotBlock) {
  Runner r = MakeRunner({0, 3});
  r.rb->gravityScale = 0.f;
  GameObject& coin = Object("Coin", {4, 3});
  Box(coin, {0.5f, 0.5f}, true);
  auto& coinLog = coin.AddComponent<ContactLog>();
  auto& bodyLog = r.body->AddComponent<ContactLog>();
  r.rb->SetVelocity({10, 0});
  Frames(50);
  EXPECT_EQ(coinLog.Kinds(), (std::vector<std::string>{"trigger:Player"}));
  EXPECT_EQ(bodyLog.Kinds(), (std::vector<std::string>{"trigger:Coin"}));
  EXPECT_NEAR(r.rb->velocity().x, 10.f, 1e-3f);
  EXPECT_GT(r.body->transform().position().x, 8.f);
}

TEST_F(PhysicsTest, FastSmallBallsDoNotSkipThinTriggers) {
  for (float speed : {20.f, 80.f, 130.f, 200.f}) {
    SCOPED_TRACE(speed);
    TestWorld fresh;
    GameObject& ball = fresh->CreateObject("Ball");
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    ball.AddComponent<CircleCollider2D>().radius = 0.25f;
    // A thin finish line, placed so a whole-step jump would straddle it.
    GameObject& line = fresh->CreateObject("finish");
    line.transform().SetPosition({speed * kStep * 2.5f, 0, 0});
    auto& box = line.AddComponent<BoxCollider2D>();
    box.size = {0.02f, 10};
    box.isTrigger = true;
    auto& log = line.AddComponent<ContactLog>();
    rb.SetVelocity({speed, 0});
    fresh.Step(5, kStep);
    EXPECT_EQ(log.Kinds(), (std::vector<std::string>{"trigger:Ball"}));
    EXPECT_NEAR(rb.velocity().x, speed, 1e-3f);
  }
}

// Several balls passing their own thin lines inside one step are heard in
// the order Box2D lists its bodies, newest first, as the game always heard
// them: a ball made static and let go later keeps its place by when it was made.
TEST_F(PhysicsTest, LinesPassedInOneStepAreHeardNewestBallFirst) {
  std::vector<std::string> journal;
  std::vector<Rigidbody2D*> balls;
  for (const char* name : {"A", "B", "C"}) {
    const float y = 3.f * static_cast<float>(balls.size());
    GameObject& ball = Object(name, {0, y});
    Rigidbody2D& rb = Body(ball, 0.f);
    if (std::string(name) == "B") rb.bodyType = BodyType::Static;
    Circle(ball, 0.1f);
    balls.push_back(&rb);
    // Passed through within the step: 1.6 units in one Box2D step, the line at 0.8.
    GameObject& line = Object(std::string("Line") + name, {0.8f, y});
    Box(line, {0.02f, 1}, true);
    line.AddComponent<ContactLog>().journal = &journal;
  }
  Frames(1);
  balls[1]->bodyType = BodyType::Dynamic;
  Frames(1);
  ASSERT_TRUE(journal.empty());
  for (Rigidbody2D* rb : balls) rb->SetVelocity({80, 0});
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"LineC heard C", "LineB heard B", "LineA heard A"}));
  for (Rigidbody2D* rb : balls) EXPECT_GT(rb->transform().position().x, 1.5f);
}

// Every turn the game gives a body between steps reaches Box2D: a bar on a
// kinematic gate lies flat above the ball's path, and stands across it only
// while the last turn is upright.
TEST_F(PhysicsTest, EveryTurnOfABodyByTheGameReachesTheNextStep) {
  struct Case {
    const char* what;
    std::vector<float> turns;  // the gate's rotation in degrees, one a frame: 0 upright, 90 flat
    bool blocked;
  } cases[] = {
      {"stood up", {0}, true},
      {"stood up and laid down again", {0, 90}, false},
      {"stood up, laid down, stood up", {0, 90, 0}, true},
      {"stood up, then given the same turn again", {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    GameObject& ball = fresh->CreateObject("Ball");
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    ball.AddComponent<CircleCollider2D>().radius = 0.25f;
    auto& log = ball.AddComponent<ContactLog>();
    GameObject& gate = fresh->CreateObject("Gate");
    gate.transform().SetPosition({5, 3, 0});
    gate.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
    gate.AddComponent<BoxCollider2D>().size = {0.2f, 10};
    gate.transform().SetRotation(Quat::AroundZ(90));  // flat: from x = 0 to 10 at y = 3
    rb.SetVelocity({10, 0});
    fresh.Step(1, kStep);
    for (float degrees : c.turns) {
      gate.transform().SetRotation(Quat::AroundZ(degrees));
      fresh.Step(1, kStep);
    }
    fresh.Step(60, kStep);
    EXPECT_EQ(log.Kinds(), c.blocked ? std::vector<std::string>{"collision:Gate"} : std::vector<std::string>{});
  }
}

TEST_F(PhysicsTest, DisabledColliderTakesNoPartUntilEnabledAgain) {
  GameObject& ball = Object("Ball", {0, 0});
  Rigidbody2D& rb = Body(ball, 0.f);
  Circle(ball, 0.5f);
  auto& ballLog = ball.AddComponent<ContactLog>();
  GameObject& coin = Object("Coin", {3, 0});
  auto& coinCollider = Box(coin, {1, 1}, true);
  GameObject& wall = Object("Block", {8, 0});
  auto& wallCollider = Box(wall, {1, 4});
  coinCollider.SetEnabled(false);
  wallCollider.SetEnabled(false);
  rb.SetVelocity({20, 0});
  Frames(25);  // through where the coin and the wall would be
  EXPECT_TRUE(ballLog.entries.empty());
  EXPECT_GT(ball.transform().position().x, 9.f);
  // Switched on again while the ball overlaps it: the overlap begins now.
  rb.SetVelocity({0, 0});
  ball.transform().SetPosition({3, 0, 0});
  Frames();
  EXPECT_TRUE(ballLog.entries.empty());
  coinCollider.SetEnabled(true);
  Frames();
  EXPECT_EQ(ballLog.Kinds(), (std::vector<std::string>{"trigger:Coin"}));
  // And a switched-on wall stops the ball again.
  wallCollider.SetEnabled(true);
  rb.SetVelocity({20, 0});
  Frames(20);
  EXPECT_EQ(ballLog.Kinds(), (std::vector<std::string>{"trigger:Coin", "collision:Block"}));
  EXPECT_LT(ball.transform().position().x, 8.f);
}

TEST_F(RunnerTest, CoinSwitchedOffByItsFirstEventIsNotCountedTwice) {
  // Body, foot and head all reach the coin in the same step; the first
  // event switches the coin's collider off, so the others are dropped.
  Runner r = MakeRunner({0, 0});
  r.rb->gravityScale = 0.f;
  GameObject& coin = Object("Coin", {0.4f, 0});
  auto& coinCollider = Box(coin, {2, 4}, true);
  auto& bodyLog = r.body->AddComponent<ContactLog>();
  bodyLog.disableOnEvent = &coinCollider;
  Frames();
  EXPECT_EQ(bodyLog.Kinds(), (std::vector<std::string>{"trigger:Coin"}));
}

TEST_F(PhysicsTest, BrokenColliderShapesAreReportedAndTakeNoPart) {
  struct Case {
    const char* what;
    std::function<Collider2D&(GameObject&)> make;
    bool blocks;
  } cases[] = {
      {"box without size",
       [](GameObject& o) -> Collider2D& {
         auto& c = o.AddComponent<BoxCollider2D>();
         c.size = {0, 1};
         return c;
       },
       false},
      {"circle without radius",
       [](GameObject& o) -> Collider2D& {
         auto& c = o.AddComponent<CircleCollider2D>();
         c.radius = -1.f;
         return c;
       },
       false},
      {"polygon of two points",
       [](GameObject& o) -> Collider2D& {
         auto& c = o.AddComponent<PolygonCollider2D>();
         c.points = {{-2, 0}, {2, 0}};
         return c;
       },
       false},
      {"concave polygon",
       [](GameObject& o) -> Collider2D& {
         auto& c = o.AddComponent<PolygonCollider2D>();
         c.points = {{-2, -1}, {2, -1}, {2, 1}, {0, 0}, {-2, 1}};
         return c;
       },
       false},
      {"clockwise triangle is fine",
       [](GameObject& o) -> Collider2D& {
         auto& c = o.AddComponent<PolygonCollider2D>();
         c.points = {{-2, -1}, {0, 1}, {2, -1}};
         return c;
       },
       true},
  };
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) { lines.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    TestWorld fresh;
    GameObject& floor = fresh->CreateObject("Floor");
    c.make(floor);
    GameObject& ball = fresh->CreateObject("Ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<Rigidbody2D>();
    ball.AddComponent<CircleCollider2D>().radius = 0.5f;
    fresh.Step(60, kStep);
    EXPECT_EQ(ball.transform().position().y > 0.f, c.blocks);
    if (c.blocks) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);  // once, not every step
      EXPECT_NE(lines[0].find("\"Floor\""), std::string::npos);
      EXPECT_NE(lines[0].find("takes no part"), std::string::npos);
    }
  }
  SetLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

// A collider's shape is rebuilt only when something it is built from
// changes; each such change must still reach Box2D at the next step.
TEST_F(PhysicsTest, EveryChangeOfAColliderOrItsPlaceOnTheBodyReachesTheNextStep) {
  enum Kind { kBox, kCircle, kPolygon };
  struct Parts {
    GameObject* foot;
    Collider2D* collider;
    GameObject* other;  // a second body, below the wall
  };
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(Parts&)> change;
    bool joinsOther = false;
  } cases[] = {
      {"box grown", kBox, [](Parts& p) { static_cast<BoxCollider2D*>(p.collider)->size = {12, 1}; }},
      {"circle grown", kCircle, [](Parts& p) { static_cast<CircleCollider2D*>(p.collider)->radius = 5.f; }},
      {"polygon reshaped", kPolygon,
       [](Parts& p) {
         static_cast<PolygonCollider2D*>(p.collider)->points = {{-0.5f, -0.5f}, {5.f, -0.5f}, {0.f, 0.5f}};
       }},
      {"offset moved", kBox, [](Parts& p) { p.collider->offset = {5, 0}; }},
      {"object moved on the body", kCircle, [](Parts& p) { p.foot->transform().SetLocalPosition({5, 0, 0}); }},
      {"object turned on the body", kBox,
       [](Parts& p) {
         // Tall and thin, then laid flat along x by the turn.
         static_cast<BoxCollider2D*>(p.collider)->size = {1, 12};
         p.foot->transform().SetLocalRotation(Quat::AroundZ(90.f));
       }},
      {"moved to another body", kCircle,
       [](Parts& p) {
         p.foot->transform().SetParent(&p.other->transform(), false);
         p.foot->transform().SetLocalPosition({0, 8, 0});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    World& w = fresh.world();
    GameObject& runner = w.CreateObject("Runner");
    auto& rb = runner.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    GameObject& other = w.CreateObject("Other");
    other.transform().SetPosition({5, -8, 0});
    other.AddComponent<Rigidbody2D>().gravityScale = 0.f;
    GameObject& foot = w.CreateObject("Foot", &runner);
    Collider2D* collider = nullptr;
    if (c.kind == kCircle) {
      auto& circle = foot.AddComponent<CircleCollider2D>();
      circle.radius = 0.5f;
      collider = &circle;
    } else if (c.kind == kPolygon) {
      auto& poly = foot.AddComponent<PolygonCollider2D>();
      poly.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}};
      collider = &poly;
    } else {
      auto& box = foot.AddComponent<BoxCollider2D>();
      box.size = {1, 1};
      collider = &box;
    }
    collider->isTrigger = true;
    GameObject& wall = w.CreateObject("Wall");
    wall.transform().SetPosition({5, 0, 0});
    wall.AddComponent<BoxCollider2D>().size = {1, 1};
    auto& log = wall.AddComponent<ContactLog>();
    fresh.Step(3, kStep);
    ASSERT_TRUE(log.entries.empty());
    Parts parts{&foot, collider, &other};
    c.change(parts);
    fresh.Step(2, kStep);
    EXPECT_EQ(log.Kinds().size(), 1u);
    EXPECT_EQ(collider->attachedRigidbody(), c.joinsOther ? other.GetComponent<Rigidbody2D>() : &rb);
  }
}

// A collider that stood still since the last step is passed over; a change
// of its material or of where its object stands (moved itself or through a
// parent) must still reach Box2D at the next step. A box drops onto a
// frictionless floor and slides right towards a post hung from a stand
// (Box2D mixes friction and bounciness when two shapes start touching).
TEST_F(PhysicsTest, EveryChangeOfAMaterialOrOfWhereAColliderStandsReachesTheNextStep) {
  struct Rig {
    Collider2D* floor;
    GameObject* stand;
    Collider2D* post;
    Rigidbody2D* box;
  };
  struct Case {
    const char* what;
    bool postInTheWay, postIsTrigger;
    std::function<void(Rig&)> change;
    std::function<void(const Rig&)> check;  // 1.2 s after the change
  } cases[] = {
      {"floor given friction", false, false, [](Rig& r) { r.floor->friction = 1.f; },
       [](const Rig& r) { EXPECT_LT(r.box->velocity().x, 1.f); }},
      {"post made solid", true, true, [](Rig& r) { r.post->isTrigger = false; },
       [](const Rig& r) { EXPECT_LT(r.box->transform().position().x, 3.2f); }},
      {"post made bouncy", true, false, [](Rig& r) { r.post->bounciness = 1.f; },
       [](const Rig& r) { EXPECT_LT(r.box->velocity().x, -2.f); }},
      {"stand lowered into the way", false, false, [](Rig& r) { r.stand->transform().SetPosition({4, 2, 0}); },
       [](const Rig& r) { EXPECT_LT(r.box->transform().position().x, 3.2f); }},
      {"post moved on the stand", false, false, [](Rig& r) { r.post->transform().SetLocalPosition({0, -18, 0}); },
       [](const Rig& r) { EXPECT_LT(r.box->transform().position().x, 3.2f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    World& w = fresh.world();
    GameObject& floor = w.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    auto& floorBox = floor.AddComponent<BoxCollider2D>();
    floorBox.size = {200, 1};
    floorBox.friction = 0.f;
    GameObject& stand = w.CreateObject("Stand");
    stand.transform().SetPosition({4, c.postInTheWay ? 2.f : 20.f, 0});
    GameObject& post = w.CreateObject("Post", &stand);
    auto& postBox = post.AddComponent<BoxCollider2D>();
    postBox.size = {1, 4};
    postBox.isTrigger = c.postIsTrigger;
    GameObject& box = w.CreateObject("Box");
    box.transform().SetPosition({0, 1.5f, 0});
    auto& rb = box.AddComponent<Rigidbody2D>();
    rb.constraints = kFreezeRotation;
    box.AddComponent<BoxCollider2D>().size = {1, 1};
    rb.SetVelocity({5, 0});
    fresh.Step(3, kStep);
    ASSERT_NEAR(rb.velocity().x, 5.f, 1e-3f);
    Rig rig{&floorBox, &stand, &postBox, &rb};
    c.change(rig);
    fresh.Step(60, kStep);
    c.check(rig);
  }
}

// The bodies written back after a step, parents first, are worked out again
// whenever a body comes, changes its type or changes parent: each must still
// move its object, and a child body its object where its body is.
TEST_F(PhysicsTest, EveryBodyMovesItsObjectAfterBodiesComeChangeTypeOrParent) {
  enum class Second { None, Standing, Falling };
  struct Case {
    const char* what;
    Second atStart;
    std::function<void(GameObject& first, GameObject& second)> change;
  } cases[] = {
      {"a body added", Second::None, [](GameObject&, GameObject& s) { s.AddComponent<Rigidbody2D>(); }},
      {"a standing body let fall", Second::Standing,
       [](GameObject&, GameObject& s) { s.GetComponent<Rigidbody2D>()->bodyType = BodyType::Dynamic; }},
      // The first body is written first unless the order is worked out again.
      {"a body put below one made after it", Second::Falling,
       [](GameObject& f, GameObject& s) { f.transform().SetParent(&s.transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld fresh;
    World& w = fresh.world();
    auto faller = [&](const char* name, float x) -> GameObject& {
      GameObject& o = w.CreateObject(name);
      o.transform().SetPosition({x, 0, 0});
      o.AddComponent<Rigidbody2D>();
      return o;
    };
    GameObject& first = faller("First", -3.f);
    GameObject& twin = faller("Twin", -6.f);  // as the first, left alone
    GameObject& second = w.CreateObject("Second");
    second.transform().SetPosition({3, 0, 0});
    if (c.atStart != Second::None) {
      auto& rb = second.AddComponent<Rigidbody2D>();
      if (c.atStart == Second::Standing) rb.bodyType = BodyType::Static;
    }
    fresh.Step(5, kStep);
    EXPECT_EQ(second.transform().position().y < 0.f, c.atStart == Second::Falling);
    c.change(first, second);
    fresh.Step(10, kStep);
    EXPECT_LT(second.transform().position().y, -0.1f);
    EXPECT_NEAR(first.transform().position().y, twin.transform().position().y, 1e-4f);
    EXPECT_NEAR(first.transform().position().x, -3.f, 1e-4f);
  }
}

TEST_F(PhysicsTest, ColliderMovedBelowABodyJoinsIt) {
  GameObject& runner = Object("Player", {0, 0});
  Rigidbody2D& rb = Body(runner, 0.f);
  GameObject& cap = Object("Cap", {5, 5});
  auto& capCollider = Circle(cap, 0.2f);
  EXPECT_EQ(capCollider.attachedRigidbody(), nullptr);
  cap.transform().SetParent(&runner.transform());
  Frames();
  EXPECT_EQ(capCollider.attachedRigidbody(), &rb);
  // It rides along at its place on the body.
  rb.SetVelocity({10, 0});
  Frames(5);
  EXPECT_NEAR(cap.transform().position().x, 5.f + 10.f * kStep * 5, 1e-3f);
  // The runner's body switched off: the cap stands on its own again.
  rb.SetEnabled(false);
  EXPECT_EQ(capCollider.attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, HandlerMayDestroyAndTheDestroyedHearNothingMore) {
  GameObject& ball = Object("Ball", {0, 0});
  Rigidbody2D& rb = Body(ball, 0.f);
  Circle(ball, 0.5f);
  std::vector<std::string> heard;
  ball.AddComponent<ContactLog>().journal = &heard;
  // Two blocks the ball reaches in the same step; each destroys the ball.
  for (const char* name : {"BlockA", "BlockB"}) {
    GameObject& block = Object(name, {1.2f, name[5] == 'A' ? 0.4f : -0.4f});
    Box(block, {0.5f, 0.5f});
    auto& log = block.AddComponent<ContactLog>();
    log.destroyOther = true;
    log.journal = &heard;
  }
  rb.SetVelocity({5, 0});
  auto blocksHeard = [&] {
    return std::count_if(heard.begin(), heard.end(), [](const std::string& e) { return e.rfind("Block", 0) == 0; });
  };
  for (int i = 0; i < 20 && blocksHeard() == 0; ++i) Frames();
  // The first block to hear of the ball destroys it; its contact with the
  // other block is dropped, and the ball hears at most of the first one.
  EXPECT_EQ(blocksHeard(), 1);
  EXPECT_LE(heard.size(), 2u);
  const size_t before = heard.size();
  Frames(3);
  EXPECT_EQ(w().FindByPath("Ball"), nullptr);
  EXPECT_EQ(heard.size(), before);
}

TEST_F(PhysicsTest, InactiveObjectsTakeNoPart) {
  GameObject& ball = Object("Ball", {0, 0});
  Rigidbody2D& rb = Body(ball, 0.f);
  Circle(ball, 0.5f);
  auto& ballLog = ball.AddComponent<ContactLog>();
  GameObject& wall = Object("Block", {3, 0});
  Box(wall, {0.5f, 4});
  wall.SetActive(false);
  GameObject& crate = Object("Crate", {0, 10});
  Body(crate);
  Box(crate, {1, 1});
  crate.SetActive(false);
  rb.SetVelocity({5, 0});
  Frames(40);
  EXPECT_TRUE(ballLog.entries.empty());
  EXPECT_GT(ball.transform().position().x, 3.5f);
  EXPECT_EQ(crate.transform().position().y, 10.f);
  // Back in the scene, the crate falls again.
  crate.SetActive(true);
  Frames(5);
  EXPECT_LT(crate.transform().position().y, 10.f);
}

}  // namespace
}  // namespace dd::test
