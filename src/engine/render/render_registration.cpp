#include "engine/scene/engine_registration.h"
#include "platform/fields.h"
#include "platform/render.h"

namespace dd {

DD_EMIT_CLASS(SpriteRenderer);
DD_EMIT_CLASS(Camera);

void RegisterRenderComponents() {
  ComponentRegistry::Add<SpriteRenderer>();
  ComponentRegistry::Add<Camera>();
}

}  // namespace dd
