#pragma once
// Taking a coin: the one rule for the runner and for the ball. The coin stops
// touching anything, is flung up by `fling` (each taker flings it his own
// way) and is gone a second later; the run gains one coin and the "Coin"
// sound plays.
//
// Main thread only, from the taker's contact or trigger event.
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class LevelManager;

// `body` and `collider` are the coin's own, as a contact hands them (either
// may be null).
void TakeCoin(GameObject& coin, Rigidbody2D* body, Collider2D* collider, Vec2 fling, LevelManager& level);
// The same, with the coin's own body and first collider (a trigger event
// names only the collider that was entered).
void TakeCoin(GameObject& coin, Vec2 fling, LevelManager& level);

}  // namespace dd
