/*
 * Emits the classes of the coach and its autoplay, and adds both to the component registry when
 * called.
 */
#include "training/training_registration.h"

#include "training/TrainingAutoPlayer.h"
#include "training/TranningManager.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(TranningManager);
DD_EMIT_CLASS(TrainingAutoPlayer);

void RegisterTrainingComponents() {
  ComponentRegistry::Add<TranningManager>();
  // Joins the runner through AttachTo, after the scene loads.
  ComponentRegistry::Add<TrainingAutoPlayer>();
}

}  // namespace dd
