// The autoplay's picture of the runner's path through what stands ahead, with
// the shipped runner's run and jump and the shipped obstacles' sizes: when he
// runs into something, when a jump gets him over, and that neither a planner
// used again for another picture nor a way through handed over from an
// earlier picture changes an answer.
#include <string>
#include <vector>

#include "level/hazards/Hazard.h"
#include "robots/JumpPlanner.h"
#include "level/runner/RunnerMotion.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

constexpr float kPlannedGround = 12.f;
constexpr float kPlannedStand = 4.55f;  // from the ground to his position, standing

class JumpPlannerTest : public SceneFixture {
 protected:
  void SetUp() override {
    Open(TestRecord().text());
    ASSERT_NE(runner, nullptr);
    const Rigidbody2D* body = runner->rigidbody;
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->mass, 0.f);
    const float step = tw.world().time().fixedDeltaTime;
    him.x = 0.f;
    him.y = kPlannedGround + kPlannedStand;
    him.vx = runner->speed * kRunFactor * step;
    him.jumpKick = runner->JumpForce / body->mass * step;
    him.gravity = tw.world().physics().gravity.y;
    him.step = step;
    him.groundTop = kPlannedGround;
    him.below = kPlannedStand;
    him.relaunch = 3;
    ASSERT_GT(him.vx, 0.f);
    ASSERT_GT(him.jumpKick, 0.f);
  }
  // A shipped template's box, its near edge `at` units ahead of him.
  JumpPlanner::Box Shipped(const std::string& name, float at, float vx = 0.f) {
    const GameObject* t = tw->FindTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    const auto* box = t ? t->GetComponent<BoxCollider2D>() : nullptr;
    EXPECT_NE(box, nullptr) << name;
    const Vec2 size = box ? box->size : Vec2{};
    JumpPlanner::Box b;
    b.left = at;
    b.right = at + size.x;
    b.bottom = kPlannedGround;
    b.top = kPlannedGround + size.y;
    b.vx = vx;
    const auto* hazard = t ? t->GetComponent<dd::Hazard>() : nullptr;
    b.standOn = hazard && hazard->standOn;
    return b;
  }
  // What the planner says of a picture: through with the first jump from
  // each of a few steps on, with `jumps` jumps, and (unless only those are
  // asked) the latest jump.
  struct Answers {
    std::vector<bool> through;
    int latest = 0;
    bool operator==(const Answers& o) const { return through == o.through && latest == o.latest; }
  };
  static Answers Ask(JumpPlanner& p, int jumps, bool latest = true) {
    Answers a;
    for (int first : {0, 2, 10, 25, 45}) a.through.push_back(p.WayThrough(first, jumps));
    if (latest) a.latest = p.LatestJump(jumps);
    return a;
  }
  static Answers Fresh(const JumpPlanner::Runner& r, const std::vector<JumpPlanner::Box>& track, int jumps,
                       bool latest = true) {
    JumpPlanner p;
    p.Set(r, track);
    return Ask(p, jumps, latest);
  }
  // Pictures on the shipped obstacles, near and far, standing and running at him.
  std::vector<std::vector<JumpPlanner::Box>> Pictures() {
    std::vector<std::vector<JumpPlanner::Box>> out = {{}};
    for (float at = 4.f; at < 75.f; at += 1.7f) {
      out.push_back({Shipped("bag", at)});
      out.push_back({Shipped("Barrel", at), Shipped("Barrel", at + 40.f)});
      out.push_back({Shipped("bag", at), Shipped("bag", at + 12.f)});
    }
    for (float at : {30.f, 60.f, 90.f, 105.f}) out.push_back({Shipped("Barrel", at, -20.f)});
    // The tall block of a bridge, and barrels just far enough apart for two
    // jumps, one soon after the other.
    for (float at = 8.f; at < 40.f; at += 4.f) out.push_back({Shipped("BridgeStone", at)});
    for (float gap = 14.f; gap < 26.f; gap += 1.5f) out.push_back({Shipped("Barrel", 10.f), Shipped("Barrel", 10.f + gap)});
    // A barrel he must jump, and a block just out of reach of his run over
    // the picture, but not of a jump's push on.
    const float runOut = 3.f * him.vx + him.right + 0.35f;
    for (float past = 0.9f; past < 1.6f; past += 0.05f)
      out.push_back({Shipped("Barrel", 8.f), Shipped("BridgeStone", runOut + past)});
    return out;
  }

  JumpPlanner::Runner him;
};

TEST_F(JumpPlannerTest, WithoutAJumpHeRunsIntoWhatHeReachesWithinThePicture) {
  // Three seconds pictured at his run: what stands (or comes at him) closer
  // than that stops him, what stays beyond it does not.
  const float reach = 3.f * him.vx;
  struct Case {
    const char* name;
    float at, vx;
    bool through;
  } cases[] = {
      {"bag", 6.f, 0.f, false},
      {"bag", reach - 10.f, 0.f, false},
      {"bag", reach + 5.f, 0.f, true},
      {"Barrel", reach * 0.5f, 0.f, false},
      {"Barrel", reach + 5.f, 0.f, true},
      // An enemy's speed: what runs at him meets him sooner.
      {"Barrel", reach + 30.f, -20.f, false},
      {"Barrel", reach + 30.f, 0.f, true},
      {"Barrel", reach + 5.f, 15.f, true},
  };
  for (const Case& c : cases) {
    JumpPlanner p;
    p.Set(him, {Shipped(c.name, c.at, c.vx)});
    EXPECT_EQ(p.WayThrough(0, 0), c.through) << c.name << " at " << c.at << " going " << c.vx;
    EXPECT_EQ(p.LatestJump() == JumpPlanner::kNoJumpNeeded, c.through) << c.name << " at " << c.at;
  }
}

TEST_F(JumpPlannerTest, AJumpInTimeGetsHimOverAndOneTooLateDoesNot) {
  JumpPlanner p;
  p.Set(him, {Shipped("Barrel", 30.f)});
  const int latest = p.LatestJump(1);
  ASSERT_GT(latest, 0);
  ASSERT_LT(latest, JumpPlanner::kNoJumpNeeded);
  EXPECT_TRUE(p.WayThrough(0, 1));
  EXPECT_TRUE(p.WayThrough(latest, 1));
  EXPECT_FALSE(p.WayThrough(latest + 1, 1)) << "past the latest jump every way is shut";
  // The way found jumps once, no later than the latest jump.
  ASSERT_TRUE(p.WayThrough(0, 1));
  ASSERT_EQ(p.Way().size(), 1u);
  EXPECT_LE(p.Way()[0], latest);
}

TEST_F(JumpPlannerTest, AnotherObstacleInThePictureNeverOpensAWay) {
  // Barrels (he cannot stand on them), the second one standing or running at
  // him, near and far apart: every way through both is a way through each,
  // so with both in the picture he may never wait longer for his first jump,
  // nor get through from a later first step, than with either alone.
  auto latest = [&](const std::vector<JumpPlanner::Box>& track, int jumps) {
    JumpPlanner p;
    p.Set(him, track);
    return p.LatestJump(jumps);
  };
  auto through = [&](const std::vector<JumpPlanner::Box>& track, int first, int jumps) {
    JumpPlanner p;
    p.Set(him, track);
    return p.WayThrough(first, jumps);
  };
  for (float at : {6.f, 14.f, 22.f, 30.f, 45.f}) {
    for (float gap : {9.f, 16.f, 25.f, 40.f, 60.f}) {
      for (float vx : {0.f, -20.f}) {
        const JumpPlanner::Box a = Shipped("Barrel", at), b = Shipped("Barrel", at + gap, vx);
        for (int jumps = 1; jumps <= 3; ++jumps) {
          const std::string c = "barrels at " + std::to_string(at) + " and " + std::to_string(at + gap) +
                                " going " + std::to_string(vx) + ", " + std::to_string(jumps) + " jumps";
          const int both = latest({a, b}, jumps);
          EXPECT_LE(both, latest({a}, jumps)) << c;
          EXPECT_LE(both, latest({b}, jumps)) << c;
          for (int first : {0, 2, 10, 25, 45})
            if (through({a, b}, first, jumps)) {
              EXPECT_TRUE(through({a}, first, jumps)) << c << ", first jump from " << first;
              EXPECT_TRUE(through({b}, first, jumps)) << c << ", first jump from " << first;
            }
        }
      }
    }
  }
}

TEST_F(JumpPlannerTest, AWayHandedOverThatStillGetsHimThroughIsTheWayTaken) {
  // The search jumps at the soonest step that works; the latest jump works
  // too, and a way handed over with it is kept as it is (one a step later is
  // no way through, so the search's own way comes instead). Barrels standing
  // and running at him, near and far, so he runs on the ground a while
  // before anything is in reach.
  for (float vx : {0.f, -20.f}) {
    for (float at = 10.f; at < 100.f; at += 7.f) {
      JumpPlanner p;
      p.Set(him, {Shipped("Barrel", at, vx)});
      const int latest = p.LatestJump(1);
      if (latest < 0 || latest == JumpPlanner::kNoJumpNeeded) continue;
      const std::string c = "barrel at " + std::to_string(at) + " going " + std::to_string(vx);
      ASSERT_TRUE(p.WayThrough(0, 1)) << c;
      const std::vector<int> soonest = p.Way();
      ASSERT_EQ(soonest.size(), 1u) << c;
      if (soonest[0] == latest) continue;
      p.Hint({latest}, him.x);
      ASSERT_TRUE(p.WayThrough(0, 1)) << c;
      EXPECT_EQ(p.Way(), std::vector<int>{latest}) << c;
      p.Hint({latest + 1}, him.x);
      ASSERT_TRUE(p.WayThrough(0, 1)) << c;
      EXPECT_EQ(p.Way(), soonest) << c;
    }
  }
}

TEST_F(JumpPlannerTest, TheSoonestJumpTheSearchFindsIsOneTheReplayOfAWayTakes) {
  // The search and the replay of a way handed over picture his path each in
  // their own loop. The soonest single jump the search finds over an
  // obstacle, with a harmless second hop well after its landing, handed over
  // as a way of two jumps, must be taken as it is: the search itself would
  // hop again at the soonest. Obstacles near and far, so the jump starts
  // before anything is in reach and comes down within it.
  JumpPlanner flat;
  flat.Set(him, {});
  const int air = flat.AirSteps();
  ASSERT_GT(air, 5);
  int taken = 0;
  // What he can stand on stands still; what runs at him he cannot stand on.
  const struct {
    const char* name;
    float vx;
  } kinds[] = {{"Barrel", 0.f}, {"Barrel", -20.f}, {"bag", 0.f}};
  for (const auto& kind : kinds) {
    for (float at = 6.f; at < 100.f; at += 3.f) {
      const std::vector<JumpPlanner::Box> track = {Shipped(kind.name, at, kind.vx)};
      const std::string c = std::string(kind.name) + " at " + std::to_string(at) + " going " + std::to_string(kind.vx);
      JumpPlanner search;
      search.Set(him, track);
      if (!search.WayThrough(0, 1) || search.Way().size() != 1u) continue;
      const int soonest = search.Way()[0];
      const std::vector<int> way = {soonest, soonest + air + him.relaunch + 5};
      JumpPlanner replay;
      replay.Set(him, track);
      replay.Hint(way, him.x);
      ASSERT_TRUE(replay.WayThrough(0, 2)) << c;
      EXPECT_EQ(replay.Way(), way) << c << ", soonest jump " << soonest;
      ++taken;
    }
  }
  EXPECT_GT(taken, 20) << "too few obstacles were jumped at all";
}

TEST_F(JumpPlannerTest, APlannerUsedAgainAnswersAsAFreshOne) {
  // One planner goes through every picture in turn, asked with no jump first
  // and then with three: each answer must be the one a planner that never
  // saw another picture gives.
  const auto pictures = Pictures();
  JumpPlanner reused;
  for (size_t i = 0; i < pictures.size(); ++i) {
    reused.Set(him, pictures[i]);
    EXPECT_EQ(Ask(reused, 0), Fresh(him, pictures[i], 0)) << "picture " << i << ", no jump";
    EXPECT_EQ(Ask(reused, 3), Fresh(him, pictures[i], 3)) << "picture " << i << ", three jumps";
    EXPECT_EQ(Ask(reused, 1), Fresh(him, pictures[i], 1)) << "picture " << i << ", one jump";
  }
}

TEST_F(JumpPlannerTest, AWayHandedOverNeverChangesTheAnswer) {
  // Ways found for other pictures (or none), and ways that break the rules
  // of a jump: too many jumps, one before the first allowed step, one right
  // after another, one in the past. None of them may open a way the search
  // would not find, or shut one it finds.
  const auto pictures = Pictures();
  // Two jumps one step apart: the second would come in the air.
  std::vector<std::vector<int>> ways = {{}, {2}, {-3}, {2, 3}, {5, 6}, {0, 40, 80}, {2, 45, 90, 120}, {30}};
  // Ways found by runners who may jump again the moment they land, or must
  // wait much longer than he does.
  for (int relaunch : {0, 3, 12}) {
    JumpPlanner::Runner other = him;
    other.relaunch = relaunch;
    for (size_t i = 0; i < pictures.size(); i += 9) {
      JumpPlanner finder;
      finder.Set(other, pictures[i]);
      if (finder.WayThrough(2, 3)) ways.push_back(finder.Way());
    }
  }
  // Handed over from a step back, so each is tried as it was and a step on.
  for (size_t i = 0; i < pictures.size(); i += 2) {
    for (int jumps : {1, 3}) {
      const Answers truth = Fresh(him, pictures[i], jumps, false);
      for (size_t w = 0; w < ways.size(); ++w) {
        JumpPlanner p;
        p.Set(him, pictures[i]);
        p.Hint(ways[w], -him.vx * him.step);
        EXPECT_EQ(Ask(p, jumps, false), truth) << "picture " << i << ", way " << w << ", " << jumps << " jumps";
      }
    }
  }
}

}  // namespace
}  // namespace dd::test
