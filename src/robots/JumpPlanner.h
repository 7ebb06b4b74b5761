#pragma once
// How the autoplay times its jumps: it pictures the runner's path through the
// obstacles ahead, step by physics step, as a player who knows the runner's
// speed and jump would, and looks for a way through with at most a few jumps.
// The autoplay waits as long as a way through is still open a frame later,
// and jumps when waiting would close the last one.
//
// Plain arithmetic on a picture of the track: no world, no engine state; the
// autoplay fills it in each frame. Main thread only (any thread, really).
#include <vector>

namespace dd {

class JumpPlanner {
 public:
  // Something on the track, as it stands (or will stand, once it has come
  // down) ahead of the runner: a box in world units, moving along x at `vx`.
  struct Box {
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
    float vx = 0.f;
    bool standOn = false;  // a block the runner can land on and jump from again
  };

  // The runner and how he moves, in world units and seconds.
  struct Runner {
    float x = 0.f, y = 0.f, vy = 0.f;
    float vx = 0.f;          // his steady run
    float jumpKick = 0.f;    // what a jump adds to his speed, both ways, over one step
    float gravity = -9.81f;  // the world's, before his own scale
    float lowScale = 3.2f, highScale = 10.f, scaleHeight = 18.f;
    float step = 0.02f;      // one physics step
    // Steps from a landing to the next take-off at the soonest: the landing
    // is seen a frame later, and the press takes as long as the first one.
    int relaunch = 0;
    float groundTop = 12.f;  // where the ground's surface is
    // His extent (body, foot and head) around his position.
    float left = -1.3f, right = 2.3f, below = 4.55f, above = 4.4f;
  };

  // Fills in the picture; `track` is what stands ahead (and a little behind).
  void Set(const Runner& runner, const std::vector<Box>& track);

  // Whether a way through stays open when the first jump comes no sooner
  // than `firstStep` physics steps from now, with at most `jumps` jumps,
  // until the runner is past everything in the picture.
  bool WayThrough(int firstStep, int jumps = 3);

  // A way through found for an earlier picture: the steps it jumped at, from
  // then, and where he stood then. The next questions try it first, moved on
  // by the steps he has run since, then as it was (a jump at the soonest may
  // well still be one); it only saves the search when it is still a way
  // through (the answers stay the same).
  void Hint(const std::vector<int>& way, float fromX);
  // The steps at which the way through found by the last question jumps,
  // from now (empty: no jump needed, or no way found).
  const std::vector<int>& Way() const { return way_; }

  // The last physics step (from now) at which a first jump still finds a way
  // through; -1 when there is none, `kNoJumpNeeded` when no jump is needed.
  int LatestJump(int jumps = 3);
  static constexpr int kNoJumpNeeded = 1 << 20;

  // Leaves in the picture only the nearest thing ahead of him (with what
  // stands on it or at its place).
  void KeepNearest();

  // The steps a jump keeps him in the air, landing on the ground.
  int AirSteps() const;

 private:
  struct State {
    float x = 0.f, y = 0.f, vy = 0.f;
    int stepIndex = 0;
    bool grounded = true;
  };
  // One physics step; false when he runs into something.
  bool Advance(State& s, bool jump) const;
  float Move(State& s, bool jump) const;
  void Settle(State& s, float support) const;
  int FlyOutOfReach(State& s, int until) const;
  bool Hits(const State& s) const;
  float SupportUnder(const State& s, float fromBottom) const;
  bool Past(const State& s) const;
  bool Clear(const State& s) const;
  bool Through(State s, int firstStep, int jumps);
  bool Follows(State s, const std::vector<int>& jumpsAt, int firstStep, int jumps) const;

  // A box as the steps test it, its sums worked out once per picture (the
  // same sums as on the box itself, so every answer stays the same).
  struct Placed {
    float left = 0.f, right = 0.f, vx = 0.f;
    float topClear = 0.f, bottomClear = 0.f;  // top and bottom with the margin
    float top = 0.f, standTop = 0.f;          // standTop: what counts as on it
    bool standOn = false;
    int first = 0, last = 1 << 30;  // the steps at which he may reach it, in the question's reach lists
  };
  void Place();
  // Leaves out of the step tests of a question what he cannot reach in the
  // picture with at most `jumps` jumps.
  void Schedule(int jumps);

  Runner runner_;
  std::vector<Box> track_;
  std::vector<Placed> placed_;  // every box of the track
  std::vector<Placed> stands_;  // the boxes he can stand on
  float fallLow_ = 0.f, fallHigh_ = 0.f;  // what gravity adds to his speed in a step, low and high
  float pastAt_ = 0.f;  // where his back is past everything
  float farEnd_ = 0.f;
  int horizon_ = 0;
  // What he can reach with the jumps of the question, all of it and what he
  // can stand on.
  std::vector<Placed> reachHits_, reachStands_;
  int lastHit_ = 1 << 30;  // the last step at which anything may still touch him
  int firstHit_ = 0;       // and the first
  int budget_ = 0;  // steps the search may still picture in this question
  std::vector<int> way_;
  std::vector<int> hint_, unmoved_;  // the way moved on, and as it was
  bool hinted_ = false;
};

}  // namespace dd
