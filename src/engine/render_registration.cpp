/*
 * Puts SpriteRenderer and Camera into the registry that finds classes by name.
 */
#include "engine/engine_registration.h"
#include "platform/fields.h"
#include "platform/render.h"

namespace dd {

void RegisterRenderComponents() {
  ComponentRegistry::Add<SpriteRenderer>();
  ComponentRegistry::Add<Camera>();
}

}  // namespace dd
