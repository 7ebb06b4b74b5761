/*
 * Queues one click on the button bound to "StartGameOnClick" once the scene has been up for
 * pressAfter seconds. AttachTo puts the component on the first object that has a MainMenuManager,
 * and Update then tries until a click is queued.
 */
#include "robots/MenuAutoPlayer.h"

#include "menu/MainMenuManager.h"
#include "platform/ui.h"
#include "platform/fields.h"

namespace dd {

namespace {
// The button whose click starts the game.
GameObject* StartButton(World& w) {
  for (GameObject* o : w.Objects())
    if (const Button* b = o->GetComponent<Button>())
      for (const ButtonBinding& binding : b->onClick)
        if (binding.method == "StartGameOnClick") return o;
  return nullptr;
}
}  // namespace

void MenuAutoPlayer::Describe(ClassBuilder<MenuAutoPlayer>& c) {
  c.Field("pressAfter", &MenuAutoPlayer::pressAfter).Field("pressed", &MenuAutoPlayer::pressed);
}

void MenuAutoPlayer::AttachTo(World& world) {
  for (GameObject* o : world.Objects()) {
    if (!o->GetComponent<MainMenuManager>()) continue;
    if (!o->GetComponent<MenuAutoPlayer>()) o->AddComponent<MenuAutoPlayer>();
    return;
  }
}

void MenuAutoPlayer::Update() {
  if (pressed || world().time().timeSinceLevelLoad < pressAfter) return;
  GameObject* start = StartButton(world());
  // Stays false while no start button is found or the click is not queued, so the next Update
  // tries again.
  pressed = start && QueueClick(world(), start->Path());
}

}  // namespace dd
