#pragma once
// A brick wall across the track. Only the dribbled ball breaks it: the wall
// bursts into pieces with an explosion and the way is open. The runner and a
// kicked ball are stopped by it. Main thread only; the rule runs from the
// contact event, after the physics step that found it.
#include "level/hazards/Hazard.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

// The dribbled ball breaks it (dribble through).
class DestructibleWall : public Hazard {
  DD_COMPONENT(DestructibleWall)
 public:
  DestructibleWall() { meet = Meet::DribbleThrough; }
  GameObject* DestructibleWallPrefab = nullptr;  // the broken wall's pieces
  GameObject* ExplotionPrefab = nullptr;

  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace dd
