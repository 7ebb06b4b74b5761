/*
 * Keeps the camera a set distance ahead of its target, widens the view on narrow screens and
 * scrolls the scenery's textures to match. Start records the unzoomed sizes, then each late update
 * fits the zoom, places the camera and shifts the textures, in that order.
 */
#include "level/runner/CameraFollow.h"
#include "platform/fields.h"

#include <algorithm>
#include <cmath>

namespace dd {

void CameraFollow::Describe(ClassBuilder<CameraFollow>& c) {
  c.Field("target", &CameraFollow::target)
      .Field("offset", &CameraFollow::offset)
      .Field("across", &CameraFollow::across)
      .Field("ahead", &CameraFollow::ahead)
      .Field("groundLine", &CameraFollow::groundLine)
      .Field("scenery", &CameraFollow::scenery)
      .Field("parallax", &CameraFollow::parallax);
}

void CameraFollow::Start() {
  if (const Camera* camera = gameObject().GetComponent<Camera>()) baseSize_ = camera->orthographicSize;
  // Places and sizes are recorded before the first Fit, which scales from these originals, so
  // repeated zoom changes don't compound.
  for (Transform* child : transform().children()) {
    SpriteRenderer* s = child->gameObject().GetComponent<SpriteRenderer>();
    if (s) hung_.push_back({child, s, child->localPosition(), s->size});
  }
  Follow();
}

float CameraFollow::ViewWidth() const {
  const Camera* camera = gameObject().GetComponent<Camera>();
  const ScreenSize& screen = world().screen();
  if (!camera || screen.height <= 0) return 0.f;
  return 2.f * camera->orthographicSize * static_cast<float>(screen.width) / static_cast<float>(screen.height);
}

float CameraFollow::Lead() const {
  const float width = ViewWidth();
  if (across <= 0.f || width <= 0.f) return offset.x;
  // Puts the target at the fraction `across` of the width from the left: with width 20 and across
  // 0.25, the centre leads by 5 and the target sits 5 from the left edge.
  return width * (0.5f - across);
}

// Widens the view just enough to hold `ahead` in front of the target. Done
// again only when the screen's shape asks for another zoom.
void CameraFollow::Fit() {
  Camera* camera = gameObject().GetComponent<Camera>();
  const ScreenSize& screen = world().screen();
  if (!camera || baseSize_ <= 0.f || ahead <= 0.f || across <= 0.f || across >= 1.f || screen.height <= 0) return;
  const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  const float baseAhead = 2.f * baseSize_ * aspect * (1.f - across);
  // With base size 5, aspect 2 and across 0.25, 15 units lie ahead; asking for 18 gives zoom 1.2,
  // asking for 12 leaves it at 1.
  const float zoom = std::max(1.f, ahead / baseAhead);
  if (zoom == zoom_ && camera->orthographicSize == baseSize_ * zoom) return;
  zoom_ = zoom;
  camera->orthographicSize = baseSize_ * zoom;
  for (const Hung& h : hung_) {
    h.transform->SetLocalPosition({h.position.x * zoom, h.position.y * zoom, h.position.z});
    h.sprite->size = h.size * zoom;
  }
}

void CameraFollow::LateUpdate() { Follow(); }

void CameraFollow::Follow() {
  if (!target) return;
  // Fit comes first because Lead reads the view size that it may change.
  Fit();
  const float x = target->transform().position().x + Lead();
  const float y = groundLine + (offset.y - groundLine) * zoom_;
  transform().SetPosition({x, y, offset.z});
  for (size_t i = 0; i < scenery.size(); ++i) {
    SpriteRenderer* s = scenery[i];
    if (!s || s->size.x == 0.f || s->tiling.x == 0.f) continue;
    const float rate = i < parallax.size() ? parallax[i] : 1.f;
    // The offset is in texture widths: one repeat spans size / tiling units.
    const float repeat = s->size.x / s->tiling.x;
    // Only the fraction is kept, since whole repeats look alike: 2.25 becomes 0.25, and -0.25
    // becomes 0.75.
    const float shift = x * rate / repeat;
    s->textureOffset.x = shift - std::floor(shift);
  }
}

}  // namespace dd
