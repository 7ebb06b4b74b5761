#pragma once
// The menu's part of the built-in autoplay (--autoplay): after a short look
// at the menu it presses the start button, as a player would, so an
// autoplayed run goes on from the menu into the training or a level.
//
// Added to the menu controller's object after the scene loads; its press is
// queued for the next frame's UI events. Main thread only.
#include "platform/scene.h"

namespace dd {

class MenuAutoPlayer : public Component {
  DD_COMPONENT(MenuAutoPlayer)
 public:
  float pressAfter = 1.f;  // scene seconds before the start button is pressed
  bool pressed = false;

  // Puts a menu autoplay on the scene's menu controller when there is one
  // and it has none yet; meant to run after every scene load.
  static void AttachTo(World& world);

 protected:
  void Update() override;
};

}  // namespace dd
