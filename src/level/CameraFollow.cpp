/*
 * Keeps this object at a fixed x distance from the target, with y and z taken from the offset
 * alone, and scrolls the scenery textures by the resulting x; without a target nothing moves.
 */
#include "level/CameraFollow.h"
#include "platform/fields.h"

#include <cmath>

namespace dd {

void CameraFollow::Describe(ClassBuilder<CameraFollow>& c) {
  c.Field("target", &CameraFollow::target)
      .Field("offset", &CameraFollow::offset)
      .Field("scenery", &CameraFollow::scenery)
      .Field("parallax", &CameraFollow::parallax);
}

void CameraFollow::Start() { Follow(); }

void CameraFollow::LateUpdate() { Follow(); }

void CameraFollow::Follow() {
  if (!target) return;
  const float x = target->transform().position().x + offset.x;
  transform().SetPosition({x, offset.y, offset.z});
  for (size_t i = 0; i < scenery.size(); ++i) {
    SpriteRenderer* s = scenery[i];
    if (!s || s->size.x == 0.f || s->tiling.x == 0.f) continue;
    const float rate = i < parallax.size() ? parallax[i] : 1.f;
    // The offset is in texture widths: one repeat spans size / tiling units.
    const float repeat = s->size.x / s->tiling.x;
    const float shift = x * rate / repeat;
    // Only the fraction is kept: x 25, rate 0.5 and repeat 10 give 1.25, stored as 0.25, while
    // -0.25 becomes 0.75.
    s->textureOffset.x = shift - std::floor(shift);
  }
}

}  // namespace dd
