#include "robots/robots_registration.h"

#include "platform/fields.h"
#include "robots/AutoPlayer.h"
#include "robots/MenuAutoPlayer.h"
#include "robots/TrainingAutoPlayer.h"

namespace dd {

DD_EMIT_CLASS(AutoPlayer);
DD_EMIT_CLASS(TrainingAutoPlayer);
DD_EMIT_CLASS(MenuAutoPlayer);

void RegisterRobotComponents() {
  ComponentRegistry::Add<AutoPlayer>();
  ComponentRegistry::Add<TrainingAutoPlayer>();
  ComponentRegistry::Add<MenuAutoPlayer>();
}

}  // namespace dd
