#pragma once
// Worlds for the level run's tests: the shipped scene "1" opened over a
// seeded record and the scripted ad network. Sounds are watched through the
// run trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_registration.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/core_registration.h"
#include "level/runner/Ball.h"
#include "level/runner/Foot.h"
#include "level/LevelManager.h"
#include "level/runner/Player.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::test {

// One fixed step per frame, as the level runs.
constexpr float kStep = 0.02f;

// The run trace while it lives (one at a time): sounds started and records saved.
class TraceLog {
 public:
  TraceLog() {
    SetTraceSink([this](const std::string& kind, const Json& f) {
      if (kind == "sound") sounds_.push_back(f.value("name", std::string()));
      if (kind == "save" && f.value("key", std::string()) == "Data") ++saves_;
    });
  }
  ~TraceLog() { SetTraceSink(nullptr); }
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;
  const std::vector<std::string>& sounds() const { return sounds_; }
  int Count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds_) n += s == sound;
    return n;
  }
  int saves() const { return saves_; }
  void Clear() {
    sounds_.clear();
    saves_ = 0;
  }

 private:
  std::vector<std::string> sounds_;
  int saves_ = 0;
};

// The force a body has been given for its next physics step.
inline Vec2 PendingForce(const Rigidbody2D& body) { return body.queuedForce(); }

class WorldFixture : public ::testing::Test {
 protected:
  // shippedAssets: the build's real pictures, fonts and clips instead of none.
  explicit WorldFixture(uint64_t seed = 1, bool shippedAssets = false) : tw(Options(&network, seed, shippedAssets)) {
    SetLogSink([](const std::string&) {});
  }
  ~WorldFixture() override { SetLogSink(nullptr); }

  static TestWorldOptions Options(ScriptedAds* ads, uint64_t seed, bool shippedAssets = false) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    TestWorldOptions o = shippedAssets ? TestWorldOptions::ShippedAssets() : TestWorldOptions();
    o.ads = ads;
    o.seed = seed;
    return o;
  }

  ScriptedAds network;
  TraceLog trace;
  TestWorld tw;
};

// The screen shapes the game supports: the narrowest, the usual and the widest.
struct ViewShape {
  const char* name;
  ScreenSize screen;
};
inline const ViewShape kViewShapes[] = {{"4:3", {960, 720}}, {"16:9", {1280, 720}}, {"21:9", {1680, 720}}};

// Whether two canvas rectangles overlap.
inline bool RectsMeet(const UIRect::Rect& p, const UIRect::Rect& q) {
  return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
}

// Scene "1" as the player gets it.
class SceneFixture : public WorldFixture {
 protected:
  explicit SceneFixture(uint64_t seed = 1, bool shippedAssets = false) : WorldFixture(seed, shippedAssets) {}

  // Opens the scene over `record` and runs its first frame.
  void Open(const std::string& record = TestRecord().text(), const std::string& scene = "1") {
    tw.store().SetString("Data", record);
    tw->LoadSceneNow(scene);
    lm = tw->FindWithTag("LevelManager")->GetComponent<LevelManager>();
    runner = lm->player->GetComponent<Player>();
    tw.Step();
  }
  Rigidbody2D& BallBody() { return *lm->ball->GetComponent<Rigidbody2D>(); }
  Vec3 RunnerAt() { return lm->player->transform().position(); }
  // Puts the ball at (dx, dy) from the runner, at rest.
  void PlaceBall(float dx, float dy) {
    const Vec3 p = RunnerAt();
    lm->ball->transform().SetPosition({p.x + dx, p.y + dy, p.z});
    BallBody().SetVelocity({0.f, 0.f});
  }
  bool Shown(const GameObject* o) const { return o && o->activeInHierarchy(); }
  // The canvas rectangle of a sprite as the camera shows it.
  UIRect::Rect OnCanvas(const GameObject& o) {
    const SpriteRenderer* s = o.GetComponent<SpriteRenderer>();
    const Vec3 at = o.transform().position();
    const Camera* camera = Camera::main(tw.world());
    const Vec3 a = camera->WorldToScreenPoint(at - Vec3{s->size.x / 2, s->size.y / 2, 0.f});
    const Vec3 b = camera->WorldToScreenPoint(at + Vec3{s->size.x / 2, s->size.y / 2, 0.f});
    const float k = 1.f / Canvas::Scale(tw.world());
    return {a.x * k, a.y * k, (b.x - a.x) * k, (b.y - a.y) * k};
  }
  std::vector<GameObject*> Tagged(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : tw->Objects())
      if (o->CompareTag(tag)) out.push_back(o);
    return out;
  }

  LevelManager* lm = nullptr;
  Player* runner = nullptr;
};

// Scene "1" as the player gets it, a few fixed steps in: the runner on the
// ground with the ball at his feet. The parts the runner, kick and ball tests
// reach are named here.
class ShippedLevel : public SceneFixture {
 protected:
  ShippedLevel() {
    Open();
    ball = lm->ball;
    ballBody = ball->GetComponent<Rigidbody2D>();
    ballComponent = ball->GetComponent<Ball>();
    runnerObject = lm->player;
    body = runnerObject->GetComponent<Rigidbody2D>();
    animator = runnerObject->GetComponent<Animator>();
    foot = lm->foot;
    footObject = &foot->gameObject();
    headObject = tw->FindByPath("Player/Head");
    camera = Camera::main(tw.world());
    tw.Step(5, 0.02f);  // started, and standing on the ground
  }

  // A screen point where the camera sees `world`.
  Vec2 ScreenOf(Vec3 world) {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The pointer goes down this frame at the screen point of `world`.
  void PressAt(Vec3 world) { tw.input().PointerDown(ScreenOf(world)); }
  // The pointer rests on the screen point of `world`.
  void PointAt(Vec3 world) { tw.input().PointerMove(ScreenOf(world)); }
  // Stops the clock: frames still run their per-frame rules, nothing moves.
  void Pause() { tw->time().timeScale = 0.f; }
  Vec3 FootAt() { return footObject->transform().position(); }

  const Camera* camera = nullptr;
  GameObject* ball = nullptr;
  Rigidbody2D* ballBody = nullptr;
  Ball* ballComponent = nullptr;
  GameObject* runnerObject = nullptr;
  Rigidbody2D* body = nullptr;
  Animator* animator = nullptr;
  GameObject* footObject = nullptr;
  Foot* foot = nullptr;
  GameObject* headObject = nullptr;
};

}  // namespace dd::test
