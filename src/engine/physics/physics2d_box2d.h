#pragma once
// The world's 2D physics on Box2D. Owned by the World; every call on the
// main thread, never from inside a Box2D callback (there are none that reach
// the game: begins are buffered and handed out after the step).
//
// Bodies are registered by Rigidbody2D when it goes live and removed when it
// stops being live. Colliders are registered likewise and joined to the
// nearest registered body up their parents; a collider with none gets a
// static body of its own that follows its object.
#include <box2d/box2d.h>

#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider_shape.h"
#include "engine/physics/contact_buffer.h"
#include "engine/physics/trigger_sweep.h"
#include "platform/physics2d.h"

namespace dd {

class Box2DPhysics final : public Physics2D {
 public:
  explicit Box2DPhysics(World& world);
  ~Box2DPhysics() override;

  void Step(float dt) override;
  void AddBody(Rigidbody2D& b) override;
  void RemoveBody(Rigidbody2D& b) override;
  void AddCollider(Collider2D& c) override;
  void RemoveCollider(Collider2D& c) override;
  void Sync(Rigidbody2D& b) override;
  Vec2 Velocity(const Rigidbody2D& b) const override;
  void SetVelocity(Rigidbody2D& b, Vec2 v) override;
  float AngularVelocity(const Rigidbody2D& b) const override;
  void SetAngularVelocity(Rigidbody2D& b, float w) override;

 private:
  struct ColliderRec;
  struct BodyRec {
    Rigidbody2D* rb = nullptr;
    b2Body* body = nullptr;
    int constraints = kConstraintsNone;  // as last applied
    float mass = 0.f;
    bool massDirty = true;
    Vec2 held;                // coordinates held by frozen axes
    float syncedAngle = 0.f;  // the angle last taken from or written to the transform
    // The rotation last pushed to the body and its angle.
    bool pushedTurn = false;
    Quat pushedRotation;
    float pushedAngle = 0.f;
    float drag = 0.f, angularDrag = 0.f, dampedStep = 0.f;  // as the damping was last worked out with
    // The body's settings as last applied; while they hold, applying them again changes nothing.
    bool settled = false;
    BodyType type = BodyType::Dynamic;
    float gravityScale = 0.f;
    bool bullet = false;
    std::vector<ColliderRec*> colliders;
  };
  struct ColliderRec {
    Collider2D* collider = nullptr;
    BodyRec* attached = nullptr;  // the body it joined
    b2Body* ownStatic = nullptr;  // its own static body when it joined none
    uint64_t staticVersion = 0;
    b2Fixture* fixture = nullptr;
    ColliderShape shape;
    float density = 0.f;  // as the mass was last worked out with
    // The collider's friction, bounciness and trigger flag as last given to the fixture.
    float friction = 0.f, bounciness = 0.f;
    bool trigger = false;
    std::string fault;  // last reported, so a broken collider is reported once
    // What the attached shape was built from; while all of it holds, the
    // shape and the body it joined hold too.
    bool built = false;
    ColliderInputs inputs;
    uint64_t bodiesVersion = 0, hierarchyVersion = 0, poseVersion = 0;
  };

  static BodyRec* RecOf(const Rigidbody2D& b) { return static_cast<BodyRec*>(b.handle); }
  static ColliderRec* RecOf(const Collider2D& c) { return static_cast<ColliderRec*>(c.handle); }

  // ---- before the step
  void PrepareBodies();
  void PushTransform(BodyRec& r);
  static float AngleOf(BodyRec& r, Quat rotation);
  // Returns at once while nothing of the body's settings changed; the
  // changes themselves go through ApplyChangedSettings.
  inline void ApplySettings(BodyRec& r);
  void ApplyChangedSettings(BodyRec& r);
  void ApplyMass(BodyRec& r);
  static float DampingFor(float drag, float h);
  void ApplyDamping(BodyRec& r, float h);
  void FlushMass();
  void ResolveAll();
  void Resolve(ColliderRec& r, bool reportFault = false);
  bool Unchanged(ColliderRec& r);
  bool Holds(const ColliderRec& r) const;
  BodyRec* FindBody(const GameObject& o) const;
  void IndexBodiesOf(const GameObject& o);
  void Attach(ColliderRec& r, BodyRec* target, const ColliderShape& shape);
  void Detach(ColliderRec& r, bool keepOwnStatic);
  void UpdateMaterial(ColliderRec& r);
  static void NoteMaterial(ColliderRec& r);
  void FollowObject(ColliderRec& r);
  void DestroyBody(BodyRec& r);

  // ---- the step
  int SubstepsFor(float dt) const;
  void ApplyForces();
  void NoteStarts();
  void HoldFrozenAxes(BodyRec& r);
  float GravityScaleOf(const BodyRec& r) const;

  // ---- after the step
  void WriteBack();
  void Deliver(const std::vector<ContactBegin>& begins);
  void SendCollision(Collider2D& self, Collider2D& other);
  void SendTrigger(Collider2D& self, Collider2D& other);
  static bool TakesPart(const Collider2D& c);

  World& world_;
  ContactBuffer contacts_;
  TriggerSweep sweep_;
  b2World b2world_;
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::unordered_map<const GameObject*, BodyRec*> bodyOf_;  // objects with a live body
  uint64_t bodiesVersion_ = 0;  // bumped on every change of bodyOf_
  ColliderInputs inputsNow_;     // scratch for Resolve
  // The bodies WriteBack writes, parents first, as worked out while no body
  // came, went or changed type and nothing changed parent.
  std::vector<std::pair<int, BodyRec*>> moving_;
  uint64_t movingBodies_ = ~uint64_t{0}, movingHierarchy_ = ~uint64_t{0};
  uint64_t typesVersion_ = 0, movingTypes_ = ~uint64_t{0};  // typesVersion_: bumped on every change of a body's type
  void OrderMoving();
};

}  // namespace dd
