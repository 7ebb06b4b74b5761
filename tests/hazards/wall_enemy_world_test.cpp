// The level's walls, the running enemy and the endless world, in scene "1".
#include <string>

#include "hazards_fixture.h"
#include "level/hazards/DestructibleWall.h"
#include "level/hazards/Enemy.h"
#include "level/world/HazardSpot.h"
#include "level/world/Waterfall.h"
#include "level/world/WorldCreator.h"

namespace dd::test {
namespace {

constexpr float kWallHalf = 2.25f;  // half the height of a wall's collider in the scene

using WallTest = HazardScene;

TEST_F(WallTest, OnlyTheDribbledBallBreaksAWall) {
  for (const auto& [tag, breaks] : {std::pair{"Player", false}, {"Ball", false}, {"ReadyBall", true}}) {
    SCOPED_TRACE(tag);
    GameObject& wall = Put("BrickWall", OnGround(60.f, kWallHalf));
    GameObject& other = tw->CreateObject("Other");
    other.SetTag(tag);
    Collision2D c;
    c.gameObject = &other;
    const uint64_t id = wall.id();
    wall.GetComponent<DestructibleWall>()->OnCollisionEnter2D(c);
    EXPECT_EQ(wall.isDestroying(), breaks);
    EXPECT_EQ(Count("WallPieces(Clone)"), breaks ? 1 : 0);
    tw.Step(1, kFixedStep);
    EXPECT_EQ(tw->IsAlive(id), !breaks);
    if (!breaks) tw->Destroy(wall);
    tw.Run(2.f, kFixedStep);
  }
}

// The runner dribbles into a wall: the ball breaks it, pieces fly for half a
// second and the explosion lasts a second and a half; the runner runs on.
TEST_F(WallTest, TheDribbledBallBreaksTheWallAheadAndItsPiecesAndBlastGoInTime) {
  GameObject& wall = Put("BrickWall", OnGround(25.f, kWallHalf));
  const uint64_t id = wall.id();
  const Vec3 at = wall.transform().position();
  int frames = 0;
  for (; frames < 120 && tw->IsAlive(id); ++frames) tw.Step(1, kFixedStep);
  ASSERT_FALSE(tw->IsAlive(id)) << "the wall still stands";
  GameObject* pieces = nullptr;
  GameObject* blast = nullptr;
  for (GameObject* o : tw->Objects()) {
    if (o->name() == "WallPieces(Clone)") pieces = o;
    if (o->name() == "Explosion(Clone)") blast = o;
  }
  ASSERT_NE(pieces, nullptr);
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform().position(), at);
  const uint64_t piecesId = pieces->id(), blastId = blast->id();
  // Pieces fly off as they appear, and out of the way.
  tw.Step(5, kFixedStep);
  int moving = 0;
  for (const Transform* p : pieces->transform().children()) {
    moving += (p->position() - at).Length() > 1.f;
    EXPECT_EQ(p->gameObject().GetComponent<Collider2D>(), nullptr) << "a piece never blocks the run";
  }
  EXPECT_GE(moving, 4);
  tw.Run(0.5f - 6 * kFixedStep - 0.04f, kFixedStep);
  EXPECT_TRUE(tw->IsAlive(piecesId));
  tw.Run(0.08f, kFixedStep);
  EXPECT_FALSE(tw->IsAlive(piecesId)) << "the pieces last half a second";
  EXPECT_TRUE(tw->IsAlive(blastId));
  tw.Run(1.f, kFixedStep);
  EXPECT_FALSE(tw->IsAlive(blastId)) << "the explosion lasts a second and a half";
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_GT(runnerX(), at.x + 10.f) << "the runner ran on through the gap";
}

class EnemyTest : public HazardScene {
 protected:
  Enemy& Spawned(float dx) {
    GameObject& o = Put("EnemyBrovik", OnGround(dx, 4.55f));
    enemy = o.GetComponent<Enemy>();
    body = o.GetComponent<Rigidbody2D>();
    anim = o.GetComponent<Animator>();
    return *enemy;
  }
  Enemy* enemy = nullptr;
  Rigidbody2D* body = nullptr;
  Animator* anim = nullptr;
};

TEST_F(EnemyTest, HeRunsAtTheRunnerEveryFixedStepWithTheRunnersGravityRule) {
  Spawned(200.f);
  EXPECT_EQ(enemy->speed, 10.f) << "the scene's run speed";
  body->SetVelocity({3.f, -7.f});
  anim->speed = 0.f;
  enemy->Run();
  EXPECT_EQ(body->velocity().x, (10.f * -100.f) * 0.02f);
  EXPECT_EQ(body->velocity().y, -7.f);
  EXPECT_EQ(anim->speed, 1.f);
  for (const auto& [y, scale] : {std::pair{16.55f, 3.2f}, {17.99f, 3.2f}, {18.f, 10.f}, {30.f, 10.f}}) {
    enemy->transform().SetPosition({runnerX() + 200.f, y, kDepth});
    enemy->Run();
    EXPECT_EQ(body->gravityScale, scale) << "at height " << y;
  }
  // In the world he comes on one fixed step after another.
  enemy->transform().SetPosition(OnGround(200.f, 4.55f));
  tw.Step(1, kFixedStep);
  const float x0 = enemy->transform().position().x;
  tw.Step(10, kFixedStep);
  EXPECT_NEAR(enemy->transform().position().x, x0 - 10 * 20.f * kFixedStep, 0.05f);
}

// Only the object named "Player" beats him: the tag alone does not.
TEST_F(EnemyTest, TheRunnerBeatsHimByNameHeSlowsPlaysHitAndIsGoneTwoSecondsLater) {
  Spawned(200.f);
  GameObject& decoy = tw->CreateObject("Decoy");
  decoy.SetTag("Player");
  Collider2D& decoyBox = decoy.AddComponent<BoxCollider2D>();
  decoy.transform().SetPosition({0.f, 500.f, 0.f});
  enemy->OnTriggerEnter2D(decoyBox);
  EXPECT_EQ(enemy->speed, 10.f);
  EXPECT_FALSE(anim->IsTriggerSet("IsShot"));
  tw.Run(2.5f, kFixedStep);
  ASSERT_TRUE(tw->IsAlive(enemy->gameObject().id()));

  const uint64_t id = enemy->gameObject().id();
  enemy->OnTriggerEnter2D(*lm->player->GetComponent<BoxCollider2D>());
  EXPECT_EQ(enemy->speed, 3.f);
  tw.Step(1, kFixedStep);
  EXPECT_EQ(anim->currentState(), "Hit");
  EXPECT_EQ(body->velocity().x, (3.f * -100.f) * kFixedStep) << "he keeps coming, slowly";
  tw.Run(1.9f, kFixedStep);
  EXPECT_TRUE(tw->IsAlive(id));
  tw.Run(0.2f, kFixedStep);
  EXPECT_FALSE(tw->IsAlive(id));
}

// The spawner's enemy runs in and meets a runner who does nothing: he is
// beaten by the runner's body entering his reach, and the touch loses the run.
TEST_F(EnemyTest, TheSpawnedEnemyRunsIntoTheRunner) {
  ASSERT_TRUE(lm->CallMethod("GenerateEnemy"));
  Enemy* spawned = nullptr;
  for (GameObject* o : tw->Objects())
    if (Enemy* e = o->GetComponent<Enemy>()) spawned = e;
  ASSERT_NE(spawned, nullptr);
  for (int i = 0; i < 600 && spawned->speed != 3.f; ++i) tw.Step(1, kFixedStep);
  EXPECT_EQ(spawned->speed, 3.f);
  EXPECT_LT(PlanarDistance(spawned->transform().position(), lm->player->transform().position()), 6.f);
  tw.Step(10, kFixedStep);
  EXPECT_TRUE(Shown(lm->PanelLose)) << "running into him loses";
}

class WorldTest : public HazardScene {
 protected:
  GameObject& Segment(int k) { return *tw->FindByPath("Segment" + std::to_string(k)); }
};

TEST_F(WorldTest, EachFinishEnteredMovesItsSegmentAWorldLengthOn) {
  GameObject& segment = Segment(2);
  const Vec3 start = segment.transform().position();
  Collider2D& finish = *tw->FindByPath("Segment2/Finish")->GetComponent<Collider2D>();
  WorldCreator& creator = *tw->FindByPath("Main Camera/WorldCreator")->GetComponent<WorldCreator>();
  creator.OnTriggerEnter2D(finish);
  creator.OnTriggerEnter2D(finish);
  EXPECT_EQ(segment.transform().position(), (start + Vec3{4440.f, 0.f, 0.f}));
  // Anything else it meets moves nothing.
  creator.OnTriggerEnter2D(*segment.GetComponent<Collider2D>());
  creator.OnTriggerEnter2D(*lm->player->GetComponent<Collider2D>());
  EXPECT_EQ(segment.transform().position(), (start + Vec3{4440.f, 0.f, 0.f}));
}

// The scene's segments lie end to end over one world length, and the one
// behind the view moves on ahead once, as the run passes its far end.
TEST_F(WorldTest, TheSegmentsCoverTheWorldAndThePassedOneMovesOnceToTheFront) {
  float from = 1e9f, to = -1e9f, covered = 0.f;
  for (int k = 1; k <= 6; ++k) {
    const auto* ground = Segment(k).GetComponent<PolygonCollider2D>();
    ASSERT_NE(ground, nullptr);
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 p : ground->points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    const float x = Segment(k).transform().position().x;
    from = std::min(from, x + lo);
    to = std::max(to, x + hi);
    covered += hi - lo;
    EXPECT_EQ(Segment(k).tag(), "Ground");
    EXPECT_EQ(tw->FindByPath("Segment" + std::to_string(k) + "/Finish")->tag(), "FinishWorld");
  }
  EXPECT_NEAR(to - from, 2220.f + 7.f, 0.01f) << "end to end, overlapping a little";
  EXPECT_GE(covered, 2220.f);

  // The runner is carried to just before the first segment's far end passes
  // behind the view, then runs on.
  const Vec3 first = Segment(1).transform().position();
  const Vec3 p = lm->player->transform().position();
  lm->player->transform().SetPosition({first.x + 185.f + 90.f, p.y, p.z});
  lm->ball->transform().SetPosition({first.x + 185.f + 95.f, 13.2f, p.z});
  for (int i = 0; i < 150; ++i) tw.Step(1, kFixedStep);
  EXPECT_EQ(Segment(1).transform().position(), (first + Vec3{2220.f, 0.f, 0.f})) << "moved once";
  EXPECT_EQ(Segment(2).transform().position().x, 370.f) << "the next one is still ahead of the creator";
}

// A segment's hazards come back with it, fresh, whatever became of them.
TEST_F(WorldTest, ASegmentMovedOnPutsUpItsHazardsAgain) {
  HazardSpot& spot = *tw->FindByPath("Segment2/Barrel")->GetComponent<HazardSpot>();
  GameObject* barrel = spot.current();
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->name(), "Barrel(Clone)");
  tw->Destroy(*barrel);  // blown up on the first pass
  tw.Step(1, kFixedStep);
  EXPECT_EQ(spot.current(), nullptr);
  const Vec3 before = spot.transform().position();
  Segment(2).transform().SetPosition(Segment(2).transform().position() + Vec3{2220.f, 0.f, 0.f});
  tw.Step(1, kFixedStep);
  ASSERT_NE(spot.current(), nullptr);
  EXPECT_EQ(spot.current()->transform().position(), (before + Vec3{2220.f, 0.f, 0.f}));
  // One standing from the last pass is replaced, not doubled.
  const uint64_t old = spot.current()->id();
  Segment(2).transform().SetPosition(Segment(2).transform().position() + Vec3{2220.f, 0.f, 0.f});
  tw.Step(1, kFixedStep);
  EXPECT_FALSE(tw->IsAlive(old));
  int copies = 0;
  for (const Transform* c : spot.transform().children()) copies += tw->IsAlive(c->gameObject().id());
  EXPECT_EQ(copies, 1);
}

TEST_F(WorldTest, TheWaterfallsFlowOnTheGameClock) {
  GameObject* water = tw->FindByPath("Segment1/Waterfall/Water");
  ASSERT_NE(water, nullptr);
  const float speed = water->GetComponent<Waterfall>()->speed;
  EXPECT_GT(speed, 0.f);
  tw.Run(1.f, kFixedStep);
  const auto* sprite = water->GetComponent<SpriteRenderer>();
  EXPECT_NEAR(sprite->textureOffset.y, static_cast<float>(tw->time().time) * speed, 1e-4f);
  EXPECT_EQ(sprite->textureOffset.x, 0.f);
}

}  // namespace
}  // namespace dd::test
