/*
 * Plays sprite animations chosen by named bools and triggers. Once a frame LateUpdate lets Choose
 * pick a state from the parameters, then Advance moves the clock, shows the frame it has reached,
 * fires the events of the frames passed and shakes the object. Enter is where a state begins: it
 * resets the clock and frame counters and uses up the triggers that led there. Declare must have
 * run before parameters can be set, so the setters call it themselves.
 */
#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/log.h"

namespace dd {

void AnimationEvent::Describe(StructFields<AnimationEvent>& f) {
  f.Field("frame", &AnimationEvent::frame).Field("method", &AnimationEvent::method);
}

void AnimationCondition::Describe(StructFields<AnimationCondition>& f) {
  f.Field("parameter", &AnimationCondition::parameter).Field("value", &AnimationCondition::value);
}

void AnimationState::Describe(StructFields<AnimationState>& f) {
  f.Field("name", &AnimationState::name)
      .Field("frames", &AnimationState::frames)
      .Field("fps", &AnimationState::fps)
      .Field("loop", &AnimationState::loop)
      .Field("shake", &AnimationState::shake)
      .Field("when", &AnimationState::when)
      .Field("events", &AnimationState::events);
}

namespace {
// Guards a frame boundary against float sums landing just short of it.
constexpr double kFrameEpsilon = 1e-4;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void Animator::Describe(ClassBuilder<Animator>& c) {
  c.Field("bools", &Animator::bools)
      .Field("trueAtStart", &Animator::trueAtStart)
      .Field("triggers", &Animator::triggers)
      .Field("states", &Animator::states)
      .Field("speed", &Animator::speed);
}

// ---------------------------------------------------------------- parameters

bool* Animator::Values::Find(const std::string& name) {
  // nullptr tells a name that was not declared from one whose value is false.
  for (auto& [n, v] : list_)
    if (n == name) return &v;
  return nullptr;
}

const bool* Animator::Values::Find(const std::string& name) const {
  return const_cast<Values*>(this)->Find(name);
}

void Animator::Values::Add(const std::string& name, bool v) {
  if (!Find(name)) list_.emplace_back(name, v);
}

void Animator::Values::Set(const std::string& name, bool v) {
  if (bool* value = Find(name)) {
    *value = v;
  } else {
    list_.emplace_back(name, v);
  }
}

// Runs once, so names added to the lists later are not picked up. A name in trueAtStart need not
// also be in bools, as Set adds it when it is missing.
void Animator::Declare() {
  if (declared_) return;
  declared_ = true;
  for (const auto& b : bools) values_.Add(b, false);
  for (const auto& b : trueAtStart) values_.Set(b, true);
  for (const auto& t : triggers) triggerValues_.Add(t, false);
}

void Animator::SetBool(const std::string& name, bool v) {
  Declare();
  // A name that was not declared is ignored here, not added.
  if (bool* value = values_.Find(name)) *value = v;
}

bool Animator::GetBool(const std::string& name) const {
  // Before Declare has run values_ is not filled yet, so the answer comes from the list it will be
  // filled from.
  if (!declared_) return Contains(trueAtStart, name);
  const bool* value = values_.Find(name);
  return value && *value;
}

void Animator::SetTrigger(const std::string& name) {
  Declare();
  if (bool* value = triggerValues_.Find(name)) *value = true;
}

void Animator::ResetTrigger(const std::string& name) {
  Declare();
  if (bool* value = triggerValues_.Find(name)) *value = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  const bool* value = triggerValues_.Find(name);
  return value && *value;
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return state_ >= 0 && state_ < static_cast<int>(states.size()) ? states[state_].name : kNone;
}

// ---------------------------------------------------------------- choosing a state

bool Animator::Holds(const AnimationState& s, bool ignoreTriggers) const {
  for (const auto& c : s.when) {
    // Triggers are looked up first, so a name used for both counts as a trigger. A name that is
    // neither reads as false and meets a condition that wants false.
    if (const bool* t = triggerValues_.Find(c.parameter)) {
      if (!ignoreTriggers && *t != c.value) return false;
      continue;
    }
    const bool* b = values_.Find(c.parameter);
    const bool value = b && *b;
    if (value != c.value) return false;
  }
  return true;
}

// The first state whose conditions hold plays; states without conditions
// play when no other does. The playing state keeps playing while its bools
// hold: its triggers were used up when it began, and setting them again
// starts it over.
void Animator::Choose() {
  // The list may have become shorter than the index of the playing state.
  if (state_ >= static_cast<int>(states.size())) state_ = -1;
  // List order is priority: an earlier state whose conditions hold takes over from the playing
  // one, while a later one is reached only when the playing one no longer holds.
  for (int i = 0; i < static_cast<int>(states.size()); ++i) {
    const AnimationState& s = states[i];
    if (s.when.empty()) continue;
    if (i == state_) {
      const bool usesTriggers = std::any_of(s.when.begin(), s.when.end(),
                                            [&](const auto& c) { return triggerValues_.Find(c.parameter) != nullptr; });
      if (usesTriggers && Holds(s, false)) return Enter(i);
      if (Holds(s, true)) return;
      continue;
    }
    if (Holds(s, false)) return Enter(i);
  }
  // Without this a second state that has no conditions would be replaced by the first such state.
  // If no state qualifies at all, state_ is left as it was and that state plays on.
  if (state_ >= 0 && states[state_].when.empty()) return;
  for (int i = 0; i < static_cast<int>(states.size()); ++i)
    if (states[i].when.empty()) return Enter(i);
}

void Animator::Enter(int state) {
  ClearShake();
  state_ = state;
  clock_ = 0.0;
  // With both at -1 the next Advance shows frame 0 and fires its events.
  lastFrame_ = -1;
  shownFrame_ = -1;
  for (const auto& c : states[state].when) {
    bool* t = triggerValues_.Find(c.parameter);
    // Only triggers the state wanted set are used up; the others keep their value for later
    // choices.
    if (t && c.value) *t = false;
  }
}

// ---------------------------------------------------------------- playing

void Animator::Start() { Declare(); }

void Animator::LateUpdate() {
  Declare();
  Choose();
  if (state_ < 0) return;
  // A negative speed counts as 0: the clock stands still, but a state chosen just now still shows
  // its first frame.
  Advance(world().time().deltaTime * std::max(0.f, speed));
}

int Animator::ClipLength(const AnimationState& s) const {
  int length = static_cast<int>(s.frames.size());
  // Events may lie past the last picture: 4 frames and an event at frame 6 give a length of 7. The
  // minimum of 1 keeps the modulo in Advance from dividing by zero.
  for (const auto& e : s.events) length = std::max(length, e.frame + 1);
  return std::max(length, 1);
}

void Animator::Advance(float step) {
  const AnimationState& s = states[state_];
  const int length = ClipLength(s);
  if (step > 0.f) clock_ += step;
  // At 10 fps a clock of 0.299999 gives 2.99999, which the epsilon lifts to frame 3. An fps of 0
  // or less stays on frame 0.
  const int counted = s.fps > 0.f ? static_cast<int>(std::floor(clock_ * s.fps + kFrameEpsilon)) : 0;
  const bool finished = !s.loop && counted >= length;
  const int shown = s.loop ? counted % length : std::min(counted, length - 1);
  if (shown != shownFrame_) {
    shownFrame_ = shown;
    Apply(shown);
  }
  // Every frame reached since the last call fires its events, once each.
  const int first = s.loop ? std::max(lastFrame_ + 1, counted - length + 1) : lastFrame_ + 1;
  const int last = s.loop ? counted : std::min(counted, length - 1);
  const int playing = state_;
  // Moved on before the events run, so those dropped by the early return below are not fired
  // later.
  lastFrame_ = std::max(lastFrame_, last);
  for (int k = first; k <= last; ++k) {
    FireEvents(states[playing], k % length);
    // A called method may have disabled or destroyed the object, or changed the state.
    if (!isActiveAndEnabled() || gameObject().isDestroying() || state_ != playing) return;
  }
  // Keep the looping clock small over a long run.
  if (s.loop && counted >= length) {
    // With length 4, 10 fps and counted 11, two loops go: the clock loses 0.8 seconds and
    // lastFrame_ drops from 11 to 3, so the next call goes on at the same place. counted can only
    // reach length with an fps above 0, so the division holds.
    const int loops = counted / length;
    clock_ -= static_cast<double>(loops) * length / s.fps;
    lastFrame_ -= loops * length;
  }
  if (s.shake > 0.f && !finished) {
    // While the clock stands still the last offset stays, so a paused game does not tremble.
    if (step > 0.f) Shake(s.shake);
  } else {
    ClearShake();
  }
}

void Animator::Apply(int frame) {
  const AnimationState& s = states[state_];
  // A frame past the pictures, or an empty one, leaves the sprite as it is.
  if (frame < 0 || frame >= static_cast<int>(s.frames.size()) || !s.frames[frame]) return;
  if (auto* sr = gameObject().GetComponent<SpriteRenderer>()) sr->sprite = s.frames[frame];
}

void Animator::FireEvents(const AnimationState& s, int frame) {
  // Names and components are copied first, because a called method may change the states or add
  // components while the loops run.
  std::vector<std::string> due;
  for (const auto& e : s.events)
    if (e.frame == frame) due.push_back(e.method);
  for (const auto& method : due) {
    std::vector<Component*> list;
    for (const auto& k : gameObject().components()) list.push_back(k.get());
    bool heard = false;
    for (Component* k : list) {
      if (gameObject().isDestroying()) return;
      // Every enabled component that has the method is called, not just the first. A method nobody
      // hears is logged once per animator.
      if (k->isActiveAndEnabled()) heard |= k->CallMethod(method);
    }
    if (!heard && reportedMisses_.insert(method).second)
      Log("animation: no component of \"" + gameObject().Path() + "\" has a method \"" + method + "\"");
  }
}

// ---------------------------------------------------------------- shake

void Animator::Shake(float amount) {
  auto next = [this] {
    uint64_t& x = shakeSeed_;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The top 24 bits fit a float exactly and give a value from -1 up to, but not including, 1. A
    // seed of 0 would stay 0 and give -1 each time.
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24) * 2.f - 1.f;
  };
  const float dx = next() * amount;
  const float dy = next() * amount;
  const Vec3 offset{dx, dy, 0.f};
  if (auto* cam = gameObject().GetComponent<Camera>()) {
    cam->shakeOffset = offset;
  } else {
    Transform& t = transform();
    // Someone else moved the object since the last shake: that is the new rest place.
    if (!shaking_ || t.version() != shakeVersion_) shakeRest_ = t.localPosition();
    t.SetLocalPosition(shakeRest_ + offset);
    // Read after the animator's own move, so a different version next time means that other code
    // moved the object.
    shakeVersion_ = t.version();
  }
  shaking_ = true;
}

void Animator::EndShake() {
  shaking_ = false;
  if (auto* cam = gameObject().GetComponent<Camera>()) {
    // The object goes back to its rest place only if nothing has moved it since the last shake;
    // otherwise the newer position stands.
    cam->shakeOffset = Vec3();
  } else if (transform().version() == shakeVersion_) {
    transform().SetLocalPosition(shakeRest_);
  }
}

void Animator::OnDisable() { ClearShake(); }

}  // namespace dd
