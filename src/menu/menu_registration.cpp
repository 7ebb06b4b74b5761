#include "menu/menu_registration.h"

#include "menu/MainMenuManager.h"
#include "menu/PlayerMainMenu.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(MainMenuManager);
DD_EMIT_CLASS(PlayerMainMenu);

void RegisterMenuComponents() {
  ComponentRegistry::Add<MainMenuManager>();
  ComponentRegistry::Add<PlayerMainMenu>();
}

Json MenuSummary(World& world) {
  for (GameObject* o : world.Objects()) {
    MainMenuManager* menu = o->GetComponent<MainMenuManager>();
    if (!menu || !menu->isActiveAndEnabled()) continue;
    Json levels = Json::array();
    for (GameObject* b : menu->LevelButtons()) {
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
