#pragma once
// Animation controllers: parameters choose a state; a state plays a clip of
// sprite frames at a rate; a clip can call a named method of the object's
// components at one of its frames.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render.h"
#include "scene.h"

namespace dd {

struct AnimationEvent {
  int frame = 0;
  std::string method;  // called on every component of the object that lists it
  static void Describe(StructFields<AnimationEvent>& f);
};

// A condition on one parameter: a bool equal to `value`, or a trigger set.
struct AnimationCondition {
  std::string parameter;
  bool value = true;
  static void Describe(StructFields<AnimationCondition>& f);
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
  static void Describe(StructFields<AnimationState>& f);
};

// Plays the state its parameters choose, advancing after every per-frame
// update of the frame (so a playback speed set in an update counts in the
// same frame). Parameters may be set from any hook on the main thread,
// before or after start-up.
class Animator : public Component {
  DD_COMPONENT(Animator)
 public:
  std::vector<std::string> bools;        // declared bool parameters, false at start
  std::vector<std::string> trueAtStart;  // declared bool parameters that start true
  std::vector<std::string> triggers;     // declared trigger parameters
  std::vector<AnimationState> states;
  float speed = 1.f;  // playback speed; 0 stands the clip still

  // Parameters that were not declared are ignored (and read as false).
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  const std::string& currentState() const;  // empty before the first frame
  int currentFrame() const { return shownFrame_; }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // Parameter values by name. An animator declares a handful and reads them
  // every frame, so a short list searched in order beats hashing each name.
  class Values {
   public:
    bool* Find(const std::string& name);
    const bool* Find(const std::string& name) const;
    void Add(const std::string& name, bool v);  // a name already there keeps its value
    void Set(const std::string& name, bool v);  // added when missing
   private:
    std::vector<std::pair<std::string, bool>> list_;
  };
  Values values_;
  Values triggerValues_;
  bool declared_ = false;
  int state_ = -1;
  double clock_ = 0.0;  // seconds of clip played, already multiplied by speed
  int lastFrame_ = -1;  // clip frames counted since the state began
  int shownFrame_ = -1;
  // The shake moves the camera's offset, or else the object about its rest place.
  bool shaking_ = false;
  Vec3 shakeRest_;
  uint64_t shakeVersion_ = 0;
  uint64_t shakeSeed_ = 0x9E3779B97F4A7C15ull;
  std::unordered_set<std::string> reportedMisses_;  // event methods nobody lists

  void Declare();
  bool Holds(const AnimationState& s, bool ignoreTriggers) const;
  void Choose();
  void Enter(int state);
  void Advance(float dt);
  int ClipLength(const AnimationState& s) const;
  void FireEvents(const AnimationState& s, int frame);
  void Apply(int frame);
  void Shake(float amount);
  // Asked every frame of a state without shake; most frames nothing shakes.
  void ClearShake() {
    if (shaking_) EndShake();
  }
  void EndShake();
};

}  // namespace dd
