#include "level/hazards/LandingMark.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/physics2d.h"

namespace dd {

namespace {
constexpr float kSmallest = 0.6f;   // the mark's share of its full size while the drop is at its highest
constexpr float kFaintest = 0.8f;   // and of its full opacity
constexpr float kLandedWithin = 0.05f;  // a bottom this close to the track stands on it
}  // namespace

void LandingMark::Describe(ClassBuilder<LandingMark>& c) {
  c.Field("mark", &LandingMark::mark);
  c.Field("groundHeight", &LandingMark::groundHeight);
}

void LandingMark::Start() {
  if (!mark) return;
  sprite_ = mark->GetComponent<SpriteRenderer>();
  if (sprite_) {
    fullSize_ = sprite_->size;
    fullColor_ = sprite_->color;
  }
  startDrop_ = std::max(0.f, Bottom() - groundHeight);
  Update();
}

// Right below the obstacle on the track, larger and darker the nearer it comes.
void LandingMark::Update() {
  if (!mark || landed_) return;
  const float drop = Bottom() - groundHeight;
  if (drop <= kLandedWithin) {
    Land();
    return;
  }
  const Vec3 at = transform().position();
  mark->transform().SetPosition({at.x, groundHeight, at.z});
  if (!sprite_) return;
  const float near = startDrop_ > 0.f ? 1.f - std::clamp(drop / startDrop_, 0.f, 1.f) : 1.f;
  const float share = kSmallest + (1.f - kSmallest) * near;
  sprite_->size = {fullSize_.x * share, fullSize_.y * share};
  sprite_->color = fullColor_;
  sprite_->color.a = fullColor_.a * (kFaintest + (1.f - kFaintest) * near);
}

void LandingMark::OnCollisionEnter2D(const Collision2D& c) {
  if (c.gameObject && (c.gameObject->CompareTag("Ground") || c.gameObject->CompareTag("Block"))) Land();
}

float LandingMark::Bottom() const {
  float bottom = transform().position().y;
  if (const auto* box = gameObject().GetComponent<BoxCollider2D>()) bottom += box->offset.y - box->size.y / 2.f;
  return bottom;
}

void LandingMark::Land() {
  landed_ = true;
  if (mark) mark->SetActive(false);
}

}  // namespace dd
