/*
 * Keeps an object's tag, active flag and components, and tells the World of changes through its
 * counters and RefreshLive. Staged objects and templates count as changed but are not refreshed.
 */
#include "platform/scene.h"

namespace dd {

namespace {
// Starts at 1 and only rises, so 0 is not given to an object.
uint64_t g_nextObjectId = 1;
}

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(g_nextObjectId++), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // Starts at the object itself; one inactive ancestor is enough.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::SetTag(std::string t) {
  if (tag_ == t) return;
  tag_ = std::move(t);
  ++world_.layout_;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  ++world_.presence_;
  if (!staged_ && !template_) world_.RefreshLive(*this);
}

Component& GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
  // Set before anything else, since Awake and RefreshLive may need the owner.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  ++world_.layout_;
  if (!staged_ && !template_ && !destroying_ && activeInHierarchy()) {
    if (world_.creating_ > 0) {
      // Added while its scene is being created: it is created now and
      // enabled with everything else once every component is created.
      ref.awoken_ = true;
      ref.Awake();
    } else {
      world_.RefreshLive(*this);
    }
  }
  return ref;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* p = transform_.parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  // A rim under a hoop gives "Hoop/Rim", or "$Hoop/Rim" in a template.
  return template_ ? "$" + path : path;
}

}  // namespace dd
