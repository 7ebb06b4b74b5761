#pragma once
// A brick wall across the track. Only the dribbled ball breaks it: the wall
// bursts into pieces with an explosion and the way is open. The runner and a
// kicked ball are stopped by it. Main thread only; the rule runs from the
// contact event, after the physics step that found it.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class DestructibleWall : public Component {
  DD_COMPONENT(DestructibleWall)
 public:
  GameObject* DestructibleWallPrefab = nullptr;  // the broken wall's pieces
  GameObject* ExplotionPrefab = nullptr;

  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace dd
