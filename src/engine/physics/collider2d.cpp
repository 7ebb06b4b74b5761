/*
 * Registers the collider components' fields by name and puts colliders into and out of the
 * physics. Box, circle and polygon take the shared fields through Base and add their own.
 */
#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

void Collider2D::Describe(ClassBuilder<Collider2D>& c) {
  // These belong to the base class, so a field added here reaches all three shapes.
  c.Field("isTrigger", &Collider2D::isTrigger)
      .Field("friction", &Collider2D::friction)
      .Field("bounciness", &Collider2D::bounciness)
      .Field("density", &Collider2D::density)
      .Field("offset", &Collider2D::offset);
}

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& c) {
  c.Base<Collider2D>().Field("size", &BoxCollider2D::size);
}

void CircleCollider2D::Describe(ClassBuilder<CircleCollider2D>& c) {
  c.Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}

void PolygonCollider2D::Describe(ClassBuilder<PolygonCollider2D>& c) {
  c.Base<Collider2D>().Field("points", &PolygonCollider2D::points);
}

void Collider2D::Join(Physics2D& physics) { physics.AddCollider(*this); }
void Collider2D::Leave(Physics2D& physics) { physics.RemoveCollider(*this); }

}  // namespace dd
