#pragma once
// The football. Tagged "ReadyBall" while dribbled at the runner's feet and
// "Ball" in flight after a kick: a kicked ball stops dead at a block and
// blasts away an enemy it hits. Whatever its tag, it plays the touch sound on
// every contact but the ground's and collects the coins it passes through.
// Main thread only.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class LevelManager;

class Ball : public Component {
  DD_COMPONENT(Ball)
 public:
  LevelManager* levelManager = nullptr;  // found when the ball is created
  GameObject* explotsionPrefabe = nullptr;

  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnTriggerEnter2D(Collider2D& other) override;

 protected:
  void Awake() override;

 private:
  void BlastEnemy(GameObject& enemy, Rigidbody2D* enemyBody);
};

}  // namespace dd
