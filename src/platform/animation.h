#pragma once
// Animation controllers: parameters choose a state; a state plays a clip of
// sprite frames at a rate; a clip can call a named method of the object's
// components at one of its frames.
#include <string>
#include <unordered_map>
#include <vector>

#include "render.h"
#include "scene.h"

namespace dd {

struct AnimationEvent {
  int frame = 0;
  std::string method;  // called on every component of the object that lists it
  static void Describe(StructFields<AnimationEvent>& f) {
    f.Field("frame", &AnimationEvent::frame).Field("method", &AnimationEvent::method);
  }
};

// A condition on one parameter: a bool equal to `value`, or a trigger set.
struct AnimationCondition {
  std::string parameter;
  bool value = true;
  static void Describe(StructFields<AnimationCondition>& f) {
    f.Field("parameter", &AnimationCondition::parameter).Field("value", &AnimationCondition::value);
  }
};

struct AnimationState {
  std::string name;
  std::vector<const Sprite*> frames;  // empty: the sprite is left as it is
  float fps = 10.f;
  bool loop = true;
  // Camera-style effect: the object is shaken by this many world units.
  float shake = 0.f;
  // The first state in order whose conditions all hold is played; a state
  // with no conditions is the fallback.
  std::vector<AnimationCondition> when;
  std::vector<AnimationEvent> events;
  static void Describe(StructFields<AnimationState>& f) {
    f.Field("name", &AnimationState::name)
        .Field("frames", &AnimationState::frames)
        .Field("fps", &AnimationState::fps)
        .Field("loop", &AnimationState::loop)
        .Field("shake", &AnimationState::shake)
        .Field("when", &AnimationState::when)
        .Field("events", &AnimationState::events);
  }
};

class Animator : public Component {
  DD_COMPONENT(Animator)
 public:
  std::vector<std::string> bools;     // declared bool parameters, false at start
  std::vector<std::string> triggers;  // declared trigger parameters
  std::vector<AnimationState> states;
  float speed = 1.f;  // playback speed; 0 stands the clip still

  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  const std::string& currentState() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::unordered_map<std::string, bool> values_;
  std::unordered_map<std::string, bool> triggerValues_;
  int state_ = -1;
  float clock_ = 0.f;
  int lastFrame_ = -1;
  Vec3 shakeBase_;
  void Choose();
  void Apply(int frame);
};

}  // namespace dd
