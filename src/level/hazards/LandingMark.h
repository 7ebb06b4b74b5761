#pragma once
// The warning under an obstacle that drops in from above the view: a mark on
// the track right below it, so the player sees where it will come down
// before it does. The mark grows and darkens as the obstacle nears the
// ground, and goes once the obstacle has landed (on the ground or on another
// obstacle). The mark is a child of the obstacle, so it goes with it when the
// obstacle's lifetime ends or a second chance clears the track.
//
// Main thread only: the mark is placed in the per-frame update, after the
// physics steps of the frame; the landing comes with a contact event.
#include "platform/render.h"
#include "platform/scene.h"

namespace dd {

class LandingMark : public Component {
  DD_COMPONENT(LandingMark)
 public:
  GameObject* mark = nullptr;  // a child with the mark's sprite
  float groundHeight = 12.f;   // the height of the track's surface

  bool landed() const { return landed_; }

 protected:
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& c) override;

 private:
  float Bottom() const;  // the obstacle's lowest point
  void Land();

  SpriteRenderer* sprite_ = nullptr;
  Vec2 fullSize_;
  Color fullColor_;
  float startDrop_ = 0.f;  // how high its bottom was above the track at first
  bool landed_ = false;
};

}  // namespace dd
