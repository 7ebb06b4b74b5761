#pragma once
// What the level's blasts share.

namespace dd {

// How long the picture of a blast (a ball's, a red barrel's, a fire-ball's)
// stays before it goes.
constexpr float kExplosionLife = 1.f;

}  // namespace dd
