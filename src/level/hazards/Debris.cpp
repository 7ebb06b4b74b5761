/*
 * Gives the object's body its set velocity and spin once, at start; without a body it does
 * nothing.
 */
#include "level/hazards/Debris.h"

#include "platform/fields.h"

namespace dd {

void Debris::Describe(ClassBuilder<Debris>& c) { c.Field("velocity", &Debris::velocity).Field("spin", &Debris::spin); }

void Debris::Start() {
  Rigidbody2D* body = gameObject().GetComponent<Rigidbody2D>();
  if (!body) return;
  body->SetVelocity(velocity);
  body->SetAngularVelocity(spin);
}

}  // namespace dd
