#include "robots/BallPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd {

namespace {
constexpr float kBounceFloor = 1.f;   // slower than this into the ground, a ball does not bounce
constexpr float kOverTop = 0.3f;      // a ball this little below a top still rolls up onto it
constexpr float kFootTouch = 1.5f;    // from the foot's centre to the ball's edge when they touch
constexpr float kBackOfHim = 1.3f;    // from his position to his back
constexpr float kSettle = 0.3f;       // seconds after the kick before the ball can come down on him
constexpr float kStackedTogether = 1.f;
constexpr float kFaceSlack = 1e-3f;  // a ball this little past a face still meets it
constexpr float kStackFall = 0.6f;    // seconds a barrel left standing on nothing takes to come down     // boxes whose near edges are this close stand as one
}  // namespace

void BallPath::Set(const Runner& runner, std::vector<Box> track) {
  runner_ = runner;
  track_ = std::move(track);
  lowestTop_ = highestTop_ = runner_.groundTop;
  for (size_t k = 0; k < track_.size(); ++k) {
    lowestTop_ = k == 0 ? track_[k].top : std::min(lowestTop_, track_[k].top);
    highestTop_ = k == 0 ? track_[k].top : std::max(highestTop_, track_[k].top);
  }
  ceiling_ = std::max(runner_.groundTop, highestTop_);
  faces_.clear();
  anyMoving_ = false;
  for (const Box& b : track_) {
    anyMoving_ = anyMoving_ || b.vx != 0.f;
    faces_.push_back({b.left, b.left + kFaceSlack});
  }
  std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) { return a.left < b.left; });
}

// Kept in order along the track, so each step looks only at the coins the
// ball can reach along it.
void BallPath::SetCoins(std::vector<Coin> coins) {
  coins_ = std::move(coins);
  std::sort(coins_.begin(), coins_.end(), [](const Coin& a, const Coin& b) { return a.x < b.x; });
  widestCoin_ = 0.f;
  lowestCoin_ = highestCoin_ = 0.f;
  for (size_t k = 0; k < coins_.size(); ++k) {
    const Coin& c = coins_[k];
    widestCoin_ = std::max(widestCoin_, c.radius);
    lowestCoin_ = k == 0 ? c.y : std::min(lowestCoin_, c.y);
    highestCoin_ = k == 0 ? c.y : std::max(highestCoin_, c.y);
  }
}

// The highest top under `x` the ball's bottom is above (or just below): the
// ground, or a block it rolls or comes down onto.
float BallPath::GroundUnder(float x, float bottom, const char* gone) const {
  float ground = runner_.groundTop;
  if (bottom + kOverTop < lowestTop_) return ground;  // below every top: none is under it
  for (size_t k = 0; k < track_.size(); ++k) {
    const Box& b = track_[k];
    if (!gone[k] && x >= b.left && x <= b.right && b.top <= bottom + kOverTop) ground = std::max(ground, b.top);
  }
  return ground;
}

// Whether the face of some still box lies where a step takes the ball's
// front, from `front` to `nextFront`: not yet past it, as the step's test
// has it, and reached. `first` is the first face the front is not past,
// moved on or back from the last step's; the faces are in order, so when
// that one is not reached, none is.
inline bool BallPath::NearFace(const Face* faces, size_t count, float front, float nextFront, size_t& first) {
  while (first > 0 && !(front > faces[first - 1].slack)) --first;
  while (first < count && front > faces[first].slack) ++first;
  return first < count && !(nextFront <= faces[first].left);
}

// The world's order in one step: gravity, then the drags, then the contacts,
// then the ball moves. A contact with the ground bounces the ball back up
// (unless it comes in slowly) and its grip trades the ball's slide for spin;
// a solid disc needs a third of the slip to roll.
//
// The steps read the picture through locals, and keep where the ball is and
// what it has taken in locals too until the picture ends: the outcome is
// written only then, so nothing written on the way makes the steps read the
// picture again.
BallPath::Outcome BallPath::Picture(Ball b) const {
  Outcome out;
  const size_t boxes = track_.size();
  const Box* const track = track_.data();
  const size_t coinCount = coins_.size();
  const Coin* const coins = coins_.data();
  // What has blown up (one mark a box) and which coins are taken (one a
  // coin), all clear at the start: kept from picture to picture on each
  // thread so that a picture asks for no memory.
  static thread_local std::vector<char> marks;
  marks.assign(boxes + coinCount, 0);
  char* const gone = marks.data();
  char* const taken = gone + boxes;
  const float h = b.step;
  const float keep = std::exp(-b.drag * h);
  const float keepSpin = std::exp(-b.angularDrag * h);
  const float r = b.radius;
  const float groundTop = runner_.groundTop;
  const float headTop = runner_.top;
  const float runX = runner_.x, runFootX = runner_.footX, runVx = runner_.vx;
  const float lowLine = highestTop_ - kOverTop;  // below it the ball may run into a box
  const float ceiling = ceiling_;
  const float widestCoin = widestCoin_, lowestCoin = lowestCoin_, highestCoin = highestCoin_;
  bool landed = false;
  float landX = 0.f;
  int taking = 0;  // coins taken so far
  // Where the picture stands at the end of the last step taken.
  float endX = 0.f, endVx = 0.f, endT = 0.f;
  // The first coin whose centre is no farther back than a coin's reach
  // behind the ball, as a search of the sorted row would find it; moved on
  // or back from the last step's.
  size_t firstCoin = 0;
  // The same for the faces: the first the ball's front is not yet past.
  const Face* const faces = faces_.data();
  const size_t faceCount = faces_.size();
  const bool anyMoving = anyMoving_;
  size_t nearFace = 0;
  auto finish = [&]() {
    out.x = endX;
    out.vx = endVx;
    out.seconds = endT;
    out.coins = taking;
    out.landX = landX;
  };
  const int steps = static_cast<int>(std::min(b.horizon, kHorizon) / h);
  // Short of the coins asked for, it may stop once it cannot take another.
  const bool canGiveUp = b.wantCoins > 0 && b.gravity < 0.f && b.bounciness <= 1.f;
  FreeFlight flight;
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) * h;
    b.vy += b.gravity * h;
    b.vx *= keep;
    b.vy *= keep;
    b.spin *= keepSpin;
    float nx = b.x + b.vx * h;
    float ny = b.y + b.vy * h;
    // What it runs into along the track (nothing, while it flies above the
    // highest top, or while no box moves and no face is within the step).
    const bool low = ny - r < lowLine && (anyMoving || NearFace(faces, faceCount, b.x + r, nx + r, nearFace));
    for (size_t k = 0; low && k < boxes; ++k) {
      const Box& box = track[k];
      const float left = box.left + box.vx * t, wasLeft = box.left + box.vx * (t - h);
      // Not reached yet or already past its face (most of the track, most
      // steps), gone, or passing over it.
      if (nx + r <= left || b.x + r > wasLeft + kFaceSlack || gone[k] || ny - r >= box.top - kOverTop) continue;
      // Whatever way the ball meets an enemy, it is lost to the runner: he
      // drives a rolling ball back, and a kicked one that knocks him out
      // flies off his blast.
      if (box.enemy) {
        out.metEnemy = true;
        endX = nx;
        endT = t;
        finish();
        return out;
      }
      nx = left - r;
      if (box.barrel && SetsOff(k, runX + runVx * t, gone, out)) {
        endX = nx;
        endT = t;
        finish();
        return out;
      }
      if (box.barrel) {
        out.blastSpeed = out.blewUp ? std::min(out.blastSpeed, b.vx) : b.vx;
        out.blewUp = true;
      }
      // A kicked ball stops dead at a block (and a barrel stops it); later it
      // bounces off as off anything.
      if (box.barrel || t < b.kickedFor) {
        b.vx = 0.f;
        b.spin = 0.f;
        b.vy = std::min(b.vy, 0.f);
      } else {
        b.vx = -b.bounciness * b.vx;
      }
    }
    // What it comes down onto (not looked for while it rises, or flies
    // higher than anything stands: then it comes down onto nothing yet).
    const float ground = b.vy < 0.f && ny - r <= ceiling ? GroundUnder(nx, b.y - r, gone) : ceiling;
    if (ny - r <= ground && b.vy < 0.f) {
      const float into = -b.vy;
      const float back = into > kBounceFloor ? b.bounciness * into : 0.f;
      const float grip = b.friction * (into + back);
      const float slip = b.vx + b.spin * r;
      const float share = std::clamp(slip / 3.f, -grip, grip);
      b.vx -= share;
      b.spin -= 2.f * share / r;
      b.vy = back;
      ny = ground + r;
      if (!landed) {
        landed = true;
        landX = nx;
      }
    }
    b.x = nx;
    b.y = ny;
    // (Those farther along the track than any coin's reach, and a unit more
    // for the sums' rounding, cannot be touched.)
    // Nor, below or above them all (rolling on the ground, say), any of them;
    // and a kick with no coins set looks for none.
    const float coinReach = r + widestCoin + 1.f;
    if (coinCount > 0 && b.y + coinReach >= lowestCoin && b.y - coinReach <= highestCoin) {
      const float from = b.x - coinReach;
      while (firstCoin > 0 && !(coins[firstCoin - 1].x < from)) --firstCoin;
      while (firstCoin < coinCount && coins[firstCoin].x < from) ++firstCoin;
      for (size_t k = firstCoin; k < coinCount && coins[k].x <= b.x + coinReach; ++k) {
        const Coin& c = coins[k];
        const float reach = r + c.radius;
        if (taken[k] || std::fabs(c.x - b.x) > reach) continue;
        if ((c.x - b.x) * (c.x - b.x) + (c.y - b.y) * (c.y - b.y) > reach * reach) continue;
        taken[k] = 1;
        ++taking;
      }
    }
    endX = b.x;
    endVx = b.vx;
    endT = t;
    if (canGiveUp && taking < b.wantCoins) {
      if (ShortOfCoins(b.y, b.vy, b.gravity, ceiling + r, r, widestCoin, lowestCoin)) break;  // for good
      // Or, flying over everything, it goes past every coin it could still
      // take before then.
      if (b.vx >= 0.f && b.x > flight.pastX && (flight.until >= 0 || b.y - r > ceiling) &&
          FliesPastTheCoins(b, i, steps, keep, taken, flight))
        break;
    }
    // Coming down on him, or back at his foot.
    const float footX = runFootX + runVx * t;
    if (t > kSettle && b.vy < 0.f && b.y - r < headTop && b.y - r > groundTop + 1.f &&
        b.x + r > runX + runVx * t - kBackOfHim && b.x - r < footX) {
      out.onHim = true;
      break;
    }
    if (landed && b.x - r <= footX + kFootTouch) {
      // Down behind him, it is left behind.
      out.atFoot = b.x + r >= runX + runVx * t - kBackOfHim;
      finish();
      ListAhead(out, gone);
      return out;
    }
  }
  finish();
  return out;
}

// No step adds to how high the ball can still rise: gravity and drag take
// from its climb, a bounce gives back no more than the fall, a block stops
// it rising, and it rolls up onto no top above the highest (`floor`, the
// highest top and the ball's radius `r`; a unit spare for how far a step
// sinks it into what it lands on). Below the lowest coin by more than a
// coin's reach, it takes no more.
inline bool BallPath::ShortOfCoins(float y, float vy, float gravity, float floor, float r, float widestCoin,
                                   float lowestCoin) {
  const float climb = vy > 0.f ? vy * vy / (-2.f * gravity) : 0.f;
  const float highest = std::max(y + climb, floor) + 1.f;
  return highest + r + widestCoin < lowestCoin;
}

// A ball flying higher than anything on the track meets nothing: it only
// rises and falls, going on along the track (drag never speeds it up, so no
// step takes it farther than the last). Worked out from its height alone,
// once, as it comes to fly that high: a step by which it falls short of the
// coins for good (the first on its way down), or the last one pictured; none
// when it may come down near a top first. Then a coin not taken is out of its
// way when it lies behind it, or farther on than all those steps take it at
// this step's pace. Kept out of the step loop, so the steps keep their pace.
[[gnu::noinline]] bool BallPath::FliesPastTheCoins(Ball b, int i, int steps, float keep, const char* taken,
                                                   FreeFlight& flight) const {
  const float r = b.radius, h = b.step;
  if (flight.until < 0) {
    if (!(keep <= 1.f)) {
      flight.until = 0;
    } else {
      // It rises for at least about this many steps more: a coin within
      // what those take it past is in its way anyway, and the steps need not
      // be worked out until it is past that one.
      const float slowing = -b.gravity * h + b.vy * (1.f - keep);
      const float rises = b.vy > 0.f ? std::min(b.vy / slowing, static_cast<float>(steps + 1 - i)) : 0.f;
      const int rising = static_cast<int>(rises) - 1;
      if (rising > 0 && CoinsInTheWay(b, rising, taken, flight)) return false;
      // The same steps as the picture's: while it rises it comes near no top.
      const float floor = ceiling_ + r;
      float y = b.y, vy = b.vy;
      flight.until = steps + 1;
      for (int j = i + 1; j <= steps; ++j) {
        vy += b.gravity * h;
        vy *= keep;
        y = y + vy * h;
        if (vy > 0.f) continue;
        if (!(y - r > ceiling_)) {
          flight.until = 0;
          break;
        }
        if (ShortOfCoins(y, vy, b.gravity, floor, r, widestCoin_, lowestCoin_)) {
          flight.until = j;
          break;
        }
      }
    }
  }
  if (flight.until <= i) {
    flight.pastX = std::numeric_limits<float>::infinity();  // not worth looking again
    return false;
  }
  return !CoinsInTheWay(b, flight.until - i, taken, flight);
}

// Whether a coin not taken lies where the ball, going on at no more than
// this step's pace for `left` steps, may still pass within its reach (a
// unit spare, and a little more for each sum's rounding); `flight.pastX`
// is then where the ball must be before they are looked at again.
bool BallPath::CoinsInTheWay(const Ball& b, int left, const char* taken, FreeFlight& flight) const {
  const float coinReach = b.radius + widestCoin_ + 1.f;
  const float steps = static_cast<float>(left);
  const float reach = steps * (b.vx * b.step);
  const float farthest = b.x + reach + 1.f + steps * (std::fabs(b.x) + reach) * 1.2e-7f;
  const float from = b.x - coinReach, to = farthest + coinReach;
  auto k = std::lower_bound(coins_.begin(), coins_.end(), from, [](const Coin& c, float x) { return c.x < x; });
  bool inTheWay = false;
  for (; k != coins_.end() && k->x <= to; ++k) {
    if (taken[k - coins_.begin()]) continue;
    // Not out of its way until the ball is past it.
    flight.pastX = k->x + coinReach;
    inTheWay = true;
  }
  return inTheWay;
}

// The barrel `k` blows up, and the barrels standing on it come down and blow
// up too; true when he is inside a blast.
bool BallPath::SetsOff(size_t k, float runnerX, char* gone, Outcome& out) const {
  const float at = track_[k].left;
  for (size_t j = 0; j < track_.size(); ++j) {
    const Box& box = track_[j];
    if (gone[j] || !box.barrel || std::fabs(box.left - at) >= kStackedTogether) continue;
    gone[j] = 1;
    // One standing on the barrel hit blows up when it comes down, a moment
    // later, with him that much nearer.
    const float by = j == k ? runnerX : runnerX + runner_.vx * kStackFall;
    if (std::fabs(0.5f * (box.left + box.right) - by) < box.blast) out.blastsRunner = true;
  }
  return out.blastsRunner;
}

void BallPath::ListAhead(Outcome& out, const char* gone) const {
  for (size_t k = 0; k < track_.size(); ++k) {
    const Box& box = track_[k];
    if (gone[k] || box.enemy || box.right < out.x) continue;
    auto same = std::find_if(out.ahead.begin(), out.ahead.end(),
                             [&](const Box& b) { return std::fabs(b.left - box.left) < kStackedTogether; });
    if (same == out.ahead.end()) {
      out.ahead.push_back(box);
    } else {
      same->top = std::max(same->top, box.top);
      same->right = std::max(same->right, box.right);
    }
  }
  std::sort(out.ahead.begin(), out.ahead.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
}

}  // namespace dd
