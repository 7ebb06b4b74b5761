// The autoplay's picture of a kicked ball, with the shipped ball's body and
// the shipped obstacles' sizes: where it rolls to, what stops it, what it
// blows up and when it is lost.
#include <cmath>
#include <string>
#include <vector>

#include "level/hazards/Hazard.h"
#include "robots/BallPath.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

constexpr float kGround = 12.f;
constexpr float kRun = 20.f;      // the runner's pace in level "1", units a second
constexpr float kKick = 51.f;     // what a kick adds to the ball's speed
constexpr float kDegree = 3.14159265f / 180.f;

class BallPathTest : public SceneFixture {
 protected:
  void SetUp() override {
    Open(TestRecord().text());
    const auto* body = lm->ball->GetComponent<Rigidbody2D>();
    const auto* circle = lm->ball->GetComponent<CircleCollider2D>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(circle, nullptr);
    ball.radius = circle->radius;
    ball.friction = circle->friction;
    ball.bounciness = circle->bounciness;
    ball.drag = body->drag;
    ball.angularDrag = body->angularDrag;
    ball.gravity = tw.world().physics().gravity.y * body->gravityScale;
    runner.vx = kRun;
    runner.groundTop = kGround;
  }
  // A kick `degrees` steep from the foot at x 0, the ball going at his pace.
  BallPath::Ball Kicked(float degrees) const {
    BallPath::Ball b = ball;
    b.x = 0.f;
    b.y = kGround + b.radius + 0.3f;
    b.vx = kRun + kKick * std::cos(degrees * kDegree);
    b.vy = kKick * std::sin(degrees * kDegree);
    return b;
  }
  BallPath::Outcome Kick(float degrees, std::vector<BallPath::Box> track) {
    BallPath path;
    path.Set(runner, std::move(track));
    return path.Picture(Kicked(degrees));
  }
  // Two pictures of the same kick end the same way.
  static void ExpectSameEnd(const BallPath::Outcome& a, const BallPath::Outcome& b) {
    EXPECT_EQ(a.atFoot, b.atFoot);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.landX, b.landX);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.blewUp, b.blewUp);
    EXPECT_EQ(a.blastsRunner, b.blastsRunner);
    EXPECT_EQ(a.onHim, b.onHim);
    EXPECT_EQ(a.ahead.size(), b.ahead.size());
  }
  // A shipped template's box, its near edge `at` units ahead of the foot.
  BallPath::Box Shipped(const std::string& name, float at, bool barrel = false) {
    const GameObject* t = tw->FindTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    const auto* box = t ? t->GetComponent<BoxCollider2D>() : nullptr;
    EXPECT_NE(box, nullptr) << name;
    const Vec2 size = box ? box->size : Vec2{};
    BallPath::Box b{at, at + size.x, kGround + size.y, barrel};
    // The blast the shipped barrel says it has.
    const auto* hazard = t ? t->GetComponent<dd::Hazard>() : nullptr;
    if (barrel && hazard) b.blast = hazard->blast;
    return b;
  }

  BallPath::Ball ball;
  BallPath::Runner runner{-3.f, kRun, 0.f, 22.f, kGround};
};

TEST_F(BallPathTest, AKickOverNothingComesBackToHisFeetAheadOfWhereItLanded) {
  const BallPath::Outcome o = Kick(45.f, {});
  ASSERT_TRUE(o.atFoot);
  EXPECT_GT(o.landX, 40.f);
  EXPECT_GT(o.x, o.landX) << "it rolls on after landing";
  EXPECT_FALSE(o.blewUp || o.blastsRunner || o.onHim || o.metEnemy);
  EXPECT_TRUE(o.ahead.empty());
}

TEST_F(BallPathTest, WhatStandsWhereItRollsStopsItOrBlowsUp) {
  const float rest = Kick(45.f, {}).x;  // where it comes to him on an empty track
  const float before = rest - 10.f;     // something stands 10 short of that
  struct Case {
    const char* name;
    bool barrel;
    bool blewUp;
    bool stopsAtFace;
  } cases[] = {
      {"bag", false, false, true},    // a block: at rest against its face, still ahead of it
      {"Barrel", true, true, false},  // a barrel far from him: blown up, gone from the track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BallPath::Outcome o = Kick(45.f, {Shipped(c.name, before, c.barrel)});
    ASSERT_TRUE(o.atFoot);
    EXPECT_EQ(o.blewUp, c.blewUp);
    EXPECT_FALSE(o.blastsRunner) << "he is far behind the ball";
    if (c.stopsAtFace) {
      EXPECT_NEAR(o.x, before - ball.radius, 0.05f);
      ASSERT_FALSE(o.ahead.empty());
      EXPECT_FLOAT_EQ(o.ahead.front().left, before);
    } else {
      EXPECT_TRUE(o.ahead.empty());
    }
  }
}

TEST_F(BallPathTest, ABarrelBlownUpNextToHimEndsTheRunAndAStackGoesWhole) {
  // A flat kick into a barrel just ahead: he is inside the blast.
  const BallPath::Outcome near = Kick(5.f, {Shipped("Barrel", 4.f, true)});
  EXPECT_TRUE(near.blastsRunner);
  // A stack far ahead: both barrels go (the top one when it comes down).
  BallPath::Box bottom = Shipped("Barrel", 70.f, true), top = bottom;
  top.top += bottom.top - kGround;
  const BallPath::Outcome stack = Kick(10.f, {bottom, top});
  ASSERT_TRUE(stack.atFoot);
  EXPECT_TRUE(stack.blewUp);
  EXPECT_FALSE(stack.blastsRunner);
  EXPECT_TRUE(stack.ahead.empty());
}

TEST_F(BallPathTest, ABallThatMeetsAnEnemyOrComesDownBehindHimIsLost) {
  BallPath::Box enemy{90.f, 92.8f, kGround + 6.8f};
  enemy.enemy = true;
  enemy.vx = -kRun;
  EXPECT_TRUE(Kick(20.f, {enemy}).metEnemy);
  // Straight up on the run: it comes down behind him.
  const BallPath::Outcome up = Kick(88.f, {});
  EXPECT_FALSE(up.atFoot);
}

TEST_F(BallPathTest, APathSetAgainPicturesTheNewTrackAsAFreshOne) {
  // Low blocks and a tall one, barrels, a stack and nothing, one after the
  // other on the same path: each kick must end as it does on a path that
  // never saw another track.
  BallPath::Box stackBottom = Shipped("Barrel", 60.f, true), stackTop = stackBottom;
  stackTop.top += stackBottom.top - kGround;
  const std::vector<std::vector<BallPath::Box>> tracks = {
      {Shipped("bag", 30.f)},
      {Shipped("BridgeStone", 30.f)},
      {},
      {Shipped("Barrel", 50.f, true)},
      {Shipped("bag", 20.f), Shipped("BridgeStone", 60.f)},
      {stackBottom, stackTop},
      {Shipped("bag", 45.f)},
  };
  BallPath reused;
  for (size_t i = 0; i < tracks.size(); ++i) {
    reused.Set(runner, tracks[i]);
    for (float degrees : {8.f, 20.f, 35.f, 50.f, 63.f}) {
      SCOPED_TRACE("track " + std::to_string(i) + ", " + std::to_string(degrees) + " degrees");
      ExpectSameEnd(reused.Picture(Kicked(degrees)), Kick(degrees, tracks[i]));
    }
  }
}

TEST_F(BallPathTest, ALobCountsTheCoinsItPassesWhateverOrderTheyComeIn) {
  const GameObject* coin = tw->FindTemplate("Coin");
  ASSERT_NE(coin, nullptr);
  const auto* circle = coin->GetComponent<CircleCollider2D>();
  ASSERT_NE(circle, nullptr);
  const float radius = circle->radius;
  // The pictured flight of a steep kick, and coins strung along it: some on
  // its way up, some over its top, some on its way down; others well off it.
  const BallPath::Ball b = Kicked(70.f);
  std::vector<BallPath::Coin> row, off;
  BallPath::Ball flying = b;
  const float keep = std::exp(-flying.drag * flying.step);
  for (int i = 1; i <= 120; ++i) {
    flying.vy += flying.gravity * flying.step;
    flying.vx *= keep;
    flying.vy *= keep;
    flying.x += flying.vx * flying.step;
    flying.y += flying.vy * flying.step;
    if (i % 15 == 0 && flying.y > kGround + 8.f) {
      row.push_back({flying.x, flying.y, radius});
      off.push_back({flying.x, flying.y + 6.f, radius});
    }
  }
  ASSERT_GE(row.size(), 4u);
  std::vector<BallPath::Coin> all = off;
  all.insert(all.end(), row.rbegin(), row.rend());  // far ones first
  BallPath path;
  path.Set(runner, {});
  path.SetCoins(off);
  EXPECT_EQ(path.Picture(b).coins, 0) << "coins well over its flight";
  path.SetCoins(all);
  const int passed = path.Picture(b).coins;
  EXPECT_EQ(passed, static_cast<int>(row.size())) << "every coin on its flight, each once";
  std::vector<BallPath::Coin> shuffled = all;
  std::swap(shuffled.front(), shuffled.back());
  std::swap(shuffled[1], shuffled[shuffled.size() / 2]);
  BallPath fresh;
  fresh.Set(runner, {});
  fresh.SetCoins(shuffled);
  EXPECT_EQ(fresh.Picture(b).coins, passed);
  // The same flight sent back the other way, through the row mirrored behind
  // the kick: the far coins now come first along the track, and each is
  // still taken once.
  BallPath::Ball back = b;
  back.x = -b.x;
  back.vx = -b.vx;
  back.spin = -b.spin;
  std::vector<BallPath::Coin> behind;
  for (const BallPath::Coin& c : all) behind.push_back({-c.x, c.y, c.radius});
  BallPath mirrored;
  mirrored.Set(runner, {});
  mirrored.SetCoins(behind);
  EXPECT_EQ(mirrored.Picture(back).coins, passed);
}

// A caller may let a picture stop early: once the ball can no longer be back
// in time (`horizon`), or can take no more coins while it has fewer than it
// asks for (`wantCoins`): it can no longer rise to one it has not taken, or
// it flies over everything past all it could still reach. Every lob the
// autoplay weighs, over the shipped bag or the tall bridge stone (which a
// ball may come down on or bounce back from) and rows of shipped coins at
// the heights the spawner uses, then ends exactly as the whole picture does
// whenever that one is back in time through as many coins; otherwise it
// stays short.
TEST_F(BallPathTest, APictureLetStopEarlyEndsAsTheWholeOneWheneverThatOneIsWanted) {
  const GameObject* coin = tw->FindTemplate("Coin");
  ASSERT_NE(coin, nullptr);
  const float radius = coin->GetComponent<CircleCollider2D>()->radius;
  int stoppedEarly = 0, wanted = 0;
  const std::vector<BallPath::Box> tracks[] = {{Shipped("bag", 70.f)}, {Shipped("BridgeStone", 52.f)}};
  for (const std::vector<BallPath::Box>& track : tracks) for (float height : {27.f, 31.f, 36.f}) {
    for (float rowAt : {-10.f, 10.f, 25.f, 40.f}) {  // the first ends just past the foot
      std::vector<BallPath::Coin> row;
      for (int i = 0; i < 8; ++i) row.push_back({rowAt + 2.f * static_cast<float>(i), height, radius});
      BallPath path;
      path.Set(runner, track);
      path.SetCoins(row);
      for (float degrees = 60.f; degrees <= 100.f; degrees += 2.f) {
        const BallPath::Ball b = Kicked(degrees);
        const BallPath::Outcome whole = path.Picture(b);
        for (int want : {0, 1, 2, 3}) {
          SCOPED_TRACE("track ending " + std::to_string(track.back().right) + ", row at " + std::to_string(rowAt) +
                       ", height " + std::to_string(height) + ", " + std::to_string(degrees) + " degrees, " +
                       std::to_string(want) + " coins wanted");
          BallPath::Ball asked = b;
          asked.horizon = 3.5f + asked.step;
          asked.wantCoins = want;
          const BallPath::Outcome early = path.Picture(asked);
          if (whole.seconds <= 3.5f && whole.coins >= want) {
            ++wanted;
            ExpectSameEnd(early, whole);
          } else {
            EXPECT_TRUE(early.coins < want || !early.atFoot) << "a stopped picture looks like no lob to take";
          }
          if (early.seconds < std::min(whole.seconds, 3.5f)) ++stoppedEarly;
        }
      }
    }
  }
  EXPECT_GT(wanted, 0);
  EXPECT_GT(stoppedEarly, 0) << "the rows let some pictures stop early";
}

// A step looks only at the faces the ball reaches in it, while nothing on the
// track moves. The same kicks pictured with a runner far down the track (then
// every face is looked at every step) must end the same way: balls stopped
// dead at a face and left pushing into it, balls bouncing back off a bag once
// the kick has worn off and rolling in again, barrels standing just in front
// of a bag or on top of it.
TEST_F(BallPathTest, ABallLookingOnlyAtTheFacesNearItMeetsWhatALookAtEveryFaceMeets) {
  BallPath::Box farOff{5000.f, 5002.8f, kGround};  // never reached, but it moves
  farOff.enemy = true;
  farOff.vx = -1e-3f;
  int met = 0;
  for (float at : {12.f, 30.f, 55.f}) {
    for (float gap : {0.f, 0.0004f, 0.002f, 0.05f, 0.3f, 2.f}) {
      BallPath::Box barrel = Shipped("Barrel", at - gap, true), onTop = barrel;
      onTop.top += barrel.top - kGround;
      const std::vector<BallPath::Box> tracks[] = {
          {Shipped("bag", at), Shipped("bag", at + 40.f)},
          {Shipped("bag", at), barrel},
          {barrel, Shipped("bag", at)},
          {barrel, onTop, Shipped("bag", at + 25.f)},
      };
      for (const std::vector<BallPath::Box>& track : tracks) {
        for (float bounce : {ball.bounciness, 0.5f, 0.8f}) {
          for (float degrees = 0.f; degrees <= 80.f; degrees += 4.f) {
            SCOPED_TRACE("at " + std::to_string(at) + ", gap " + std::to_string(gap) + ", bounce " +
                         std::to_string(bounce) + ", " + std::to_string(degrees) + " degrees");
            BallPath still, looked;
            still.Set(runner, track);
            std::vector<BallPath::Box> withFar = track;
            withFar.push_back(farOff);
            looked.Set(runner, withFar);
            BallPath::Ball b = Kicked(degrees);
            b.bounciness = bounce;
            for (float kickedFor : {1.f, 0.f}) for (float spin : {0.f, -40.f}) {
              b.kickedFor = kickedFor;
              b.spin = spin;
              const BallPath::Outcome a = still.Picture(b), every = looked.Picture(b);
              ExpectSameEnd(a, every);
              EXPECT_EQ(a.vx, every.vx);
              EXPECT_EQ(a.blastSpeed, every.blastSpeed);
              met += a.blewUp || !a.ahead.empty();
            }
          }
        }
      }
    }
  }
  EXPECT_GT(met, 0) << "some kicks meet what stands there";
}

}  // namespace
}  // namespace dd::test
