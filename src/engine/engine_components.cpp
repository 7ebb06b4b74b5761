/*
 * Registers the engine's components by calling each area's own registration in turn.
 */
#include "engine/engine_registration.h"

namespace dd {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterAnimationComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
}

}  // namespace dd
