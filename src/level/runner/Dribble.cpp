/*
 * Filters a contact by tag, then pushes the ball's body if there is one.
 */
#include "level/runner/Dribble.h"

#include "platform/scene.h"

namespace dd {

void PushDribbledBall(const Collision2D& touch, Vec2 push) {
  GameObject* o = touch.gameObject;
  if (!o) return;
  // Retagged before the test below, so a ball in flight is pushed by this same touch.
  if (o->CompareTag("Ball")) o->SetTag("ReadyBall");
  if (!o->CompareTag("ReadyBall")) return;
  Rigidbody2D* body = touch.rigidbody ? touch.rigidbody : o->GetComponent<Rigidbody2D>();
  if (body) body->AddForce(push);
}

}  // namespace dd
