/*
 * Hands both manager classes to the emitting macro, then enters them in the component registry
 * when called.
 */
#include "core/core_registration.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(GameManager);
DD_EMIT_CLASS(SoundManager);

void RegisterCoreComponents() {
  ComponentRegistry::Add<GameManager>();
  ComponentRegistry::Add<SoundManager>();
}

}  // namespace dd
