#pragma once
// Reads scenes/<name>.json into a world. The whole file (with its shared
// prefab files) is built and checked before the old scene is replaced, so a
// broken file stops with a SceneError naming the file, the object path and the
// fault before any component of the new scene runs.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/catching.h"
#include "platform/fields.h"
#include "platform/json.h"
#include "platform/scene.h"

namespace dd {

class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}
  DD_CATCHES void Load(const std::string& sceneName);

 private:
  struct PendingComponent {
    Component* component;
    const Json* data;
    std::string file;
    GameObject* object;
  };
  // An object written as a copy of a template ("copyOf"), and which of the
  // template's own values its entry sets instead.
  struct PendingCopy {
    GameObject* object;
    std::string templateRef;
    std::string file;
    bool placed, turned, tagged, switched;
  };
  struct SceneFile {
    std::string path;
    Json json;
  };

  DD_CATCHES void ReadFile(const std::string& name, bool isPrefab, std::vector<std::string>& chain);
  GameObject& BuildObject(const Json& j, GameObject* parent, const std::string& file, bool isTemplate);
  void BuildComponents(GameObject& o, const Json& list, const std::string& file);
  void BuildChildren(GameObject& o, const Json& list, const std::string& file, bool isTemplate);
  void ReadFields(const PendingComponent& p);
  void MakeCopy(const PendingCopy& c);
  void CheckEventMethods(const PendingComponent& p);
  void CheckNeeds(const PendingComponent& p);
  bool InWorldAfterLoad(const ClassInfo::Need& need) const;
  using NameIndex = std::unordered_map<std::string, GameObject*>;
  static void IndexByName(const std::vector<GameObject*>& list, NameIndex& index);
  GameObject* FirstNamed(const NameIndex& index, const std::string& name) const;
  GameObject* OverrideTarget(const Json& o, const std::string& file);
  void ApplyAddition(const Json& o, const std::string& file);
  void ApplyOverride(const Json& o, const std::string& file);
  [[noreturn]] void Fail(const std::string& file, const std::string& objectPath, const std::string& what) const;

  World& world_;
  std::vector<SceneFile> files_;  // the scene and its prefabs, each read once
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> templates_;
  std::vector<PendingComponent> pending_;
  std::vector<PendingCopy> copies_;
  NameIndex rootsByName_, templatesByName_;
  friend class LoaderContext;
};

}  // namespace dd
