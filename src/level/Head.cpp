/*
 * Pushes a ball that hits this object along +x, retagging "Ball" as "ReadyBall" first.
 */
#include "level/Head.h"
#include "platform/fields.h"

namespace dd {

namespace {
constexpr Vec2 kHeadBounce{800.f, 0.f};
}  // namespace

void Head::Describe(ClassBuilder<Head>&) {}

void Head::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  if (!o) return;
  if (o->CompareTag("Ball")) o->SetTag("ReadyBall");
  // Tested after the retag, so a ball that came in as "Ball" is pushed too.
  if (o->CompareTag("ReadyBall")) {
    Rigidbody2D* body = collision.rigidbody ? collision.rigidbody : o->GetComponent<Rigidbody2D>();
    if (body) body->AddForce(kHeadBounce);
  }
}

}  // namespace dd
