/*
 * Works the texture offset out from the clock itself instead of adding to it each frame: 4 s at
 * speed 0.5 gives 2.
 */
#include "level/world/Waterfall.h"
#include "platform/fields.h"

namespace dd {

void Waterfall::Describe(ClassBuilder<Waterfall>& c) { c.Field("speed", &Waterfall::speed); }

void Waterfall::Start() { renderer_ = gameObject().GetComponent<SpriteRenderer>(); }

void Waterfall::Update() {
  if (!renderer_) return;
  const float t = static_cast<float>(world().time().time);
  renderer_->textureOffset = {0.f, t * speed};
}

}  // namespace dd
