/*
 * Registers the engine's component classes, group by group.
 */
#include "engine/scene/engine_registration.h"

#include "platform/fields.h"
#include "platform/scene_switch.h"

namespace dd {

// One list serves both macros, so a class is added here only.
#define SCENE_COMPONENTS(X) X(SceneSwitch)
SCENE_COMPONENTS(DD_EMIT_LISTED)

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterAnimationComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  SCENE_COMPONENTS(DD_ADD_LISTED)
}
#undef SCENE_COMPONENTS

}  // namespace dd
