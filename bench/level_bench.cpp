// The cost of one frame of level "1" headless (every rule of the run and
// its physics, no drawing), against Box2D alone stepping the same bodies
// the same number of fixed steps. Both are timed in the same loop, so the
// ratio comes from one run:
//   game_us    one game frame at 60 frames a second
//   box2d_us   the bare Box2D steps of that frame
//   ratio      game_us / box2d_us
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <unordered_map>

#include "ads/ads_registration.h"
#include "core/core_registration.h"
#include "level/AutoPlayer.h"
#include "level/LevelManager.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kFixedStep = 0.02f;
constexpr int kFramesPerRun = 3000;  // the run is won at about 3590
constexpr int kFramesPerSnapshot = 120;

const char* kRecord =
    "{\"HighScore\":0,\"coinCount\":0,\"isMusic\":true,\"isSound\":true,\"isFirstTime\":false,"
    "\"isArabic\":false,\"level\":1}";

// The bodies and colliders of the game world at one moment, copied into a
// plain Box2D world; the runner is driven as the game drives him.
class BareWorld {
 public:
  explicit BareWorld(World& game) : world_(b2Vec2(0.f, -9.81f)) {
    for (GameObject* o : game.Objects()) {
      if (!o->activeInHierarchy()) continue;
      for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) AddBody(*rb);
    }
    for (GameObject* o : game.Objects()) {
      if (!o->activeInHierarchy()) continue;
      for (Collider2D* c : o->GetComponents<Collider2D>())
        if (c->enabled()) AddFixture(*c);
    }
    for (auto& [rb, body] : bodies_) Weigh(*rb, *body);
    if (GameObject* p = game.FindWithTag("Player")) {
      auto it = bodies_.find(p->GetComponent<Rigidbody2D>());
      if (it != bodies_.end()) runner_ = it->second;
    }
  }

  void Step() {
    if (runner_) runner_->SetLinearVelocity(b2Vec2(20.f, runner_->GetLinearVelocity().y));
    world_.Step(kFixedStep, 8, 3);
  }
  int bodies() const { return world_.GetBodyCount(); }

 private:
  void AddBody(const Rigidbody2D& rb) {
    b2BodyDef def;
    def.type = rb.bodyType == BodyType::Static      ? b2_staticBody
               : rb.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_dynamicBody;
    const Vec3 p = rb.transform().position();
    def.position.Set(p.x, p.y);
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.drag;
    def.angularDamping = rb.angularDrag;
    def.fixedRotation = (rb.constraints & kFreezeRotation) != 0;
    def.bullet = rb.bullet;
    const Vec2 v = rb.velocity();
    def.linearVelocity.Set(v.x, v.y);
    bodies_[&rb] = world_.CreateBody(&def);
  }
  b2Body* BodyFor(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
      for (Rigidbody2D* rb : t->gameObject().GetComponents<Rigidbody2D>()) {
        auto it = bodies_.find(rb);
        if (it != bodies_.end()) return it->second;
      }
    b2BodyDef def;  // a collider of its own: static where it stands
    const Vec3 p = o.transform().position();
    def.position.Set(p.x, p.y);
    return world_.CreateBody(&def);
  }
  void AddFixture(const Collider2D& c) {
    b2Body* body = BodyFor(c.gameObject());
    const Vec3 p = c.transform().position();
    const b2Vec2 at = body->GetLocalPoint(b2Vec2(p.x + c.offset.x, p.y + c.offset.y));
    b2FixtureDef def;
    def.friction = c.friction;
    def.restitution = c.bounciness;
    def.isSensor = c.isTrigger;
    def.density = 1.f;
    b2PolygonShape box;
    b2CircleShape circle;
    if (const auto* b = dynamic_cast<const BoxCollider2D*>(&c)) {
      box.SetAsBox(b->size.x * 0.5f, b->size.y * 0.5f, at, 0.f);
      def.shape = &box;
    } else if (const auto* r = dynamic_cast<const CircleCollider2D*>(&c)) {
      circle.m_radius = r->radius;
      circle.m_p = at;
      def.shape = &circle;
    } else {
      return;
    }
    body->CreateFixture(&def);
  }
  // The body weighs what the game says, as the game's physics has it.
  static void Weigh(const Rigidbody2D& rb, b2Body& body) {
    if (body.GetType() != b2_dynamicBody) return;
    b2MassData md;
    body.GetMassData(&md);
    const float scale = md.mass > 0.f ? rb.mass / md.mass : 1.f;
    md.I *= scale;
    md.mass = rb.mass;
    body.SetMassData(&md);
  }

  b2World world_;
  std::unordered_map<const Rigidbody2D*, b2Body*> bodies_;
  b2Body* runner_ = nullptr;
};

struct Level {
  Level() : tw(Options(&network)) {
    SetLogSink([](const std::string&) {});
    Restart();
  }
  ~Level() { SetLogSink(nullptr); }
  static test::TestWorldOptions Options(test::ScriptedAds* ads) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    test::TestWorldOptions o;
    o.ads = ads;
    return o;
  }
  void Restart() {
    tw.store().SetString("Data", kRecord);
    tw->LoadSceneNow("1");
    AutoPlayer::AttachTo(tw.world());
    tw.Step(600);  // ten seconds in: coins, an obstacle and the ball in play
    frames = 0;
  }
  test::ScriptedAds network;
  test::TestWorld tw;
  int frames = 0;
};

void BM_LevelFrameAgainstBareBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Level level;
  auto bare = std::make_unique<BareWorld>(level.tw.world());
  double accumulator = 0.0, gameSeconds = 0.0, box2dSeconds = 0.0;
  int64_t frames = 0, bodies = 0;
  for (auto _ : state) {
    if (level.frames >= kFramesPerRun || level.frames % kFramesPerSnapshot == 0) {
      state.PauseTiming();
      if (level.frames >= kFramesPerRun) level.Restart();
      bare = std::make_unique<BareWorld>(level.tw.world());
      state.ResumeTiming();
    }
    const auto t0 = Clock::now();
    level.tw.Step(1, kFrame);
    const auto t1 = Clock::now();
    // The same fixed steps the game's frame ran.
    accumulator += kFrame;
    while (accumulator + 1e-6 >= kFixedStep) {
      accumulator -= kFixedStep;
      bare->Step();
    }
    const auto t2 = Clock::now();
    gameSeconds += std::chrono::duration<double>(t1 - t0).count();
    box2dSeconds += std::chrono::duration<double>(t2 - t1).count();
    bodies += bare->bodies();
    ++frames;
    ++level.frames;
  }
  state.counters["game_us"] = 1e6 * gameSeconds / static_cast<double>(frames);
  state.counters["box2d_us"] = 1e6 * box2dSeconds / static_cast<double>(frames);
  state.counters["ratio"] = box2dSeconds > 0.0 ? gameSeconds / box2dSeconds : 0.0;
  state.counters["bodies"] = static_cast<double>(bodies) / static_cast<double>(frames);
}
BENCHMARK(BM_LevelFrameAgainstBareBox2D)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace dd
