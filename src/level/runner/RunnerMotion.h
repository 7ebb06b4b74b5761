#pragma once
// How a runner moves, the player's footballer and the enemy alike, at every
// fixed step: his forward velocity comes from his `speed`, his vertical one
// is left to the physics, and his gravity is light near the ground (a floaty
// take-off) and heavy above the switch height (he comes down quickly).
//
// Main thread only, from the runner's FixedUpdate.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

// A runner's `speed` times this, times the fixed step, is his forward
// velocity (the menu's runner uses the same factor).
constexpr float kRunFactor = 100.f;

// Which way a runner runs.
enum class Heading { Right, Left };

void RunStep(Rigidbody2D& body, const Transform& at, float speed, Heading heading, float fixedDt);

}  // namespace dd
