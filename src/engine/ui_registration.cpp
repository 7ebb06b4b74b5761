/*
 * Adds the UI component types to ComponentRegistry, where loading a button binding looks up
 * classes by name.
 */
#include "engine/engine_registration.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace dd {

void RegisterUiComponents() {
  ComponentRegistry::Add<Canvas>();
  ComponentRegistry::Add<UIRect>();
  ComponentRegistry::Add<Image>();
  ComponentRegistry::Add<Text>();
  ComponentRegistry::Add<Button>();
  ComponentRegistry::Add<Slider>();
}

}  // namespace dd
