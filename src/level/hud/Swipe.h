#pragma once
// The swipe detector: turns the pointer and the first touch into one-frame
// gesture results, a tap when a press begins and a swipe in one of four
// directions once the press has moved more than the dead zone. One press
// gives at most one swipe. Nothing in the run reacts to swipes yet; any
// component holding the detector may read them.
//
// Main thread only. The results are set in the detector's per-frame update
// and hold until its next one; read them from later hooks of the same frame.
#include "platform/math.h"
#include "platform/scene.h"

namespace dd {

class Swipe : public Component {
  DD_COMPONENT(Swipe)
 public:
  bool tap = false;  // a press began this frame
  bool swipeLeft = false;
  bool swipeRight = false;
  bool swipeUp = false;
  bool swipeDown = false;
  Vec2 startTouch;  // screen pixels where the tracked press began (y up)
  Vec2 swipeDelta;  // the tracked press's offset from startTouch
  bool isDraging = false;

  Vec2 SwipeDelta() const { return swipeDelta; }
  bool SwipeLeft() const { return swipeLeft; }
  bool SwipeRigh() const { return swipeRight; }
  bool SwipeUp() const { return swipeUp; }
  bool SwipeDwon() const { return swipeDown; }

 protected:
  void Update() override;

 private:
  void Reset();
};

}  // namespace dd
