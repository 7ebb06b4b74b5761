/*
 * Each late update works out afresh which screen edge the ball has passed, then places the marker
 * and switches it on or off. The ball's world position goes through screen pixels to canvas units,
 * and edge() reports the result until the next pass.
 */
#include "level/hud/BallMarker.h"

#include <algorithm>

#include "core/Shown.h"
#include "level/LevelManager.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace dd {

void BallMarker::Describe(ClassBuilder<BallMarker>& c) {
  c.Field("level", &BallMarker::level).Required()
      .Field("marker", &BallMarker::marker).Required().Carrying<UIRect>().Carrying<Image>()
      .Field("arrows", &BallMarker::arrows).Required(4)
      .Field("inset", &BallMarker::inset)
      .Field("topInset", &BallMarker::topInset);
}

void BallMarker::LateUpdate() {
  const Camera* camera = Camera::main(world());
  const GameObject* ball = level->ball;
  const bool ended = Shown(level->PanelLose) || Shown(level->PanelWin);
  edge_ = Edge::None;
  if (camera && ball && Shown(ball) && !ended) {
    const Vec3 s = camera->WorldToScreenPoint(ball->transform().position());
    const Vec2 at = Canvas::ScreenToCanvas(world(), {s.x, s.y});
    const Vec2 size = Canvas::Size(world());
    // The edge the ball is farthest beyond.
    const float beyond[] = {at.y - size.y, at.x - size.x, -at.y, -at.x};
    const Edge edges[] = {Edge::Top, Edge::Right, Edge::Bottom, Edge::Left};
    float farthest = 0.f;
    // Starting from 0 with a strict test, a ball exactly on the border counts as in view. One 30
    // beyond the top and 50 beyond the right gives Right.
    for (int i = 0; i < 4; ++i) {
      if (beyond[i] > farthest) {
        farthest = beyond[i];
        edge_ = edges[i];
      }
    }
    if (edge_ != Edge::None) {
      UIRect* rect = marker->GetComponent<UIRect>();
      // The inner max keeps the upper bound from falling below the lower on a small canvas, which
      // std::clamp requires.
      rect->position = {std::clamp(at.x, inset, std::max(inset, size.x - inset)),
                        std::clamp(at.y, inset, std::max(inset, size.y - topInset))};
      // None is 0, so Top, which is 1, takes arrows[0]; the pictures must keep the enum's order.
      marker->GetComponent<Image>()->sprite = arrows[static_cast<size_t>(edge_) - 1];
    }
  }
  marker->SetActive(edge_ != Edge::None);
}

}  // namespace dd
