#pragma once
// Game controllers, as a desktop player expects them: A (the south button)
// presses the jump button, B and Back are the Back key, Start pauses, the
// right stick aims and the right trigger kicks toward it. Controllers may
// come and go while the game runs.
//
// The kick is a press of the primary pointer, put where a tap would aim
// the same way: from the runner (the object tagged "Player") along the
// stick, so the game's foot reads it as any tap. Used by SdlVideo from its
// event loop; main thread only.
#include <SDL.h>

#include <map>

#include "platform/math.h"

namespace dd {

class World;

class SdlControllers {
 public:
  SdlControllers() = default;
  ~SdlControllers();
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // True when the event was a controller's (and is dealt with).
  bool Handle(const SDL_Event& e, World& w);

  // Where a kick along the stick points, in game-area pixels (y up), from
  // the runner's screen point `from`; a stick at rest aims half way up to
  // the right. `stick` is SDL's axes (-1..1 each, y down); `scale` the
  // game area's pixels per reference pixel.
  static Vec2 AimPoint(Vec2 from, Vec2 stick, float scale);

 private:
  void Button(Uint8 button, bool down, World& w);
  void Trigger(float value, World& w);
  Vec2 Aim(World& w) const;

  std::map<SDL_JoystickID, SDL_GameController*> open_;
  Vec2 stick_;
  bool triggerDown_ = false;
  Vec2 pressedAt_;
};

}  // namespace dd
