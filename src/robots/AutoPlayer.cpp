#include "robots/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/SceneNames.h"
#include "core/Shown.h"
#include "level/hazards/Hazard.h"
#include "level/runner/CameraFollow.h"
#include "level/runner/Foot.h"
#include "level/LevelManager.h"
#include "level/runner/Player.h"
#include "level/runner/RunnerMotion.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace dd {

namespace {
constexpr float kEnjoyWin = 1.5f;   // seconds on a win panel before the next level
constexpr float kReadLoss = 1.f;  // seconds on a lose panel (or its ad) before acting
constexpr const char* kAdClose = "Close";  // the close button of a shown ad
// A video pressed for is watched this long at most before it is closed, paid or not.
constexpr float kWatchVideo = 12.f;
constexpr float kKickRest = 2.f;   // seconds between two kicks
constexpr float kKickSettle = 0.04f;  // a moment more before the kick counts as done
constexpr float kDegrees = kPi / 180.f;
constexpr float kBallRadius = 1.2f;
constexpr float kClearance = 3.f;  // how far above the obstacle a kick means to pass
constexpr float kCloseShave = 1.5f;  // how far above it a kick may pass when nothing else will do
// Steeper kicks leave the ball too slow to stay ahead of the runner.
constexpr float kMaxKickAngle = 63.f;
constexpr float kLandPast = 3.f;  // a kick over comes down at least this far past the obstacle
constexpr float kAimReach = 60.f;     // world units from the foot to the tap, at most
constexpr float kOnScreen = 0.95f;    // taps stay this far inside the screen's top and right
// A wall this close ahead of the ball is left to the dribble: a kicked ball
// bounces off a wall, only the dribbled one breaks it.
constexpr float kWallCalm = 45.f;
constexpr float kSamePlace = 1.f;
constexpr float kStandHeight = 4.55f;  // from the ground to the runner's position, standing
constexpr float kStanding = 0.5f;      // vertical speed of a runner on his feet, at most
constexpr float kBehind = 10.f;        // units behind the runner still pictured
constexpr float kPictured = 110.f;     // units ahead pictured
constexpr float kLanded = 0.5f;        // a block this high above the ground is still coming down
constexpr float kRolledOut = 220.f;    // units ahead a kicked ball's path is pictured
// A ball pictured reaching a barrel slower than this may as well stop short of it.
constexpr float kSureBlast = 10.f;
constexpr float kOnTop = 0.5f;         // a sole this close to a block's top stands on it
constexpr float kEnemyReach = 1.5f;  // a ball passing this close over an enemy still meets him
constexpr float kBlowUpReach = 60.f;   // barrels this close ahead of the ball may be blown up with it
constexpr float kLowestKick = 6.f;     // degrees: the aim the foot takes as a kick, at the flattest
constexpr float kHighestLowKick = 20.f;
constexpr float kNearestWait = 16.f;   // units from the ball to the obstacle, at the least, to wait for a better kick
constexpr float kHeadAbove = 4.4f;     // from the runner's position to the top of his head
constexpr float kKickedFor = 1.f;      // seconds a kick marks the ball as kicked
// Lobs through coins: steep kicks, the only ones that come down near him
// (a flatter one rolls on faster than he runs).
constexpr float kLobFlattest = 60.f;   // degrees above the horizontal
constexpr float kLobSteepest = 100.f;  // a little back past straight up, as the foot allows
constexpr float kCoinReach = 90.f;     // coins this far ahead of the foot are looked at
constexpr float kBackWithin = 3.5f;    // seconds from the kick until the ball is at his feet, at most
// Once back at his feet the ball hops a moment longer off its fall; after
// that, room is left to the next thing on the track beyond where the kick
// over it comes.
constexpr float kLobSettle = 0.7f;     // seconds
constexpr float kRoomAfter = 15.f;     // units
constexpr float kLaterStep = 0.2f;     // seconds between the later lobs weighed against one now
constexpr float kLaterMost = 0.6f;
// A player sizes up a row of coins a few times a second, not every frame:
// seconds between two looks for a lob at them.
constexpr float kCoinLookEvery = 0.15f;
constexpr float kNearestDrop = 55.f;   // the nearest ahead of him a new obstacle ever comes (a fire grill)

int FrameSteps(const World& w) {
  const float step = w.time().fixedDeltaTime;
  return std::max(1, static_cast<int>(std::ceil(w.time().deltaTime / step - 1e-3f)));
}

}  // namespace

void AutoPlayer::Describe(ClassBuilder<AutoPlayer>& c) {
  c.Field("kickLead", &AutoPlayer::kickLead)
      .Field("kickAngle", &AutoPlayer::kickAngle)
      .Field("kickSpeed", &AutoPlayer::kickSpeed)
      .Field("kickDelay", &AutoPlayer::kickDelay)
      .Field("kicks", &AutoPlayer::kicks)
      .Field("aimAtCoins", &AutoPlayer::aimAtCoins)
      .Field("coinKicks", &AutoPlayer::coinKicks)
      .Field("jumps", &AutoPlayer::jumps)
      .Field("buyAfter", &AutoPlayer::buyAfter)
      .Field("keepCoins", &AutoPlayer::keepCoins)
      .Field("powerUps", &AutoPlayer::powerUps)
      .Field("secondChances", &AutoPlayer::secondChances);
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
  RhythmStartsAgain();
  for (const Seen& o : Scan())
    if (o.block && o.spawned) newestBlock_ = std::max(newestBlock_, o.id);
}

// The level's obstacles start again as after a start: the first a while later.
void AutoPlayer::RhythmStartsAgain() {
  nextBlockAt_ = static_cast<float>(world().time().timeSinceLevelLoad) + LevelManager::kFirstBlock;
}

void AutoPlayer::Update() {
  if (releasePending_) {
    world().input().Ask({InputEvent::Kind::PointerUp, Key::Escape, 0, lastTap_});
    releasePending_ = false;
  }
  if (!player_ || !level_ || !foot_ || !player_->Ball) return;
  if (videoFor_ >= 0.f && WatchVideo()) return;
  if (Shown(level_->PanelWin)) {
    OnWinPanel();
    return;
  }
  if (Shown(level_->PanelLose)) {
    OnLosePanel();
    return;
  }
  lostFor_ = 0.f;
  videoTried_ = false;
  hazardsListed_ = false;
  const float dt = world().time().deltaTime;
  if (dt <= 0.f) return;  // paused
  kickCooldown_ -= dt;
  kickPending_ -= dt;
  WatchDribble();
  if (lobPending_) SteerLob();

  fullSpeed_ = std::max(fullSpeed_, player_->speed);
  // The ground's top, read while he stands on it (not on a block).
  if (player_->isJumb && !OnABlock()) groundTop_ = transform().position().y - kStandHeight;
  BuyPowerUps();
  WatchSpawns();
  // Jumping comes first: a runner who does not jump in time stalls or worse.
  if (player_->isJumb && MustJumpNow()) {
    PressJump();
    ++jumps;
    return;
  }
  if (!TryKick()) KickAtCoins();
}

// The level's obstacle rhythm, as a player who has played it knows it: a new
// obstacle (one the level drops, to be jumped) comes every `timeBlcok`
// seconds, and none once the enemy it sends (one to be avoided) is out.
void AutoPlayer::WatchSpawns() {
  const float now = static_cast<float>(world().time().timeSinceLevelLoad);
  for (const Seen& o : Scan()) {
    if (!o.spawned) continue;
    if (o.enemy) {
      nextBlockAt_ = std::numeric_limits<float>::infinity();
    } else if (o.block && o.id > newestBlock_) {
      newestBlock_ = o.id;
      nextBlockAt_ = now + level_->timeBlcok;
    }
  }
}

// The runner's path as the planner pictures it: his run, his jump (a super
// jump once bought) and what stands ahead, with whatever is still coming down
// pictured where it will stand.
void AutoPlayer::PictureTrack(JumpPlanner& planner) const {
  JumpPlanner::Runner r;
  const Vec3 at = transform().position();
  const Rigidbody2D* body = player_->rigidbody;
  const float step = world().time().fixedDeltaTime;
  r.x = at.x;
  r.y = at.y;
  r.vy = body ? body->velocity().y : 0.f;
  r.vx = RunSpeed();
  const float force = level_->IsSuperJump ? player_->JumpForce * Player::kSuperJump : player_->JumpForce;
  r.jumpKick = body && body->mass > 0.f ? force / body->mass * step : 0.f;
  r.gravity = world().physics().gravity.y;
  r.step = step;
  r.groundTop = groundTop_;
  r.below = kStandHeight;
  r.relaunch = 2 * FrameSteps(world()) + 1;

  const float ballX = player_->Ball->transform().position().x;
  const bool inFlight = player_->Ball->CompareTag("Ball");
  std::vector<JumpPlanner::Box>& track = pictured_;
  track.clear();
  for (const Seen& o : Scan()) {
    if (!IsThreat(o, ballX, inFlight)) continue;
    const float x = o.x;
    if (x + o.halfWidth < at.x - kBehind || x - o.halfWidth > at.x + kPictured) continue;
    JumpPlanner::Box b;
    b.left = x - o.halfWidth;
    b.right = x + o.halfWidth;
    b.bottom = o.bottom;
    b.top = o.top;
    if (o.body && o.enemy) b.vx = o.vx;
    // A block still falling is pictured where it will land.
    if (o.body && o.block && o.bottom > r.groundTop + kLanded) {
      b.top -= o.bottom - r.groundTop;
      b.bottom = r.groundTop;
    }
    b.standOn = o.standOn;
    track.push_back(b);
  }
  planner.Set(r, track);
}

// Jumps when waiting one more frame would leave no way through: the press
// reaches the runner a frame later, and takes him off at the next step.
bool AutoPlayer::MustJumpNow() const {
  const Rigidbody2D* body = player_->rigidbody;
  if (body && std::fabs(body->velocity().y) > kStanding) return false;
  JumpPlanner& planner = planner_;
  PictureTrack(planner);
  // The way through found a frame ago is most often still one.
  planner.Hint(lastWay_, lastWayFrom_);
  const int frame = FrameSteps(world());
  wayThrough_ = planner.WayThrough(2 * frame);
  wayFrame_ = world().frame();
  lastWay_ = wayThrough_ ? planner.Way() : std::vector<int>{};
  lastWayFrom_ = transform().position().x;
  if (wayThrough_) return false;
  if (planner.WayThrough(frame)) return true;
  // No way through all of it: get over the nearest thing at least, and
  // look again on landing.
  planner.KeepNearest();
  return !planner.WayThrough(2 * frame);
}

// The ball's flight off a kick along `dir`: off the foot at about
// `kickSpeed` on top of the speed `v0` it already has, then gravity.
AutoPlayer::Flight AutoPlayer::FlightOf(Vec3 dir, Vec2 v0) const {
  const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>();
  const float g = -world().physics().gravity.y * (body ? body->gravityScale : 1.f);
  return {v0.x + kickSpeed * dir.x, v0.y + kickSpeed * dir.y, g};
}

// A kick `degrees` steep from `from`, the ball going at `v0` before it: does
// it carry the ball over `threat` with room to spare (an enemy runs at the
// ball while it flies, so it meets him sooner), and how far ahead of the foot
// does it come down on the ground (`down` below the foot)?
AutoPlayer::Lob AutoPlayer::LobOver(const Threat& threat, const Aiming& aiming, Vec3 from, Vec2 v0, float degrees,
                                    float down, float room) const {
  Lob lob;
  lob.dir = {std::cos(degrees * kDegrees), std::sin(degrees * kDegrees), 0.f};
  const Flight f = FlightOf(KickedAlong(aiming, from, lob.dir, kickDelay), v0);
  if (f.vx <= 0.f || f.g <= 0.f) return lob;
  const float nearX = threat.nearEdge - kBallRadius - from.x;
  const float farX = nearX + 2.f * (threat.centre - threat.nearEdge) + 2.f * kBallRadius;
  const float clear = threat.top + kBallRadius + room - from.y;
  const float closing = f.vx - threat.vx;
  auto heightAt = [&](float x) {
    const float t = std::max(0.f, x) / closing;
    return f.vy * t - 0.5f * f.g * t * t;
  };
  const float rootTerm = f.vy * f.vy - 2.f * f.g * down;
  if (closing <= 0.f || rootTerm < 0.f || heightAt(nearX) < clear || heightAt(farX) < clear) return lob;
  lob.land = f.vx * (f.vy + std::sqrt(rootTerm)) / f.g;
  lob.clears = lob.land >= farX + kLandPast;
  return lob;
}

// The kick over an obstacle, picked from the ball's pictured path. Of the
// kicks that carry it over with room to spare, the one that brings it down
// nearest past the obstacle's far side, so it does not run away from the
// runner (the flattest kick lands it 50..65 ahead and it rolls on faster than
// he runs), among those that also leave it where he can play it on: not at
// rest against the next block, not blowing up a barrel next to him, not
// where the next obstacle is too close to kick it over (BallPath pictures
// each). When no kick surely leaves it playable, the likeliest goes, else the
// nearest landing; when none clears, the steepest. `playable` says which.
Vec3 AutoPlayer::KickOver(const Threat& threat, Vec3 from, bool& playable) const {
  const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>();
  const Vec2 v0 = body ? body->velocity() : Vec2{};
  // How far the ball's centre comes down below the foot, back on the ground.
  const float down = groundTop_ + kBallRadius - from.y;
  const BallPath path = PicturePath(from, kickDelay);
  const Aiming aiming = AimingFrom(from);
  // The dribble's pushes swing the ball's own speed about his; by the kick
  // it may be either side, so its path is pictured from his.
  const Vec2 dribbled{RunSpeed(), 0.f};
  const Vec3 steepest{std::cos(kMaxKickAngle * kDegrees), std::sin(kMaxKickAngle * kDegrees), 0.f};
  Vec3 hopeful = steepest, nearestOver = steepest;
  float bestHope = 0.f, nearestLanding = 0.f;
  bool anyHope = false, anyOver = false;
  struct Aim {
    Lob lob;
    size_t index = 0;
  };
  // The pictured path of each aim, worked out once (it does not hang on the
  // room asked for over the obstacle) and only when asked; whether it leaves
  // the ball playable is kept with it, since an aim that clears with room to
  // spare is weighed again for a closer shave.
  struct Weighed {
    bool pictured = false;
    signed char playable = -1;  // not asked yet, else the answer
    BallPath::Outcome outcome;
  };
  std::vector<Weighed> weighed;
  auto weigh = [&](const Aim& a) -> Weighed& {
    if (a.index >= weighed.size()) weighed.resize(a.index + 1);
    Weighed& w = weighed[a.index];
    if (!w.pictured) {
      w.outcome = path.Picture(BallAfterKick(from, FlightOf(KickedAlong(aiming, from, a.lob.dir, kickDelay), dribbled)));
      w.pictured = true;
    }
    return w;
  };
  auto playableOf = [&](const Aim& a) {
    Weighed& w = weigh(a);
    if (w.playable < 0) w.playable = Playable(w.outcome) ? 1 : 0;
    return w.playable == 1;
  };
  // With room to spare over the obstacle first; when no such kick leaves the
  // ball playable, a closer shave over it may.
  std::vector<Aim> over;
  for (const float room : {kClearance, kCloseShave}) {
    over.clear();
    size_t index = 0;
    for (float degrees = kickAngle; degrees <= kMaxKickAngle + 1e-3f; degrees += 2.f, ++index) {
      const Lob lob = LobOver(threat, aiming, from, v0, degrees, down, room);
      if (!lob.clears) continue;
      if (room == kClearance && (!anyOver || lob.land < nearestLanding)) {
        nearestOver = lob.dir;
        nearestLanding = lob.land;
        anyOver = true;
      }
      over.push_back({lob, index});
    }
    // The nearest landing that leaves the ball playable: the aims in the
    // order they come down (the flatter first where two land alike) and
    // the first playable one.
    std::vector<Aim> byLanding = over;
    std::stable_sort(byLanding.begin(), byLanding.end(),
                     [](const Aim& a, const Aim& b) { return a.lob.land < b.lob.land; });
    for (const Aim& a : byLanding) {
      if (playableOf(a)) {
        playable = true;
        return a.lob.dir;
      }
    }
    for (const Aim& a : over) {
      if (float hope = 0.f; Hope(weigh(a).outcome, hope) && (!anyHope || hope > bestHope)) {
        hopeful = a.lob.dir;
        bestHope = hope;
        anyHope = true;
      }
    }
  }
  playable = false;
  // None leaves it surely playable: the one likeliest to, or else the
  // nearest landing over the obstacle.
  return anyHope ? hopeful : nearestOver;
}

// How likely a pictured ball that is not surely playable still is: one that
// blows up a barrel away from him, the faster it gets there the likelier it
// does; one that stops short of what comes next, the more room it leaves the
// likelier. None for a ball that never comes back to him or blows him up.
bool AutoPlayer::Hope(const BallPath::Outcome& o, float& hope) const {
  if (!o.atFoot || o.blastsRunner || o.onHim || o.metEnemy) return false;
  constexpr float kBlastFirst = 1000.f;  // a barrel blown away from him beats a ball stopped short
  if (o.blewUp) {
    hope = kBlastFirst + o.blastSpeed;
  } else {
    hope = o.ahead.empty() ? kBlastFirst : o.ahead.front().left - o.x;
  }
  return true;
}

// The track as the pictured ball meets it, from the ball on: blocks (those
// still coming down where they will land), walls and barrels, a stack of
// barrels as one box, and enemies running along.
BallPath AutoPlayer::PicturePath(Vec3 foot, float untilKick) const {
  BallPath::Runner r;
  const Vec3 at = transform().position();
  r.vx = RunSpeed();
  r.x = at.x + r.vx * untilKick;
  r.footX = foot.x;
  r.groundTop = groundTop_;
  r.top = groundTop_ + kStandHeight + kHeadAbove;
  std::vector<BallPath::Box> track;
  for (const Seen& o : Scan()) {
    const float x = o.x;
    if (x + o.halfWidth < foot.x || x - o.halfWidth > foot.x + kRolledOut) continue;
    BallPath::Box b{x - o.halfWidth, x + o.halfWidth, o.top, o.barrel};
    b.blast = o.blast;
    if (o.block && o.bottom > groundTop_ + kLanded) b.top -= o.bottom - groundTop_;
    if (o.enemy) {
      // He runs at the runner from the moment he is out (just out, his body
      // may not be moving yet).
      b.enemy = true;
      b.top += kEnemyReach;
      b.vx = o.comes;
    }
    track.push_back(b);
  }
  BallPath path;
  path.Set(r, std::move(track));
  return path;
}

// The ball as the kick leaves it: at the foot, with the flight's speed, its
// own spin, and its body's drags, grip and bounce.
BallPath::Ball AutoPlayer::BallAfterKick(Vec3 foot, const Flight& f) const {
  BallPath::Ball b;
  b.x = foot.x;
  b.y = foot.y;
  b.vx = f.vx;
  b.vy = f.vy;
  b.gravity = -f.g;
  b.step = world().time().fixedDeltaTime;
  b.kickedFor = kKickedFor;
  if (const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>()) {
    b.spin = body->angularVelocity();
    b.drag = body->drag;
    b.angularDrag = body->angularDrag;
  }
  if (const auto* circle = player_->Ball->GetComponent<CircleCollider2D>()) {
    b.radius = circle->radius;
    b.friction = circle->friction;
    b.bounciness = circle->bounciness;
  }
  return b;
}

// Where the pictured ball ends, he can play it on: it is at his feet, has
// blown up nothing next to him, and whatever still stands next ahead of it
// is far enough off to be dribbled up to, or can still be kicked over from
// there.
bool AutoPlayer::Playable(const BallPath::Outcome& o) const {
  if (!o.atFoot || o.blastsRunner || o.onHim || o.metEnemy) return false;
  if (o.blewUp && o.blastSpeed < kSureBlast) return false;
  if (o.ahead.empty() || o.ahead.front().left - o.x >= kickLead) return true;
  const BallPath::Box& box = o.ahead.front();
  Threat next;
  next.nearEdge = box.left;
  next.centre = 0.5f * (box.left + box.right);
  next.top = box.top;
  const float footY = groundTop_ + kStandHeight + (foot_->transform().position().y - transform().position().y);
  return SomeKickClears(next, {o.x - kBallRadius, footY, 0.f}, {RunSpeed(), 0.f});
}

// The nearest obstacle or enemy whose near edge is still ahead of `fromX`;
// things standing at the same place (a stack of barrels) count as one, as
// high as the highest.
bool AutoPlayer::FindThreat(float fromX, Threat& out) const {
  const float ballX = player_->Ball->transform().position().x;
  bool found = false;
  for (const Seen& o : Scan()) {
    if (!IsThreat(o, ballX)) continue;
    const float nearEdge = o.x - o.halfWidth;
    if (nearEdge < fromX - 0.5f) continue;
    if (found && std::fabs(nearEdge - out.nearEdge) < kSamePlace) {
      if (o.top > out.top) out.centreY = 0.5f * (o.top + o.bottom);
      out.top = std::max(out.top, o.top);
      if (out.kind == Threat::Kind::Barrel) out.kind = Threat::Kind::Stack;
    } else if (!found || nearEdge < out.nearEdge) {
      out = {nearEdge, o.x, o.top, 0.5f * (o.top + o.bottom), 0.f, Threat::Kind::Block};
      if (o.enemy) {
        out.kind = Threat::Kind::Enemy;
        out.vx = o.body ? o.vx : 0.f;
      } else if (o.barrel) {
        out.kind = Threat::Kind::Barrel;
      } else if (o.wall) {
        out.kind = Threat::Kind::Wall;
      }
      found = true;
    }
  }
  return found;
}

// The ball would hit what stands close ahead of it: when it is at the foot,
// it is kicked over, and the runner follows.
bool AutoPlayer::TryKick() {
  if (kickCooldown_ > 0.f || !BallAtFoot()) return false;
  const Vec3 ball = player_->Ball->transform().position();
  Threat threat;
  const bool found = FindThreat(ball.x - kBallRadius, threat);
  // What the ball clears away and he may run through (it only holds him
  // up): sent off with a low kick, when nothing he must get past comes first.
  if (ClearAwayAhead(ball.x, found ? threat.nearEdge : std::numeric_limits<float>::infinity())) {
    Vec3 along;
    const Vec3 from = FootAtKick();
    if (BlowUp(from, along)) return TapToward(from, along);
  }
  if (!found || WallBefore(threat.nearEdge)) return false;
  const float gap = threat.nearEdge - ball.x;
  const Vec3 from = FootAtKick();
  const float vx = RunSpeed();
  const float closing = vx - threat.vx;
  // Barrels he cannot get past with what follows them: the ball sent along
  // the ground blows them up while he is still out of the blast.
  if ((threat.kind == Threat::Kind::Barrel || threat.kind == Threat::Kind::Stack) && gap < kBlowUpReach &&
      NoWayThrough()) {
    Vec3 along;
    if (BlowUp(from, along)) return TapToward(from, along);
  }
  if (gap <= 0.f || gap >= kickLead * closing / vx) return false;
  bool playable = false;
  const Vec3 dir = KickOver(threat, from, playable);
  // No kick now leaves the ball where he can play it on: a kick from closer
  // sends it on farther (past a barrel's blast, say), so wait while one a
  // frame later still gets over, and not as close as where a kick over
  // misses by the dribble's own swing.
  const float ahead = closing * world().time().deltaTime;
  if (!playable && gap - ahead > kNearestWait && StillOverLater(threat, from, ahead)) return false;
  return TapToward(from, dir);
}

// A lob through the coins high over the track, when the ball comes back to
// his feet in time and nothing else is due: no jump, no obstacle, wall,
// barrel or enemy before he has the ball again with room to spare, and no
// new obstacle due by then. When a moment later would take more of them, he
// waits for it.
bool AutoPlayer::KickAtCoins() {
  if (!aimAtCoins || kickCooldown_ > 0.f || !player_->isJumb || HeldUp() || !BallAtFoot()) return false;
  const float now = static_cast<float>(world().time().timeSinceLevelLoad);
  if (now < coinLookAt_) return false;
  coinLookAt_ = now + kCoinLookEvery;
  // Not clear even for the quickest lob: no lob is worth picturing.
  if (!ClearFor(kickDelay + kLobSettle)) return false;
  const Vec3 from = FootAtKick();
  Vec3 dir;
  BallPath::Outcome lob;
  if (!BestLob(from, kickDelay, true, dir, lob) || !ClearFor(kickDelay + lob.seconds + kLobSettle)) return false;
  // Closer to the row, a flatter lob may pass through more of it: he waits
  // while one a little later would, and looks again in the next frame, the
  // moment of the kick being what takes the coins.
  for (float later = kLaterStep; later <= kLaterMost + 1e-3f; later += kLaterStep) {
    Vec3 laterDir;
    BallPath::Outcome laterLob;
    const Vec3 there = from + Vec3{RunSpeed() * later, 0.f, 0.f};
    if (BestLob(there, kickDelay, true, laterDir, laterLob, lob.coins + 1) && laterLob.coins > lob.coins) {
      coinLookAt_ = now;
      return false;
    }
  }
  if (!TapToward(from, dir)) return false;
  lobAt_ = now + kickDelay;
  lobPending_ = true;
  ++coinKicks;
  return true;
}

// Until the kick comes, the aim follows the ball: the foot's push of the
// dribble changes its speed, and with it where a lob comes down. When no lob
// through the coins comes back any more, the one back at his feet soonest.
void AutoPlayer::SteerLob() {
  const float until = lobAt_ - static_cast<float>(world().time().timeSinceLevelLoad);
  if (player_->Ball->CompareTag("Ball") || until < -kKickSettle) {
    lobPending_ = false;  // kicked, or no kick coming
    return;
  }
  const float t = std::max(0.f, until);
  const Vec3 from = FootAt(t);
  Vec3 dir;
  BallPath::Outcome lob;
  if (!BestLob(from, t, true, dir, lob) && !BestLob(from, t, false, dir, lob)) return;
  const Camera* camera = Camera::main(world());
  if (!camera) return;
  lastTap_ = TapPoint(*camera, from, dir);
  world().input().Ask({InputEvent::Kind::PointerMove, Key::Escape, 0, lastTap_});
}

// The dribble as he feels it, frame by frame while the ball rolls at his
// foot: how fast it slows between two touches of the foot, and how far
// ahead of the foot and how hard a touch pushes it on. A ball in the air or
// away from him starts the watch afresh.
void AutoPlayer::WatchDribble() {
  const GameObject& ball = *player_->Ball;
  const Rigidbody2D* body = ball.GetComponent<Rigidbody2D>();
  const float gap = ball.transform().position().x - foot_->transform().position().x;
  const bool dribbled = body && ball.CompareTag("ReadyBall") && player_->isJumb &&
                        PlanarDistance(foot_->transform().position(), ball.transform().position()) < Foot::kReach;
  if (!dribbled) {
    dribble_ = Dribble{};
    return;
  }
  const float v = body->velocity().x;
  if (dribble_.watching) {
    if (v < dribble_.lastSpeed) {
      dribble_.slowing = dribble_.lastSpeed - v;
    } else if (v > dribble_.lastSpeed) {
      dribble_.push = v - dribble_.lastSpeed + dribble_.slowing;
      dribble_.touchGap = dribble_.lastGap;
      dribble_.pushed = true;
    }
  }
  dribble_.watching = true;
  dribble_.lastSpeed = v;
  dribble_.lastGap = gap;
}

// The dribbled ball's speed `seconds` from now, going at `now`: it slows as
// it has, and the foot pushes it on each time it comes back to the gap the
// last touch came at. Before any touch has been felt, as it goes now.
float AutoPlayer::DribbledSpeedAt(float seconds, float now) const {
  if (!dribble_.pushed) return now;
  const float frame = world().time().deltaTime > 0.f ? world().time().deltaTime : 1.f / 60.f;
  const float vr = RunSpeed();
  float v = now, gap = dribble_.lastGap;
  for (float t = frame; t <= seconds + 0.5f * frame; t += frame) {
    gap += (v - vr) * frame;
    if (gap <= dribble_.touchGap) {
      v += dribble_.push - dribble_.slowing;
      gap = dribble_.touchGap;
    } else {
      v -= dribble_.slowing;
    }
  }
  return v;
}

// The coins high over the track ahead of `from`, those he does not run
// through himself. Which objects are coins, and their colliders, are listed
// again only when the world's layout changes; whether each is still there
// to take, and where, is read at every look.
std::vector<BallPath::Coin> AutoPlayer::CoinsOverHim(Vec3 from) const {
  if (coinsVersion_ != world().layoutVersion()) {
    allCoins_.clear();
    for (GameObject* o : world().Objects())
      if (o->CompareTag("Coin")) allCoins_.push_back({o, o->GetComponent<CircleCollider2D>()});
    coinsVersion_ = world().layoutVersion();
  }
  std::vector<BallPath::Coin> coins;
  const float headTop = groundTop_ + kStandHeight + kHeadAbove;
  for (const auto& [o, c] : allCoins_) {
    if (!o->activeInHierarchy() || o->isDestroying() || !c || !c->enabled()) continue;
    const Vec3 p = o->transform().position();
    if (p.x < from.x || p.x > from.x + kCoinReach || p.y - c->radius <= headTop) continue;
    coins.push_back({p.x + c->offset.x, p.y + c->offset.y, c->radius});
  }
  return coins;
}

// The steep kick from `from`, `untilKick` seconds from now, that passes
// through the most coins high over him and still leaves the ball where he
// can play it on, back at his feet soonest; with `coinsOnly` false, the one
// back soonest, coins or none. Asked for `atLeast` coins, the first such
// kick through that many: the caller only wants to know there is one.
bool AutoPlayer::BestLob(Vec3 from, float untilKick, bool coinsOnly, Vec3& dir, BallPath::Outcome& best,
                         int atLeast) const {
  std::vector<BallPath::Coin> coins = CoinsOverHim(from);
  if (coinsOnly && coins.empty()) return false;
  BallPath path = PicturePath(from, untilKick);
  path.SetCoins(std::move(coins));
  // A lob's landing hangs on the ball's own speed at the kick, which the
  // dribble's pushes swing about his: pictured as the dribble goes until
  // then, and read again while the aim is steered.
  const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>();
  const Vec2 now = body ? body->velocity() : Vec2{RunSpeed(), 0.f};
  const Vec2 v0{DribbledSpeedAt(untilKick, now.x), now.y};
  bool found = false;
  for (float degrees = kLobFlattest; degrees <= kLobSteepest + 1e-3f; degrees += 2.f) {
    const Vec3 d{std::cos(degrees * kDegrees), std::sin(degrees * kDegrees), 0.f};
    BallPath::Ball ball = BallAfterKick(from, FlightOf(KickedAlong(from, d, untilKick), v0));
    ball.horizon = kBackWithin + ball.step;  // a ball back later is no lob
    // Through fewer, it would not be chosen.
    ball.wantCoins = std::max(atLeast, found ? best.coins : (coinsOnly ? 1 : 0));
    const BallPath::Outcome oc = path.Picture(ball);
    // The plain counts first: whether the ball can be played on is the dear question.
    if (oc.seconds > kBackWithin || (coinsOnly && oc.coins == 0) || oc.coins < atLeast) continue;
    const bool better = !found || oc.coins > best.coins || (oc.coins == best.coins && oc.seconds < best.seconds);
    if (better && Playable(oc)) {
      best = oc;
      dir = d;
      found = true;
      if (atLeast > 0) return true;
    }
  }
  return found;
}

// Nothing on the track needs the ball or a jump for `seconds` from now, with
// room to spare after: what stands ahead is pictured closing in (an enemy
// runs at him), and a new obstacle may drop as near as a fire grill does.
bool AutoPlayer::ClearFor(float seconds) const {
  const float vr = RunSpeed();
  const float now = static_cast<float>(world().time().timeSinceLevelLoad);
  const float ballX = player_->Ball->transform().position().x;
  const float ballAhead = ballX - transform().position().x;
  // A kick over what stands ahead comes this far before it.
  auto kickRoom = [&](float closing) { return kickLead * closing / vr + ballAhead + kRoomAfter; };
  if (nextBlockAt_ - now < seconds - (kNearestDrop - kickRoom(vr)) / vr) return false;
  const float back = transform().position().x - HalfWidth();
  const float front = transform().position().x + HalfWidth();
  for (const Seen& o : Scan()) {
    if (!IsThreat(o, ballX, true)) continue;
    const float x = o.x;
    if (x + o.halfWidth < back) continue;  // behind him
    const float vx = o.body && o.enemy ? o.vx : 0.f;
    if (x - o.halfWidth - front - (vr - vx) * seconds < kickRoom(vr - vx)) return false;
  }
  return true;
}

// Something the ball clears away and he may run through stands ahead of the
// ball, within a low kick's reach, and with room after it before `before`
// (what he must get past next): a low kick at one with an obstacle close
// behind sends the ball on into the obstacle, where it stops at its face.
bool AutoPlayer::ClearAwayAhead(float ballX, float before) const {
  for (const Seen& o : Scan()) {
    if (!o.barrel || !o.runThrough) continue;
    const float nearEdge = o.x - o.halfWidth;
    if (nearEdge > ballX && o.x + o.halfWidth + kRoomAfter < before && nearEdge - ballX < kBlowUpReach) return true;
  }
  return false;
}

// The planner finds no way past what stands ahead, jumping from now on.
bool AutoPlayer::NoWayThrough() const {
  if (wayFrame_ == world().frame()) return !wayThrough_;  // already asked this frame, before the jump
  JumpPlanner planner;
  PictureTrack(planner);
  return !planner.WayThrough(2 * FrameSteps(world()));
}

// A low kick that sends the ball into the barrels ahead and sets them off
// with him out of their blast; `along` is its aim.
bool AutoPlayer::BlowUp(Vec3 from, Vec3& along) const {
  const BallPath path = PicturePath(from, kickDelay);
  const Vec2 dribbled{RunSpeed(), 0.f};
  for (float degrees = kLowestKick; degrees <= kHighestLowKick + 1e-3f; degrees += 2.f) {
    const Vec3 dir{std::cos(degrees * kDegrees), std::sin(degrees * kDegrees), 0.f};
    const BallPath::Outcome oc = path.Picture(BallAfterKick(from, FlightOf(KickedAlong(from, dir, kickDelay), dribbled)));
    if (oc.blewUp && !oc.blastsRunner && oc.blastSpeed >= kSureBlast) {
      along = dir;
      return true;
    }
  }
  return false;
}

// Some kick from `ahead` units nearer the obstacle still carries the ball
// over it with room to spare.
bool AutoPlayer::StillOverLater(const Threat& threat, Vec3 from, float ahead) const {
  const Rigidbody2D* body = player_->Ball->GetComponent<Rigidbody2D>();
  return SomeKickClears(threat, {from.x + ahead, from.y, from.z}, body ? body->velocity() : Vec2{});
}

// Some kick from `from` (the ball going at `v0`) carries it over `threat`
// with room to spare and comes down past it on the ground.
bool AutoPlayer::SomeKickClears(const Threat& threat, Vec3 from, Vec2 v0) const {
  const float down = groundTop_ + kBallRadius - from.y;
  const Aiming aiming = AimingFrom(from);
  for (float degrees = kickAngle; degrees <= kMaxKickAngle + 1e-3f; degrees += 2.f)
    if (LobOver(threat, aiming, from, v0, degrees, down, kClearance).clears) return true;
  return false;
}

// Each power-up once the run is under way and the coins pay for it, pressed
// on its own button as a player would.
void AutoPlayer::BuyPowerUps() {
  if (world().time().timeSinceLevelLoad < buyAfter) return;
  const std::pair<GameObject*, int> offers[] = {{level_->SuperJumpButton, LevelManager::kSuperJumpPrice},
                                                 {level_->FireBallButton, LevelManager::kFireBallPrice}};
  for (const auto& [button, price] : offers) {
    if (!Shown(button) || button == pressed_) continue;
    if (level_->Coin - price < keepCoins) continue;
    if (QueueClick(world(), button->Path())) {
      pressed_ = button;  // the button hides once the power-up is bought
      ++powerUps;
      return;
    }
  }
}

// Where the foot will be when the kick comes, a moment after the tap.
Vec3 AutoPlayer::FootAtKick() const { return FootAt(kickDelay); }

// Where the foot will be `t` seconds from now.
Vec3 AutoPlayer::FootAt(float t) const {
  const Vec3 now = foot_->transform().position();
  const Rigidbody2D* body = player_->rigidbody;
  if (!body) return now;
  const Vec2 v = body->velocity();
  const float g = -world().physics().gravity.y * body->gravityScale;
  // On the ground (his jump armed) he stays on it; in the air he flies on.
  const float rise = player_->isJumb ? 0.f : v.y * t - 0.5f * g * t * t;
  return now + Vec3{v.x * t, rise, 0.f};
}

// A wall stands between the ball and `x`, close enough that a kick now would
// send the ball at it rather than over what comes after.
bool AutoPlayer::WallBefore(float x) const {
  const float ballX = player_->Ball->transform().position().x;
  for (const Seen& o : Scan()) {
    if (!o.wall) continue;
    const float wallX = o.x - o.halfWidth;
    if (wallX > ballX && wallX < x && wallX - ballX < kWallCalm) return true;
  }
  return false;
}

// The live obstacles, enemies, barrels and walls, in the world's order. The
// scans of one frame all see the world as it stood at its first one: the
// autoplay's presses and taps only reach the game in the next frame. Where
// each stands, how far its collider reaches and how fast it goes are read
// anew each frame; its tags and parts only when the world's layout changes.
const std::vector<AutoPlayer::Seen>& AutoPlayer::Scan() const {
  if (hazardsListed_) return seen_;
  if (inTheWayVersion_ != world().layoutVersion()) ListInTheWay();
  seen_.clear();
  for (const Listed& l : inTheWay_) {
    const GameObject* o = l.object;
    if (!o->activeInHierarchy() || o->isDestroying()) continue;
    seen_.push_back(See(l));
  }
  hazardsListed_ = true;
  return seen_;
}

// Whatever says it is a hazard, by what it says of itself; one the level
// dropped or sent hangs under the level's controller.
void AutoPlayer::ListInTheWay() const {
  inTheWay_.clear();
  const Transform* spawner = level_ ? &level_->transform() : nullptr;
  for (GameObject* o : world().Objects()) {
    const Hazard* hazard = o->GetComponent<Hazard>();
    if (!hazard) continue;
    Listed l;
    l.object = o;
    l.hazard = hazard;
    l.box = o->GetComponent<BoxCollider2D>();
    l.circle = l.box ? nullptr : o->GetComponent<CircleCollider2D>();
    l.body = o->GetComponent<Rigidbody2D>();
    l.block = hazard->meet == Meet::JumpOver;
    l.enemy = hazard->meet == Meet::Avoid;
    l.barrel = hazard->meet == Meet::KickAway;
    l.wall = hazard->meet == Meet::DribbleThrough;
    l.spawned = spawner && o->transform().parent() == spawner;
    inTheWay_.push_back(l);
  }
  inTheWayVersion_ = world().layoutVersion();
}

// Where a listed object stands now, and where its collider reaches (a guess
// when it has none).
AutoPlayer::Seen AutoPlayer::See(const Listed& l) {
  const Vec3 p = l.object->transform().position();
  Vec2 centre{p.x, p.y};
  Vec2 half{2.f, 3.f};
  if (l.box) {
    centre = centre + l.box->offset;
    half = l.box->size * 0.5f;
  } else if (l.circle) {
    centre = centre + l.circle->offset;
    half = {l.circle->radius, l.circle->radius};
  }
  Seen h;
  h.id = l.object->id();
  h.x = p.x;
  h.halfWidth = half.x;
  h.bottom = centre.y - half.y;
  h.top = centre.y + half.y;
  h.block = l.block;
  h.enemy = l.enemy;
  h.barrel = l.barrel;
  h.wall = l.wall;
  h.spawned = l.spawned;
  h.standOn = l.hazard->standOn;
  h.runThrough = l.hazard->runThrough;
  h.blast = l.hazard->blast;
  h.comes = l.hazard->ComingSpeed();
  if (l.body) {
    h.body = true;
    h.vx = l.body->velocity().x;
  }
  return h;
}

// What the autoplay jumps: all of those, and a wall the ball will not break
// first: one the ball has already gone past, or any wall while the ball is in
// flight (only the dribbled ball breaks a wall), so the runner gets over it
// himself.
bool AutoPlayer::IsThreat(const Seen& o, float ballX, bool ballInFlight) {
  if (o.runThrough) return false;
  if (o.block || o.enemy || o.barrel) return true;
  return o.wall && (ballInFlight || ballX > o.x - o.halfWidth);
}

// He stands on a block (a bridge, a grill), not on the ground.
bool AutoPlayer::OnABlock() const {
  const Vec3 at = transform().position();
  const float sole = at.y - kStandHeight;
  const float half = HalfWidth();
  for (const Seen& o : Scan()) {
    if (!o.standOn) continue;
    const float x = o.x;
    if (std::fabs(o.top - sole) < kOnTop && at.x + half > x - o.halfWidth && at.x - half < x + o.halfWidth) return true;
  }
  return false;
}

// His steady run, in units a second (the run sets it anew each step).
float AutoPlayer::RunSpeed() const { return player_->speed * kRunFactor * world().time().fixedDeltaTime; }

// Something has slowed him for a while (he runs below his own speed, and
// not stopped): a lob pictured at this pace would come down where he no
// longer is once he runs at his own speed again, so none is tried.
bool AutoPlayer::HeldUp() const { return player_->speed > 0.f && player_->speed < fullSpeed_; }

float AutoPlayer::HalfWidth() const {
  const auto* box = gameObject().GetComponent<BoxCollider2D>();
  return box ? box->size.x * 0.5f : 1.2f;
}

// Asked by the kick over and then by the lob in one frame, in which neither
// the ball, the foot nor the kick's animation moves: the answer is kept for
// the frame.
bool AutoPlayer::BallAtFoot() const {
  static const std::string kShoot = "Shoot";  // the kick's animation, under way
  if (atFootFrame_ == world().frame()) return atFoot_;
  const Animator* anim = gameObject().GetComponent<Animator>();
  atFoot_ = !(anim && anim->GetBool(kShoot)) &&
            PlanarDistance(foot_->transform().position(), player_->Ball->transform().position()) < Foot::kReach;
  atFootFrame_ = world().frame();
  return atFoot_;
}

// On the lose panel, as a player with the coins for it: the ad that follows
// the loss is closed with its own close button after a moment, then the
// second chance is bought, and the run goes on.
// On a lose panel, as a player would, a second a press: the advert the loss
// brought is closed; a second chance is bought when the coins are there, or
// else the free video is watched for one; with neither left the level is
// started again.
void AutoPlayer::OnLosePanel() {
  lostFor_ += world().time().unscaledDeltaTime;
  if (lostFor_ < kReadLoss) return;
  lostFor_ = 0.f;
  if (GameObject* close = ShownAdClose()) {
    QueueClick(world(), close->Path());
    return;
  }
  if (Shown(level_->SaveMeButton) && QueueClick(world(), level_->SaveMeButton->Path())) {
    ++secondChances;
    // The run resumes as it started: its first obstacle comes a while later.
    RhythmStartsAgain();
    return;
  }
  if (!videoTried_ && Shown(level_->ButtonVideo) && QueueClick(world(), level_->ButtonVideo->Path())) {
    videoTried_ = true;
    videoFor_ = 0.f;
    return;
  }
  if (videoFor_ < 0.f && PressBound("RestartGameOnclick")) ++restarts;
}

// The video pressed for on the lose panel plays to its end: it pays out a
// second chance, which takes the panel away, and only then is it closed (or
// once it has run far longer than any video, paid or not). Until then nothing
// else is pressed. False once no video is pending or when none came up.
bool AutoPlayer::WatchVideo() {
  videoFor_ += world().time().unscaledDeltaTime;
  GameObject* close = ShownAdClose();
  if (!close) {
    if (videoFor_ > kReadLoss) videoFor_ = -1.f;  // none came (none was loaded), or it is closed
    return false;
  }
  const bool paid = !Shown(level_->PanelLose);
  if (!paid && videoFor_ < kWatchVideo) return true;
  if (QueueClick(world(), close->Path())) {
    videoFor_ = -1.f;
    if (paid) {
      ++secondChances;
      RhythmStartsAgain();
    }
  }
  return true;
}

GameObject* AutoPlayer::ShownAdClose() const {
  for (GameObject* o : world().Objects())
    if (o->name() == kAdClose && o->activeInHierarchy() && o->GetComponent<Button>()) return o;
  return nullptr;
}

// Presses the first shown button whose click calls `method` of the scene.
bool AutoPlayer::PressBound(const char* method) {
  for (GameObject* o : world().Objects()) {
    const Button* b = o->GetComponent<Button>();
    if (!b || !o->activeInHierarchy()) continue;
    for (const ButtonBinding& binding : b->onClick)
      if (binding.method == method && QueueClick(world(), o->Path())) return true;
  }
  return false;
}

void AutoPlayer::OnWinPanel() {
  if (nextPressed_ || world().activeSceneName() == scenes::Level(scenes::kLastLevel)) return;
  winPanelFor_ += world().time().unscaledDeltaTime;
  if (winPanelFor_ < kEnjoyWin) return;
  nextPressed_ = PressBound("winOnClick");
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

// How far out along `dir` from `from` a tap goes, in world units: as far as
// the screen allows, since the farther the tap, the less the view's own
// movement turns the aim.
// `start` is `from` on the screen.
float AutoPlayer::TapReach(const Camera& camera, Vec3 start, Vec3 from, Vec3 dir) const {
  const Vec3 end = camera.WorldToScreenPoint(from + dir);
  const Vec2 step{end.x - start.x, end.y - start.y};
  const ScreenSize& screen = world().screen();
  float reach = kAimReach;
  if (step.x > 0.f) reach = std::min(reach, (static_cast<float>(screen.width) * kOnScreen - start.x) / step.x);
  if (step.y > 0.f) reach = std::min(reach, (static_cast<float>(screen.height) * kOnScreen - start.y) / step.y);
  return reach;
}

// Where a kick aimed along `dir` from `from` really goes: the tap stays where
// it was on the screen while the view follows the runner on until the kick
// comes (`untilKick` seconds), so the foot kicks toward a point that much
// farther along.
Vec3 AutoPlayer::KickedAlong(Vec3 from, Vec3 dir, float untilKick) const {
  return KickedAlong(AimingFrom(from), from, dir, untilKick);
}

Vec3 AutoPlayer::KickedAlong(const Aiming& aiming, Vec3 from, Vec3 dir, float untilKick) const {
  if (!aiming.camera) return dir;
  const float reach = TapReach(*aiming.camera, aiming.start, from, dir);
  const Vec3 aim{dir.x * reach + aiming.catchUp + RunSpeed() * untilKick, dir.y * reach, 0.f};
  const float length = std::sqrt(aim.x * aim.x + aim.y * aim.y);
  return length > 0.f ? Vec3{aim.x / length, aim.y / length, 0.f} : dir;
}

AutoPlayer::Aiming AutoPlayer::AimingFrom(Vec3 from) const {
  Aiming aiming;
  aiming.camera = Camera::main(world());
  if (!aiming.camera) return aiming;
  aiming.start = aiming.camera->WorldToScreenPoint(from);
  // The view stands where it followed him to at the end of the last frame;
  // at the end of this one it stands its lead ahead of where he is now.
  if (const auto* follow = aiming.camera->gameObject().GetComponent<CameraFollow>(); follow && follow->target)
    aiming.catchUp = follow->target->transform().position().x + follow->Lead() -
                     aiming.camera->transform().position().x;
  return aiming;
}

// The screen point along `dir` from `from`, as far out as the screen allows
// and off the buttons.
Vec2 AutoPlayer::TapPoint(const Camera& camera, Vec3 from, Vec3 dir) const {
  const Vec3 start = camera.WorldToScreenPoint(from);
  const Vec3 end = camera.WorldToScreenPoint(from + dir);
  const Vec2 step{end.x - start.x, end.y - start.y};
  const float reach = TapReach(camera, start, from, dir);
  // A tap on a button would press the button, not kick: come back along the
  // line until the tap lands clear of them.
  Vec2 tap;
  for (float share = 1.f; share > 0.05f; share -= 0.05f) {
    tap = {start.x + step.x * reach * share, start.y + step.y * reach * share};
    if (!OnButton(world(), tap)) break;
  }
  return tap;
}

// A tap on the screen along `dir` from `from`, as far out as the screen
// allows.
bool AutoPlayer::TapToward(Vec3 from, Vec3 dir) {
  const Camera* camera = Camera::main(world());
  if (!camera) return false;
  lastTap_ = TapPoint(*camera, from, dir);
  world().input().Ask({InputEvent::Kind::PointerDown, Key::Escape, 0, lastTap_});
  releasePending_ = true;
  kickCooldown_ = kKickRest;
  kickPending_ = kickDelay + kKickSettle;
  ++kicks;
  return true;
}

}  // namespace dd
