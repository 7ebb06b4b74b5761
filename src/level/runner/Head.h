#pragma once
// The runner's head: a ball that lands on it is bounced forward back into
// the dribble. Its collider is part of the runner's body. Main thread only.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class Head : public Component {
  DD_COMPONENT(Head)
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace dd
