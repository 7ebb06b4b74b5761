#include "core/core_registration.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/fields.h"

namespace dd {

void RegisterCoreComponents() {
  ComponentRegistry::Add<GameManager>();
  ComponentRegistry::Add<SoundManager>();
}

}  // namespace dd
