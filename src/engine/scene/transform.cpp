#include <algorithm>

#include "platform/scene.h"

namespace dd {

void Transform::Touch() { version_ = ++clock_; }

// Below a parent, the world placement is worked out again only after this
// transform or one above it has changed, from the parent's placement taken
// once (a chain of parents is walked once, not once per use of each).
void Transform::WorkOutWorld() const {
  // No transform anywhere has changed since this placement was last found
  // good: most reads of a frame come between the same two moves.
  if (checkedAt_ == clock_) return;
  const uint64_t v = version();
  checkedAt_ = clock_;
  if (v == worldAt_) return;
  Vec3 parentPosition = parent_->localPosition_;
  Quat parentRotation = parent_->localRotation_;
  if (parent_->parent_) {
    parent_->WorkOutWorld();
    parentPosition = parent_->worldPosition_;
    parentRotation = parent_->worldRotation_;
  }
  worldPosition_ = parentPosition + parentRotation.Rotate(localPosition_);
  worldRotation_ = parentRotation * localRotation_;
  worldAt_ = v;
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
  } else {
    localPosition_ = parent_->rotation().Inverse().Rotate(world - parent_->position());
  }
  Touch();
}

void Transform::SetRotation(Quat world) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
  Touch();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  Touch();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (const Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // an object cannot sit below itself
  const Vec3 pos = position();
  const Quat rot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  ++parentClock_;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
  }
  Touch();
}

Transform* Transform::Find(const std::string& childPath) const {
  const Transform* at = this;
  size_t start = 0;
  while (at && start <= childPath.size()) {
    size_t slash = childPath.find('/', start);
    std::string part = childPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (const Transform* c : at->children_) {
      if (c->gameObject().name() == part && !c->gameObject().isDestroying()) {
        next = c;
        break;
      }
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(at);
}

}  // namespace dd
