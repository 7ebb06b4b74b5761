#pragma once
// The runner: the player's footballer. Runs to the right on his own at a
// steady speed, jumps when the jump button asks, nudges the ball when he
// jumps near it, picks up coins, and loses the run when he stalls or runs
// into an enemy. Lives on the object named and tagged "Player".
//
// Main thread only. `speed` is changed by the level controller (loss, win,
// second chance) and by the training run; `Ball` by the fireball power-up.
#include "platform/animation.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class LevelManager;
class Swipe;

class Player : public Component {
  DD_COMPONENT(Player)
 public:
  static constexpr float kSuperJump = 1.3f;  // a super jump pushes this much harder
  Rigidbody2D* rigidbody = nullptr;  // the runner's own body, taken at start-up
  // Run speed factor: horizontal velocity is speed x 100 x the fixed step.
  float speed = 0.f;
  GameObject* foot = nullptr;  // the object carrying the kicking foot
  Swipe* swipe = nullptr;      // the scene's swipe detector; the runner never reads it
  GameObject* Ball = nullptr;  // the ball he dribbles (the fireball after that power-up)
  LevelManager* levelManager = nullptr;
  bool isJumb = true;  // the jump is armed
  float JumpForce = 0.f;
  float SpeedTimer = 0.f;  // seconds spent below the stall speed
  Animator* animator = nullptr;

  // One fixed step of running: velocity, gravity by height, animation.
  void Run();
  // The jump button. Does nothing while the jump is disarmed.
  void JumpOnclick();
  // Timer target, 0.6 s after a jump.
  void AnimJumpCancel();
  // The kick moment, called by the kick animation; forwarded to the foot.
  void Shoot();

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void StallRule();
};

}  // namespace dd
