/*
 * Sets a runner's velocity and gravity afresh at each call and keeps no state of its own.
 */
#include "level/runner/RunnerMotion.h"

namespace dd {

namespace {
constexpr float kGravityHeight = 18.f;  // above this the runner falls fast
constexpr float kLowGravity = 3.2f;
constexpr float kHighGravity = 10.f;
}  // namespace

void RunStep(Rigidbody2D& body, const Transform& at, float speed, Heading heading, float fixedDt) {
  const float factor = heading == Heading::Right ? kRunFactor : -kRunFactor;
  // Speed 50 at a 0.02 s step gives 50 x 100 x 0.02 = 100, or -100 when heading left.
  body.SetVelocity({(speed * factor) * fixedDt, body.velocity().y});
  body.SetGravityScale(at.position().y < kGravityHeight ? kLowGravity : kHighGravity);
}

}  // namespace dd
