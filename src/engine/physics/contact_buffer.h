#pragma once
// Collects the contacts and trigger overlaps that begin during a physics
// step, so the game hears of them after the step, never inside Box2D's
// callbacks. A pair that begins more than once within one step (it can, over
// sub-steps) is recorded once. Engine-internal.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace dd {

class Collider2D;

struct ContactBegin {
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  uint64_t objectA = 0;  // the colliders' objects, to tell whether they are still there
  uint64_t objectB = 0;
  bool trigger = false;  // either side is a trigger
};

class ContactBuffer final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  // A begin found outside Box2D's step (a trigger passed right through).
  void Record(b2Fixture* fa, b2Fixture* fb);
  // The begins found since the last call, in the order Box2D found them.
  std::vector<ContactBegin> Take();

 private:
  std::vector<ContactBegin> begins_;
  std::set<std::pair<const Collider2D*, const Collider2D*>> seen_;
};

}  // namespace dd
