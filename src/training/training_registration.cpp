#include "training/training_registration.h"

#include "training/TrainingAutoPlayer.h"
#include "training/TranningManager.h"
#include "platform/fields.h"

namespace dd {

void RegisterTrainingComponents() {
  ComponentRegistry::Add<TranningManager>();
  ComponentRegistry::Add<TrainingAutoPlayer>();
}

}  // namespace dd
