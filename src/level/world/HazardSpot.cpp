#include "level/world/HazardSpot.h"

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

// A segment is moved on a few times a pass and stands still in between: as
// long as neither the spot nor anything above it has changed since it was
// last found where its copy was made, it is still there.
void HazardSpot::Update() {
  const uint64_t version = transform().version();
  if (version == stillAt_) return;
  if (transform().position() == madeAt_) {
    stillAt_ = version;
    return;
  }
  if (GameObject* old = current()) world().Destroy(*old);
  PutUp();
}

void HazardSpot::PutUp() {
  madeAt_ = transform().position();
  stillAt_ = kNotSeen;
  copyId_ = 0;
  if (!prefab) return;
  GameObject& copy = world().Instantiate(*prefab, madeAt_, transform().rotation());
  copy.transform().SetParent(&transform(), true);
  copyId_ = copy.id();
}

}  // namespace dd
