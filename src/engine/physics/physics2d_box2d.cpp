#include "engine/physics/physics2d_box2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fields.h"
#include "platform/log.h"

namespace dd {

namespace {
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// A kicked ball reaches about 130 units/s, and Box2D moves nothing farther
// than b2_maxTranslation (2 units) in one of its steps. So a fixed step is cut
// into as many Box2D steps as it takes for no body to move farther than that
// in one of them, and nothing is slowed by the cap (16 x 2 units per fixed
// step). Triggers a small body passes right through within one Box2D step are
// caught by the trigger sweep, not by more steps.
constexpr float kMaxTravelPerSubstep = 0.95f * b2_maxTranslation;
constexpr int kMaxSubsteps = 16;
constexpr float kMinMass = 1e-4f;
// Turning inertia of a body whose colliders carry no mass: a disc of this radius.
constexpr float kFallbackRadius = 0.5f;
constexpr float kRadToDeg = 180.f / 3.14159265358979f;
constexpr int kFrozenAxes = kFreezePositionX | kFreezePositionY;

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

const GameObject* ParentObject(const GameObject& o) {
  const Transform* p = o.transform().parent();
  return p ? &p->gameObject() : nullptr;
}

bool IsAtOrBelow(const GameObject& o, const GameObject& root) {
  for (const GameObject* g = &o; g; g = ParentObject(*g))
    if (g == &root) return true;
  return false;
}

// Hands an event to every live component of `objectId`'s object, stopping
// if a handler destroys the object.
template <class F>
void SendTo(World& world, GameObject* o, uint64_t objectId, F&& send) {
  if (!o || !world.IsAlive(objectId)) return;
  std::vector<Component*> list;
  list.reserve(o->components().size());
  for (const auto& k : o->components()) list.push_back(k.get());
  for (Component* k : list) {
    if (!world.IsAlive(objectId)) return;
    if (k->isActiveAndEnabled()) send(*k);
  }
}
}  // namespace

Box2DPhysics::Box2DPhysics(World& world) : world_(world), b2world_(b2Vec2(gravity.x, gravity.y)) {
  b2world_.SetContactListener(&contacts_);
  // Sleeping bodies miss begins with objects the game teleports onto them.
  b2world_.SetAllowSleeping(false);
  b2world_.SetContinuousPhysics(true);
}

Box2DPhysics::~Box2DPhysics() = default;

// ---------------------------------------------------------------- the step

void Box2DPhysics::Step(float dt) {
  if (!(dt > 0.f)) return;
  b2world_.SetGravity(b2Vec2(gravity.x, gravity.y));
  PrepareBodies();
  ResolveAll();
  FlushMass();
  const int substeps = SubstepsFor(dt);
  const float h = dt / static_cast<float>(substeps);
  for (auto& r : bodies_) ApplyDamping(*r, h);
  for (int i = 0; i < substeps; ++i) {
    ApplyForces();
    NoteStarts();
    b2world_.Step(h, kVelocityIterations, kPositionIterations);
    for (auto& r : bodies_) HoldFrozenAxes(*r);
    sweep_.Finish(b2world_, contacts_);
  }
  for (auto& r : bodies_) r->rb->pendingForce_ = Vec2();
  WriteBack();
  Deliver(contacts_.Take());
}

void Box2DPhysics::PrepareBodies() {
  for (size_t i = 0; i < bodies_.size();) {
    BodyRec& r = *bodies_[i];
    if (r.rb->gameObject().isDestroying()) {
      RemoveBody(*r.rb);  // removes it from bodies_
      continue;
    }
    PushTransform(r);
    ApplySettings(r);
    ++i;
  }
}

// The game moved the object since the last step: the body jumps there.
void Box2DPhysics::PushTransform(BodyRec& r) {
  Transform& t = r.rb->transform();
  const uint64_t version = t.version();
  if (version == r.rb->syncedVersion_) return;
  const Vec3 p = t.position();
  const float angle = AngleOf(r, t.rotation());
  r.body->SetTransform(b2Vec2(p.x, p.y), angle);
  r.body->SetAwake(true);
  r.held = p.xy();
  r.syncedAngle = angle;
  r.rb->syncedVersion_ = version;
}

// A body the game moves every step (the spawner below the camera) mostly
// keeps its turn: the angle of the same rotation, bit for bit, is the same.
float Box2DPhysics::AngleOf(BodyRec& r, Quat rotation) {
  static_assert(sizeof(Quat) == 4 * sizeof(float), "a rotation is four floats");
  if (!r.pushedTurn || std::memcmp(&rotation, &r.pushedRotation, sizeof rotation) != 0) {
    r.pushedRotation = rotation;
    r.pushedAngle = AngleAboutZ(rotation);
    r.pushedTurn = true;
  }
  return r.pushedAngle;
}

float Box2DPhysics::GravityScaleOf(const BodyRec& r) const {
  return (r.constraints & kFreezePositionY) ? 0.f : r.rb->gravityScale;
}

void Box2DPhysics::ApplySettings(BodyRec& r) {
  const Rigidbody2D& rb = *r.rb;
  if (r.settled && !r.massDirty && rb.bodyType == r.type && rb.constraints == r.constraints &&
      rb.gravityScale == r.gravityScale && rb.bullet == r.bullet && rb.mass == r.mass)
    return;
  ApplyChangedSettings(r);
}

void Box2DPhysics::ApplyChangedSettings(BodyRec& r) {
  Rigidbody2D& rb = *r.rb;
  b2Body& b = *r.body;
  const b2BodyType type = ToB2(rb.bodyType);
  if (b.GetType() != type) {
    b.SetType(type);
    ++typesVersion_;
    r.massDirty = true;
  }
  const bool fixedRotation = (rb.constraints & kFreezeRotation) != 0;
  if (b.IsFixedRotation() != fixedRotation) {
    b.SetFixedRotation(fixedRotation);  // Box2D recomputes the mass here
    r.massDirty = true;
  }
  const int newlyFrozen = rb.constraints & ~r.constraints & kFrozenAxes;
  if (newlyFrozen) {
    const b2Vec2 p = b.GetPosition();
    b2Vec2 v = b.GetLinearVelocity();
    if (newlyFrozen & kFreezePositionX) {
      r.held.x = p.x;
      v.x = 0.f;
    }
    if (newlyFrozen & kFreezePositionY) {
      r.held.y = p.y;
      v.y = 0.f;
    }
    b.SetLinearVelocity(v);
  }
  r.constraints = rb.constraints;
  b.SetGravityScale(GravityScaleOf(r));
  b.SetBullet(rb.bullet);
  if (rb.mass != r.mass) {
    r.mass = rb.mass;
    r.massDirty = true;
  }
  if (r.massDirty) ApplyMass(r);
  r.settled = true;
  r.type = rb.bodyType;
  r.gravityScale = rb.gravityScale;
  r.bullet = rb.bullet;
}

// Drag takes the same share of a body's speed in every fixed step however
// many Box2D steps it is cut into: Box2D damps by 1 / (1 + h * c) per step
// of h, which for a strong drag (a stopped ball held still) lets through a
// third of the speed in one step of 0.02 s but a quarter in two of 0.01 s.
// Each Box2D step is given the damping that makes its share exp(-c * h), the
// share a steady drag of c takes over h.
float Box2DPhysics::DampingFor(float drag, float h) {
  const float c = std::max(0.f, drag);  // also catches NaN
  return c > 0.f ? std::expm1(c * h) / h : 0.f;
}

void Box2DPhysics::ApplyDamping(BodyRec& r, float h) {
  const Rigidbody2D& rb = *r.rb;
  if (rb.drag == r.drag && rb.angularDrag == r.angularDrag && h == r.dampedStep) return;
  r.drag = rb.drag;
  r.angularDrag = rb.angularDrag;
  r.dampedStep = h;
  r.body->SetLinearDamping(DampingFor(rb.drag, h));
  r.body->SetAngularDamping(DampingFor(rb.angularDrag, h));
}

// The body weighs its own `mass` whatever its colliders' sizes; the colliders
// (by their density) still decide where its centre is and how the mass
// spreads around it.
void Box2DPhysics::ApplyMass(BodyRec& r) {
  r.massDirty = false;
  b2Body& b = *r.body;
  if (b.GetType() != b2_dynamicBody) return;
  const float mass = std::max(kMinMass, r.rb->mass);  // also catches NaN
  bool anySolid = false;
  for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) anySolid |= !f->IsSensor();
  float shapeMass = 0.f, inertia = 0.f;
  b2Vec2 center(0.f, 0.f);
  for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    if (anySolid && f->IsSensor()) continue;
    const auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
    b2MassData md;
    f->GetShape()->ComputeMass(&md, std::max(0.f, c->density));
    shapeMass += md.mass;
    center += md.mass * md.center;
    inertia += md.I;
  }
  b2MassData out;
  out.mass = mass;
  out.center.SetZero();
  float aroundCenter = 0.5f * mass * kFallbackRadius * kFallbackRadius;
  if (shapeMass > 0.f) {
    center *= 1.f / shapeMass;
    out.center = center;
    const float spread = inertia - shapeMass * b2Dot(center, center);
    if (spread > 0.f) aroundCenter = spread * (mass / shapeMass);
  }
  out.I = aroundCenter + mass * b2Dot(out.center, out.center);
  // Box2D takes the inertia about the body's origin and subtracts the
  // centre's share again; colliders far from the origin can lose it all to
  // rounding, and such a body simply does not turn.
  if (!(out.I - mass * b2Dot(out.center, out.center) > 0.f)) out.I = 0.f;
  b.SetMassData(&out);
}

void Box2DPhysics::FlushMass() {
  for (auto& r : bodies_)
    if (r->massDirty) ApplyMass(*r);
}

// ---------------------------------------------------------------- colliders

// Faults are reported from the step only: code that adds a collider sets its
// shape right after adding it.
void Box2DPhysics::ResolveAll() {
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderRec& r = *colliders_[i];
    if (!Holds(r)) Resolve(r, true);
  }
}

// Most colliders of a level stand as they stood at the last step: their
// fixture, its material and where it stands all hold, and there is nothing
// to do for them (the same answer Resolve would come to, found cheaply).
bool Box2DPhysics::Holds(const ColliderRec& r) const {
  // What the record alone can tell comes first; the collider and its object
  // are looked at only then.
  if (!r.built || !r.fixture || r.bodiesVersion != bodiesVersion_ ||
      r.hierarchyVersion != Transform::hierarchyVersion())
    return false;
  const Collider2D& c = *r.collider;
  if (!c.isActiveAndEnabled() || c.gameObject().isDestroying()) return false;
  if (!(c.friction == r.friction && c.bounciness == r.bounciness && c.isTrigger == r.trigger &&
        c.density == r.density))
    return false;
  const Transform& t = c.transform();
  if (r.attached ? r.poseVersion != PoseVersion(t, &r.attached->rb->transform())
                 : r.staticVersion != t.version())
    return false;
  return r.inputs.HeldBy(c);
}

void Box2DPhysics::Resolve(ColliderRec& r, bool reportFault) {
  Collider2D& c = *r.collider;
  if (c.gameObject().isDestroying() || !c.isActiveAndEnabled()) {
    Detach(r, false);
    return;
  }
  if (Unchanged(r)) {
    UpdateMaterial(r);
    if (!r.attached) FollowObject(r);
    return;
  }
  r.built = false;
  ColliderInputs::Take(c, inputsNow_);
  BodyRec* target = FindBody(c.gameObject());
  const Pose2D pose = target ? PoseOnBody(c.transform(), &target->rb->transform()) : Pose2D{};
  ColliderShape shape;
  std::string fault;
  if (!ColliderShape::FromCollider(c, pose, shape, fault)) {
    Detach(r, false);
    if (!reportFault) return;
    if (fault != r.fault) Log("physics: " + c.Class().name + " on \"" + c.gameObject().Path() + "\": " + fault +
                              "; it takes no part in contacts");
    r.fault = fault;
    return;
  }
  r.fault.clear();
  if (!r.fixture || r.attached != target || shape != r.shape) {
    Detach(r, target == nullptr);
    Attach(r, target, shape);
  } else {
    UpdateMaterial(r);
  }
  if (!target) FollowObject(r);
  r.built = true;
  std::swap(r.inputs, inputsNow_);
  r.bodiesVersion = bodiesVersion_;
  r.hierarchyVersion = Transform::hierarchyVersion();
  r.poseVersion = target ? PoseVersion(c.transform(), &target->rb->transform()) : 0;
}

// Nothing the attached shape was built from has changed: the same body up
// the parents (no body came or went, nothing changed parent), the same
// placement on it, the same collider values.
bool Box2DPhysics::Unchanged(ColliderRec& r) {
  const Collider2D& c = *r.collider;
  if (!r.built || !r.fixture) return false;
  if (r.bodiesVersion != bodiesVersion_ || r.hierarchyVersion != Transform::hierarchyVersion()) return false;
  if (r.attached && r.poseVersion != PoseVersion(c.transform(), &r.attached->rb->transform())) return false;
  return r.inputs.HeldBy(c);
}

// The nearest object up the parents that has a live body: a lookup per
// object, so colliders find their body every step without searching
// components.
Box2DPhysics::BodyRec* Box2DPhysics::FindBody(const GameObject& o) const {
  for (const GameObject* g = &o; g; g = ParentObject(*g)) {
    auto it = bodyOf_.find(g);
    if (it != bodyOf_.end()) return it->second;
  }
  return nullptr;
}

// The object's first registered body, as its components list them.
void Box2DPhysics::IndexBodiesOf(const GameObject& o) {
  ++bodiesVersion_;
  bodyOf_.erase(&o);
  for (Rigidbody2D* rb : o.GetComponents<Rigidbody2D>())
    if (rb->handle) {
      bodyOf_[&o] = RecOf(*rb);
      return;
    }
}

void Box2DPhysics::Attach(ColliderRec& r, BodyRec* target, const ColliderShape& shape) {
  Collider2D& c = *r.collider;
  b2Body* body = nullptr;
  if (target) {
    body = target->body;
  } else {
    if (!r.ownStatic) {
      const Transform& t = c.transform();
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position.Set(t.position().x, t.position().y);
      def.angle = AngleAboutZ(t.rotation());
      r.ownStatic = b2world_.CreateBody(&def);
      r.staticVersion = t.version();
    }
    body = r.ownStatic;
  }
  r.fixture = shape.Attach(*body, c);
  r.shape = shape;
  r.density = c.density;
  NoteMaterial(r);
  r.attached = target;
  c.body_ = target ? target->rb : nullptr;
  if (target) {
    target->colliders.push_back(&r);
    target->massDirty = true;
  }
}

void Box2DPhysics::Detach(ColliderRec& r, bool keepOwnStatic) {
  if (r.fixture) {
    r.fixture->GetBody()->DestroyFixture(r.fixture);
    r.fixture = nullptr;
  }
  if (r.attached) {
    auto& list = r.attached->colliders;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    r.attached->massDirty = true;
    r.attached = nullptr;
  }
  if (r.ownStatic && !keepOwnStatic) {
    b2world_.DestroyBody(r.ownStatic);
    r.ownStatic = nullptr;
  }
  r.collider->body_ = nullptr;
}

void Box2DPhysics::UpdateMaterial(ColliderRec& r) {
  const Collider2D& c = *r.collider;
  b2Fixture& f = *r.fixture;
  f.SetFriction(std::max(0.f, c.friction));
  f.SetRestitution(std::max(0.f, c.bounciness));
  if (f.IsSensor() != c.isTrigger) f.SetSensor(c.isTrigger);
  NoteMaterial(r);
  if (c.density != r.density) {
    r.density = c.density;
    if (r.attached) r.attached->massDirty = true;
  }
}

void Box2DPhysics::NoteMaterial(ColliderRec& r) {
  const Collider2D& c = *r.collider;
  r.friction = c.friction;
  r.bounciness = c.bounciness;
  r.trigger = c.isTrigger;
}

// A collider without a body stands where its object stands.
void Box2DPhysics::FollowObject(ColliderRec& r) {
  const Transform& t = r.collider->transform();
  const uint64_t version = t.version();
  if (!r.ownStatic || version == r.staticVersion) return;
  const Vec3 p = t.position();
  r.ownStatic->SetTransform(b2Vec2(p.x, p.y), AngleAboutZ(t.rotation()));
  r.staticVersion = version;
}

// ---------------------------------------------------------------- registration

void Box2DPhysics::AddBody(Rigidbody2D& rb) {
  if (rb.handle || rb.gameObject().isDestroying()) return;
  auto rec = std::make_unique<BodyRec>();
  BodyRec& r = *rec;
  r.rb = &rb;
  const Transform& t = rb.transform();
  const Vec3 p = t.position();
  b2BodyDef def;
  def.type = ToB2(rb.bodyType);
  def.position.Set(p.x, p.y);
  def.angle = AngleAboutZ(t.rotation());
  r.body = b2world_.CreateBody(&def);
  r.held = p.xy();
  r.syncedAngle = def.angle;
  rb.syncedVersion_ = t.version();
  rb.handle = &r;
  bodies_.push_back(std::move(rec));
  IndexBodiesOf(rb.gameObject());
  ApplySettings(r);
  if (rb.hasPendingVelocity_) {
    rb.hasPendingVelocity_ = false;
    SetVelocity(rb, rb.pendingVelocity_);
  }
  // Colliders on its object or below it may now belong to it.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (IsAtOrBelow(colliders_[i]->collider->gameObject(), rb.gameObject())) Resolve(*colliders_[i]);
  FlushMass();
}

void Box2DPhysics::RemoveBody(Rigidbody2D& rb) {
  BodyRec* r = RecOf(rb);
  if (!r) return;
  // Readable while the object stays around, and kept if it comes back.
  rb.pendingVelocity_ = Velocity(rb);
  rb.hasPendingVelocity_ = true;
  const std::vector<ColliderRec*> orphans = r->colliders;
  for (ColliderRec* c : orphans) Detach(*c, false);
  DestroyBody(*r);
  for (ColliderRec* c : orphans) Resolve(*c);  // a body further up, or on their own
  FlushMass();
}

void Box2DPhysics::DestroyBody(BodyRec& r) {
  b2world_.DestroyBody(r.body);
  r.rb->handle = nullptr;
  IndexBodiesOf(r.rb->gameObject());
  const BodyRec* gone = &r;
  bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == gone; }),
                bodies_.end());
}

void Box2DPhysics::AddCollider(Collider2D& c) {
  if (c.handle) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  c.handle = rec.get();
  ColliderRec& r = *rec;
  colliders_.push_back(std::move(rec));
  Resolve(r);
  FlushMass();
}

void Box2DPhysics::RemoveCollider(Collider2D& c) {
  ColliderRec* r = RecOf(c);
  if (!r) return;
  Detach(*r, false);
  c.handle = nullptr;
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(), [&](const auto& p) { return p.get() == r; }),
                   colliders_.end());
  FlushMass();
}

// ---------------------------------------------------------------- body state

void Box2DPhysics::Sync(Rigidbody2D& b) {
  if (BodyRec* r = RecOf(b)) ApplySettings(*r);
}

Vec2 Box2DPhysics::Velocity(const Rigidbody2D& b) const {
  const BodyRec* r = RecOf(b);
  if (!r) return b.pendingVelocity_;
  const b2Vec2 v = r->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Box2DPhysics::SetVelocity(Rigidbody2D& b, Vec2 v) {
  BodyRec* r = RecOf(b);
  if (!r) {
    b.pendingVelocity_ = v;
    b.hasPendingVelocity_ = true;
    return;
  }
  if (r->constraints & kFreezePositionX) v.x = 0.f;
  if (r->constraints & kFreezePositionY) v.y = 0.f;
  r->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Box2DPhysics::AngularVelocity(const Rigidbody2D& b) const {
  const BodyRec* r = RecOf(b);
  return r ? r->body->GetAngularVelocity() : 0.f;
}

void Box2DPhysics::SetAngularVelocity(Rigidbody2D& b, float w) {
  BodyRec* r = RecOf(b);
  if (r && !r->body->IsFixedRotation()) r->body->SetAngularVelocity(w);
}

// ---------------------------------------------------------------- inside the step

int Box2DPhysics::SubstepsFor(float dt) const {
  const b2Vec2 g = b2world_.GetGravity();
  float travel = 0.f;
  for (const auto& r : bodies_) {
    const b2Body& b = *r->body;
    if (b.GetType() == b2_staticBody) continue;
    b2Vec2 v = b.GetLinearVelocity();
    if (b.GetType() == b2_dynamicBody) {
      const Vec2 f = r->rb->pendingForce_;
      v += dt * (GravityScaleOf(*r) * g + (1.f / b.GetMass()) * b2Vec2(f.x, f.y));
    }
    if (r->constraints & kFreezePositionX) v.x = 0.f;
    if (r->constraints & kFreezePositionY) v.y = 0.f;
    travel = std::max(travel, v.Length() * dt);
  }
  if (!(travel > kMaxTravelPerSubstep)) return 1;
  const float wanted = std::ceil(std::min(travel / kMaxTravelPerSubstep, static_cast<float>(kMaxSubsteps)));
  return std::clamp(static_cast<int>(wanted), 1, kMaxSubsteps);
}

// Every body Box2D can move is one of ours (a collider's own body is
// static), and Box2D lists its bodies newest first: ours from the last added.
void Box2DPhysics::NoteStarts() {
  sweep_.Begin();
  for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it) sweep_.Note(*(*it)->body);
}

// Continuous forces act over the whole fixed step, so each Box2D step of it
// gets the same force.
void Box2DPhysics::ApplyForces() {
  for (auto& r : bodies_) {
    Vec2 f = r->rb->pendingForce_;
    if (r->body->GetType() != b2_dynamicBody || (f.x == 0.f && f.y == 0.f)) continue;
    if (r->constraints & kFreezePositionX) f.x = 0.f;
    if (r->constraints & kFreezePositionY) f.y = 0.f;
    r->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
  }
}

// Box2D has no per-axis lock: a frozen axis loses its speed and keeps its coordinate.
void Box2DPhysics::HoldFrozenAxes(BodyRec& r) {
  const int frozen = r.constraints & kFrozenAxes;
  if (!frozen || r.body->GetType() == b2_staticBody) return;
  b2Vec2 v = r.body->GetLinearVelocity();
  b2Vec2 p = r.body->GetPosition();
  bool moved = false;
  if (frozen & kFreezePositionX) {
    v.x = 0.f;
    moved |= p.x != r.held.x;
    p.x = r.held.x;
  }
  if (frozen & kFreezePositionY) {
    v.y = 0.f;
    moved |= p.y != r.held.y;
    p.y = r.held.y;
  }
  r.body->SetLinearVelocity(v);
  if (moved) r.body->SetTransform(p, r.body->GetAngle());
}

// ---------------------------------------------------------------- after the step

// Parents first, so a child's world position is taken against its parent's
// new one; bodies at the same depth keep their order. The list is short and
// nearly in order, and sorting it in place allocates nothing.
void Box2DPhysics::OrderMoving() {
  if (movingBodies_ == bodiesVersion_ && movingHierarchy_ == Transform::hierarchyVersion() &&
      movingTypes_ == typesVersion_)
    return;
  std::vector<std::pair<int, BodyRec*>>& moving = moving_;
  moving.clear();
  for (auto& r : bodies_)
    if (r->body->GetType() != b2_staticBody) moving.emplace_back(Depth(r->rb->transform()), r.get());
  for (size_t i = 1; i < moving.size(); ++i) {
    const std::pair<int, BodyRec*> item = moving[i];
    size_t j = i;
    for (; j > 0 && moving[j - 1].first > item.first; --j) moving[j] = moving[j - 1];
    moving[j] = item;
  }
  movingBodies_ = bodiesVersion_;
  movingHierarchy_ = Transform::hierarchyVersion();
  movingTypes_ = typesVersion_;
}

void Box2DPhysics::WriteBack() {
  OrderMoving();
  const std::vector<std::pair<int, BodyRec*>>& moving = moving_;
  for (auto& [depth, r] : moving) {
    Transform& t = r->rb->transform();
    const b2Vec2 p = r->body->GetPosition();
    const Vec3 old = t.position();
    if (old.x != p.x || old.y != p.y) t.SetPosition({p.x, p.y, old.z});
    const float angle = r->body->GetAngle();
    if (angle != r->syncedAngle) {
      t.SetRotation(Quat::AroundZ(angle * kRadToDeg));
      r->syncedAngle = angle;
    }
  }
  for (auto& [depth, r] : moving) r->rb->syncedVersion_ = r->rb->transform().version();
}

bool Box2DPhysics::TakesPart(const Collider2D& c) {
  const ColliderRec* r = RecOf(c);
  return r && r->fixture && c.isActiveAndEnabled();
}

void Box2DPhysics::Deliver(const std::vector<ContactBegin>& begins) {
  for (const ContactBegin& e : begins) {
    // A handler of an earlier begin may have destroyed or switched off either side.
    if (!world_.IsAlive(e.objectA) || !world_.IsAlive(e.objectB)) continue;
    if (!TakesPart(*e.a) || !TakesPart(*e.b)) continue;
    if (e.trigger) {
      SendTrigger(*e.a, *e.b);
      if (world_.IsAlive(e.objectB)) SendTrigger(*e.b, *e.a);
    } else {
      SendCollision(*e.a, *e.b);
      if (world_.IsAlive(e.objectB)) SendCollision(*e.b, *e.a);
    }
  }
}

void Box2DPhysics::SendCollision(Collider2D& self, Collider2D& other) {
  Rigidbody2D* otherBody = other.attachedRigidbody();
  Collision2D col;
  col.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
  col.collider = &other;
  col.otherCollider = &self;
  col.rigidbody = otherBody;
  GameObject* own = &self.gameObject();
  GameObject* bodyObject = self.attachedRigidbody() ? &self.attachedRigidbody()->gameObject() : nullptr;
  const uint64_t bodyId = bodyObject ? bodyObject->id() : 0;
  auto send = [&](Component& k) { k.OnCollisionEnter2D(col); };
  SendTo(world_, own, own->id(), send);
  if (bodyObject && bodyObject != own) SendTo(world_, bodyObject, bodyId, send);
}

void Box2DPhysics::SendTrigger(Collider2D& self, Collider2D& other) {
  GameObject* own = &self.gameObject();
  GameObject* bodyObject = self.attachedRigidbody() ? &self.attachedRigidbody()->gameObject() : nullptr;
  const uint64_t bodyId = bodyObject ? bodyObject->id() : 0;
  auto send = [&](Component& k) { k.OnTriggerEnter2D(other); };
  SendTo(world_, own, own->id(), send);
  if (bodyObject && bodyObject != own) SendTo(world_, bodyObject, bodyId, send);
}

std::unique_ptr<Physics2D> CreatePhysics2D(World& world) { return std::make_unique<Box2DPhysics>(world); }

}  // namespace dd
