/*
 * Finds sensor pairs that met only in the middle of a step. Finish compares each noted start with
 * where the body is now, picks the fixtures that moved farther than they are thick, and
 * SweepFixture tests those against whatever lies in the box around their path. Time of impact,
 * with both bodies moving, decides whether a pair is recorded. The starts must be noted before the
 * step, and the bodies must still exist when Finish runs.
 */
#include "engine/physics/trigger_sweep.h"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>

namespace dd {

namespace {
// The narrowest width of a shape in any direction: a shape that moves less
// than this in a step cannot have passed through anything between its two
// places.
float Thinnest(const b2Shape& shape) {
  if (shape.GetType() == b2Shape::e_circle) return 2.f * shape.m_radius;
  // With a thickness of 0, a fixture of another shape is swept as soon as it moves at all.
  if (shape.GetType() != b2Shape::e_polygon) return 0.f;
  const auto& p = static_cast<const b2PolygonShape&>(shape);
  float inner = b2_maxFloat;
  // Takes the smallest distance from the centroid to a face. A centred 4 by 1 box has distances 2
  // and 0.5, so the result is 1 plus twice the polygon's radius. For lopsided shapes this can be
  // less than the true width, never more, which only means sweeping sooner.
  for (int32 i = 0; i < p.m_count; ++i) inner = std::min(inner, b2Dot(p.m_normals[i], p.m_vertices[i] - p.m_centroid));
  return 2.f * (std::max(0.f, inner) + p.m_radius);
}

b2Vec2 ShapeCenter(const b2Shape& shape) {
  if (shape.GetType() == b2Shape::e_circle) return static_cast<const b2CircleShape&>(shape).m_p;
  if (shape.GetType() == b2Shape::e_polygon) return static_cast<const b2PolygonShape&>(shape).m_centroid;
  return b2Vec2_zero;
}

b2Transform At(const b2Sweep& s, float t) {
  b2Transform xf;
  s.GetTransform(&xf, t);
  return xf;
}

class Collect final : public b2QueryCallback {
 public:
  explicit Collect(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    // True keeps the query going; false would end it at the first fixture.
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

// As Box2D decides whether two fixtures may touch at all.
bool MayTouch(b2Fixture& a, b2Fixture& b) {
  if (!a.IsSensor() && !b.IsSensor()) return false;
  b2Body& ba = *a.GetBody();
  b2Body& bb = *b.GetBody();
  if (&ba == &bb) return false;
  if (ba.GetType() != b2_dynamicBody && bb.GetType() != b2_dynamicBody) return false;
  b2ContactFilter filter;
  return filter.ShouldCollide(&a, &b);
}
}  // namespace

b2Sweep TriggerSweep::SweepFrom(const b2Body& body, b2Vec2 center, float angle) {
  b2Sweep s;
  s.localCenter = body.GetLocalCenter();
  s.c = body.GetWorldCenter();
  s.a = body.GetAngle();
  s.c0 = center;
  s.a0 = angle;
  // With alpha0 at 0, time 0 gives the noted start and time 1 the body's present place.
  s.alpha0 = 0.f;
  return s;
}

b2Sweep TriggerSweep::SweepOf(const b2Body& body) const {
  for (const Origin& st : starts_)
    if (st.body == &body) return SweepFrom(body, st.center, st.angle);
  // A body with no noted start, such as a static one, gets a sweep that stands still at its
  // present place.
  return SweepFrom(body, body.GetWorldCenter(), body.GetAngle());
}

void TriggerSweep::Finish(b2World& world, ContactBuffer& contacts) {
  for (const Origin& st : starts_) {
    b2Body& body = *st.body;
    // A body that ends where it started went nowhere in between: none of its
    // shapes can have passed anything (most of a level's bodies stand still).
    if (body.GetWorldCenter() == st.center && body.GetAngle() == st.angle) continue;
    const b2Sweep sweep = SweepFrom(body, st.center, st.angle);
    const b2Transform from = At(sweep, 0.f), to = At(sweep, 1.f);
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      const b2Shape& shape = *f->GetShape();
      const b2Vec2 local = ShapeCenter(shape);
      // Measured at the shape's centre, not the body's, so turning counts for a fixture that sits
      // off the centre of mass. A circle of radius 0.25 is swept after moving 0.6, but not after
      // 0.4.
      const float travel = b2Distance(b2Mul(from, local), b2Mul(to, local));
      if (travel > Thinnest(shape)) SweepFixture(world, *f, sweep, from, to, contacts);
    }
  }
}

void TriggerSweep::SweepFixture(b2World& world, b2Fixture& fixture, const b2Sweep& sweep, const b2Transform& from,
                                const b2Transform& to, ContactBuffer& contacts) {
  const b2Shape& shape = *fixture.GetShape();
  b2AABB box, end;
  shape.ComputeAABB(&box, from, 0);
  shape.ComputeAABB(&end, to, 0);
  // The box spans both ends of the path and only gathers candidates; the exact tests follow below.
  box.Combine(end);
  met_.clear();
  Collect collect(met_);
  world.QueryAABB(&collect, box);
  for (b2Fixture* other : met_) {
    if (!MayTouch(fixture, *other)) continue;
    const b2Sweep otherSweep = SweepOf(*other->GetBody());
    const b2Shape& otherShape = *other->GetShape();
    if (b2TestOverlap(&shape, 0, &otherShape, 0, from, At(otherSweep, 0.f))) continue;  // already touching
    if (b2TestOverlap(&shape, 0, &otherShape, 0, to, At(otherSweep, 1.f))) continue;    // Box2D's to tell
    b2TOIInput in;
    in.proxyA.Set(&shape, 0);
    in.proxyB.Set(&otherShape, 0);
    in.sweepA = sweep;
    // The other body's motion counts too, so two bodies that cross each other are tested by their
    // relative movement.
    in.sweepB = otherSweep;
    in.tMax = 1.f;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    if (out.state == b2TOIOutput::e_touching) contacts.Record(&fixture, other);
  }
}

}  // namespace dd
