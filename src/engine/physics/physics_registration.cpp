#include "engine/scene/engine_registration.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define PHYSICS_COMPONENTS(X) X(Rigidbody2D) X(Collider2D) X(BoxCollider2D) X(CircleCollider2D) \
  X(PolygonCollider2D)
PHYSICS_COMPONENTS(DD_EMIT_LISTED)

void RegisterPhysicsComponents() { PHYSICS_COMPONENTS(DD_ADD_LISTED) }
#undef PHYSICS_COMPONENTS

#define ANIMATION_COMPONENTS(X) X(Animator)
ANIMATION_COMPONENTS(DD_EMIT_LISTED)

void RegisterAnimationComponents() { ANIMATION_COMPONENTS(DD_ADD_LISTED) }
#undef ANIMATION_COMPONENTS

}  // namespace dd
