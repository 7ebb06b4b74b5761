#pragma once
// The level camera: keeps the runner in view, a little left of centre so
// what comes at him is seen early, at a fixed height. Scenery sprites that
// hang under the camera scroll their texture with it, each at its own rate
// (1 moves with the world, 0 stands still), so a short strip of grass or a
// backdrop serves a track of any length. Main thread only.
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace dd {

class CameraFollow : public Component {
  DD_COMPONENT(CameraFollow)
 public:
  GameObject* target = nullptr;
  // x: how far the view's centre runs ahead of the target; y and z: where
  // the camera stays.
  Vec3 offset{30.f, 34.f, -300.f};
  // Where across the view the target stands, as a share of its width from
  // the left (a third leaves room to see what comes); it holds on every
  // screen shape, a wider one showing more ahead. 0: offset.x decides.
  float across = 0.f;
  std::vector<SpriteRenderer*> scenery;
  std::vector<float> parallax;  // one rate per scenery sprite; missing ones are 1

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Follow();
  float Lead();
};

}  // namespace dd
