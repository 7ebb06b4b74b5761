#include "robots/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd {

namespace {
constexpr float kMargin = 0.35f;     // room kept from anything, for the picture's own errors
constexpr float kStepUp = 0.3f;      // an edge this low is walked onto, not run into
constexpr float kStandSlack = 0.05f;
constexpr float kLookAhead = 3.f;    // seconds pictured at most
constexpr int kBudget = 60000;       // physics steps pictured per question at most
}  // namespace

void JumpPlanner::Set(const Runner& runner, const std::vector<Box>& track) {
  runner_ = runner;
  track_.assign(track.begin(), track.end());
  farEnd_ = runner.x;
  for (const Box& b : track_) farEnd_ = std::max(farEnd_, b.right);
  horizon_ = static_cast<int>(kLookAhead / runner.step);
  Place();
}

void JumpPlanner::Place() {
  placed_.clear();
  stands_.clear();
  for (const Box& b : track_) {
    Placed p;
    p.left = b.left;
    p.right = b.right;
    p.vx = b.vx;
    p.topClear = b.top + kMargin;
    p.bottomClear = b.bottom - kMargin;
    p.top = b.top;
    p.standTop = b.top - kStandSlack;
    p.standOn = b.standOn;
    placed_.push_back(p);
    if (p.standOn) stands_.push_back(p);
  }
  fallLow_ = runner_.gravity * runner_.lowScale * runner_.step;
  fallHigh_ = runner_.gravity * runner_.highScale * runner_.step;
  pastAt_ = farEnd_ + kMargin;
  // What is in reach depends on the question: every question works it out
  // (Schedule) before its first step.
  reachHits_.clear();
  reachStands_.clear();
  lastHit_ = 1 << 30;
  firstHit_ = 0;
}

// His x at a step lies between where a run without a jump takes him and where
// one with every jump's push takes him, give or take the sums' own rounding.
// A box answers "no" to both step tests at every step outside the steps at
// which he may reach it, so they look at it only within those; one he cannot
// reach at any step of the picture is left out, and past the last step at
// which anything is within his reach, nothing can stop him. Worked out for each question (a few sums
// a box), so it always fits the picture and the jumps asked for.
void JumpPlanner::Schedule(int jumps) {
  const double run = static_cast<double>(runner_.vx) * runner_.step;
  const double jumpRun = static_cast<double>(runner_.vx + runner_.jumpKick) * runner_.step;
  const double pushes = std::max(jumps, 0) * (jumpRun - run);
  const double ahead = std::max(0.0, pushes), behind = std::min(0.0, pushes);
  const double x0 = runner_.x;
  const double slack = 1.0 + 1e-4 * (std::fabs(x0) + horizon_ * std::fabs(run) + std::max(jumps, 0) * std::fabs(jumpRun));
  // The steps [first, last] at which `b` may be within his reach.
  auto window = [&](const Placed& b, int& first, int& last) {
    const double rel = run - static_cast<double>(b.vx) * runner_.step;  // how fast he closes on it, a step
    const double c1 = b.left - kMargin - x0 - ahead - slack - runner_.right;  // his front past its back
    const double c2 = b.right + kMargin - x0 - behind + slack - runner_.left;  // his back short of its front
    double lo = 0.0, hi = horizon_;
    if (rel > 1e-9) {
      lo = std::floor(c1 / rel);
      hi = std::ceil(c2 / rel);
    } else if (rel < -1e-9) {
      lo = std::floor(c2 / rel);
      hi = std::ceil(c1 / rel);
    }
    first = static_cast<int>(std::max(0.0, std::min(lo, static_cast<double>(horizon_) + 1.0)));
    last = static_cast<int>(std::max(-1.0, std::min(hi, static_cast<double>(horizon_))));
  };
  reachHits_.clear();
  reachStands_.clear();
  lastHit_ = -1;
  firstHit_ = 1 << 30;
  for (const Placed& b : placed_) {
    int first = 0, last = 0;
    window(b, first, last);
    if (first > last) continue;
    firstHit_ = std::min(firstHit_, first);
    Placed inReach = b;
    inReach.first = first;
    inReach.last = last;
    reachHits_.push_back(inReach);
    if (b.standOn) reachStands_.push_back(inReach);
    lastHit_ = std::max(lastHit_, last);
  }
}

void JumpPlanner::KeepNearest() {
  const Box* nearest = nullptr;
  for (const Box& b : track_)
    if (b.right + runner_.right > runner_.x && (!nearest || b.left < nearest->left)) nearest = &b;
  // What stands at the same place goes with it: a barrel on a barrel is one
  // stack, as high as its top.
  std::vector<Box> kept;
  if (nearest)
    for (const Box& b : track_)
      if (b.left < nearest->right && b.right > nearest->left) kept.push_back(b);
  Set(runner_, kept);
}

int JumpPlanner::AirSteps() const {
  State s{runner_.x, runner_.groundTop + runner_.below, 0.f, 0, true};
  JumpPlanner flat = *this;
  flat.Set(runner_, {});
  flat.Schedule(1);
  int n = 0;
  flat.Advance(s, true);
  for (++n; !s.grounded && n < horizon_; ++n) flat.Advance(s, false);
  return n;
}

// Both tests look at every box within reach at the step without stopping
// early or branching on what they find: the runner's path through a picture
// is a chain of steps, each waiting on the last, and a guessed branch that
// goes wrong costs more than the sums. Whether a box is within reach at a
// step changes only a few times over a picture, so that branch is a cheap one.
inline float JumpPlanner::SupportUnder(const State& s, float fromBottom) const {
  float support = runner_.groundTop;
  const float t = static_cast<float>(s.stepIndex) * runner_.step;
  const float reach = fromBottom + kStepUp;
  const float front = s.x + runner_.right, back = s.x + runner_.left;
  for (const Placed& b : reachStands_) {
    if (s.stepIndex < b.first || s.stepIndex > b.last) continue;
    const float left = b.left + b.vx * t, right = b.right + b.vx * t;
    const bool under = !(b.top > reach) & (front > left) & (back < right);
    support = under ? std::max(support, b.top) : support;
  }
  return support;
}

inline bool JumpPlanner::Hits(const State& s) const {
  const float t = static_cast<float>(s.stepIndex) * runner_.step;
  const float left = s.x + runner_.left, right = s.x + runner_.right;
  const float bottom = s.y - runner_.below, top = s.y + runner_.above;
  bool hit = false;
  for (const Placed& b : reachHits_) {
    if (s.stepIndex < b.first || s.stepIndex > b.last) continue;
    const bool onOrAbove = b.standOn & (bottom >= b.standTop);
    const float bl = b.left + b.vx * t - kMargin, br = b.right + b.vx * t + kMargin;
    hit |= !onOrAbove & (right > bl) & (left < br) & (bottom < b.topClear) & (top > b.bottomClear);
  }
  return hit;
}

// The world's order in one step: the run sets his speed and his gravity by
// his height, then the step adds gravity (and a jump's push) and moves him
// (Move); then he stands on what is under him, if he has come down to it
// (Settle). Before the first step at which anything is within reach, the
// ground is all there is under him and nothing can stop him. Built into each
// loop that steps, so the state stays in registers from step to step.
[[gnu::always_inline]] inline float JumpPlanner::Move(State& s, bool jump) const {
  const float fall = s.y < runner_.scaleHeight ? fallLow_ : fallHigh_;
  const float dt = runner_.step;
  const float fromBottom = s.y - runner_.below;
  float vx = runner_.vx;
  if (s.grounded && !jump) {
    s.vy = 0.f;
  } else {
    s.vy += fall;
  }
  if (jump) {
    s.vy += runner_.jumpKick;
    vx += runner_.jumpKick;
  }
  s.x += vx * dt;
  s.y += s.vy * dt;
  ++s.stepIndex;
  return fromBottom;
}

[[gnu::always_inline]] inline void JumpPlanner::Settle(State& s, float support) const {
  if (s.y - runner_.below <= support) {
    s.y = support + runner_.below;
    s.vy = 0.f;
    s.grounded = true;
  } else {
    s.grounded = false;
  }
}

[[gnu::always_inline]] inline bool JumpPlanner::Advance(State& state, bool jump) const {
  State s = state;  // worked on in place of the caller's, which nothing else can touch meanwhile
  const float fromBottom = Move(s, jump);
  const bool near = s.stepIndex >= firstHit_;
  Settle(s, near ? SupportUnder(s, fromBottom) : runner_.groundTop);
  state = s;
  return !near || !Hits(s);
}

// In the air with nothing in reach before `until` (at most the step before
// the first at which anything is): the steps Advance would take without a
// jump, until he lands, gets there, or is past everything; how many.
[[gnu::always_inline]] inline int JumpPlanner::FlyOutOfReach(State& s, int until) const {
  int steps = 0;
  while (!s.grounded && s.stepIndex < until && !Past(s)) {
    Move(s, false);
    Settle(s, runner_.groundTop);
    ++steps;
  }
  return steps;
}

inline bool JumpPlanner::Past(const State& s) const { return s.x + runner_.left > pastAt_; }

// Out of reach of everything for the rest of the picture: nothing can stop
// him any more, however he goes on.
inline bool JumpPlanner::Clear(const State& s) const { return s.stepIndex >= lastHit_; }

// From `s`, standing: run on, and at each step from `firstStep` on try a
// jump; a landing leaves `jumps - 1` for what comes next.
bool JumpPlanner::Through(State s, int firstStep, int jumps) {
  while (s.stepIndex < horizon_ && budget_ > 0) {
    if (Past(s) || Clear(s)) return true;
    if (jumps > 0 && s.grounded && s.stepIndex >= firstStep) {
      State air = s;
      bool ok = Advance(air, true);
      while (ok && !air.grounded && air.stepIndex < horizon_ && !Past(air) && !Clear(air)) {
        if (air.stepIndex + 1 < firstHit_) {
          budget_ -= FlyOutOfReach(air, std::min({horizon_, lastHit_, firstHit_ - 1}));
          continue;
        }
        ok = Advance(air, false);
        --budget_;
      }
      if (ok && (Past(air) || Clear(air) || air.stepIndex >= horizon_ ||
                 Through(air, air.stepIndex + runner_.relaunch, jumps - 1))) {
        way_.push_back(s.stepIndex);  // the jumps after it are in already
        return true;
      }
    }
    if (!Advance(s, false)) return false;
    --budget_;
  }
  return true;  // pictured as far as it goes without a fall
}

bool JumpPlanner::WayThrough(int firstStep, int jumps) {
  Schedule(jumps);
  const State start{runner_.x, runner_.y, runner_.vy, 0, true};
  for (const std::vector<int>* hint : {&hint_, &unmoved_}) {
    if (hinted_ && Follows(start, *hint, firstStep, jumps)) {
      way_ = *hint;
      return true;
    }
    if (hint_ == unmoved_) break;
  }
  budget_ = kBudget;
  way_.clear();
  const bool through = Through(start, firstStep, jumps);
  std::reverse(way_.begin(), way_.end());
  return through;
}

void JumpPlanner::Hint(const std::vector<int>& way, float fromX) {
  const float perStep = runner_.vx * runner_.step;
  const int ran = perStep > 0.f ? static_cast<int>(std::lround((runner_.x - fromX) / perStep)) : 0;
  hint_.clear();
  for (int at : way) hint_.push_back(at - ran);
  unmoved_ = way;
  hinted_ = true;
}

// The one way that jumps at exactly the steps `jumpsAt` and nowhere else,
// pictured as the search pictures it: through when it gets as far as the
// search would call through, shut when it runs into something first or asks
// for a jump the search would not try there.
bool JumpPlanner::Follows(State s, const std::vector<int>& jumpsAt, int firstStep, int jumps) const {
  constexpr int kNever = std::numeric_limits<int>::max();
  size_t next = 0;
  int nextJump = jumpsAt.empty() ? kNever : jumpsAt[0];
  int from = firstStep;
  bool inAir = false;
  // At the horizon, or at the last step anything can touch him (Clear), he is through.
  const int end = std::min(horizon_, lastHit_);
  const float ground = runner_.groundTop + runner_.below;  // his height, standing on the ground
  const bool standsOnGround = ground - runner_.below <= runner_.groundTop;
  const float run = runner_.vx * runner_.step;
  while (s.stepIndex < end && !Past(s)) {
    // Standing on the ground with nothing in reach before the step after
    // next, and no jump due: each step only runs him on, as Advance would.
    if (!inAir && s.grounded && s.y == ground && standsOnGround) {
      const int until = std::min({end, nextJump, firstHit_ - 1});
      if (s.stepIndex < until) {
        do {
          s.x += run;
          ++s.stepIndex;
        } while (s.stepIndex < until && !Past(s));
        s.y = ground;
        s.vy = 0.f;
        continue;
      }
    }
    // In the air with nothing in reach and no jump due (one due now is a
    // jump in the air, which the check below turns down).
    if (!s.grounded) {
      const int until = std::min({end, nextJump, firstHit_ - 1});
      if (s.stepIndex < until) {
        FlyOutOfReach(s, until);
        if (inAir && s.grounded) {
          inAir = false;
          from = s.stepIndex + runner_.relaunch;
        }
        continue;
      }
    }
    const bool jump = nextJump <= s.stepIndex;
    if (jump && (nextJump < s.stepIndex || static_cast<int>(next) >= jumps || !s.grounded || inAir ||
                 s.stepIndex < from))
      return false;
    if (!Advance(s, jump)) return false;
    if (jump) {
      ++next;
      nextJump = next < jumpsAt.size() ? jumpsAt[next] : kNever;
      inAir = true;
    }
    if (inAir && s.grounded) {
      inAir = false;
      from = s.stepIndex + runner_.relaunch;
    }
  }
  return true;
}

int JumpPlanner::LatestJump(int jumps) {
  Schedule(0);
  budget_ = kBudget;
  const State start{runner_.x, runner_.y, runner_.vy, 0, true};
  if (Through(start, 0, 0)) return kNoJumpNeeded;
  Schedule(jumps);
  // The last step at which he can still take off: past it every way is shut.
  int lo = 0, hi = horizon_;
  budget_ = kBudget;
  if (!Through(start, 0, jumps)) return -1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    budget_ = kBudget;
    if (Through(start, mid, jumps)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace dd
