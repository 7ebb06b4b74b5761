#pragma once
// The level camera: keeps the runner in view, a little left of centre so
// what comes at him is seen early, at a fixed height. Scenery sprites that
// hang under the camera scroll their texture with it, each at its own rate
// (1 moves with the world, 0 stands still), so a short strip of grass or a
// backdrop serves a track of any length.
//
// On a screen too narrow to show `ahead` units in front of the runner the
// view widens: the camera sees more on every side, held about the ground
// line, and the pictures hanging under it grow with the view, so the grass
// strip stays under the runner's feet and the backdrop fills the screen.
// Main thread only.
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
  // the left (a fifth leaves room to see what comes); it holds on every
  // screen shape, a wider one showing more ahead. 0: offset.x decides.
  float across = 0.f;
  // World units in front of the target that the view always shows; 0: the
  // view keeps the scene's size on every screen.
  float ahead = 0.f;
  // The world height that stays where it is on the screen when the view widens.
  float groundLine = 0.f;
  std::vector<SpriteRenderer*> scenery;
  std::vector<float> parallax;  // one rate per scenery sprite; missing ones are 1

  // How many times the scene's own view the camera now shows (1 or more).
  float zoom() const { return zoom_; }
  // How far the view's centre stands ahead of the target after its next
  // move, for the screen's current shape: the camera's x is the target's
  // plus this at the end of every frame.
  float Lead() const;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Hung {
    Transform* transform;
    SpriteRenderer* sprite;
    Vec3 position;
    Vec2 size;
  };
  void Follow();
  void Fit();
  float ViewWidth() const;
  std::vector<Hung> hung_;
  float baseSize_ = 0.f;
  float zoom_ = 1.f;
};

}  // namespace dd
