#pragma once
// The geometry of one collider in the frame of the body it belongs to: the
// collider's own shape and offset, placed where the collider's object sits
// on that body (a foot or a head below the runner's body). Engine-internal;
// main thread, outside Box2D's step.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/physics2d.h"

namespace dd {

// Where a collider's object sits in its body's frame.
struct Pose2D {
  Vec2 position;
  float angle = 0.f;  // radians, counter-clockwise
  Vec2 Apply(Vec2 p) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return {position.x + c * p.x - s * p.y, position.y + s * p.x + c * p.y};
  }
};

class ColliderShape {
 public:
  // Builds the shape of `c` placed at `pose`; false with `fault` set when the
  // collider's values cannot make a shape (no size, a broken polygon).
  static bool FromCollider(const Collider2D& c, const Pose2D& pose, ColliderShape& out, std::string& fault);

  // Adds the shape to `body` with the collider's material; `c` is the
  // fixture's user data, which the contact listener hands back.
  b2Fixture* Attach(b2Body& body, const Collider2D& c) const;

  bool operator==(const ColliderShape& o) const {
    return circle_ == o.circle_ && radius_ == o.radius_ && count_ == o.count_ &&
           std::equal(points_.begin(), points_.begin() + count_, o.points_.begin());
  }
  bool operator!=(const ColliderShape& o) const { return !(*this == o); }

 private:
  // Held in place: every collider's shape is worked out again each step.
  void Add(Vec2 p) { points_[count_++] = p; }

  bool circle_ = false;
  float radius_ = 0.f;
  size_t count_ = 0;
  std::array<Vec2, b2_maxPolygonVertices> points_{};  // the centre of a circle, or the polygon's corners
};

// Everything of a collider its shape is built from, as it stood: a shape
// built from equal inputs at an equal pose is the same shape.
struct ColliderInputs {
  int kind = 0;  // 1 circle, 2 box, 3 polygon, 0 none of them
  Vec2 offset, size;
  float radius = 0.f;
  std::vector<Vec2> points;
  bool pointsHaveNaN = false;  // a NaN corner never equals itself, bit for bit or not
  static void Take(const Collider2D& c, ColliderInputs& out);
  // Whether `c`, the collider these were taken from, still holds them: the
  // same answer as taking them again and comparing, without the copy (a
  // collider's class, and so its kind, never changes). Asked of every
  // collider at every step, so it is answered here inline.
  bool HeldBy(const Collider2D& c) const {
    if (!(offset == c.offset)) return false;
    switch (kind) {
      case 1: return radius == static_cast<const CircleCollider2D&>(c).radius;
      case 2: return size == static_cast<const BoxCollider2D&>(c).size;
      case 3: return SamePoints(static_cast<const PolygonCollider2D&>(c).points);
      default: return true;
    }
  }
  bool operator==(const ColliderInputs& o) const {
    return kind == o.kind && offset == o.offset && size == o.size && radius == o.radius && points == o.points;
  }
  bool operator!=(const ColliderInputs& o) const { return !(*this == o); }

 private:
  // Corners equal bit for bit are equal corners when none is a NaN; only
  // corners whose bits differ (a -0 for a 0, or a real change) are compared
  // one by one.
  bool SamePoints(const std::vector<Vec2>& now) const {
    if (now.size() != points.size()) return false;
    if (points.empty()) return true;
    if (!pointsHaveNaN && std::memcmp(now.data(), points.data(), points.size() * sizeof(Vec2)) == 0) return true;
    return std::equal(points.begin(), points.end(), now.begin());
  }
};

// The newest own version of the transforms from `colliderObject` up to, but
// not including, `bodyObject` (all the way up when it is null, which is
// `colliderObject.version()`): what PoseOnBody reads has not changed while
// this has not.
inline uint64_t PoseVersion(const Transform& colliderObject, const Transform* bodyObject) {
  uint64_t v = 0;
  for (const Transform* t = &colliderObject; t && t != bodyObject; t = t->parent()) v = std::max(v, t->ownVersion());
  return v;
}

// Where a collider's object sits on the object of `body`: the local
// placements between them, composed. Exact for unchanged local placements,
// so a moving body never looks like a changed collider.
Pose2D PoseOnBody(const Transform& colliderObject, const Transform* bodyObject);

float AngleAboutZ(Quat q);

}  // namespace dd
