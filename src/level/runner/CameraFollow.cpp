#include "level/runner/CameraFollow.h"
#include "platform/fields.h"

#include <cmath>

namespace dd {

void CameraFollow::Describe(ClassBuilder<CameraFollow>& c) {
  c.Field("target", &CameraFollow::target)
      .Field("offset", &CameraFollow::offset)
      .Field("across", &CameraFollow::across)
      .Field("scenery", &CameraFollow::scenery)
      .Field("parallax", &CameraFollow::parallax);
}

void CameraFollow::Start() { Follow(); }

// How far the view's centre is ahead of the target.
float CameraFollow::Lead() {
  const Camera* camera = gameObject().GetComponent<Camera>();
  const ScreenSize& screen = world().screen();
  if (across <= 0.f || !camera || screen.height <= 0) return offset.x;
  const float width = 2.f * camera->orthographicSize * static_cast<float>(screen.width) / static_cast<float>(screen.height);
  return width * (0.5f - across);
}

void CameraFollow::LateUpdate() { Follow(); }

void CameraFollow::Follow() {
  if (!target) return;
  const float x = target->transform().position().x + Lead();
  transform().SetPosition({x, offset.y, offset.z});
  for (size_t i = 0; i < scenery.size(); ++i) {
    SpriteRenderer* s = scenery[i];
    if (!s || s->size.x == 0.f || s->tiling.x == 0.f) continue;
    const float rate = i < parallax.size() ? parallax[i] : 1.f;
    // The offset is in texture widths: one repeat spans size / tiling units.
    const float repeat = s->size.x / s->tiling.x;
    const float shift = x * rate / repeat;
    s->textureOffset.x = shift - std::floor(shift);
  }
}

}  // namespace dd
