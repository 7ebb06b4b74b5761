#pragma once
// The engine's side of worlds and objects: what the scene loader and the
// engine's systems may do that the game may not (build a scene aside and swap
// it in whole, set an object's own active flag without running its hooks).
// Game folders never include this header; the build's include check fails
// when they do.
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_events.h"
#include "platform/scene.h"

namespace dd {

class WorldAccess {
 public:
  static GameObject& CreateStaged(World& w, const std::string& name, GameObject* parent) {
    return w.CreateStaged(name, parent);
  }
  static void AdoptTemplate(World& w, GameObject& staged) { w.AdoptTemplate(staged); }
  static void CommitStaged(World& w, std::vector<GameObject*> roots, std::vector<GameObject*> templates,
                           const std::string& sceneName) {
    w.CommitStaged(std::move(roots), std::move(templates), sceneName);
  }
  static void DiscardStaged(World& w) { w.DiscardStaged(); }
  // Copies a finished template onto a staged object (the loader's "copyOf"):
  // its place, tag and active flag, its components with their fields
  // (references inside the template mapped into the copy), then its
  // children. Components the object already has stay, after the copied ones.
  static void StageCopyInto(World& w, const GameObject& original, GameObject& into) { w.StageCopyInto(original, into); }
  static UiEventState& UiEvents(World& w) { return *w.uiEvents_; }
  // Only for objects still being built: no hooks run.
  static void SetActiveWhileBuilding(GameObject& o, bool active) {
    o.active_ = active;
    ++o.world_.presence_;
  }
};

}  // namespace dd
