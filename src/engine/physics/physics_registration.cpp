#include "engine/scene/engine_registration.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

DD_EMIT_CLASS(Rigidbody2D);
DD_EMIT_CLASS(BoxCollider2D);
DD_EMIT_CLASS(CircleCollider2D);
DD_EMIT_CLASS(PolygonCollider2D);
DD_EMIT_CLASS(Animator);

void RegisterPhysicsComponents() {
  ComponentRegistry::Add<Rigidbody2D>();
  ComponentRegistry::Add<BoxCollider2D>();
  ComponentRegistry::Add<CircleCollider2D>();
  ComponentRegistry::Add<PolygonCollider2D>();
}

void RegisterAnimationComponents() { ComponentRegistry::Add<Animator>(); }

}  // namespace dd
