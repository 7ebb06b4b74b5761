#pragma once
// A waterfall in the scenery: its water flows by scrolling the texture of
// the object's own sprite, so each waterfall moves on its own. Main thread
// only; the scroll is set in the per-frame update, on the scaled clock, so
// the water stands still while the game is paused.
#include "platform/render.h"
#include "platform/scene.h"

namespace dd {

class Waterfall : public Component {
  DD_COMPONENT(Waterfall)
 public:
  float speed = 0.f;  // texture heights per second

 protected:
  void Start() override;
  void Update() override;

 private:
  SpriteRenderer* renderer_ = nullptr;
};

}  // namespace dd
