/*
 * Describes the body's fields and passes its calls to the world's physics. While inPhysics()
 * holds, velocities are read from and written to the simulation; otherwise only the linear
 * velocity is kept, as a pending value. The setters work at any time, but ask for a sync only
 * while the body is in.
 */
#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

void Rigidbody2D::Describe(ClassBuilder<Rigidbody2D>& c) {
  c.Field("bodyType", &Rigidbody2D::bodyType)
      .Field("mass", &Rigidbody2D::mass)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("drag", &Rigidbody2D::drag)
      .Field("angularDrag", &Rigidbody2D::angularDrag)
      .Flags<RigidbodyConstraints2D>("constraints", &Rigidbody2D::constraints)
      .Field("bullet", &Rigidbody2D::bullet);
}

Vec2 Rigidbody2D::velocity() const { return inPhysics() ? world().physics().Velocity(*this) : pendingVelocity_; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (inPhysics()) {
    world().physics().SetVelocity(*this, v);
  } else {
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
  }
}
float Rigidbody2D::angularVelocity() const { return inPhysics() ? world().physics().AngularVelocity(*this) : 0.f; }
// Outside the physics the value is dropped, and angularVelocity() reads 0.
void Rigidbody2D::SetAngularVelocity(float w) {
  if (inPhysics()) world().physics().SetAngularVelocity(*this, w);
}
// The field is written first, because Sync is handed only the body, not the new value.
void Rigidbody2D::SetGravityScale(float g) {
  gravityScale = g;
  if (inPhysics()) world().physics().Sync(*this);
}
void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag = d;
  if (inPhysics()) world().physics().Sync(*this);
}
void Rigidbody2D::SetConstraints(int c) {
  constraints = c;
  if (inPhysics()) world().physics().Sync(*this);
}
// Forces add up: (1, 0) and then (0, 2) add (1, 2). One given outside the physics is dropped.
void Rigidbody2D::AddForce(Vec2 force) {
  if (inPhysics()) pendingForce_ = pendingForce_ + force;
}
void Rigidbody2D::SetMass(float m) {
  mass = m;
  if (inPhysics()) world().physics().Sync(*this);
}
void Rigidbody2D::Join(Physics2D& physics) { physics.AddBody(*this); }
void Rigidbody2D::Leave(Physics2D& physics) { physics.RemoveBody(*this); }

}  // namespace dd
