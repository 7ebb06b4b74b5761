#include "robots/robots_registration.h"

#include "platform/fields.h"
#include "robots/AutoPlayer.h"
#include "robots/MenuAutoPlayer.h"
#include "robots/TrainingAutoPlayer.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define ROBOT_COMPONENTS(X) X(AutoPlayer) X(TrainingAutoPlayer) X(MenuAutoPlayer)
ROBOT_COMPONENTS(DD_EMIT_LISTED)

void RegisterRobotComponents() { ROBOT_COMPONENTS(DD_ADD_LISTED) }
#undef ROBOT_COMPONENTS

}  // namespace dd
