#pragma once
// An exploding barrel on the track. It blows up when the runner or the ball
// runs into it; a barrel tagged "barrelFire" also blows up when it lands on
// the ground. The run is lost when the runner hits it, or when he is within
// the blast when it goes off. A kicked ball that hits it stops dead.
//
// Main thread only; the rules run from the contact event, after the physics
// step that found it.
#include "level/hazards/Hazard.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class LevelManager;

// The ball sets it off (kick it away), and he must be out of its blast.
class barrelFire : public Hazard {
  DD_COMPONENT(barrelFire)
 public:
  static constexpr float kBlastRadius = 8.f;
  barrelFire() {
    meet = Meet::KickAway;
    blast = kBlastRadius;
  }
  GameObject* explotsionPrefabe = nullptr;
  GameObject* levelManager = nullptr;  // the object tagged "LevelManager", found at start-up
  GameObject* player = nullptr;        // the runner, found at start-up

  void OnCollisionEnter2D(const Collision2D& collision) override;

 protected:
  void Start() override;

 private:
  void Explosion();
  bool RunnerInBlast() const;
  void Lose() const;
};

}  // namespace dd
