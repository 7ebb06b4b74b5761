#pragma once
// Small components that record what the world does to them.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace dd::test {

// Every hook appends "<object>.<hook>" to one shared journal.
class Probe : public Component {
  DD_COMPONENT(Probe)
 public:
  static std::vector<std::string>& Journal();
  int fixedSteps = 0;
  int updates = 0;
  int ticks = 0;
  int tocks = 0;
  float value = 0.f;
  GameObject* target = nullptr;
  Probe* peer = nullptr;
  std::vector<GameObject*> targets;

  void Tick() { ++ticks; }
  void Tock() { ++tocks; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedSteps;
    Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { Journal().push_back(gameObject().name() + "." + hook); }
};

// Destroys its target in Update and then reads the target's position.
class Destroyer : public Component {
  DD_COMPONENT(Destroyer)
 public:
  GameObject* target = nullptr;
  bool seenAfterDestroy = false;
  Vec3 readPosition;

 protected:
  void Update() override {
    if (!target) return;
    world().Destroy(*target);
    readPosition = target->transform().position();
    seenAfterDestroy = true;
    target = nullptr;
  }
};

void RegisterProbes();

}  // namespace dd::test
