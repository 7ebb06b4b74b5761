#pragma once
// The runner behind the menu: runs to the right on his own physics body and
// pushes the ball ahead of him at every touch. Main thread only.
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class PlayerMainMenu : public Component {
  DD_COMPONENT(PlayerMainMenu)
 public:
  static constexpr float kBallPush = 700.f;

  Rigidbody2D* rigidbody = nullptr;  // his own, found at start-up
  float Speed = 13.f;
  Vec3 speedPlayer;  // the velocity the next physics step applies

  void OnCollisionEnter2D(const Collision2D& collision) override;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace dd
