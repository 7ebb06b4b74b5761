/*
 * Runs each folder's registration function once, however often it is called, starting with the
 * engine's.
 */
#include "app/AllComponents.h"

#include "ads/ads_registration.h"
#include "core/core_registration.h"
#include "engine/scene/engine_registration.h"
#include "level/level_registration.h"
#include "menu/menu_registration.h"
#include "robots/robots_registration.h"
#include "training/training_registration.h"

namespace dd {

void RegisterAllComponents() {
  // The initialiser of a function-local static runs on the first call alone; a later call finds
  // `done` set and registers nothing twice.
  static const bool done = [] {
    RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterAdsComponents();
    RegisterLevelComponents();
    RegisterTrainingComponents();
    RegisterMenuComponents();
    RegisterRobotComponents();
    return true;
  }();
  (void)done;
}

}  // namespace dd
