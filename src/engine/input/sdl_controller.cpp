#include "engine/input/sdl_controller.h"

#include <cmath>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

namespace {
constexpr float kAxisFull = 32767.f;
constexpr float kStickDeadZone = 0.25f;  // a stick resting off centre aims nowhere
constexpr float kTriggerPress = 0.5f;    // the trigger kicks past half way...
constexpr float kTriggerRelease = 0.25f; // ...and must come back before the next kick
constexpr float kAimReach = 200.f;       // reference pixels from the runner to the aim point
constexpr float kRestingAim = 0.7071068f;
}  // namespace

SdlControllers::~SdlControllers() {
  for (auto& [id, c] : open_) SDL_GameControllerClose(c);
}

Vec2 SdlControllers::AimPoint(Vec2 from, Vec2 stick, float scale) {
  Vec2 dir{stick.x, -stick.y};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  dir = length < kStickDeadZone ? Vec2{kRestingAim, kRestingAim} : dir * (1.f / length);
  return from + dir * (kAimReach * scale);
}

bool SdlControllers::Handle(const SDL_Event& e, World& w) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (open_.count(id)) {
          SDL_GameControllerClose(c);  // already open: SDL reports some pads twice
        } else {
          open_[id] = c;
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      if (triggerDown_) Trigger(0.f, w);  // a pad pulled out mid-kick lets go
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, w);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = static_cast<float>(e.caxis.value) / kAxisFull;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) stick_.x = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) stick_.y = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) Trigger(v, w);
      return true;
    }
    default: return false;
  }
}

void SdlControllers::Button(Uint8 button, bool down, World& w) {
  Key k;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: k = Key::Space; break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: k = Key::Escape; break;
    case SDL_CONTROLLER_BUTTON_START: k = Key::Pause; break;
    default: return;
  }
  Input& in = w.input();
  down ? in.KeyDown(k) : in.KeyUp(k);
}

void SdlControllers::Trigger(float value, World& w) {
  Input& in = w.input();
  if (!triggerDown_ && value >= kTriggerPress) {
    triggerDown_ = true;
    pressedAt_ = Aim(w);
    in.PointerDown(pressedAt_);
  } else if (triggerDown_ && value <= kTriggerRelease) {
    triggerDown_ = false;
    in.PointerUp(pressedAt_);
  }
}

// From the runner as the camera shows him; from the middle of the screen
// where there is none (the menu).
Vec2 SdlControllers::Aim(World& w) const {
  Vec2 from{static_cast<float>(w.screen().width) / 2.f, static_cast<float>(w.screen().height) / 2.f};
  const Camera* camera = Camera::main(w);
  if (GameObject* runner = w.FindWithTag("Player"); runner && camera) {
    const Vec3 s = camera->WorldToScreenPoint(runner->transform().position());
    from = {s.x, s.y};
  }
  return AimPoint(from, stick_, Canvas::Scale(w));
}

}  // namespace dd
