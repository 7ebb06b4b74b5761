/*
 * The component's side of enabling, timers, routines and calls by name. Timers and routines are
 * kept in the World's lists with this component as owner, and methods are found by name through
 * Class().
 */
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace dd {

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Staged objects and templates only record the flag.
  if (owner_ && !owner_->staged_ && !owner_->template_) world().RefreshLive(*owner_);
}

void Component::Invoke(const std::string& method, float delay) { InvokeRepeating(method, delay, -1.f); }

void Component::InvokeRepeating(const std::string& method, float delay, float period) {
  // Checked now, so a wrong name is logged here and makes no timer. At time 12.5 a delay of 0.25
  // is due at 12.75.
  const ClassInfo::Method* m = Class().FindMethod(method);
  if (!m || !m->call) {
    Log("timer: " + Class().name + " has no method \"" + method + "\"");
    return;
  }
  World& w = world();
  w.timers_.push_back({this, method, w.time_.time + static_cast<double>(delay), period, w.nextTimerSeq_++});
}

void Component::CancelInvoke(const std::string& method) {
  // Entries lose their owner but stay in the list, so a loop over timers_ that is under way keeps
  // its place.
  for (auto& t : world().timers_)
    if (t.owner == this && t.method == method) t.owner = nullptr;
}

void Component::CancelInvoke() {
  for (auto& t : world().timers_)
    if (t.owner == this) t.owner = nullptr;
}

bool Component::IsInvoking(const std::string& method) const {
  for (const auto& t : world().timers_)
    if (t.owner == this && t.method == method) return true;
  return false;
}

bool Component::CallMethod(const std::string& method) {
  const ClassInfo::Method* m = Class().FindMethod(method);
  // Not logged: the caller learns of the miss from the result.
  if (!m || !m->call) return false;
  m->call(*this);
  return true;
}

bool Component::CallMethod(const std::string& method, GameObject* argument) {
  const ClassInfo::Method* m = Class().FindMethod(method);
  if (!m || !m->callWith) return false;
  m->callWith(*this, argument);
  return true;
}

void Component::StartRoutine(std::unique_ptr<Routine> r) { world().routines_.push_back({this, std::move(r)}); }

}  // namespace dd
