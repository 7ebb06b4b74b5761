/*
 * Hands each contact to the shared dribble rule with a fixed push, whatever the runner's speed.
 */
#include "level/runner/Head.h"

#include "level/runner/Dribble.h"
#include "platform/fields.h"

namespace dd {

namespace {
// Purely forward, with no lift.
constexpr Vec2 kHeadBounce{800.f, 0.f};
}  // namespace

void Head::Describe(ClassBuilder<Head>&) {}

void Head::OnCollisionEnter2D(const Collision2D& collision) { PushDribbledBall(collision, kHeadBounce); }

}  // namespace dd
