/*
 * Keeps a copy of the prefab as a child at this object's position and replaces it once the object
 * has moved; a copy destroyed elsewhere is not made again until then.
 */
#include "level/HazardSpot.h"

#include "platform/fields.h"

namespace dd {

void HazardSpot::Describe(ClassBuilder<HazardSpot>& c) { c.Field("prefab", &HazardSpot::prefab); }

GameObject* HazardSpot::current() const {
  if (!copyId_ || !world().IsAlive(copyId_)) return nullptr;
  for (const Transform* child : transform().children())
    if (child->gameObject().id() == copyId_) return &child->gameObject();
  return nullptr;
}

void HazardSpot::Start() { PutUp(); }

void HazardSpot::Update() {
  if (transform().position() == madeAt_) return;
  if (GameObject* old = current()) world().Destroy(*old);
  PutUp();
}

void HazardSpot::PutUp() {
  // Recorded even without a prefab, so Update does not try again every frame.
  madeAt_ = transform().position();
  copyId_ = 0;
  if (!prefab) return;
  GameObject& copy = world().Instantiate(*prefab, madeAt_, transform().rotation());
  copy.transform().SetParent(&transform(), true);
  copyId_ = copy.id();
}

}  // namespace dd
