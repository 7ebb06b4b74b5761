/*
 * Adds the rigid body, three collider types and the animator to the component registry, through
 * one function for physics and one for animation.
 */
#include "engine/engine_registration.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

void RegisterPhysicsComponents() {
  ComponentRegistry::Add<Rigidbody2D>();
  ComponentRegistry::Add<BoxCollider2D>();
  ComponentRegistry::Add<CircleCollider2D>();
  ComponentRegistry::Add<PolygonCollider2D>();
}

void RegisterAnimationComponents() { ComponentRegistry::Add<Animator>(); }

}  // namespace dd
