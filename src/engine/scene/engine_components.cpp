#include "engine/scene/engine_registration.h"

#include "platform/fields.h"
#include "platform/scene_switch.h"

namespace dd {

DD_EMIT_CLASS(SceneSwitch);

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterAnimationComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  ComponentRegistry::Add<SceneSwitch>();
}

}  // namespace dd
