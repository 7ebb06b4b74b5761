#pragma once
// 2D physics: bodies, colliders and their begin events. 1 world unit is one
// physics metre. Forces added in continuous mode act over the next step only.
// Contact and trigger events found during a step are delivered after it, to
// the collider's own object and to its body's object.
//
// Main thread only, from any hook (event handlers included: they may move,
// switch off or destroy anything). Fields written directly take effect at the
// next step; the setters apply at once. Moving a body's transform teleports
// the body at the next step, keeping its velocity. Bodies and colliders of
// inactive objects, of objects being destroyed and of templates take no part.
#include <memory>
#include <vector>

#include "scene.h"

namespace dd {

class Rigidbody2D;
class Physics2D;
class Box2DPhysics;  // the engine's physics (src/engine), the only one to see inside bodies

enum class BodyType { Dynamic, Kinematic, Static };
template <>
struct EnumNames<BodyType> {
  static constexpr std::pair<const char*, BodyType> values[] = {
      {"dynamic", BodyType::Dynamic}, {"kinematic", BodyType::Kinematic}, {"static", BodyType::Static}};
};

// Constraint flags, combined with |. Scene files name them:
// "constraints": ["freezePositionX", "freezeRotation"].
enum RigidbodyConstraints2D : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezeRotation = 4,
  kFreezeAll = 7,
};
template <>
struct FlagNames<RigidbodyConstraints2D> {
  static constexpr std::pair<const char*, RigidbodyConstraints2D> values[] = {
      {"freezePositionX", kFreezePositionX}, {"freezePositionY", kFreezePositionY}, {"freezeRotation", kFreezeRotation}};
};

// What a body and a collider share: each takes part in the physics exactly
// while it is enabled on an active object, and the physics' record of it is
// the physics' own.
class PhysicsPart : public Component {
 protected:
  void OnEnable() override;   // joins the physics
  void OnDisable() override;  // leaves it
  void OnDestroy() override;  // leaves it
  bool inPhysics() const { return handle != nullptr; }

 private:
  virtual void Join(Physics2D& physics) = 0;
  virtual void Leave(Physics2D& physics) = 0;
  // Set and read by the physics alone.
  friend class Box2DPhysics;
  void* handle = nullptr;  // the physics engine's body, or a collider's fixture(s)
};

// A collider takes part in contacts (or, as a trigger, in overlaps). Without
// a body of its own it belongs to the nearest body above it, at its place on
// that body; with none anywhere above it stands still where its object is.
// Switched off (SetEnabled(false)) it leaves every contact; switched on again,
// whatever it overlaps then begins anew.
class Collider2D : public PhysicsPart {
  DD_COMPONENT(Collider2D)
 public:
  bool isTrigger = false;
  float friction = 0.4f;
  float bounciness = 0.f;
  float density = 1.f;
  Vec2 offset;

  Rigidbody2D* attachedRigidbody() const { return body_; }

 private:
  void Join(Physics2D& physics) override;
  void Leave(Physics2D& physics) override;
  friend class Box2DPhysics;
  Rigidbody2D* body_ = nullptr;  // set by the physics alone
};

class BoxCollider2D : public Collider2D {
  DD_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};
};

class CircleCollider2D : public Collider2D {
  DD_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
};

class PolygonCollider2D : public Collider2D {
  DD_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vec2> points;  // convex, counter-clockwise, at most 8
};

struct Collision2D {
  GameObject* gameObject = nullptr;     // the other body's object
  Collider2D* collider = nullptr;       // the other collider in this contact
  Collider2D* otherCollider = nullptr;  // this side's collider
  Rigidbody2D* rigidbody = nullptr;     // the other body, if any
};

class Rigidbody2D : public PhysicsPart {
  DD_COMPONENT(Rigidbody2D)
 public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1.f;  // the body's whole mass, whatever its colliders' sizes
  float gravityScale = 1.f;
  float drag = 0.f;
  float angularDrag = 0.05f;
  int constraints = kConstraintsNone;
  bool bullet = false;  // continuous collision against other moving bodies

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float w);
  void SetGravityScale(float g);
  void SetAngularDrag(float d);
  void SetConstraints(int c);
  // Continuous mode: acts over the next physics step only; ignored while the
  // body takes no part (inactive object).
  void AddForce(Vec2 force);
  // What AddForce has gathered for the next step so far (zero once it ran).
  Vec2 queuedForce() const { return pendingForce_; }
  void SetMass(float m);

 private:
  void Join(Physics2D& physics) override;
  void Leave(Physics2D& physics) override;
  // Set and read by the physics alone; a velocity set before the body takes
  // part waits here until it does.
  friend class Box2DPhysics;
  Vec2 pendingVelocity_;
  bool hasPendingVelocity_ = false;
  Vec2 pendingForce_;
  uint64_t syncedVersion_ = 0;
};

// The world's physics, owned by the World and stepped by it.
class Physics2D {
 public:
  virtual ~Physics2D() = default;
  Vec2 gravity{0.f, -9.81f};
  // One fixed step: moves bodies, then hands out the begin events found.
  virtual void Step(float dt) = 0;
  virtual void AddBody(Rigidbody2D& b) = 0;
  virtual void RemoveBody(Rigidbody2D& b) = 0;
  virtual void AddCollider(Collider2D& c) = 0;
  virtual void RemoveCollider(Collider2D& c) = 0;
  // Called by Rigidbody2D to apply its settings to the engine body.
  virtual void Sync(Rigidbody2D& b) = 0;
  virtual Vec2 Velocity(const Rigidbody2D& b) const = 0;
  virtual void SetVelocity(Rigidbody2D& b, Vec2 v) = 0;
  virtual float AngularVelocity(const Rigidbody2D& b) const = 0;
  virtual void SetAngularVelocity(Rigidbody2D& b, float w) = 0;
};

std::unique_ptr<Physics2D> CreatePhysics2D(World& world);

}  // namespace dd
