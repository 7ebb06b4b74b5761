#pragma once
// Scene "1" as the player gets it, with the clock of its fixed steps, and
// copies of the level's own hazard templates put where a test wants them.
// The runner's own stall and distance losses are disarmed, so every loss
// seen comes from a hazard; each loss banks the record once, so the saves
// in the trace count the losses. A run is lost once, so a case that loses
// it starts a fresh run first (FreshRun).
#include <string>

#include "../level/level_fixture.h"

namespace dd::test {

constexpr float kFixedStep = 0.02f;  // one fixed step per frame

class HazardScene : public SceneFixture {
 protected:
  void SetUp() override { FreshRun(); }
  // The scene opened again, its hazards cleared away.
  void FreshRun() {
    Open(TestRecord().text());
    lm->CancelInvoke();  // no coin rows or obstacles in the way
    lm->isFirstTimeLose = false;
    trace.Clear();
  }
  // A copy of the scene's template `name`, at `at`, started (one fixed step on).
  GameObject& Put(const std::string& name, Vec3 at) {
    GameObject* t = tw->FindTemplate(name);
    EXPECT_NE(t, nullptr) << "scene 1 has no template " << name;
    GameObject& copy = tw->Instantiate(*t, at);
    tw.Step(1, kFixedStep);
    return copy;
  }
  // Where a thing of half height `h` stands on the ground `dx` ahead of the runner.
  Vec3 OnGround(float dx, float h) const { return {runnerX() + dx, kGroundTop + h, kDepth}; }
  float runnerX() const { return lm->player->transform().position().x; }
  // Stands the runner still where he is (his stall loss is disarmed).
  void HoldRunner() { runner->speed = 0.f; }
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : tw->Objects()) n += o->name() == name && !o->isDestroying();
    return n;
  }
  int losses() const { return trace.saves(); }
  Rigidbody2D& RunnerBody() { return *lm->player->GetComponent<Rigidbody2D>(); }

  static constexpr float kGroundTop = 12.f;
  static constexpr float kDepth = -158.f;
};

}  // namespace dd::test
