#include "level/hud/Swipe.h"

#include <cmath>

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace dd {

namespace {
// A press must travel farther than this many pixels to count as a swipe.
constexpr float kDeadZone = 125.f;
}  // namespace

void Swipe::Describe(ClassBuilder<Swipe>& c) {
  c.Field("tap", &Swipe::tap)
      .Field("swipeLeft", &Swipe::swipeLeft)
      .Field("swipeRight", &Swipe::swipeRight)
      .Field("swipeUp", &Swipe::swipeUp)
      .Field("swipeDown", &Swipe::swipeDown)
      .Field("startTouch", &Swipe::startTouch)
      .Field("swipeDelta", &Swipe::swipeDelta)
      .Field("isDraging", &Swipe::isDraging);
}

void Swipe::Update() {
  const Input& in = world().input();
  tap = swipeLeft = swipeRight = swipeUp = swipeDown = false;

  // The pointer first, then the first touch: a touch that begins in the same
  // frame as a pointer press sets the start. A press that lands on a button
  // or a panel is the UI's: no tap, and no swipe starts from it.
  if (in.GetMouseButtonDown(0) && !PressedOnUi(world())) {
    tap = true;
    startTouch = in.mousePosition();
    isDraging = true;
  } else if (in.GetMouseButtonUp(0)) {
    Reset();
  }
  if (in.touchCount() > 0) {
    const Touch& t = in.GetTouch(0);
    if (t.phase == TouchPhase::Began && !OnUi(world(), t.position)) {
      tap = true;
      startTouch = t.position;
      isDraging = true;
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Reset();
    }
  }

  swipeDelta = {0.f, 0.f};
  if (isDraging) {
    if (in.touchCount() > 0) {
      swipeDelta = in.GetTouch(0).position - startTouch;
    } else if (in.GetMouseButton(0)) {
      swipeDelta = in.mousePosition() - startTouch;
    }
  }

  if (swipeDelta.Length() > kDeadZone) {
    // A diagonal exactly between two directions counts as up or down.
    if (std::fabs(swipeDelta.x) > std::fabs(swipeDelta.y)) {
      (swipeDelta.x < 0.f ? swipeLeft : swipeRight) = true;
    } else {
      (swipeDelta.y < 0.f ? swipeDown : swipeUp) = true;
    }
    // The press is spent: another swipe needs a new press.
    Reset();
  }
}

void Swipe::Reset() {
  startTouch = {0.f, 0.f};
  swipeDelta = {0.f, 0.f};
  isDraging = false;
}

}  // namespace dd
