#include "engine/scene/engine_registration.h"
#include "platform/fields.h"
#include "platform/render.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define RENDER_COMPONENTS(X) X(SpriteRenderer) X(Camera)
RENDER_COMPONENTS(DD_EMIT_LISTED)

void RegisterRenderComponents() { RENDER_COMPONENTS(DD_ADD_LISTED) }
#undef RENDER_COMPONENTS

}  // namespace dd
