/*
 * Owns the game objects and runs them frame by frame: starts, fixed steps, UI events, updates,
 * timers, rendering, routines, then destruction and scene switches. Objects are built in staged_,
 * where no frame loop or search sees them, and move to objects_ or templates_ once whole. Hooks
 * may ask for objects, destruction or another scene while a loop runs, so Destroy and LoadScene
 * only record the request and the end of Frame carries it out. layout_ moves when objects or
 * components come or go, which tells the cached hook lists to be made again.
 */
#include <algorithm>
#include <unordered_set>

#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_events.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

namespace {
constexpr float kMaxFrameTime = 1.f / 3.f;
constexpr double kClockEpsilon = 1e-6;  // float frame times summed in double

// Lists a parent before its children, so walking the result backwards meets children first.
// Objects already being destroyed are included; callers that care check destroying_ themselves.
void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

World::World(Services services, uint64_t seed)
    : services_(std::move(services)),
      uiEvents_(std::make_unique<UiEventState>()),
      random_(seed),
      input_(std::make_unique<Input>()) {
  physics_ = CreatePhysics2D(*this);
}

World::~World() {
  // Every object goes with its hooks, persistent ones included, so statics
  // that point at them are cleared.
  std::vector<GameObject*> all;
  // Only roots are listed, because DestroyAllNow collects what hangs below each one; listing
  // children too would run over them twice.
  for (auto& o : objects_)
    if (!o->transform().parent()) all.push_back(o.get());
  DestroyAllNow(all);
  objects_.clear();
  templates_.clear();
  staged_.clear();
  timers_.clear();
  routines_.clear();
  physics_.reset();
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(const std::string& name, GameObject* parent) {
  // The new object joins the live world at once, with an id entry, and a parent is set without
  // keeping the world place, so its local placement counts from the parent.
  objects_.push_back(std::make_unique<GameObject>(*this, name));
  ++layout_;
  GameObject& o = *objects_.back();
  byId_[o.id()] = &o;
  if (parent) o.transform().SetParent(&parent->transform(), false);
  return o;
}

// A staged object gets no byId_ entry and is not in objects_, so IsAlive, the searches and the
// frame loops pass it by. It takes its template mark from the parent at creation, so a template's
// root has to be marked by AdoptTemplate before its children are made.
GameObject& World::CreateStaged(const std::string& name, GameObject* parent) {
  staged_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject& o = *staged_.back();
  o.staged_ = true;
  if (parent) {
    o.template_ = parent->template_;
    o.transform().SetParent(&parent->transform(), false);
  }
  return o;
}

void World::AdoptTemplate(GameObject& staged) { staged.template_ = true; }

// No hooks run here: staged components have not been awoken, so there is nothing for OnDisable or
// OnDestroy to undo.
void World::DiscardStaged() { staged_.clear(); }

namespace {
class PairMap : public CloneMap {
 public:
  // Components are paired by their position in each object's list, so the copied ones must stand
  // first and in the original's order. Components the target has beyond those stay unpaired.
  explicit PairMap(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    for (const auto& [from, to] : pairs) {
      objects_[from] = to;
      const auto& fc = from->components();
      const auto& tc = to->components();
      for (size_t i = 0; i < fc.size() && i < tc.size(); ++i) components_[fc[i].get()] = tc[i].get();
    }
  }
  GameObject* Map(GameObject* o) const override {
    auto it = objects_.find(o);
    // A reference to something outside the copied tree is kept as it is, so the copy and the
    // original share that target.
    return it == objects_.end() ? o : it->second;
  }
  Component* Map(Component* c) const override {
    auto it = components_.find(c);
    return it == components_.end() ? c : it->second;
  }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

// Every field of each original's components onto the copy's, in order, once
// the whole copied tree exists: references within it land on the copy.
void CopyFields(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  PairMap map(pairs);
  for (const auto& [from, to] : pairs) {
    for (size_t i = 0; i < from->components().size(); ++i) {
      const Component& a = *from->components()[i];
      Component& b = *to->components()[i];
      for (const auto& f : a.Class().fields) f.copy(a, b, map);
    }
  }
}
}  // namespace

// Copies the tree parent first and records each original with its copy in pairs, but leaves
// component fields at what create() gave them. The caller must run CopyFields afterwards, when a
// reference to a later sibling or child has a copy to land on.
GameObject& World::CopyTree(const GameObject& src, GameObject* parent, bool staged,
                            std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  GameObject& copy = staged ? CreateStaged(src.name(), parent) : CreateObject(src.name(), parent);
  copy.tag_ = src.tag_;
  copy.active_ = src.active_;
  ++presence_;
  // Placement is written straight into the fields, so Touch has to follow; without it a world
  // placement worked out earlier would still count as good.
  copy.transform().localPosition_ = src.transform().localPosition_;
  copy.transform().localRotation_ = src.transform().localRotation_;
  copy.transform().Touch();
  // Components are created without hooks; fields are copied once the whole
  // tree exists, so references can be mapped into the copy.
  for (const auto& c : src.components()) {
    auto made = c->Class().create();
    made->owner_ = &copy;
    made->enabled_ = c->enabled_;
    copy.components_.push_back(std::move(made));
  }
  pairs.push_back({&src, &copy});
  for (const Transform* child : src.transform().children()) {
    if (!child->gameObject().destroying_) CopyTree(child->gameObject(), &copy, staged, pairs);
  }
  return copy;
}

// Fills an existing staged object from a template. Name, tag, placement and active flag are left
// to the caller. Original components go in front of the object's own: a template with A and B
// copied onto an object holding C gives A, B, C, so CopyFields matches positions 0 and 1 and never
// writes to C.
void World::StageCopyInto(const GameObject& original, GameObject& into) {
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::vector<std::unique_ptr<Component>> own = std::move(into.components_);
  into.components_.clear();
  for (const auto& c : original.components()) {
    auto made = c->Class().create();
    made->owner_ = &into;
    made->enabled_ = c->enabled_;
    into.components_.push_back(std::move(made));
  }
  for (auto& c : own) into.components_.push_back(std::move(c));
  pairs.push_back({&original, &into});
  for (const Transform* child : original.transform().children())
    if (!child->gameObject().destroying_) CopyTree(child->gameObject(), &into, true, pairs);
  CopyFields(pairs);
  ++presence_;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // Built detached from any parent so the copy keeps the original's world place.
  GameObject& copy = CopyTree(original, nullptr, true, pairs);
  // While the copy has no parent its local placement is its world placement. An original at world
  // x 12 gives a copy with local x 12; put under an unturned parent at x 10, SetParent with
  // keepWorld then makes that 2.
  copy.transform().localPosition_ = original.transform().position();
  copy.transform().localRotation_ = original.transform().rotation();
  copy.transform().Touch();
  copy.SetName(original.name() + "(Clone)");
  CopyFields(pairs);
  // Move the staged copy into the live world, in creation order.
  std::unordered_set<GameObject*> made;
  for (const auto& p : pairs) made.insert(p.second);
  // Only this copy's objects move, as staged_ may hold others. The template mark is cleared too,
  // since a live copy of a template is an ordinary object that Destroy must accept.
  for (auto& s : staged_) {
    if (made.count(s.get())) {
      s->staged_ = false;
      s->template_ = false;
      byId_[s->id()] = s.get();
      objects_.push_back(std::move(s));
      ++layout_;
    }
  }
  // Moving the pointers out left nulls behind in staged_, and these are removed here.
  staged_.erase(std::remove(staged_.begin(), staged_.end(), nullptr), staged_.end());
  // Parenting comes before Awaken so that Awake and OnEnable already see the copy below its
  // parent, and so that activeInHierarchy takes the parent into account.
  if (parent) copy.transform().SetParent(&parent->transform(), true);
  Awaken(copy);
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation) {
  GameObject& copy = Instantiate(original);
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  return copy;
}

// Marks the whole subtree at once, so searches and hook loops skip it for the rest of the frame,
// but queues only the top object; RunDestructions runs the hooks and frees the memory. A delayed
// request keeps the id instead of a pointer, because the object may be gone before its time comes.
void World::Destroy(GameObject& o, float delay) {
  if (o.template_ || o.staged_) return;
  if (delay > 0.f) {
    delayed_.push_back({o.id(), time_.time + static_cast<double>(delay)});
    return;
  }
  if (o.destroying_) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(o, subtree);
  for (GameObject* g : subtree) g->destroying_ = true;
  ++presence_;
  toDestroy_.push_back(&o);
}

void World::Destroy(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  ++presence_;
  componentsToDestroy_.push_back(&c);
}

void World::DontDestroyOnLoad(GameObject& o) {
  // ClearScene spares only roots that are persistent, so a persistent object left below an
  // ordinary parent would be destroyed with it. Children of the object survive without a mark of
  // their own.
  if (o.transform().parent()) o.transform().SetParent(nullptr, true);
  o.persistent_ = true;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* World::FindTemplate(const std::string& name) const {
  for (const auto& t : templates_)
    if (!t->transform().parent() && t->name() == name) return t.get();
  return nullptr;
}

// Takes "Player/Head" for a live object or "$Enemy/Gun" for a part of a template. The first root
// of that name wins and the rest of the path goes to Transform::Find. Inactive objects are found
// too, unlike in FindWithTag.
GameObject* World::FindByPath(const std::string& path) const {
  if (path.empty()) return nullptr;
  const bool tmpl = path[0] == '$';
  const std::string rest = tmpl ? path.substr(1) : path;
  const size_t slash = rest.find('/');
  const std::string root = rest.substr(0, slash);
  GameObject* top = nullptr;
  if (tmpl) {
    top = FindTemplate(root);
  } else {
    for (const auto& o : objects_) {
      if (!o->transform().parent() && o->name() == root && !o->destroying_) {
        top = o.get();
        break;
      }
    }
  }
  if (!top || slash == std::string::npos) return top;
  Transform* t = top->transform().Find(rest.substr(slash + 1));
  return t ? &t->gameObject() : nullptr;
}

std::vector<GameObject*> World::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->destroying_) out.push_back(o.get());
  return out;
}

// False as soon as Destroy has marked the object, though its memory lasts until the destructions
// run. Templates and staged objects have no entry and so count as not alive.
bool World::IsAlive(uint64_t objectId) const {
  auto it = byId_.find(objectId);
  return it != byId_.end() && !it->second->destroying_;
}

// ---------------------------------------------------------------- lifecycle

void World::Awaken(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Every component is created before any is enabled, across the whole tree.
  ++creating_;
  for (GameObject* o : subtree) {
    // Objects that are inactive now are not awoken; RefreshLive does it when it first finds them
    // active.
    if (!o->activeInHierarchy()) continue;
    // Walked by index with the size read again each time, since an Awake may add components to
    // this very list.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.awoken_ && !o->destroying_) {
        c.awoken_ = true;
        c.Awake();
      }
    }
  }
  --creating_;
  for (GameObject* o : subtree) RefreshLive(*o);
}

// Brings each component below root in line with its object's state: live means active in the
// hierarchy, enabled and not destroyed. A component first met on an active object gets Awake
// before OnEnable. Calling it again with nothing changed runs no hooks.
void World::RefreshLive(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* o : subtree) {
    const bool active = o->activeInHierarchy() && !o->destroying_;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (active && !c.awoken_ && !c.destroyed_) {
        c.awoken_ = true;
        c.Awake();
      }
      // destroying_ is read again because the Awake just above may have destroyed this object
      // after active was worked out.
      SetLive(c, active && c.enabled_ && !c.destroyed_ && !o->destroying_);
    }
  }
}

void World::SetLive(Component& c, bool live) {
  if (c.live_ == live) return;
  // The flag changes before the hook runs, so a hook that leads back here for the same component
  // finds the new state and does not call itself again.
  c.live_ = live;
  ++presence_;
  if (live) {
    c.OnEnable();
    if (!c.started_) pendingStart_.push_back(&c);
  } else {
    c.OnDisable();
  }
}

void World::RunPendingStarts() {
  // A Start may bring more components to life; they land in pendingStart_ and are started in the
  // next round. The limit of 16 rounds stops Starts that keep creating more from holding up the
  // frame, and what remains waits for the next call.
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      // A component disabled before its turn is dropped here, and SetLive queues it again when it
      // is next enabled. One disabled and enabled again may be queued twice; started_ stops the
      // second Start.
      if (c->started_ || !c->live_ || c->destroyed_ || c->owner_->destroying_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::WorkOutFrameHooks(GameObject& o, uint64_t layout) {
  if (o.frameHooksAt_ == layout) return;
  o.frameHooks_ = 0;
  for (const auto& c : o.components_) {
    if (c->hooks_ == Component::kHooksUnknown) c->hooks_ = static_cast<unsigned char>(c->FrameHooks());
    o.frameHooks_ |= c->hooks_;
  }
  o.frameHooksAt_ = layout;
}

// The list is made again whenever an object joins or leaves, a component
// comes or goes or a tag changes (the layout version moves).
World::HookedObjects& World::HookedBy(unsigned hook) {
  // One list is kept for each of the three frame hooks, as object and component positions in world
  // order. Whether a component is live is not part of it, because that can change without moving
  // layout_; RunHooksOf checks it at each call.
  HookedObjects& h = hooked_[hook == Component::kFixedUpdate ? 0 : hook == Component::kUpdate ? 1 : 2];
  if (h.at == layout_ && h.count == objects_.size()) return h;
  h.calls.clear();
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    WorkOutFrameHooks(o, layout_);
    if (!(o.frameHooks_ & hook)) continue;
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.components_[k]->hooks_ & hook) h.calls.push_back({i, k});
  }
  h.at = layout_;
  h.count = objects_.size();
  return h;
}

// Components `from` up to `to` of `o`, as they stand now, until the object
// is being destroyed.
template <class F>
void World::RunHooksOf(GameObject& o, unsigned hook, F& f, size_t from, size_t to) {
  for (size_t k = from; k < to && !o.destroying_; ++k) {
    Component* c = o.components_[k].get();
    // Requiring started_ means a component enabled in the middle of a frame gets no frame hook
    // until its Start has run.
    if (!c->live_ || !c->started_ || c->destroyed_) continue;
    if (c->hooks_ & hook) f(*c);
  }
}

// Each object present when the loop starts, in the world's order, has the
// hook called on its live components. Components without the hook are
// passed over by the list; once a hook changes what the world holds, the
// rest of that object's components (as many as it had when its turn came)
// and then the objects after it are looked at one by one as they now stand.
template <class F>
void World::ForEachLive(unsigned hook, F&& f) {
  // Objects added by a hook lie past n and wait for the next loop. Positions below n stay good
  // because Destroy only marks objects while hooks run.
  const size_t n = objects_.size();
  const uint64_t layout = layout_;
  size_t next = n;
  const HookedObjects& hooked = HookedBy(hook);
  for (size_t j = 0; j < hooked.calls.size(); ++j) {
    const HookedObjects::Call call = hooked.calls[j];
    GameObject& o = *objects_[call.object];
    if (o.destroying_) continue;
    const size_t had = o.components_.size();
    RunHooksOf(o, hook, f, call.component, call.component + 1);
    // The positions in the list can no longer be relied on. If the calls are (2,0), (2,1), (5,0)
    // and the first creates an object, the rest of object 2 is walked directly, then objects 3 up
    // to n.
    if (layout_ != layout) {
      RunHooksOf(o, hook, f, call.component + 1, had);
      next = call.object + 1;
      break;
    }
  }
  for (size_t i = next; i < n; ++i) {
    GameObject& o = *objects_[i];
    if (o.destroying_) continue;
    WorkOutFrameHooks(o, layout_);
    if (o.frameHooks_ & hook) RunHooksOf(o, hook, f, 0, o.components_.size());
  }
}

// ---------------------------------------------------------------- the frame

void World::Frame(float dt) {
  // A long stall counts as at most a third of a second: a frame of 0.5 s at time scale 0.5 moves
  // realtime by about 0.333 and game time by about 0.167. A negative dt counts as zero.
  time_.unscaledDeltaTime = std::clamp(dt, 0.f, kMaxFrameTime);
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.realtimeSinceStartup += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad += time_.deltaTime;

  RunPendingStarts();
  RunFixedSteps();
  RunPendingStarts();
  DeliverUiEvents(*this);
  RunUpdates();
  RunTimers();
  RunLateUpdates();
  if (onRender) onRender(*this);
  RunRoutines();
  // Destruction and the scene switch come last, when no hook loop or routine of this frame is
  // still walking the lists they shorten.
  RunDestructions();
  SwitchSceneIfAsked();
  ++time_.frameCount;
}

void World::RunFixedSteps() {
  if (time_.timeScale <= 0.f) return;
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  // What is left over carries to the next frame: with steps of 0.02 s, a frame of 0.05 s runs two
  // and leaves 0.01. During a step deltaTime holds the step's length, so FixedUpdate reads the
  // right one, and is put back afterwards. The epsilon lets a sum that rounding left just short
  // still count, which can take the remainder slightly below zero.
  while (fixedAccumulator_ + kClockEpsilon >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachLive(Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    physics_->Step(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
    RunPendingStarts();
  }
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void World::RunUpdates() {
  ForEachLive(Component::kUpdate, [](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
  ForEachLive(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });
}

void World::RunTimers() {
  const double now = time_.time + kClockEpsilon;
  // Due calls run in the order they fell due; a call may add or cancel others.
  for (int guard = 0; guard < 10000; ++guard) {
    int best = -1;
    for (size_t i = 0; i < timers_.size(); ++i) {
      const Timer& t = timers_[i];
      if (!t.owner || t.due > now) continue;
      if (best < 0 || t.due < timers_[best].due || (t.due == timers_[best].due && t.seq < timers_[best].seq))
        best = static_cast<int>(i);
    }
    if (best < 0) break;
    Timer& t = timers_[best];
    Component* owner = t.owner;
    // Owner and method are copied and the timer is rescheduled before the call, because the method
    // may add timers and move the whole vector, leaving t pointing nowhere.
    const std::string method = t.method;
    if (t.period < 0.f) {
      t.owner = nullptr;
    } else {
      // A period of zero still waits for the next frame.
      t.due = t.period > 0.f ? t.due + t.period : now + kClockEpsilon;
    }
    if (owner->destroyed_ || owner->owner_->destroying_) continue;
    owner->CallMethod(method);
  }
  // Finished timers are only marked by a null owner during the loop and swept out here, so
  // positions hold while calls are being made.
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.owner; }),
                timers_.end());
}

void World::RunRoutines() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.owner || !r.routine) continue;
    if (r.owner->destroyed_ || r.owner->owner_->destroying_) {
      r.owner = nullptr;
      continue;
    }
    // Resume may add routines and move the entries, so r is not used after it; the routine's own
    // address does not change, and the entry is looked up again by index.
    Routine* routine = r.routine.get();
    if (!routine->Resume(*this)) routines_[i].owner = nullptr;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.owner; }),
                  routines_.end());
}

void World::RunDestructions() {
  const double now = time_.time + kClockEpsilon;
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].due <= now) {
      auto it = byId_.find(delayed_[i].objectId);
      // Destroy queues the object in toDestroy_, so it goes in the loop below, in this same frame.
      // An id that is no longer known means the object went earlier.
      if (it != byId_.end()) Destroy(*it->second);
      delayed_.erase(delayed_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Each queue is swapped out before it is walked, because OnDisable and OnDestroy may ask for
  // more destruction; the loop repeats until nothing new was asked for.
  while (!componentsToDestroy_.empty()) {
    std::vector<Component*> batch;
    batch.swap(componentsToDestroy_);
    for (Component* c : batch) DestroyComponentNow(*c);
  }
  while (!toDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(toDestroy_);
    for (GameObject* o : batch)
      if (byId_.count(o->id())) DestroyNow(*o);
  }
}

void World::DestroyComponentNow(Component& c) {
  GameObject& o = *c.owner_;
  if (c.live_) {
    c.live_ = false;
    ++presence_;
    c.OnDisable();
  }
  // A component that was never awoken gets no OnDestroy. Its timers, routines and pending Start
  // are cut loose before the list lets go of it, or they would point at freed memory.
  if (c.awoken_) c.OnDestroy();
  for (auto& t : timers_)
    if (t.owner == &c) t.owner = nullptr;
  for (auto& r : routines_)
    if (r.owner == &c) r.owner = nullptr;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
  auto& list = o.components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
  // Later components of this object have moved down one place, so the cached hook positions must
  // be made again.
  ++layout_;
}

void World::DestroyNow(GameObject& root) { DestroyAllNow({&root}); }

// Many objects at once (a scene's worth) in one pass over the world's lists,
// so clearing a scene costs in proportion to its size.
void World::DestroyAllNow(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* root : roots) {
    std::vector<GameObject*> subtree;
    CollectSubtree(*root, subtree);
    // The whole subtree is marked before the first hook runs, so a hook that searches the world
    // does not find a sibling about to go.
    for (GameObject* o : subtree) o->destroying_ = true;
    ++presence_;
    // Deepest first, so children go before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      GameObject* o = *it;
      // All components of an object are disabled before any gets OnDestroy, so each can still
      // reach its neighbours in OnDisable.
      for (auto& c : o->components_) {
        if (c->live_) {
          c->live_ = false;
          ++presence_;
          c->OnDisable();
        }
      }
      for (auto& c : o->components_) {
        if (c->awoken_ && !c->destroyed_) {
          c->destroyed_ = true;
          c->OnDestroy();
        }
        c->destroyed_ = true;
      }
    }
    all.insert(all.end(), subtree.begin(), subtree.end());
  }
  // Memory is freed only after the hooks of all roots have run. First, whatever the world still
  // holds about these components and objects is dropped, with sets so that each list is passed
  // over once.
  std::unordered_set<const Component*> gone;
  for (GameObject* o : all)
    for (auto& c : o->components_) gone.insert(c.get());
  for (auto& t : timers_)
    if (gone.count(t.owner)) t.owner = nullptr;
  for (auto& r : routines_)
    if (gone.count(r.owner)) r.owner = nullptr;
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [&](Component* c) { return gone.count(c) > 0; }),
                      pendingStart_.end());
  componentsToDestroy_.erase(std::remove_if(componentsToDestroy_.begin(), componentsToDestroy_.end(),
                                            [&](Component* c) { return gone.count(c) > 0; }),
                             componentsToDestroy_.end());
  // A surviving parent must not keep a pointer to a freed child. The world place is not kept, as
  // nobody will read it again.
  for (GameObject* root : roots)
    if (root->transform().parent()) root->transform().SetParent(nullptr, false);
  std::unordered_set<const GameObject*> dead(all.begin(), all.end());
  // Asked to go as well, and gone now with these: never looked at again.
  toDestroy_.erase(std::remove_if(toDestroy_.begin(), toDestroy_.end(), [&](GameObject* o) { return dead.count(o) > 0; }),
                   toDestroy_.end());
  // Ids are read from the objects, so this has to come before objects_ frees them.
  for (GameObject* o : all) byId_.erase(o->id());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [&](const auto& p) { return dead.count(p.get()) > 0; }),
                 objects_.end());
  ++layout_;
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(const std::string& name) {
  pendingScene_ = name;
  hasPendingScene_ = true;
}

void World::LoadSceneAsync(const std::string& name) { LoadScene(name); }

void World::SwitchSceneIfAsked() {
  if (!hasPendingScene_) return;
  // Cleared before loading, so a scene that fails to load is not tried again every frame, and a
  // request made by the new scene's hooks stays for the next frame.
  hasPendingScene_ = false;
  LoadSceneNow(pendingScene_);
}

void World::LoadSceneNow(const std::string& name) {
  SceneLoader loader(*this);
  loader.Load(name);  // throws before anything of the old scene is touched
}

void World::ClearScene() {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->persistent_) roots.push_back(o.get());
  DestroyAllNow(roots);
  // Templates are dropped without hooks, since none were ever awoken. Delayed requests for objects
  // that just went are dropped after them, while those for persistent objects keep running.
  templates_.clear();
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [&](const DelayedDestroy& d) { return byId_.count(d.objectId) == 0; }),
                 delayed_.end());
}

void World::CommitStaged(std::vector<GameObject*> roots, std::vector<GameObject*> templates,
                         const std::string& sceneName) {
  // The old scene goes only now, when the loader has built and checked the new one. Its OnDestroy
  // hooks therefore finish before the first Awake of the new scene.
  ClearScene();
  std::unordered_set<GameObject*> tmpl;
  for (GameObject* t : templates) {
    std::vector<GameObject*> sub;
    CollectSubtree(*t, sub);
    tmpl.insert(sub.begin(), sub.end());
  }
  for (auto& s : staged_) {
    s->staged_ = false;
    // Template objects go to their own list and get no id entry, so they run no hooks and are
    // reached through FindTemplate or a "$" path.
    if (tmpl.count(s.get())) {
      s->template_ = true;
      templates_.push_back(std::move(s));
    } else {
      byId_[s->id()] = s.get();
      objects_.push_back(std::move(s));
      ++layout_;
    }
  }
  staged_.clear();
  activeScene_ = sceneName;
  time_.timeSinceLevelLoad = 0.0;
  // Every component of the scene is created, then enabled, then started
  // before the first frame.
  ++creating_;
  // Awake runs across all roots before RefreshLive enables any component, so an OnEnable can count
  // on every active object of the scene being awake.
  for (GameObject* r : roots) {
    std::vector<GameObject*> sub;
    CollectSubtree(*r, sub);
    for (GameObject* o : sub) {
      if (!o->activeInHierarchy()) continue;
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (!c.awoken_ && !o->destroying_) {
          c.awoken_ = true;
          c.Awake();
        }
      }
    }
  }
  --creating_;
  // Going live queues each component's Start, which RunPendingStarts runs at the top of the next
  // Frame.
  for (GameObject* r : roots) RefreshLive(*r);
  TraceEvent("scene", {{"name", sceneName}});
  if (onSceneLoaded) onSceneLoaded(sceneName);
}

}  // namespace dd
