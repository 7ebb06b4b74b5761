#pragma once
// Keeps the world going: sits behind the view, and each world segment it
// passes (it meets the segment's "FinishWorld" trigger at the segment's far
// end) is moved on ahead, one whole world length to the right. The segments
// lie end to end over that length, so the ground never runs out.
//
// Main thread only; the rule runs from the trigger event, after the physics
// step that found it. Its object needs a body that moves with the view and
// a trigger collider.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class WorldCreator : public Component {
  DD_COMPONENT(WorldCreator)
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace dd
