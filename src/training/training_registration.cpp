#include "training/training_registration.h"

#include "training/TranningManager.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define TRAINING_COMPONENTS(X) X(TranningManager)
TRAINING_COMPONENTS(DD_EMIT_LISTED)

void RegisterTrainingComponents() { TRAINING_COMPONENTS(DD_ADD_LISTED) }
#undef TRAINING_COMPONENTS

}  // namespace dd
