/*
 * Box2D's begin callbacks and direct records meet in one list, reduced to distinct collider pairs,
 * which the caller drains.
 */
#include "engine/physics/contact_buffer.h"

#include "platform/physics2d.h"

namespace dd {

void ContactBuffer::BeginContact(b2Contact* contact) { Record(contact->GetFixtureA(), contact->GetFixtureB()); }

void ContactBuffer::Record(b2Fixture* fa, b2Fixture* fb) {
  auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
  if (!a || !b) return;
  using Key = std::pair<const Collider2D*, const Collider2D*>;
  // (a, b) and (b, a) give the same key; std::less orders unrelated pointers consistently, which a
  // bare < need not.
  const Key key = std::less<const Collider2D*>()(a, b) ? Key(a, b) : Key(b, a);
  if (!seen_.insert(key).second) return;
  begins_.push_back({a, b, a->gameObject().id(), b->gameObject().id(), fa->IsSensor() || fb->IsSensor()});
}

std::vector<ContactBegin> ContactBuffer::Take() {
  // Forgetting the pairs lets one that begins again after this call be recorded anew.
  seen_.clear();
  std::vector<ContactBegin> out;
  out.swap(begins_);
  return out;
}

}  // namespace dd
