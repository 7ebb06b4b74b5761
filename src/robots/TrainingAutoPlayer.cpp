#include "robots/TrainingAutoPlayer.h"

#include "core/Shown.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "training/TranningManager.h"

namespace dd {

namespace {
// The button on `o` or, failing that, the first one below it.
const GameObject* ButtonObject(const GameObject& o) {
  if (o.GetComponent<Button>()) return &o;
  for (const Transform* child : o.transform().children())
    if (const GameObject* found = ButtonObject(child->gameObject())) return found;
  return nullptr;
}
}  // namespace

void TrainingAutoPlayer::Describe(ClassBuilder<TrainingAutoPlayer>& c) {
  c.Field("readTime", &TrainingAutoPlayer::readTime)
      .Field("jumps", &TrainingAutoPlayer::jumps)
      .Field("taps", &TrainingAutoPlayer::taps)
      .Field("played", &TrainingAutoPlayer::played);
}

bool TrainingAutoPlayer::AttachTo(World& world) {
  TranningManager* coach = nullptr;
  for (GameObject* o : world.Objects())
    if ((coach = o->GetComponent<TranningManager>())) break;
  GameObject* runner = world.FindWithTag("Player");
  if (!coach || !runner) return false;
  if (!runner->GetComponent<TrainingAutoPlayer>()) runner->AddComponent<TrainingAutoPlayer>().coach_ = coach;
  return true;
}

void TrainingAutoPlayer::Update() {
  if (releasePending_) {
    world().input().Ask({InputEvent::Kind::PointerUp, Key::Escape, 0, lastTap_});
    releasePending_ = false;
  }
  if (!coach_) return;
  // What the coach shows says what he asks for; the distance lesson asks
  // for nothing but patience.
  if (Shown(coach_->PanelfinishHelp)) {
    if (!played && Read(coach_->PanelfinishHelp)) {
      Press(*coach_->PanelfinishHelp);
      played = true;
    }
  } else if (Shown(coach_->ImageBarrel)) {
    if (Read(coach_->ImageBarrel)) TapOn(*coach_->ImageBarrel);
  } else if (Shown(coach_->PanelHelp) && Shown(coach_->JumpButton)) {
    if (Read(coach_->JumpButton)) {
      Press(*coach_->JumpButton);
      ++jumps;
    }
  } else {
    reading_ = nullptr;
  }
}

bool TrainingAutoPlayer::Read(const GameObject* shown) {
  if (reading_ != shown) {
    reading_ = shown;
    readFor_ = 0.f;
  }
  readFor_ += world().time().unscaledDeltaTime;
  if (readFor_ < readTime) return false;
  readFor_ = 0.f;  // an answer that did not take is given again after another read
  return true;
}

void TrainingAutoPlayer::Press(const GameObject& withButton) {
  if (const GameObject* b = ButtonObject(withButton)) QueueClick(world(), b->Path());
}

// A tap on the middle of the picture: it shows where to tap.
void TrainingAutoPlayer::TapOn(const GameObject& picture) {
  const UIRect* rect = picture.GetComponent<UIRect>();
  if (!rect) return;
  const UIRect::Rect r = rect->CanvasRect();
  const float scale = Canvas::Scale(world());
  lastTap_ = {(r.x + r.w * 0.5f) * scale, (r.y + r.h * 0.5f) * scale};
  world().input().Ask({InputEvent::Kind::PointerDown, Key::Escape, 0, lastTap_});
  releasePending_ = true;
  ++taps;
}

}  // namespace dd
