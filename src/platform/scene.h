#pragma once
// Scene objects, their components and the world that runs them.
//
// Everything here is main-thread only. A World owns every object of the
// running scene, the templates of that scene and the objects kept alive
// across scene loads; the game holds plain pointers, valid until the end of
// the frame in which the object is destroyed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "component_class.h"
#include "math.h"
#include "time.h"

namespace dd {

class World;
class GameObject;
class Component;
class Input;
class KeyValueStore;
class Application;
class AudioDevice;
class AdsSdk;
class Assets;
class Physics2D;
class Camera;
class WorldAccess;  // the engine's own door into worlds and objects (src/engine)
class Network;
class GameServices;
class PushClient;
class PlayerNotices;
struct UiEventState;  // the UI's memory between frames (src/engine)
struct Collision2D;
class Collider2D;

// dynamic_cast<T*>(c), remembered per component class (defined below).
template <class T>
T* ComponentCast(Component* c);

// Position and rotation of an object, relative to its parent. Re-parenting
// keeps the world position.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // World placement. Read far more often than anything moves, so the common
  // case (nothing changed since the last read) is answered here inline.
  Vec3 position() const {
    if (!parent_) return localPosition_;
    if (checkedAt_ != clock_) WorkOutWorld();
    return worldPosition_;
  }
  void SetPosition(Vec3 world);
  Quat rotation() const {
    if (!parent_) return localRotation_;
    if (checkedAt_ != clock_) WorkOutWorld();
    return worldRotation_;
  }
  void SetRotation(Quat world);
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  // The object's up axis in the world: (0, 1, 0) turned by its rotation.
  Vec3 up() const { return rotation().Rotate({0, 1, 0}); }

  Transform* parent() const { return parent_; }
  // Keeps the world position and rotation unless `keepWorld` is false.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(const std::string& childPath) const;  // "a/b" below this object

  // Bumped on every change of this transform or one above it; the physics
  // uses it to tell game moves from its own. Asked of every body, collider
  // and hazard spot each step or frame, so it is answered here inline.
  uint64_t version() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = v < p->version_ ? p->version_ : v;
    return v;
  }
  // Bumped on every change of this transform alone (its own place, turn or parent).
  uint64_t ownVersion() const { return version_; }
  // Bumped whenever any transform changes parent.
  static uint64_t hierarchyVersion() { return parentClock_; }

 private:
  friend class World;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  uint64_t version_ = 0;
  // One counter for every transform, so a version seen through a new parent
  // is always newer than any version seen before; and one for parent changes.
  inline static uint64_t clock_ = 0;
  inline static uint64_t parentClock_ = 0;
  void Touch();
  // The world position and rotation as last worked out, good while
  // version() is still `worldAt_`. Main thread only, like every transform.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable uint64_t worldAt_ = ~uint64_t{0};
  // The count of all transform changes when the above was last found good.
  mutable uint64_t checkedAt_ = ~uint64_t{0};
  void WorkOutWorld() const;
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Adds a component; when the object is live and active it is created
  // (Awake) and enabled at once and started before its next frame.
  template <class T>
  T& AddComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    AddComponentInstance(std::move(c));
    return ref;
  }
  Component& AddComponentInstance(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // "Root/Child/Grandchild"; a template's path starts with "$".
  std::string Path() const;
  bool isTemplate() const { return template_; }
  bool isDestroying() const { return destroying_; }
  bool isPersistent() const { return persistent_; }

 private:
  friend class World;
  friend class Component;
  friend class WorldAccess;
  World& world_;
  uint64_t id_;
  // The frame hooks any of its components has, as of the world's layout
  // version `frameHooksAt_`: the world's frame loops pass over the rest.
  unsigned char frameHooks_ = 0;
  uint64_t frameHooksAt_ = ~uint64_t{0};
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool template_ = false;
  bool staged_ = false;  // built by the loader, not yet in the world
  bool destroying_ = false;
  bool persistent_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Base of every part of the game. Hooks are called by the world on the main
// thread, never inside another component's call.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const ClassInfo& Class() const = 0;

  // Which of FixedUpdate, Update and LateUpdate the class has of its own
  // (kFixedUpdate | kUpdate | kLateUpdate): the world calls only those every
  // frame. DD_COMPONENT works it out from the class; a class without it is
  // called for all three.
  enum FrameHook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  virtual unsigned FrameHooks() const { return kFixedUpdate | kUpdate | kLateUpdate; }
  // A hook still Component's own (taken as &T::Update) does nothing.
  template <class F, class U, class L>
  static constexpr unsigned HooksOf(F, U, L) {
    using None = void (Component::*)();
    return (std::is_same_v<F, None> ? 0u : kFixedUpdate) | (std::is_same_v<U, None> ? 0u : kUpdate) |
           (std::is_same_v<L, None> ? 0u : kLateUpdate);
  }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const std::string& tag() const { return owner_->tag(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const { return live_ && !destroyed_; }
  bool isDestroyed() const { return destroyed_; }

  // Timers by method name, on the scaled clock. The method must be listed in
  // the class's Describe. Calls belong to this component and end with it.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float period);
  void CancelInvoke(const std::string& method);  // every pending call of that name here
  void CancelInvoke();                           // every pending call here
  bool IsInvoking(const std::string& method) const;
  // Calls a listed method at once; returns false when the class has none of
  // that name taking no argument (or, with `argument`, taking an object).
  bool CallMethod(const std::string& method);
  bool CallMethod(const std::string& method, GameObject* argument);

  void StartRoutine(std::unique_ptr<Routine> r);

 protected:
  // Lifecycle hooks, in the order the world calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics events, delivered after the step that found them.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // enabled and active in hierarchy, OnEnable has run
  bool started_ = false;
  bool destroyed_ = false;
  unsigned char hooks_ = kHooksUnknown;  // FrameHooks(), asked the first time a frame reaches it
  static constexpr unsigned char kHooksUnknown = 0x80;
};

// The platform services a world reaches. Not owned.
struct Services {
  KeyValueStore* store = nullptr;
  Application* app = nullptr;
  AudioDevice* audio = nullptr;
  AdsSdk* ads = nullptr;
  Assets* assets = nullptr;
  // The online services; none: the game sees a device without them.
  Network* net = nullptr;
  GameServices* gameServices = nullptr;
  PushClient* push = nullptr;
  // Where the player is told about his saved files; none: he is not.
  PlayerNotices* notices = nullptr;
  std::string scenesDir = "scenes";
};

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

class World {
 public:
  explicit World(Services services, uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
  // A deep copy named "<name>(Clone)"; references inside the original point
  // into the copy. Active as the original is.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation = {});
  // Takes effect at the end of the current frame, or `delay` scaled seconds later.
  void Destroy(GameObject& o, float delay = 0.f);
  void Destroy(Component& c);
  void DontDestroyOnLoad(GameObject& o);
  GameObject* FindWithTag(const std::string& tag) const;
  GameObject* FindByPath(const std::string& path) const;  // "$Name/..." for templates
  GameObject* FindTemplate(const std::string& name) const;
  std::vector<GameObject*> Objects() const;  // live, in creation order
  // Changes whenever an object joins or leaves the world, a component is
  // added or removed, or a tag changes: what is listed by tag or component
  // against one value stays right while the value holds (being switched
  // off or asked to go does not change it).
  uint64_t layoutVersion() const { return layout_; }
  // Changes whenever a component goes live or stops being live, an object is
  // switched on or off, or a component or object is asked to go: with
  // layoutVersion() and Transform::hierarchyVersion() unchanged as well, any
  // search by tag, component and being on finds what it found before.
  uint64_t presenceVersion() const { return presence_; }
  size_t ObjectCount() const { return objects_.size(); }
  bool IsAlive(uint64_t objectId) const;

  // ---- the frame
  // One whole frame: fixed steps, the UI's events (button clicks), updates,
  // timers, after-updates, render, end-of-frame routines, destructions, scene
  // switch. `dt` is real seconds.
  void Frame(float dt);
  int64_t frame() const { return time_.frameCount; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Input& input() { return *input_; }
  ScreenSize& screen() { return screen_; }
  Physics2D& physics() { return *physics_; }
  const Services& services() const { return services_; }
  KeyValueStore& store() const { return *services_.store; }
  Application& app() const { return *services_.app; }

  // Called at the render point of each frame (after the after-updates).
  std::function<void(World&)> onRender;

  // ---- scenes
  // Both take effect at the end of the frame in which they are asked for:
  // LoadSceneAsync is LoadScene under the name the game's rules use (scenes
  // are small enough to load within the frame's end).
  void LoadScene(const std::string& name);
  void LoadSceneAsync(const std::string& name);
  // Loads at once, replacing the scene; throws SceneError on a broken file
  // before any component of the new scene runs.
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  void SetActiveSceneName(std::string n) { activeScene_ = std::move(n); }
  std::function<void(const std::string&)> onSceneLoaded;

 private:
  friend class GameObject;
  friend class Component;
  friend class WorldAccess;
  friend class Camera;

  // The scene loader builds a scene aside ("staged") and swaps it in whole;
  // only the engine reaches these, through WorldAccess.
  GameObject& CreateStaged(const std::string& name, GameObject* parent);
  void AdoptTemplate(GameObject& staged);
  void CommitStaged(std::vector<GameObject*> roots, std::vector<GameObject*> templates,
                    const std::string& sceneName);
  void DiscardStaged();
  void RunPendingStarts();

  struct Timer {
    Component* owner;
    std::string method;
    double due;
    float period;  // < 0: one-shot
    uint64_t seq;
  };
  struct RoutineEntry {
    Component* owner;
    std::unique_ptr<Routine> routine;
  };
  struct DelayedDestroy {
    uint64_t objectId;
    double due;
  };

  void Awaken(GameObject& o);
  void RefreshLive(GameObject& o);
  void SetLive(Component& c, bool live);
  void RunFixedSteps();
  void RunUpdates();
  void RunTimers();
  void RunLateUpdates();
  void RunRoutines();
  void RunDestructions();
  void DestroyNow(GameObject& o);
  void DestroyAllNow(const std::vector<GameObject*>& roots);
  void DestroyComponentNow(Component& c);
  void SwitchSceneIfAsked();
  void ClearScene();
  template <class F>
  void ForEachLive(unsigned hook, F&& f);
  template <class F>
  static void RunHooksOf(GameObject& o, unsigned hook, F& f, size_t from, size_t to);
  static void WorkOutFrameHooks(GameObject& o, uint64_t layout);
  // The components with a frame hook, as where their object stands in
  // objects_ and where they stand on it, in the world's order, as of layout
  // version `at` (one list per hook). While the layout holds, no object or
  // component has come or gone, so every place still names the same one.
  struct HookedObjects {
    uint64_t at = ~uint64_t{0};
    size_t count = 0;  // objects_.size() then
    struct Call {
      size_t object, component;
    };
    std::vector<Call> calls;
  };
  HookedObjects& HookedBy(unsigned hook);
  HookedObjects hooked_[3];
  // A template copied onto an object still being built (the scene loader's
  // "copyOf"): its components go first on `into`, its children under it.
  void StageCopyInto(const GameObject& original, GameObject& into);
  GameObject& CopyTree(const GameObject& src, GameObject* parent, bool staged,
                       std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

  Services services_;
  std::unique_ptr<UiEventState> uiEvents_;
  Time time_;
  Random random_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Physics2D> physics_;
  ScreenSize screen_;
  uint64_t nextId_ = 1;
  uint64_t nextTimerSeq_ = 1;
  double fixedAccumulator_ = 0.0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  uint64_t layout_ = 0;  // layoutVersion()
  uint64_t presence_ = 0;  // presenceVersion()
  // Camera::main's last answer and the versions it was found at.
  struct CameraMemo {
    Camera* camera = nullptr;
    uint64_t layout = ~uint64_t{0}, presence = 0, hierarchy = 0;
  } mainCamera_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<std::unique_ptr<GameObject>> staged_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  std::vector<Timer> timers_;
  std::vector<RoutineEntry> routines_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<GameObject*> toDestroy_;
  std::vector<Component*> componentsToDestroy_;
  std::vector<Component*> pendingStart_;
  std::string activeScene_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  int creating_ = 0;  // inside a creation pass: enabling waits for the pass that follows
};

// dynamic_cast<T*>(c), remembered per component class: the game asks objects
// for their components every frame, and a dynamic_cast that fails walks the
// class tree comparing type names. A class either is a T, at a fixed offset,
// or is not; each thread keeps its own answers.
template <class T>
T* ComponentCast(Component* c) {
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  struct Answer {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = kNotA;
  };
  static constexpr size_t kAnswers = 64;
  static thread_local Answer answers[kAnswers];
  if (!c) return nullptr;
  const std::type_info* type = &typeid(*c);
  const auto at = reinterpret_cast<std::uintptr_t>(c);
  Answer& a = answers[(reinterpret_cast<std::uintptr_t>(type) >> 3) % kAnswers];
  if (a.type != type) {
    T* t = dynamic_cast<T*>(c);
    a = {type, t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) - at) : kNotA};
    return t;
  }
  return a.offset == kNotA ? nullptr : reinterpret_cast<T*>(at + static_cast<std::uintptr_t>(a.offset));
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<const T>(const_cast<Component*>(c));
}

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  for (auto* c : transform_.children())
    if (auto* t = c->gameObject().GetComponentInChildren<T>()) return t;
  return nullptr;
}

}  // namespace dd
