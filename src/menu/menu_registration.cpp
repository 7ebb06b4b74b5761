/*
 * Expands one class list into both the emitted descriptions and the registration, and reads the
 * first active menu controller into a JSON summary.
 */
#include "menu/menu_registration.h"

#include "menu/MainMenuManager.h"
#include "menu/PlayerMainMenu.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define MENU_COMPONENTS(X) X(MainMenuManager) X(PlayerMainMenu)
// Must stay inside namespace dd, as it expands to explicit instantiations of the unqualified
// ClassOf.
MENU_COMPONENTS(DD_EMIT_LISTED)

void RegisterMenuComponents() { MENU_COMPONENTS(DD_ADD_LISTED) }
#undef MENU_COMPONENTS

Json MenuSummary(World& world) {
  for (GameObject* o : world.Objects()) {
    MainMenuManager* menu = o->GetComponent<MainMenuManager>();
    if (!menu || !menu->isActiveAndEnabled()) continue;
    Json levels = Json::array();
    for (GameObject* b : menu->LevelButtons()) {
      // A null entry or an object without a Button counts as closed, so positions still match
      // level numbers.
      const Button* button = b ? b->GetComponent<Button>() : nullptr;
      levels.push_back(button && button->interactable);
    }
    return Json{{"thereIsConnection", menu->thereIsConnection},
                {"signedIn", menu->gameServices().signedIn()},
                {"levels", levels}};
  }
  return nullptr;
}

}  // namespace dd
