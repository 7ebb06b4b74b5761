// One frame of level "1" headless (every rule of the run and its physics, no
// drawing) against the floor under it: a bare Box2D world holding the same
// bodies and shapes, with the same bullet flags and settings, stepped the same
// fixed steps. The bare world is copied from whatever bodies and colliders the
// level has live (so new pieces of the level are in it as they come) every two
// seconds of play, outside the timing.
//
// Both benchmarks run the same loop, the level's frame and then the bare
// world's steps of that frame, each timed on its own; one reports the level's
// time, the other the floor's, and both print
//   ratio      level frame / floor (the figure to watch)
//   level_us   one level frame, microseconds
//   floor_us   the bare Box2D steps of that frame
//   bodies     bodies in the bare world, on average
//   bare_ratio level frame / a bare Box2D world built from scratch with the
//              level's counts of bodies (static, dynamic), fixtures,
//              sensors and bullets, stepped the same fixed steps in the same
//              loop: what the level's own world costs against one that does
//              only what Box2D must (the copy above holds the level's own
//              shapes where they stand, so it cannot show that)
//   scratch_us that world's steps of one frame
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "level_run.h"
#include "platform/physics2d.h"

namespace dd {
namespace {

constexpr float kFixedStep = 0.02f;
constexpr double kClockSlack = 1e-6;
constexpr int kFramesPerSnapshot = 120;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

float Radians(const Quat& q) { return q.ZDegrees() * 3.14159265f / 180.f; }

// The bodies and colliders of the level at one moment, as a plain Box2D
// world: each body keeps the velocity it had, the runner his running speed.
class BareWorld {
 public:
  explicit BareWorld(World& level) : world_(b2Vec2(0.f, -9.81f)) {
    world_.SetAllowSleeping(false);  // as the game's physics
    world_.SetContinuousPhysics(true);
    for (GameObject* o : level.Objects()) {
      if (!o->activeInHierarchy()) continue;
      for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>())
        if (rb->enabled()) AddBody(*rb);
    }
    for (GameObject* o : level.Objects()) {
      if (!o->activeInHierarchy()) continue;
      for (Collider2D* c : o->GetComponents<Collider2D>())
        if (c->enabled()) AddFixture(*c);
    }
    for (auto& [rb, body] : bodies_) Weigh(*rb, *body);
    if (GameObject* p = level.FindWithTag("Player")) {
      auto it = bodies_.find(p->GetComponent<Rigidbody2D>());
      if (it != bodies_.end()) {
        runner_ = it->second;
        runSpeed_ = runner_->GetLinearVelocity().x;
      }
    }
  }

  // The fixed steps that one frame of `dt` runs.
  void Frame(float dt) {
    accumulator_ += dt;
    while (accumulator_ + kClockSlack >= kFixedStep) {
      accumulator_ -= kFixedStep;
      if (runner_) runner_->SetLinearVelocity(b2Vec2(runSpeed_, runner_->GetLinearVelocity().y));
      world_.Step(kFixedStep, kVelocityIterations, kPositionIterations);
    }
  }
  int bodies() const { return world_.GetBodyCount(); }
  float runSpeed() const { return runSpeed_; }
  void Count(int& statics, int& dynamics, int& fixtures, int& sensors, int& bullets) const {
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
      (b->GetType() == b2_dynamicBody ? dynamics : statics) += 1;
      bullets += b->IsBullet();
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        sensors += f->IsSensor();
      }
    }
  }

 private:
  void AddBody(const Rigidbody2D& rb) {
    b2BodyDef def;
    def.type = rb.bodyType == BodyType::Static      ? b2_staticBody
               : rb.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_dynamicBody;
    const Vec3 p = rb.transform().position();
    def.position.Set(p.x, p.y);
    def.angle = Radians(rb.transform().rotation());
    def.gravityScale = (rb.constraints & kFreezePositionY) ? 0.f : rb.gravityScale;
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
    def.angle = Radians(o.transform().rotation());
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
    b2PolygonShape polygon;
    b2CircleShape circle;
    if (const auto* b = dynamic_cast<const BoxCollider2D*>(&c)) {
      polygon.SetAsBox(b->size.x * 0.5f, b->size.y * 0.5f, at, 0.f);
      def.shape = &polygon;
    } else if (const auto* r = dynamic_cast<const CircleCollider2D*>(&c)) {
      circle.m_radius = r->radius;
      circle.m_p = at;
      def.shape = &circle;
    } else if (const auto* g = dynamic_cast<const PolygonCollider2D*>(&c)) {
      if (g->points.size() < 3 || g->points.size() > b2_maxPolygonVertices) return;
      b2Vec2 points[b2_maxPolygonVertices];
      for (size_t i = 0; i < g->points.size(); ++i) points[i] = at + b2Vec2(g->points[i].x, g->points[i].y);
      polygon.Set(points, static_cast<int32>(g->points.size()));
      def.shape = &polygon;
    } else {
      return;
    }
    body->CreateFixture(&def);
  }
  // The body weighs what the level says.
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
  float runSpeed_ = 0.f;
  float accumulator_ = 0.f;
};

// What a world of the level's size costs when it is built for Box2D alone:
// a ground, the level's other static bodies along it (as many as the level
// has carry a sensor each, in the runner's way, as coins; the rest are pieces
// of the ground), a runner and a round bullet ball kept at the level's
// running speed, and the other dynamic bodies resting on the ground behind
// them, each touching only the ground. The runner carries the fixtures and
// sensors left over, as feet and a head would be.
class ScratchWorld {
 public:
  struct Counts {
    int staticBodies = 0, dynamicBodies = 0, fixtures = 0, sensors = 0, bullets = 0;
  };
  static Counts Of(World& level) {
    Counts n;
    BareWorld copy(level);
    copy.Count(n.staticBodies, n.dynamicBodies, n.fixtures, n.sensors, n.bullets);
    return n;
  }

  ScratchWorld(const Counts& n, float runSpeed) : world_(b2Vec2(0.f, -9.81f)), runSpeed_(runSpeed) {
    world_.SetAllowSleeping(false);
    world_.SetContinuousPhysics(true);
    int fixtures = 0, sensors = 0;
    b2BodyDef groundDef;
    b2Body* ground = world_.CreateBody(&groundDef);
    b2PolygonShape box;
    box.SetAsBox(400.f, 1.f, b2Vec2(380.f, -1.f), 0.f);
    ground->CreateFixture(&box, 0.f);
    ++fixtures;
    for (int i = 1; i < n.staticBodies; ++i) {
      // Sensors (coins) in the runner's way, the other bodies pieces of ground.
      const bool sensor = sensors < n.sensors;
      b2BodyDef def;
      def.position.Set(4.f * static_cast<float>(i), sensor ? 1.5f : -0.5f);
      b2Body* b = world_.CreateBody(&def);
      b2FixtureDef fd;
      box.SetAsBox(sensor ? 0.3f : 2.f, sensor ? 0.3f : 0.5f);
      fd.shape = &box;
      fd.isSensor = sensor;
      sensors += sensor;
      b->CreateFixture(&fd);
      ++fixtures;
    }
    for (int i = 0; i < n.dynamicBodies; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      const bool running = i <= n.bullets;  // the ball(s), then the runner
      def.position.Set(running ? 3.f * static_cast<float>(i) : -3.f * static_cast<float>(i), 1.f);
      def.bullet = i < n.bullets;
      def.fixedRotation = i == n.bullets;  // the runner
      b2Body* b = world_.CreateBody(&def);
      b2CircleShape ball;
      ball.m_radius = 0.35f;
      box.SetAsBox(0.4f, 0.9f);
      b2FixtureDef fd;
      fd.shape = def.bullet ? static_cast<const b2Shape*>(&ball) : &box;
      fd.density = 1.f;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      ++fixtures;
      if (running) running_.push_back(b);
      if (i == n.bullets) runner_ = b;
    }
    // The level's remaining fixtures and sensors on the runner, as feet and a head would be.
    for (; runner_ && fixtures < n.fixtures; ++fixtures) {
      b2FixtureDef fd;
      b2PolygonShape part;
      part.SetAsBox(0.3f, 0.2f, b2Vec2(0.f, fixtures % 2 ? -0.9f : 0.9f), 0.f);
      fd.shape = &part;
      fd.isSensor = sensors < n.sensors;
      sensors += fd.isSensor;
      runner_->CreateFixture(&fd);
    }
  }

  void Frame(float dt) {
    accumulator_ += dt;
    while (accumulator_ + kClockSlack >= kFixedStep) {
      accumulator_ -= kFixedStep;
      for (b2Body* b : running_) b->SetLinearVelocity(b2Vec2(runSpeed_, b->GetLinearVelocity().y));
      world_.Step(kFixedStep, kVelocityIterations, kPositionIterations);
    }
  }

 private:
  b2World world_;
  b2Body* runner_ = nullptr;
  std::vector<b2Body*> running_;
  float runSpeed_;
  float accumulator_ = 0.f;
};

enum class Report { Level, Floor };

void LevelAgainstFloor(benchmark::State& state, Report report) {
  using Clock = std::chrono::steady_clock;
  bench::LevelRun level;
  auto bare = std::make_unique<BareWorld>(level.world());
  auto scratch = std::make_unique<ScratchWorld>(ScratchWorld::Of(level.world()), bare->runSpeed());
  double levelSeconds = 0.0, floorSeconds = 0.0, scratchSeconds = 0.0;
  int64_t frames = 0, bodies = 0;
  for (auto _ : state) {
    if (level.restartsNext() || level.frames() % kFramesPerSnapshot == 0) {
      if (level.restartsNext()) level.Restart();
      bare = std::make_unique<BareWorld>(level.world());
      scratch = std::make_unique<ScratchWorld>(ScratchWorld::Of(level.world()), bare->runSpeed());
    }
    const auto t0 = Clock::now();
    level.Frame();
    const auto t1 = Clock::now();
    bare->Frame(bench::kFrame);
    const auto t2 = Clock::now();
    scratch->Frame(bench::kFrame);
    scratchSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
    const double l = std::chrono::duration<double>(t1 - t0).count();
    const double f = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(report == Report::Level ? l : f);
    levelSeconds += l;
    floorSeconds += f;
    bodies += bare->bodies();
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["ratio"] = floorSeconds > 0.0 ? levelSeconds / floorSeconds : 0.0;
  state.counters["level_us"] = 1e6 * levelSeconds / n;
  state.counters["floor_us"] = 1e6 * floorSeconds / n;
  state.counters["bodies"] = static_cast<double>(bodies) / n;
  state.counters["bare_ratio"] = scratchSeconds > 0.0 ? levelSeconds / scratchSeconds : 0.0;
  state.counters["scratch_us"] = 1e6 * scratchSeconds / n;
}

void BM_LevelFrame(benchmark::State& state) { LevelAgainstFloor(state, Report::Level); }
void BM_Box2DFloor(benchmark::State& state) { LevelAgainstFloor(state, Report::Floor); }
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Box2DFloor)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0);

}  // namespace
}  // namespace dd
