#pragma once
// The dribble: the one rule for every part of a runner the ball may touch
// (the level runner's foot and head, the menu's runner). A ball in flight
// ("Ball") that touches him is his again ("ReadyBall"), and the dribbled ball
// is pushed on by `push`.
//
// Main thread only, from the toucher's contact event.
#include "platform/math.h"
#include "platform/physics2d.h"

namespace dd {

void PushDribbledBall(const Collision2D& touch, Vec2 push);

}  // namespace dd
