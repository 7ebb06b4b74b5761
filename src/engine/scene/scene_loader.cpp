#include "engine/scene/scene_loader.h"

#include <algorithm>

#include "engine/storage/whole_file.h"
#include "engine/scene/world_access.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render.h"

namespace dd {

namespace {

Quat RotationFromDegrees(float degrees) { return Quat::AroundZ(degrees); }

// Deeper than this a file is no scene anyone wrote: objects inside objects,
// and files including files.
constexpr size_t kMaxNesting = 64;
// JSON nesting of any kind; an object level takes two (the object and its
// "children" list), a field's value a few more.
constexpr size_t kMaxJsonDepth = 4 * kMaxNesting;

// How deeply `j` nests, walked without recursion so any depth is safe.
size_t JsonDepth(const Json& j) {
  size_t deepest = 0;
  std::vector<std::pair<const Json*, size_t>> todo{{&j, 1}};
  while (!todo.empty()) {
    const auto [v, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    if (depth > kMaxJsonDepth) break;
    if (v->is_structured())
      for (const auto& child : *v) todo.push_back({&child, depth + 1});
  }
  return deepest;
}

bool HasParentStep(const std::string& name) {
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0 &&
        (slash == std::string::npos ? name.size() - start : slash - start) == 2)
      return true;
    if (slash == std::string::npos) return false;
    start = slash + 1;
  }
}

// Why a name cannot be a file inside scenes/, or "".
std::string OutsideScenes(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name[0] == '/') return "is an absolute path; names are inside scenes/";
  if (HasParentStep(name)) return "leaves scenes/ (\"..\")";
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
    return "holds a character no scene name has";
  return std::string();
}
}  // namespace

void SceneLoader::Fail(const std::string& file, const std::string& objectPath, const std::string& what) const {
  std::string msg = file;
  if (!objectPath.empty()) msg += ": " + objectPath;
  msg += ": " + what;
  throw SceneError(msg);
}

// The loader's side of a field read: where we are, for messages, and how to
// resolve references and assets.
class LoaderContext : public LoadContext {
 public:
  LoaderContext(SceneLoader& loader, const std::string& file, const std::string& objectPath, std::string field)
      : loader_(loader), file_(file), objectPath_(objectPath) {
    fields_.push_back(std::move(field));
  }

  GameObject* ResolveObject(const std::string& ref) override {
    GameObject* found = nullptr;
    if (!ref.empty() && ref[0] == '$') {
      const std::string rest = ref.substr(1);
      const size_t slash = rest.find('/');
      const std::string root = rest.substr(0, slash);
      found = loader_.FirstNamed(loader_.templatesByName_, root);
      if (found && slash != std::string::npos) {
        Transform* t = found->transform().Find(rest.substr(slash + 1));
        found = t ? &t->gameObject() : nullptr;
      }
      if (!found) found = loader_.world_.FindByPath(ref);
    } else {
      const size_t slash = ref.find('/');
      const std::string root = ref.substr(0, slash);
      found = loader_.FirstNamed(loader_.rootsByName_, root);
      if (found && slash != std::string::npos) {
        Transform* t = found->transform().Find(ref.substr(slash + 1));
        found = t ? &t->gameObject() : nullptr;
      }
      // Objects kept alive from an earlier scene can be referenced too.
      if (!found) {
        GameObject* kept = loader_.world_.FindByPath(ref);
        if (kept && kept->isPersistent()) found = kept;
      }
    }
    if (!found) Fail("dangling reference \"" + ref + "\"");
    return found;
  }

  const Sprite* LoadSprite(const std::string& name) override {
    Assets* a = loader_.world_.services().assets;
    if (!a) return Placeholder<Sprite>(name);
    const Sprite* s = a->GetSprite(name);
    if (!s) {
      // A missing picture is drawn as nothing; the scene still runs.
      Log(Where() + ": missing sprite \"" + name + "\"");
      return Placeholder<Sprite>(name);
    }
    return s;
  }

  const Font* LoadFont(const std::string& name) override {
    Assets* a = loader_.world_.services().assets;
    if (!a) return Placeholder<Font>(name);
    const Font* f = a->GetFont(name);
    if (!f) Log(Where() + ": missing font \"" + name + "\"");
    return f ? f : Placeholder<Font>(name);
  }

  const AudioClip* LoadClip(const std::string& name) override {
    Assets* a = loader_.world_.services().assets;
    if (!a) return Placeholder<AudioClip>(name);
    const AudioClip* c = a->GetClip(name);
    if (!c) Log(Where() + ": missing sound \"" + name + "\"");
    return c ? c : Placeholder<AudioClip>(name);
  }

  [[noreturn]] void Fail(const std::string& what) override { loader_.Fail(file_, objectPath_, FieldPath() + what); }

  void PushField(const std::string& name) override { fields_.push_back(name); }
  void PopField() override { fields_.pop_back(); }

 private:
  std::string FieldPath() const {
    std::string s;
    for (const auto& f : fields_) s += f + ": ";
    return s;
  }
  std::string Where() const { return file_ + ": " + objectPath_; }

  // Assets that could not be found (or a world with no asset folder, as in
  // tests) get an empty stand-in with the right name, kept for the process.
  template <class A>
  static const A* Placeholder(const std::string& name) {
    static std::vector<std::unique_ptr<A>> kept;
    for (const auto& k : kept)
      if (k->name == name) return k.get();
    kept.push_back(std::make_unique<A>());
    kept.back()->name = name;
    return kept.back().get();
  }

  SceneLoader& loader_;
  const std::string& file_;
  const std::string& objectPath_;
  std::vector<std::string> fields_;
};

void SceneLoader::ReadFile(const std::string& name, bool isPrefab, std::vector<std::string>& chain) {
  const std::string path = world_.services().scenesDir + "/" + name + ".json";
  const std::string shown = "scenes/" + name + ".json";
  const std::string outside = OutsideScenes(name);
  if (!outside.empty()) {
    if (chain.empty()) throw SceneError("scene \"" + name + "\" " + outside);
    Fail("scenes/" + chain.back() + ".json", "", "include \"" + name + "\" " + outside);
  }
  if (!isPrefab && name.rfind("prefabs/", 0) == 0)
    throw SceneError("scene \"" + name + "\" is a prefab file, which scenes include; it is no scene");
  if (std::find(chain.begin(), chain.end(), name) != chain.end()) Fail(shown, "", "includes itself");
  if (chain.size() >= kMaxNesting) Fail(shown, "", "includes nested deeper than " + std::to_string(kMaxNesting));
  for (const auto& f : files_)
    if (f.path == shown) return;  // a prefab shared by two includes is read once
  std::string text;
  if (!ReadWholeFile(path, &text)) Fail(shown, "", isPrefab ? "prefab file not found" : "scene not found");
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::exception& e) {  // a syntax fault, or a number past a double's range
    Fail(shown, "", std::string("bad JSON: ") + e.what());
  }
  if (JsonDepth(j) > kMaxJsonDepth) Fail(shown, "", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  if (!j.is_object()) Fail(shown, "", "expected an object with \"objects\"");
  for (const auto& [key, value] : j.items()) {
    if (key != "include" && key != "templates" && key != "objects" && key != "overrides")
      Fail(shown, "", "unknown member \"" + key + "\"");
    if (!value.is_array()) Fail(shown, "", "\"" + key + "\" must be an array");
  }
  chain.push_back(name);
  if (j.contains("include")) {
    for (const auto& inc : j["include"]) {
      if (!inc.is_string()) Fail(shown, "", "\"include\" lists file names");
      ReadFile(inc.get<std::string>(), true, chain);
    }
  }
  chain.pop_back();
  files_.push_back({shown, std::move(j)});
}

GameObject& SceneLoader::BuildObject(const Json& j, GameObject* parent, const std::string& file, bool isTemplate) {
  const std::string where = parent ? parent->Path() + "/?" : (isTemplate ? "$?" : "?");
  size_t depth = 1;
  for (const Transform* t = parent ? &parent->transform() : nullptr; t; t = t->parent()) ++depth;
  if (depth > kMaxNesting) Fail(file, where, "objects nested deeper than " + std::to_string(kMaxNesting));
  if (!j.is_object()) Fail(file, where, "expected an object");
  const bool copy = j.contains("copyOf");
  if (copy && (!j["copyOf"].is_string() || j["copyOf"].get<std::string>().size() < 2 ||
               j["copyOf"].get<std::string>()[0] != '$'))
    Fail(file, where, "copyOf: expected a template's name, as \"$Name\"");
  if ((!copy || j.contains("name")) && (!j.contains("name") || !j["name"].is_string()))
    Fail(file, where, "an object needs a \"name\" string");
  // A copy is named as every copy of a template is, unless its entry names it.
  const std::string name =
      j.contains("name") ? j["name"].get<std::string>() : j["copyOf"].get<std::string>().substr(1) + "(Clone)";
  GameObject& o = WorldAccess::CreateStaged(world_, name, parent);
  if (isTemplate) WorldAccess::AdoptTemplate(world_, o);
  const std::string path = o.Path();
  if (copy) {
    if (isTemplate) Fail(file, path, "copyOf: a template cannot be a copy of another; copy it in the scene's objects");
    copies_.push_back({&o, j["copyOf"].get<std::string>(), file, j.contains("position"), j.contains("rotation"),
                       j.contains("tag"), j.contains("active")});
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "name" || key == "copyOf") continue;
    if (key == "tag") {
      if (!value.is_string()) Fail(file, path, "tag: expected a string");
      o.SetTag(value.get<std::string>());
    } else if (key == "active") {
      if (!value.is_boolean()) Fail(file, path, "active: expected true or false");
      WorldAccess::SetActiveWhileBuilding(o, value.get<bool>());
    } else if (key == "position") {
      if (!value.is_array() || value.size() < 2 || value.size() > 3)
        Fail(file, path, "position: expected [x, y] or [x, y, z]");
      LoaderContext ctx(*this, file, path, "position");
      float xyz[3] = {0.f, 0.f, 0.f};
      for (size_t i = 0; i < value.size(); ++i) xyz[i] = detail::ReadSaneFloat(value[i], ctx, "expected numbers");
      o.transform().SetLocalPosition({xyz[0], xyz[1], xyz[2]});
    } else if (key == "rotation") {
      LoaderContext ctx(*this, file, path, "rotation");
      o.transform().SetLocalRotation(RotationFromDegrees(detail::ReadSaneFloat(value, ctx, "expected degrees")));
    } else if (key == "components") {
      BuildComponents(o, value, file);
    } else if (key == "children") {
      BuildChildren(o, value, file, isTemplate);
    } else {
      Fail(file, path, "unknown member \"" + key + "\"");
    }
  }
  return o;
}

void SceneLoader::BuildComponents(GameObject& o, const Json& list, const std::string& file) {
  const std::string path = o.Path();
  if (!list.is_array()) Fail(file, path, "components: expected an array");
  for (const auto& c : list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      Fail(file, path, "a component needs a \"type\" string");
    const std::string type = c["type"].get<std::string>();
    const ClassInfo* info = ComponentRegistry::Find(type);
    if (!info || !info->create) Fail(file, path, "unknown component \"" + type + "\"");
    Component& made = o.AddComponentInstance(info->create());
    pending_.push_back({&made, &c, file, &o});
  }
}

void SceneLoader::BuildChildren(GameObject& o, const Json& list, const std::string& file, bool isTemplate) {
  if (!list.is_array()) Fail(file, o.Path(), "children: expected an array");
  for (const auto& child : list) BuildObject(child, &o, file, isTemplate);
}

void SceneLoader::ReadFields(const PendingComponent& p) {
  if (!p.data) return;  // copied from a template, fields and all
  const ClassInfo& info = p.component->Class();
  const std::string path = p.object->Path();
  for (const auto& [key, value] : p.data->items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) Fail(p.file, path, info.name + ".enabled: expected true or false");
      // Set before the scene goes live, so no hooks run here.
      if (!value.get<bool>()) p.component->SetEnabled(false);
      continue;
    }
    const ClassInfo::Field* f = info.FindField(key);
    if (!f) Fail(p.file, path, "unknown field \"" + key + "\" of " + info.name);
    LoaderContext ctx(*this, p.file, path, info.name + "." + key);
    f->read(*p.component, value, ctx);
  }
}

// The template as it stands once its fields are read, copied onto the
// object its entry made; the entry's own place, turn, tag and active flag
// win over the template's, and its own components come after the copied ones.
void SceneLoader::MakeCopy(const PendingCopy& c) {
  const GameObject* original = FirstNamed(templatesByName_, c.templateRef.substr(1));
  if (!original) Fail(c.file, c.object->Path(), "copyOf: no template \"" + c.templateRef + "\"");
  const Vec3 at = c.object->transform().localPosition();
  const Quat turn = c.object->transform().localRotation();
  const std::string tag = c.object->tag();
  const bool active = c.object->activeSelf();
  const size_t own = c.object->components().size();
  const size_t ownChildren = c.object->transform().children().size();
  WorldAccess::StageCopyInto(world_, *original, *c.object);
  c.object->transform().SetLocalPosition(c.placed ? at : original->transform().localPosition());
  c.object->transform().SetLocalRotation(c.turned ? turn : original->transform().localRotation());
  c.object->SetTag(c.tagged ? tag : original->tag());
  WorldAccess::SetActiveWhileBuilding(*c.object, c.switched ? active : original->activeSelf());
  // What was copied is checked like everything else, its fields already set.
  const auto& list = c.object->components();
  for (size_t i = 0; i + own < list.size(); ++i) pending_.push_back({list[i].get(), nullptr, c.file, c.object});
  std::vector<GameObject*> copied;
  const auto& children = c.object->transform().children();
  for (size_t i = ownChildren; i < children.size(); ++i) copied.push_back(&children[i]->gameObject());
  for (size_t k = 0; k < copied.size(); ++k) {
    for (const auto& component : copied[k]->components()) pending_.push_back({component.get(), nullptr, c.file, copied[k]});
    for (const Transform* child : copied[k]->transform().children()) copied.push_back(&child->gameObject());
  }
}

// The first of each name, as a search in file order finds it; references are
// resolved through these so that loading stays linear in the objects.
void SceneLoader::IndexByName(const std::vector<GameObject*>& list, NameIndex& index) {
  index.clear();
  for (GameObject* o : list) index.emplace(o->name(), o);
}

GameObject* SceneLoader::FirstNamed(const NameIndex& index, const std::string& name) const {
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

// What the component's code relies on, once every field and override is in:
// its required references and lists, the components it needs beside it, and
// no second copy of a class that allows one per object.
void SceneLoader::CheckNeeds(const PendingComponent& p) {
  const ClassInfo& info = p.component->Class();
  const std::string path = p.object->Path();
  for (const auto& need : info.needs)
    if (!need.present(*p.object)) Fail(p.file, path, info.name + " needs a " + need.name + " on its object");
  for (const auto& f : info.fields) {
    for (const auto& check : f.checks) {
      const std::string fault = check(*p.component);
      if (!fault.empty()) Fail(p.file, path, info.name + "." + f.name + ": " + fault);
    }
  }
  for (const auto& need : info.worldNeeds)
    if (!InWorldAfterLoad(need)) Fail(p.file, path, info.name + " needs a " + need.name + " in the scene or kept from before");
  if (info.onePerObject) {
    int copies = 0;
    for (const auto& c : p.object->components()) copies += &c->Class() == &info;
    if (copies > 1) Fail(p.file, path, "a second " + info.name + " on one object");
  }
}

// An animation's events call methods by name on the animator's own object:
// each must be one a component there lists in its Describe, or the event
// would be heard by nobody, frame after frame.
void SceneLoader::CheckEventMethods(const PendingComponent& p) {
  const auto* animator = dynamic_cast<const Animator*>(p.component);
  if (!animator) return;
  for (const AnimationState& state : animator->states) {
    for (const AnimationEvent& e : state.events) {
      bool described = false;
      for (const auto& c : p.object->components()) {
        const ClassInfo::Method* m = c->Class().FindMethod(e.method);
        described |= m && m->call;
      }
      if (!described)
        Fail(p.file, p.object->Path(),
             "Animator.states: \"" + state.name + "\": the event at frame " + std::to_string(e.frame) + " calls \"" +
                 e.method + "\", which no component of this object describes as a method");
    }
  }
}

// On an object of the new scene (not a template), or on one the world keeps
// across scenes.
bool SceneLoader::InWorldAfterLoad(const ClassInfo::Need& need) const {
  for (const auto& p : pending_)
    if (!p.object->isTemplate() && need.present(*p.object)) return true;
  for (const GameObject* o : world_.Objects())
    if (o->isPersistent() && need.present(*o)) return true;
  return false;
}

GameObject* SceneLoader::OverrideTarget(const Json& o, const std::string& file) {
  if (!o.is_object() || !o.contains("object") || !o["object"].is_string())
    Fail(file, "", "an override needs an \"object\" string");
  const std::string ref = o["object"].get<std::string>();
  GameObject* target = nullptr;
  const std::string root = ref.substr(0, ref.find('/'));
  if (GameObject* r = FirstNamed(rootsByName_, root)) {
    target = ref.find('/') == std::string::npos ? r : [&]() -> GameObject* {
      Transform* t = r->transform().Find(ref.substr(ref.find('/') + 1));
      return t ? &t->gameObject() : nullptr;
    }();
  }
  if (!target) Fail(file, ref, "override of a missing object");
  return target;
}

// A scene can add to objects its prefab files brought, before any field is
// read: {"object": "Player/Head", "components": [...], "children": [...],
// "active": false}. An override with a "type" changes fields instead.
void SceneLoader::ApplyAddition(const Json& o, const std::string& file) {
  if (o.is_object() && o.contains("type")) return;
  GameObject* target = OverrideTarget(o, file);
  for (const auto& [key, value] : o.items()) {
    if (key == "object") continue;
    if (key == "active") {
      if (!value.is_boolean()) Fail(file, target->Path(), "active: expected true or false");
      WorldAccess::SetActiveWhileBuilding(*target, value.get<bool>());
    } else if (key == "components") {
      BuildComponents(*target, value, file);
    } else if (key == "children") {
      BuildChildren(*target, value, file, false);
    } else {
      Fail(file, target->Path(), "unknown member \"" + key + "\" of an override");
    }
  }
}

// A scene can change fields of objects its prefab files brought:
// {"object": "LevelManager", "type": "LevelManager", "TargetScore": 400}.
void SceneLoader::ApplyOverride(const Json& o, const std::string& file) {
  if (!o.is_object() || !o.contains("type")) return;  // an addition, made before the fields
  GameObject* target = OverrideTarget(o, file);
  const std::string ref = o["object"].get<std::string>();
  if (!o["type"].is_string()) Fail(file, ref, "an override's \"type\" names a component class");
  const std::string type = o["type"].get<std::string>();
  Component* component = nullptr;
  for (const auto& c : target->components())
    if (c->Class().name == type) component = c.get();
  if (!component) Fail(file, ref, "override of a missing component \"" + type + "\"");
  Json fields = o;
  fields.erase("object");
  PendingComponent p{component, &fields, file, target};
  ReadFields(p);
}

void SceneLoader::Load(const std::string& sceneName) {
  try {
    std::vector<std::string> chain;
    ReadFile(sceneName, false, chain);
    // Every object of every file exists before any field is read, so
    // references may point forwards and across files.
    for (const auto& f : files_) {
      if (f.json.contains("templates"))
        for (const auto& t : f.json["templates"]) templates_.push_back(&BuildObject(t, nullptr, f.path, true));
      if (f.json.contains("objects"))
        for (const auto& o : f.json["objects"]) roots_.push_back(&BuildObject(o, nullptr, f.path, false));
    }
    IndexByName(roots_, rootsByName_);
    IndexByName(templates_, templatesByName_);
    for (const auto& f : files_)
      if (f.json.contains("overrides"))
        for (const auto& o : f.json["overrides"]) ApplyAddition(o, f.path);
    // Templates are whole before anything is copied from them; copies are
    // whole before the scene's own fields, which may name what they hold.
    for (const auto& p : pending_)
      if (p.object->isTemplate()) ReadFields(p);
    const size_t built = pending_.size();
    for (const auto& c : copies_) MakeCopy(c);
    for (size_t i = 0; i < built; ++i)
      if (!pending_[i].object->isTemplate()) ReadFields(pending_[i]);
    for (const auto& f : files_)
      if (f.json.contains("overrides"))
        for (const auto& o : f.json["overrides"]) ApplyOverride(o, f.path);
    for (const auto& p : pending_) {
      CheckNeeds(p);
      CheckEventMethods(p);
    }
  } catch (...) {
    WorldAccess::DiscardStaged(world_);
    throw;
  }
  WorldAccess::CommitStaged(world_, roots_, templates_, sceneName);
}

}  // namespace dd
