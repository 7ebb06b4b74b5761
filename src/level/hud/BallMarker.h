#pragma once
// The ball's marker: when the ball in play is out of the view (a lob above
// the top, a ball kicked back behind the runner) a marker sits at that edge
// of the screen, level with the ball, its arrow pointing out to where the
// ball is. Hidden while the ball is in view and behind the end panels.
// Reads the level controller's current ball, so it follows the fireball too.
// Runs after the camera has moved (LateUpdate). Main thread only.
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace dd {

class LevelManager;

class BallMarker : public Component {
  DD_COMPONENT(BallMarker)
 public:
  LevelManager* level = nullptr;
  GameObject* marker = nullptr;  // carries a UIRect and an Image, anchored at the canvas's bottom left
  // The marker's picture for each edge: top, right, bottom, left.
  std::vector<const Sprite*> arrows;
  float inset = 64.f;      // reference pixels from the side and bottom edges to the marker's centre
  float topInset = 180.f;  // from the top edge: below the score, gauge and coin plates

  enum class Edge { None, Top, Right, Bottom, Left };
  // Where the ball is, for the view's current shape and place.
  Edge edge() const { return edge_; }

 protected:
  void LateUpdate() override;

 private:
  Edge edge_ = Edge::None;
};

}  // namespace dd
