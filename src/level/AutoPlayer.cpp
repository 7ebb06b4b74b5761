#include "level/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "level/DestructibleWall.h"
#include "level/Foot.h"
#include "level/LevelManager.h"
#include "level/Player.h"
#include "level/RunnerMotion.h"
#include "level/barrelFire.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace dd {

namespace {
constexpr float kEnjoyWin = 1.5f;   // seconds on a win panel before the next level
constexpr const char* kLastLevel = "5";
constexpr float kKickRest = 2.f;   // seconds between two kicks
constexpr float kKickSettle = 0.04f;  // a moment more before the kick counts as done
constexpr float kDegrees = kPi / 180.f;
constexpr float kBallRadius = 1.2f;
constexpr float kClearance = 3.f;  // how far above the obstacle a kick means to pass
// Steeper kicks leave the ball too slow to stay ahead of the runner.
constexpr float kMaxKickAngle = 64.f;
constexpr float kAimReach = 60.f;     // world units from the foot to the tap, at most
constexpr float kOnScreen = 0.95f;    // taps stay this far inside the screen's top and right
constexpr float kLastMoment = 0.75f;  // share of the lead: a later take-off is too late
constexpr float kHighOverhead = 24.f;    // an obstacle whose bottom is above this is no threat yet
constexpr float kLowTop = 18.f;          // obstacles up to here are cleared with the plain lead
constexpr float kLeadPerHeight = 0.04f;  // seconds of extra lead per unit above that
// A wall this close ahead of the ball is left to the dribble: a kicked ball
// bounces off a wall, only the dribbled one breaks it.
constexpr float kWallCalm = 45.f;
constexpr float kSamePlace = 1.f;
constexpr float kKickMargin = 1.5f;  // units of run a pending kick may not eat into the jump  // near edges this close belong to one pile

struct Extent {
  float halfWidth = 2.f, bottom = 0.f, top = 0.f;
};

// Where an obstacle's collider reaches, or a guess when it has none.
Extent ExtentOf(const GameObject& o) {
  const Vec3 p = o.transform().position();
  Vec2 centre{p.x, p.y};
  Vec2 half{2.f, 3.f};
  if (const auto* box = o.GetComponent<BoxCollider2D>()) {
    centre = centre + box->offset;
    half = box->size * 0.5f;
  } else if (const auto* circle = o.GetComponent<CircleCollider2D>()) {
    centre = centre + circle->offset;
    half = {circle->radius, circle->radius};
  }
  return {half.x, centre.y - half.y, centre.y + half.y};
}

// What the autoplay jumps: obstacles, enemies and barrels (a stack of barrels
// is one barrel on another), and a wall the ball has already gone past: only
// the ball breaks a wall, so the runner has to get over it himself.
bool IsThreat(const GameObject& o, float ballX) {
  if (o.CompareTag("Block") || o.CompareTag("enemy") || o.GetComponent<barrelFire>()) return true;
  return o.GetComponent<DestructibleWall>() && ballX > o.transform().position().x - ExtentOf(o).halfWidth;
}
}  // namespace

void AutoPlayer::Describe(ClassBuilder<AutoPlayer>& c) {
  c.Field("jumpLead", &AutoPlayer::jumpLead)
      .Field("kickLead", &AutoPlayer::kickLead)
      .Field("kickAngle", &AutoPlayer::kickAngle)
      .Field("kickSpeed", &AutoPlayer::kickSpeed)
      .Field("kickDelay", &AutoPlayer::kickDelay)
      .Field("kicks", &AutoPlayer::kicks)
      .Field("jumps", &AutoPlayer::jumps);
}

void AutoPlayer::AttachTo(World& world) {
  GameObject* runner = world.FindWithTag("Player");
  if (!runner || !runner->GetComponent<Player>() || runner->GetComponent<AutoPlayer>()) return;
  runner->AddComponent<AutoPlayer>();
}

void AutoPlayer::Start() {
  player_ = gameObject().GetComponent<Player>();
  if (GameObject* lm = world().FindWithTag("LevelManager")) level_ = lm->GetComponent<LevelManager>();
  foot_ = player_ ? player_->foot : nullptr;
}

void AutoPlayer::Update() {
  Input& in = world().input();
  if (releasePending_) {
    in.PointerUp(lastTap_);
    releasePending_ = false;
  }
  if (!player_ || !level_ || !foot_ || !player_->Ball) return;
  if (level_->PanelWin && level_->PanelWin->activeInHierarchy()) {
    OnWinPanel();
    return;
  }
  if (level_->PanelLose && level_->PanelLose->activeInHierarchy()) return;
  kickCooldown_ -= world().time().deltaTime;
  kickPending_ -= world().time().deltaTime;

  const Vec3 runner = transform().position();
  const float front = runner.x + HalfWidth();
  const float vx = player_->speed * kRunFactor * world().time().fixedDeltaTime;
  Threat threat;
  const bool ahead = FindThreat(front, threat);
  // An enemy running in closes the gap faster than the runner alone.
  const float closing = vx - threat.vx;

  // Jumping comes first: a runner who does not jump in time stalls. A kick
  // on its way is let through first unless the obstacle is right there.
  if (ahead && player_->isJumb) {
    const float gap = threat.nearEdge - front;
    // Higher obstacles need an earlier take-off.
    const float lead = jumpLead + kLeadPerHeight * std::max(0.f, threat.top - kLowTop);
    const bool waitForKick = kickPending_ > 0.f && gap > closing * lead * kLastMoment + 1.f + kKickMargin;
    if (gap < closing * lead + 1.f && !waitForKick) {
      PressJump();
      ++jumps;
      return;
    }
  }
  // The ball would hit the obstacle on its own: send it over first.
  if (ahead && kickCooldown_ <= 0.f && BallAtFoot() && !WallBefore(threat.nearEdge)) {
    const float gap = threat.nearEdge - player_->Ball->transform().position().x;
    if (gap > 0.f && gap < kickLead * closing / vx) {
      const Vec3 from = FootAtKick();
      TapToward(from, KickOver(threat, from));
      return;
    }
  }
}

// The flattest kick that still carries the ball over the obstacle and ahead
// of the runner, worked out as a player learns it: the ball flies off the
// foot at about `kickSpeed` on top of the speed it already has.
Vec3 AutoPlayer::KickOver(const Threat& threat, Vec3 from) const {
  const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>();
  const Vec2 v0 = body ? body->velocity() : Vec2{};
  const float g = -world().physics().gravity.y * (body ? body->gravityScale : 1.f);
  const float nearX = threat.nearEdge - kBallRadius - from.x;
  const float farX = nearX + 2.f * (threat.centre - threat.nearEdge) + 2.f * kBallRadius;
  const float clear = threat.top + kBallRadius + kClearance - from.y;
  Vec3 dir{std::cos(kMaxKickAngle * kDegrees), std::sin(kMaxKickAngle * kDegrees), 0.f};
  for (float degrees = kickAngle; degrees <= kMaxKickAngle; degrees += 2.f) {
    const float a = degrees * kDegrees;
    const float kx = v0.x + kickSpeed * std::cos(a), ky = v0.y + kickSpeed * std::sin(a);
    if (kx <= 0.f) break;
    auto heightAt = [&](float x) {
      const float t = std::max(0.f, x) / kx;
      return ky * t - 0.5f * g * t * t;
    };
    if (heightAt(nearX) >= clear && heightAt(farX) >= clear) {
      dir = {std::cos(a), std::sin(a), 0.f};
      break;
    }
  }
  return dir;
}

// The nearest obstacle or enemy whose near edge is still ahead of `fromX`,
// leaving out what is still falling from high up.
bool AutoPlayer::FindThreat(float fromX, Threat& out) const {
  const float ballX = player_->Ball->transform().position().x;
  bool found = false;
  for (GameObject* o : world().Objects()) {
    if (!o->activeInHierarchy() || o->isDestroying() || !IsThreat(*o, ballX)) continue;
    const Extent e = ExtentOf(*o);
    const float nearEdge = o->transform().position().x - e.halfWidth;
    if (nearEdge < fromX - 0.5f) continue;
    if (e.bottom > kHighOverhead) continue;  // still falling from high up
    // Things standing at the same place (barrels stacked up) count as one,
    // as high as the highest.
    if (found && std::fabs(nearEdge - out.nearEdge) < kSamePlace) {
      out.top = std::max(out.top, e.top);
    } else if (!found || nearEdge < out.nearEdge) {
      const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
      out = {nearEdge, o->transform().position().x, e.top, o->CompareTag("enemy") && body ? body->velocity().x : 0.f};
      found = true;
    }
  }
  return found;
}

// Where the foot will be when the kick comes, a moment after the tap.
Vec3 AutoPlayer::FootAtKick() const {
  const Vec3 now = foot_->transform().position();
  const Rigidbody2D* body = player_->rigidbody;
  if (!body) return now;
  const Vec2 v = body->velocity();
  const float g = -world().physics().gravity.y * body->gravityScale;
  const float t = kickDelay;
  // On the ground (his jump armed) he stays on it; in the air he flies on.
  const float rise = player_->isJumb ? 0.f : v.y * t - 0.5f * g * t * t;
  return now + Vec3{v.x * t, rise, 0.f};
}

// A wall stands between the ball and `x`, close enough that a kick now would
// send the ball at it rather than over what comes after.
bool AutoPlayer::WallBefore(float x) const {
  const float ballX = player_->Ball->transform().position().x;
  for (GameObject* o : world().Objects()) {
    if (!o->activeInHierarchy() || o->isDestroying() || !o->GetComponent<DestructibleWall>()) continue;
    const float wallX = o->transform().position().x - ExtentOf(*o).halfWidth;
    if (wallX > ballX && wallX < x && wallX - ballX < kWallCalm) return true;
  }
  return false;
}

float AutoPlayer::HalfWidth() const {
  const auto* box = gameObject().GetComponent<BoxCollider2D>();
  return box ? box->size.x * 0.5f : 1.2f;
}

bool AutoPlayer::BallAtFoot() const {
  const Animator* anim = gameObject().GetComponent<Animator>();
  if (anim && anim->GetBool("Shoot")) return false;
  return PlanarDistance(foot_->transform().position(), player_->Ball->transform().position()) < Foot::kReach;
}

// On the win panel, a moment to enjoy it, then on to the next level with the
// panel's own button; the last level's panel (new levels coming soon) is
// where the game ends, so there it stays.
void AutoPlayer::OnWinPanel() {
  if (nextPressed_ || world().activeSceneName() == kLastLevel) return;
  winPanelFor_ += world().time().unscaledDeltaTime;
  if (winPanelFor_ < kEnjoyWin) return;
  for (GameObject* o : world().Objects()) {
    const Button* b = o->GetComponent<Button>();
    if (!b || !o->activeInHierarchy()) continue;
    for (const ButtonBinding& binding : b->onClick)
      if (binding.method == "winOnClick" && QueueClick(world(), o->Path())) {
        nextPressed_ = true;
        return;
      }
  }
}

// The on-screen jump button (the one captioned by the controller's
// TextJump), pressed through the UI as a player's press would be, so the run
// receives it as input; it comes with the next frame's clicks. Without that
// button the runner is told to jump directly.
void AutoPlayer::PressJump() {
  const Transform* caption = level_->TextJump ? level_->TextJump->transform().parent() : nullptr;
  if (caption && QueueClick(world(), caption->gameObject().Path())) return;
  player_->JumpOnclick();
}

// A tap on the screen along `dir` from `from`, as far out as the screen
// allows: the farther the tap, the less the view's own movement turns the aim.
void AutoPlayer::TapToward(Vec3 from, Vec3 dir) {
  const Camera* camera = Camera::main(world());
  if (!camera) return;
  const Vec3 start = camera->WorldToScreenPoint(from);
  const Vec3 end = camera->WorldToScreenPoint(from + dir);
  const Vec2 step{end.x - start.x, end.y - start.y};
  const ScreenSize& screen = world().screen();
  float reach = kAimReach;
  if (step.x > 0.f) reach = std::min(reach, (static_cast<float>(screen.width) * kOnScreen - start.x) / step.x);
  if (step.y > 0.f) reach = std::min(reach, (static_cast<float>(screen.height) * kOnScreen - start.y) / step.y);
  // A tap on a button would press the button, not kick: come back along the
  // line until the tap lands clear of them.
  for (float share = 1.f; share > 0.05f; share -= 0.05f) {
    lastTap_ = {start.x + step.x * reach * share, start.y + step.y * reach * share};
    if (!OnButton(world(), lastTap_)) break;
  }
  world().input().PointerDown(lastTap_);
  releasePending_ = true;
  kickCooldown_ = kKickRest;
  kickPending_ = kickDelay + kKickSettle;
  ++kicks;
}

}  // namespace dd
