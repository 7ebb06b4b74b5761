#pragma once
// Worlds for the level run's tests: the real scene "1" opened over a seeded
// record and the scripted ad network, and small hand-built worlds holding
// only a runner, his foot and head, a ball and a switched-off controller.
// Sounds are watched through the run trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_registration.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/core_registration.h"
#include "level/Ball.h"
#include "level/Foot.h"
#include "level/Head.h"
#include "level/LevelManager.h"
#include "level/Player.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::test {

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
  explicit WorldFixture(uint64_t seed = 1) : tw(Options(&network, seed)) {
    SetLogSink([](const std::string&) {});
  }
  ~WorldFixture() override { SetLogSink(nullptr); }

  static TestWorldOptions Options(ScriptedAds* ads, uint64_t seed) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    TestWorldOptions o;
    o.ads = ads;
    o.seed = seed;
    return o;
  }

  ScriptedAds network;
  TraceLog trace;
  std::vector<std::unique_ptr<AudioClip>> clips_;  // outlive the players that point at them
  TestWorld tw;
};

// Scene "1" as the player gets it.
class SceneFixture : public WorldFixture {
 protected:
  explicit SceneFixture(uint64_t seed = 1) : WorldFixture(seed) {}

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
  std::vector<GameObject*> Tagged(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : tw->Objects())
      if (o->CompareTag(tag)) out.push_back(o);
    return out;
  }

  LevelManager* lm = nullptr;
  Player* runner = nullptr;
};

// A runner standing on flat ground with his ball, and a level controller
// that is switched off: its fields are there for the runner and the ball to
// read, its own rules do not run.
class HandWorld : public WorldFixture {
 protected:
  HandWorld() {
    tw.store().SetString("Data", TestRecord().text());
    GameObject& managers = tw->CreateObject("Managers");
    managers.AddComponent<GameManager>();
    auto sm = std::make_unique<SoundManager>();
    for (const char* name : {"Jump", "Coin", "Shot", "Dorrik", "TouchBall", "Ex"}) {
      Sounds s;
      s.name = name;
      s.clip = Clip(name);
      sm->sounds.push_back(s);
    }
    managers.AddComponentInstance(std::move(sm));

    GameObject& lmObject = tw->CreateObject("LevelManager");
    lmObject.SetTag("LevelManager");
    auto made = std::make_unique<LevelManager>();
    made->SetEnabled(false);
    lm = made.get();
    lmObject.AddComponentInstance(std::move(made));
    lm->PanelWin = &tw->CreateObject("PanelWin");
    lm->PanelWin->SetActive(false);
    // The runner's own losses need the whole level; here he never loses.
    lm->isTrainning = true;

    GameObject& ground = tw->CreateObject("Ground");
    ground.SetTag("Ground");
    ground.transform().SetPosition({0.f, 6.f, 0.f});
    ground.AddComponent<BoxCollider2D>().size = {4000.f, 12.f};

    GameObject& cam = tw->CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.f, 30.f, -100.f});
    camera = &cam.AddComponent<Camera>();

    ball = &tw->CreateObject("Ball");
    ball->SetTag("ReadyBall");
    ball->transform().SetPosition({5.f, 13.2f, 0.f});
    ballBody = &ball->AddComponent<Rigidbody2D>();
    ballBody->mass = 2.5f;
    ballBody->gravityScale = 2.f;
    ball->AddComponent<CircleCollider2D>().radius = 1.2f;
    ballComponent = &ball->AddComponent<Ball>();

    runnerObject = &tw->CreateObject("Player");
    runnerObject->SetTag("Player");
    runnerObject->transform().SetPosition({0.f, 15.f, 0.f});
    body = &runnerObject->AddComponent<Rigidbody2D>();
    body->mass = 4.f;
    body->gravityScale = 3.2f;
    body->constraints = kFreezeRotation;
    runnerObject->AddComponent<BoxCollider2D>().size = {2.4f, 6.f};
    animator = &runnerObject->AddComponent<Animator>();
    animator->bools = {"IsStop", "Jump", "Shoot"};
    runner = &runnerObject->AddComponent<Player>();
    runner->speed = 10.f;
    runner->JumpForce = 10000.f;
    runner->Ball = ball;

    footObject = &tw->CreateObject("Foot", runnerObject);
    footObject->transform().SetLocalPosition({3.6f, -1.8f, 0.f});
    auto& footBox = footObject->AddComponent<BoxCollider2D>();
    footBox.size = {1.f, 1.4f};
    footBox.offset = {-2.1f, -0.2f};
    auto footMade = std::make_unique<Foot>();
    footMade->ball = ball;
    footMade->player = runnerObject;
    foot = footMade.get();
    footObject->AddComponentInstance(std::move(footMade));
    runner->foot = footObject;

    headObject = &tw->CreateObject("Head", runnerObject);
    headObject->transform().SetLocalPosition({0.2f, 2.7f, 0.f});
    headObject->AddComponent<CircleCollider2D>().radius = 0.9f;
    headObject->AddComponent<Head>();
  }

  const AudioClip* Clip(const std::string& name) {
    auto c = std::make_unique<AudioClip>();
    c->name = name;
    c->samples.assign(100, 1000);
    clips_.push_back(std::move(c));
    return clips_.back().get();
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

  LevelManager* lm = nullptr;
  Camera* camera = nullptr;
  GameObject* ball = nullptr;
  Rigidbody2D* ballBody = nullptr;
  Ball* ballComponent = nullptr;
  GameObject* runnerObject = nullptr;
  Rigidbody2D* body = nullptr;
  Animator* animator = nullptr;
  Player* runner = nullptr;
  GameObject* footObject = nullptr;
  Foot* foot = nullptr;
  GameObject* headObject = nullptr;
};

}  // namespace dd::test
