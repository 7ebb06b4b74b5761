#include "training/training_registration.h"

#include "training/TranningManager.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(TranningManager);

void RegisterTrainingComponents() {
  ComponentRegistry::Add<TranningManager>();
}

}  // namespace dd
