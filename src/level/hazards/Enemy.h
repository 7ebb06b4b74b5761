#pragma once
// The opposing runner who comes at the runner from the right. Touching him
// loses the run (the runner's own rule); when the runner's body reaches the
// enemy's trigger area, he is beaten: he slows to a walk, plays his hit
// animation and is gone two seconds later.
//
// Main thread only. He runs in every fixed step; the trigger rule runs from
// the trigger event, after the physics step that found it.
#include "level/hazards/Hazard.h"
#include "platform/animation.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

// Neither the runner nor the ball may meet him (avoid), and he comes on.
class Enemy : public Hazard {
  DD_COMPONENT(Enemy)
 public:
  Enemy() { meet = Meet::Avoid; }
  Rigidbody2D* rigidbody = nullptr;  // his own body, taken at start-up
  // Run speed factor: horizontal velocity is speed x (-100) x the fixed step.
  float speed = 0.f;
  Animator* animator = nullptr;  // his own controller, taken at start-up

  // One fixed step of running: velocity, gravity by height, animation.
  void Run();
  void OnTriggerEnter2D(Collider2D& other) override;
  float ComingSpeed() const override;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace dd
