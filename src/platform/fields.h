#pragma once
// Scene-settable fields and name-callable methods of component classes.
//
// Every component class lists its fields and its methods once, in its static
// Describe(ClassBuilder<T>&). That one list serves the scene loader (reading
// fields from scene files), template copies (copying fields, with references
// remapped into the copy), timers and button bindings (calling a method by
// name) and debug dumps.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "component_class.h"
#include "json.h"
#include "math.h"
#include "scene.h"

namespace dd {

// What a field can ask of the loader while it reads scene data.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // "path/to/object" in the scene, or "$Template" for a template.
  virtual GameObject* ResolveObject(const std::string& ref) = 0;
  virtual const Sprite* LoadSprite(const std::string& name) = 0;
  virtual const Font* LoadFont(const std::string& name) = 0;
  virtual const AudioClip* LoadClip(const std::string& name) = 0;
  // Throws SceneError naming the file, the object path, the field and `what`.
  [[noreturn]] virtual void Fail(const std::string& what) = 0;
  // Members of records inside a field, for the messages of Fail.
  virtual void PushField(const std::string& name) { (void)name; }
  virtual void PopField() {}
};

// Maps objects and components of a template onto its copy; anything outside
// the template maps onto itself.
class CloneMap {
 public:
  virtual ~CloneMap() = default;
  virtual GameObject* Map(GameObject* o) const = 0;
  virtual Component* Map(Component* c) const = 0;
};

std::string ObjectRefText(const GameObject* o);  // object path, or null, for dumps

template <class T, class Enable>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_same_v<T, int>>> {
  static void Read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    // Read as unsigned first: a number past 64 bits must not wrap into range.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      ctx.Fail("integer out of 32-bit range");
    auto n = j.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      ctx.Fail("integer out of 32-bit range");
    v = static_cast<int>(n);
  }
  static void Copy(const T& s, T& d, const CloneMap&) { d = s; }
  static Json Dump(const T& v) { return v; }
};

namespace detail {
// No number the game's scenes set comes near this; one that does (1e39 turns
// into infinity as a float) would reach the physics and the drawer as
// nonsense.
constexpr float kLargestSceneNumber = 1e6f;
// A finite float within the bounds, or Fail.
inline float ReadSaneFloat(const Json& j, LoadContext& ctx, const char* expected) {
  if (!j.is_number()) ctx.Fail(expected);
  const double d = j.get<double>();
  const float f = static_cast<float>(d);
  if (!std::isfinite(d) || !std::isfinite(f) || std::fabs(f) > kLargestSceneNumber)
    ctx.Fail("number " + j.dump() + " is outside -1e6 to 1e6");
  return f;
}
}  // namespace detail

template <>
struct FieldCodec<float> {
  static void Read(const Json& j, float& v, LoadContext& ctx) { v = detail::ReadSaneFloat(j, ctx, "expected a number"); }
  static void Copy(const float& s, float& d, const CloneMap&) { d = s; }
  static Json Dump(const float& v) { return v; }
};

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
  }
  static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
  static Json Dump(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    v = j.get<std::string>();
  }
  static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
  static Json Dump(const std::string& v) { return v; }
};

namespace detail {
inline void ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != n) ctx.Fail(std::string("expected ") + what);
  for (size_t i = 0; i < n; ++i) out[i] = ReadSaneFloat(j[i], ctx, (std::string("expected ") + what).c_str());
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext& ctx) {
    float f[2];
    detail::ReadFloats(j, f, 2, ctx, "[x, y]");
    v = {f[0], f[1]};
  }
  static void Copy(const Vec2& s, Vec2& d, const CloneMap&) { d = s; }
  static Json Dump(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    detail::ReadFloats(j, f, 3, ctx, "[x, y, z]");
    v = {f[0], f[1], f[2]};
  }
  static void Copy(const Vec3& s, Vec3& d, const CloneMap&) { d = s; }
  static Json Dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a] with parts from 0 to 1.
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, LoadContext& ctx);
  static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
  static Json Dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<GameObject*> {
  static void Read(const Json& j, GameObject*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path");
    v = ctx.ResolveObject(j.get<std::string>());
  }
  static void Copy(GameObject* const& s, GameObject*& d, const CloneMap& m) { d = m.Map(s); }
  static Json Dump(GameObject* const& v) { return ObjectRefText(v); }
};

// A reference to a component: the path of the object that carries it.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, T*& v, LoadContext& ctx);
  static void Copy(T* const& s, T*& d, const CloneMap& m) {
    d = s ? dynamic_cast<T*>(m.Map(static_cast<Component*>(s))) : nullptr;
  }
  static Json Dump(T* const& v);
};

template <>
struct FieldCodec<const Sprite*> {
  static void Read(const Json& j, const Sprite*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a sprite name");
    v = ctx.LoadSprite(j.get<std::string>());
  }
  static void Copy(const Sprite* const& s, const Sprite*& d, const CloneMap&) { d = s; }
  static Json Dump(const Sprite* const& v);
};

template <>
struct FieldCodec<const Font*> {
  static void Read(const Json& j, const Font*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a font name");
    v = ctx.LoadFont(j.get<std::string>());
  }
  static void Copy(const Font* const& s, const Font*& d, const CloneMap&) { d = s; }
  static Json Dump(const Font* const& v);
};

template <>
struct FieldCodec<const AudioClip*> {
  static void Read(const Json& j, const AudioClip*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a sound clip name");
    v = ctx.LoadClip(j.get<std::string>());
  }
  static void Copy(const AudioClip* const& s, const AudioClip*& d, const CloneMap&) { d = s; }
  static Json Dump(const AudioClip* const& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneMap& m) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], m);
  }
  static Json Dump(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
    return a;
  }
};

// Enumerations are written by name (EnumNames, component_class.h).
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, LoadContext& ctx) {
    if (j.is_string()) {
      for (const auto& [name, value] : EnumNames<E>::values) {
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
      }
    }
    std::string names;
    for (const auto& [name, value] : EnumNames<E>::values) names += std::string(names.empty() ? "" : ", ") + name;
    ctx.Fail("expected one of " + names);
  }
  static void Copy(const E& s, E& d, const CloneMap&) { d = s; }
  static Json Dump(const E& v) {
    for (const auto& [name, value] : EnumNames<E>::values)
      if (value == v) return name;
    return nullptr;
  }
};

// Flag sets are written as a list of flag names (FlagNames, component_class.h);
// [] is none. A name the game does not know is refused, and so is a bare
// number: scenes say which flags they mean.
template <class E>
struct FlagCodec {
  static std::string Known() {
    std::string names;
    for (const auto& [name, value] : FlagNames<E>::values) names += std::string(names.empty() ? "" : ", ") + name;
    return names;
  }
  static void Read(const Json& j, int& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of flag names from " + Known() + ", not " + j.dump());
    int flags = 0;
    for (const Json& entry : j) {
      bool known = false;
      for (const auto& [name, value] : FlagNames<E>::values) {
        if (entry.is_string() && entry.get<std::string>() == name) {
          flags |= static_cast<int>(value);
          known = true;
        }
      }
      if (!known) ctx.Fail("unknown flag " + entry.dump() + "; the flags are " + Known());
    }
    v = flags;
  }
  static Json Dump(int v) {
    Json names = Json::array();
    for (const auto& [name, value] : FlagNames<E>::values)
      if ((v & static_cast<int>(value)) != 0) names.push_back(name);
    return names;
  }
};

// Plain records inside components (a sound entry, an animation state) list
// their members with a static Describe(StructFields<S>&).
template <class S>
class StructFields {
 public:
  struct Member {
    std::string name;
    std::function<void(S&, const Json&, LoadContext&)> read;
    std::function<void(const S&, S&, const CloneMap&)> copy;
    std::function<Json(const S&)> dump;
  };
  template <class M>
  StructFields& Field(const char* name, M S::*member) {
    members.push_back({name,
                       [member](S& s, const Json& j, LoadContext& c) { FieldCodec<M>::Read(j, s.*member, c); },
                       [member](const S& a, S& b, const CloneMap& m) { FieldCodec<M>::Copy(a.*member, b.*member, m); },
                       [member](const S& s) { return FieldCodec<M>::Dump(s.*member); }});
    return *this;
  }
  std::vector<Member> members;
};

template <class S>
const StructFields<S>& StructFieldsOf() {
  static const StructFields<S> fields = [] {
    StructFields<S> f;
    S::Describe(f);
    return f;
  }();
  return fields;
}

template <class S, class = void>
struct HasStructDescribe : std::false_type {};
template <class S>
struct HasStructDescribe<S, std::void_t<decltype(S::Describe(std::declval<StructFields<S>&>()))>>
    : std::true_type {};

void FailUnknownMember(LoadContext& ctx, const std::string& member);
void PushFieldName(LoadContext& ctx, const std::string& name);
void PopFieldName(LoadContext& ctx);

template <class S>
struct FieldCodec<S, std::enable_if_t<HasStructDescribe<S>::value>> {
  static void Read(const Json& j, S& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    const auto& fields = StructFieldsOf<S>();
    for (const auto& [key, value] : j.items()) {
      bool found = false;
      for (const auto& m : fields.members) {
        if (m.name == key) {
          PushFieldName(ctx, key);
          m.read(v, value, ctx);
          PopFieldName(ctx);
          found = true;
          break;
        }
      }
      if (!found) FailUnknownMember(ctx, key);
    }
  }
  static void Copy(const S& s, S& d, const CloneMap& m) {
    for (const auto& f : StructFieldsOf<S>().members) f.copy(s, d, m);
  }
  static Json Dump(const S& v) {
    Json o = Json::object();
    for (const auto& f : StructFieldsOf<S>().members) o[f.name] = f.dump(v);
    return o;
  }
};

namespace detail {
// The entries of a reference or a list of them, for the loader's checks.
template <class M>
struct Entries {
  static constexpr bool kCountable = false;
};
template <class P>
struct Entries<P*> {
  static constexpr bool kCountable = true;
  static size_t Count(P* const& v, std::vector<const GameObject*>& objects, std::string&) {
    if constexpr (std::is_same_v<P, GameObject>) {
      if (v) objects.push_back(v);
    }
    return v ? 1 : 0;
  }
};
template <class E>
struct Entries<std::vector<E>> {
  static constexpr bool kCountable = true;
  static size_t Count(const std::vector<E>& v, std::vector<const GameObject*>& objects, std::string& problem) {
    if constexpr (Entries<E>::kCountable) {
      for (size_t i = 0; i < v.size(); ++i)
        if (Entries<E>::Count(v[i], objects, problem) == 0 && problem.empty())
          problem = "entry " + std::to_string(i) + " is null";
    }
    return v.size();
  }
};
}  // namespace detail

namespace detail {
template <class M>
struct Numbers {
  static constexpr bool kNumeric = false;
};
template <>
struct Numbers<float> {
  static constexpr bool kNumeric = true;
  static std::vector<float> Of(float v) { return {v}; }
};
template <>
struct Numbers<Vec2> {
  static constexpr bool kNumeric = true;
  static std::vector<float> Of(Vec2 v) { return {v.x, v.y}; }
};
template <>
struct Numbers<Vec3> {
  static constexpr bool kNumeric = true;
  static std::vector<float> Of(Vec3 v) { return {v.x, v.y, v.z}; }
};
}  // namespace detail

// What the engine knows about one component class.
class ClassInfo {
 public:
  struct Field {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
    std::function<Json(const Component&)> dump;
    // Only for references and lists: how many entries are set, with the
    // objects they name (for object references); "" or why one is not.
    std::function<size_t(const Component&, std::vector<const GameObject*>&, std::string&)> entries;
    // Only for numbers and vectors of them: the numbers it holds.
    std::function<std::vector<float>(const Component&)> numbers;
    // What the code needs of the field once the scene is loaded, checked by
    // the loader before anything runs: each gives "" or the fault.
    std::vector<std::function<std::string(const Component&)>> checks;
  };
  // A component class the object must carry as well, and how to tell.
  struct Need {
    std::string name;
    std::function<bool(const GameObject&)> present;
  };
  // A method called by name: without an argument (timers, buttons, animation
  // events) or, for buttons only, with the scene object the binding names.
  struct Method {
    std::string name;
    std::function<void(Component&)> call;                   // empty when it takes an object
    std::function<void(Component&, GameObject*)> callWith;  // empty when it takes none
  };

  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<Field> fields;
  std::vector<Method> methods;
  std::vector<Need> needs;
  // Classes the code reaches as the one live copy (a manager kept across
  // scenes): one must be on an object of the scene being loaded, or on one
  // kept alive from before it, or the scene is broken.
  std::vector<Need> worldNeeds;
  bool onePerObject = false;  // a second one on an object is a broken scene

  const Field* FindField(const std::string& n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const Method* FindMethod(const std::string& n) const {
    for (const auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A value or reference the scene sets.
  template <class M>
  ClassBuilder& Field(const char* name, M T::*member) {
    info_.fields.push_back(
        {name,
         [member](Component& c, const Json& j, LoadContext& ctx) { FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx); },
         [member](const Component& a, Component& b, const CloneMap& m) {
           FieldCodec<M>::Copy(static_cast<const T&>(a).*member, static_cast<T&>(b).*member, m);
         },
         [member](const Component& c) { return FieldCodec<M>::Dump(static_cast<const T&>(c).*member); },
         nullptr,
         nullptr,
         {}});
    if constexpr (detail::Numbers<M>::kNumeric) {
      info_.fields.back().numbers = [member](const Component& c) {
        return detail::Numbers<M>::Of(static_cast<const T&>(c).*member);
      };
    }
    if constexpr (detail::Entries<M>::kCountable) {
      info_.fields.back().entries = [member](const Component& c, std::vector<const GameObject*>& objects,
                                             std::string& problem) {
        return detail::Entries<M>::Count(static_cast<const T&>(c).*member, objects, problem);
      };
    }
    return *this;
  }

  // An int field holding a set of E flags, written in scene files as a list
  // of their names (FlagCodec).
  template <class E>
  ClassBuilder& Flags(const char* name, int T::*member) {
    Field(name, member);
    ClassInfo::Field& f = info_.fields.back();
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FlagCodec<E>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.dump = [member](const Component& c) { return FlagCodec<E>::Dump(static_cast<const T&>(c).*member); };
    return *this;
  }

  // Marks the field just listed as one the code relies on: a reference that
  // must name something, or a list that needs at least `count` entries, none
  // of them null. The scene loader refuses a scene that leaves it unset.
  ClassBuilder& Required(size_t count = 1) {
    ClassInfo::Field& f = LastCountableField("Required");
    f.checks.push_back([entries = f.entries, count](const Component& c) -> std::string {
      std::vector<const GameObject*> objects;
      std::string problem;
      const size_t n = entries(c, objects, problem);
      if (!problem.empty()) return problem;
      if (n >= count) return std::string();
      if (count == 1) return "is required";
      return "needs " + std::to_string(count) + " entries, has " + std::to_string(n);
    });
    return *this;
  }

  // Marks the object reference (or list of them) just listed: every object
  // it names must carry a C, as the code reaches for one there.
  template <class C>
  ClassBuilder& Carrying() {
    ClassInfo::Field& f = LastCountableField("Carrying");
    f.checks.push_back([entries = f.entries](const Component& c) -> std::string {
      std::vector<const GameObject*> objects;
      std::string problem;
      entries(c, objects, problem);
      for (const GameObject* o : objects)
        if (!o->template GetComponent<C>()) return "names an object without " + ClassOf<C>().name;
      return std::string();
    });
    return *this;
  }

  // Marks the number (or each part of the vector) just listed as one the
  // code can only use between `lo` and `hi`.
  ClassBuilder& Within(float lo, float hi) {
    ClassInfo::Field& f = info_.fields.back();
    if (!f.numbers) throw std::logic_error("Within() follows a number field in " + info_.name);
    f.checks.push_back([numbers = f.numbers, lo, hi](const Component& c) -> std::string {
      for (float v : numbers(c))
        if (!(v >= lo && v <= hi))
          return "must lie between " + Json(lo).dump() + " and " + Json(hi).dump() + ", not " + Json(v).dump();
      return std::string();
    });
    return *this;
  }

  // The class works with a C on its own object.
  template <class C>
  ClassBuilder& Needs() {
    info_.needs.push_back({ClassOf<C>().name, [](const GameObject& o) { return o.GetComponent<C>() != nullptr; }});
    return *this;
  }

  // The class works only where a C is in the world: on an active object of
  // the scene being loaded (so that its Awake runs) or on one kept alive
  // from an earlier scene.
  template <class C>
  ClassBuilder& NeedsInWorld() {
    info_.worldNeeds.push_back(
        {ClassOf<C>().name, [](const GameObject& o) { return o.activeInHierarchy() && o.GetComponent<C>() != nullptr; }});
    return *this;
  }

  // One of this class per object: a second copy on the same object is a
  // broken scene (a persistent manager's copy would take its first one away).
  ClassBuilder& OnePerObject() {
    info_.onePerObject = true;
    return *this;
  }

  // A method that timers, buttons and animation events may call by name.
  ClassBuilder& Method(const char* name, void (T::*method)()) {
    info_.methods.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }, nullptr});
    return *this;
  }
  // A button handler that is given a scene object (the binding's "argument").
  ClassBuilder& Method(const char* name, void (T::*method)(GameObject*)) {
    info_.methods.push_back(
        {name, nullptr, [method](Component& c, GameObject* o) { (static_cast<T&>(c).*method)(o); }});
    return *this;
  }

  // Takes over the fields and methods of a base component class.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const ClassInfo& b = ClassOf<B>();
    info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
    info_.methods.insert(info_.methods.end(), b.methods.begin(), b.methods.end());
    return *this;
  }

 private:
  ClassInfo::Field& LastCountableField(const char* marker) {
    if (info_.fields.empty() || !info_.fields.back().entries)
      throw std::logic_error(std::string(marker) + "() follows a reference or list field in " + info_.name);
    return info_.fields.back();
  }
  ClassInfo& info_;
};

template <class T>
const ClassInfo& ClassOf() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = T::kClassName;
    if constexpr (!std::is_abstract_v<T>) i.create = [] { return std::unique_ptr<Component>(new T()); };
    ClassBuilder<T> b(i);
    T::Describe(b);
    return i;
  }();
  return info;
}

// The one out-of-line copy of a class's description. The inline Class() that
// DD_COMPONENT writes calls ClassOf<T>() from files that never see the
// definition above, so some file must emit it: each class is instantiated
// explicitly beside its registration. (Left implicit, a compiler may inline
// every use in the registering file and emit nothing to link against.)
#define DD_EMIT_CLASS(T) template const ::dd::ClassInfo& ClassOf<T>()

// Each folder names its component classes once, in a list macro of X(Name)
// entries, from which both the emitted descriptions and the registration
// come, so the two can never disagree:
//   #define LEVEL_COMPONENTS(X) X(Player) X(Foot) ...
//   LEVEL_COMPONENTS(DD_EMIT_LISTED)
//   void RegisterLevelComponents() { LEVEL_COMPONENTS(DD_ADD_LISTED) }
// tests/architecture checks that every class declared with DD_COMPONENT is
// in some folder's list.
#define DD_EMIT_LISTED(T) DD_EMIT_CLASS(T);
#define DD_ADD_LISTED(T) ::dd::ComponentRegistry::Add<T>();

// Component classes by scene-file name.
class ComponentRegistry {
 public:
  template <class T>
  static void Add() {
    Add(ClassOf<T>());
  }
  static void Add(const ClassInfo& info);
  static const ClassInfo* Find(const std::string& name);
};

template <class T>
void FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::Read(const Json& j, T*& v,
                                                                            LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.Fail("expected an object path");
  GameObject* o = ctx.ResolveObject(j.get<std::string>());
  v = o ? o->GetComponent<T>() : nullptr;
  if (!v) ctx.Fail("object \"" + j.get<std::string>() + "\" has no " + ClassOf<T>().name);
}

template <class T>
Json FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::Dump(T* const& v) {
  return v ? Json(ObjectRefText(&v->gameObject())) : Json(nullptr);
}

}  // namespace dd
