#pragma once
// The fireball of the power-up: when kicked, it smashes the first block it
// hits. Otherwise it is played like the ball (it carries a Ball component
// too). Main thread only.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class FireBall : public Component {
  DD_COMPONENT(FireBall)
 public:
  GameObject* explotsionPrefabe = nullptr;

  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace dd
