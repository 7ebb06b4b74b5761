/*
 * Turns a collider component into a Box2D fixture. PoseOnBody works out where the collider sits on
 * its body, FromCollider checks the measures and stores the placed points, and Attach builds the
 * fixture from them. Measures that are too small or badly formed are refused with a fault text
 * before a Box2D shape is made.
 */
#include "engine/physics/collider_shape.h"

#include <algorithm>
#include <cmath>

namespace dd {

namespace {
// Box2D merges corners closer than half its slop; a shape must be larger.
constexpr float kMinExtent = 0.5f * b2_linearSlop;
constexpr float kMinArea = kMinExtent * kMinExtent;

// Positive for counter-clockwise corners, negative for clockwise ones. The square (0,0), (1,0),
// (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<Vec2>& pts) {
  float a = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5f * a;
}

bool CornersApart(const std::vector<Vec2>& pts) {
  for (size_t i = 0; i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j)
      if (Vec2::Distance(pts[i], pts[j]) < 2.f * kMinExtent) return false;
  return true;
}

// All turns must go the same way. Straight corners are skipped, so points on one line pass here
// and are refused by the area check in FromCollider.
bool IsConvex(const std::vector<Vec2>& pts) {
  float sign = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()], c = pts[(i + 2) % pts.size()];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (cross == 0.f) continue;
    if (sign == 0.f) sign = cross;
    if ((cross > 0.f) != (sign > 0.f)) return false;
  }
  return true;
}
}  // namespace

// Resets the fields a kind does not use as well, so a reused out carries nothing over from an
// earlier collider.
void ColliderInputs::Take(const Collider2D& c, ColliderInputs& out) {
  out.offset = c.offset;
  out.size = Vec2{};
  out.radius = 0.f;
  out.points.clear();
  out.pointsHaveNaN = false;
  if (auto* circle = ComponentCast<CircleCollider2D>(&c)) {
    out.kind = 1;
    out.radius = circle->radius;
  } else if (auto* box = ComponentCast<BoxCollider2D>(&c)) {
    out.kind = 2;
    out.size = box->size;
  } else if (auto* poly = ComponentCast<PolygonCollider2D>(&c)) {
    out.kind = 3;
    out.points = poly->points;
    // NaN is unequal even to itself, so such points would not compare equal to their own copy; the
    // flag records that they are there.
    out.pointsHaveNaN = std::any_of(out.points.begin(), out.points.end(),
                                    [](Vec2 p) { return std::isnan(p.x) || std::isnan(p.y); });
  } else {
    out.kind = 0;
  }
}

// Holds for a turn about z alone, where z is sin(a/2) and w is cos(a/2): 0.707 and 0.707 give
// pi/2.
float AngleAboutZ(Quat q) { return 2.f * std::atan2(q.z, q.w); }

Pose2D PoseOnBody(const Transform& colliderObject, const Transform* bodyObject) {
  Pose2D pose;
  // Climbs from the collider to just below the body's object, wrapping each parent's pose around
  // the result so far. With a null bodyObject it climbs to the root.
  for (const Transform* t = &colliderObject; t && t != bodyObject; t = t->parent()) {
    Pose2D local{t->localPosition().xy(), AngleAboutZ(t->localRotation())};
    pose = {local.Apply(pose.position), local.angle + pose.angle};
  }
  return pose;
}

bool ColliderShape::FromCollider(const Collider2D& c, const Pose2D& pose, ColliderShape& out, std::string& fault) {
  out = ColliderShape();
  const float cosA = std::cos(pose.angle), sinA = std::sin(pose.angle);
  auto place = [&](Vec2 p) {  // as pose.Apply, turned once for every corner
    return Vec2{pose.position.x + cosA * p.x - sinA * p.y, pose.position.y + sinA * p.x + cosA * p.y};
  };
  if (auto* circle = ComponentCast<CircleCollider2D>(&c)) {
    // Written as a negated >= so that a NaN radius is refused too.
    if (!(circle->radius >= kMinExtent)) {
      fault = "a circle collider needs a radius above zero";
      return false;
    }
    out.circle_ = true;
    out.radius_ = circle->radius;
    out.Add(place(c.offset));
    return true;
  }
  if (auto* box = ComponentCast<BoxCollider2D>(&c)) {
    const float hx = 0.5f * box->size.x, hy = 0.5f * box->size.y;
    if (!(hx >= kMinExtent && hy >= kMinExtent)) {
      fault = "a box collider needs a width and a height above zero";
      return false;
    }
    for (const Vec2 corner : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}}) out.Add(place(c.offset + corner));
    return true;
  }
  if (auto* poly = ComponentCast<PolygonCollider2D>(&c)) {
    const std::vector<Vec2>& local = poly->points;
    if (local.size() < 3 || local.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
      fault = "a polygon collider needs 3 to 8 points";
      return false;
    }
    if (!CornersApart(local) || !IsConvex(local) || std::fabs(SignedArea(local)) < kMinArea) {
      fault = "a polygon collider needs distinct convex points enclosing an area";
      return false;
    }
    // Corners are stored counter-clockwise, so a clockwise list, whose area is negative, is read
    // backwards.
    if (SignedArea(local) < 0.f) {
      for (auto p = local.rbegin(); p != local.rend(); ++p) out.Add(place(c.offset + *p));
    } else {
      for (const Vec2& p : local) out.Add(place(c.offset + p));
    }
    return true;
  }
  fault = "a collider needs a shape (box, circle or polygon)";
  return false;
}

b2Fixture* ColliderShape::Attach(b2Body& body, const Collider2D& c) const {
  b2FixtureDef def;
  // A negative value becomes 0, and so does NaN, because max returns its first argument when the
  // comparison fails.
  def.friction = std::max(0.f, c.friction);
  def.restitution = std::max(0.f, c.bounciness);
  // Box2D's own mass bookkeeping stays out of it (and its checks on
  // turning inertia with it): the physics sets each body's mass itself.
  def.density = 0.f;
  def.isSensor = c.isTrigger;
  // The fixture carries the collider's bare address, so the collider must not move or die while
  // that is still read.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  if (circle_) {
    b2CircleShape s;
    s.m_radius = radius_;
    s.m_p.Set(points_[0].x, points_[0].y);
    def.shape = &s;
    return body.CreateFixture(&def);
  }
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < count_; ++i) v[i].Set(points_[i].x, points_[i].y);
  b2PolygonShape s;
  s.Set(v, static_cast<int32>(count_));
  // Box2D clones the shape in CreateFixture, so a local one is enough.
  def.shape = &s;
  return body.CreateFixture(&def);
}

}  // namespace dd
