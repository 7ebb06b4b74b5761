#include "app/AllComponents.h"

#include "engine/engine_registration.h"

namespace dd {

void RegisterAllComponents() {
  static const bool done = [] {
    RegisterEngineComponents();
    return true;
  }();
  (void)done;
}

}  // namespace dd
