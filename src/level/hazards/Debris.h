#pragma once
// A piece of something broken: it flies off at its own speed and spin the
// moment it appears, then falls. Goes on a piece that has a body and no
// collider, so it never gets in the way of the run. Main thread only.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class Debris : public Component {
  DD_COMPONENT(Debris)
 public:
  Vec2 velocity;     // world units per second, at the start
  float spin = 0.f;  // radians per second, at the start (positive: anticlockwise)

 protected:
  void Start() override;
};

}  // namespace dd
