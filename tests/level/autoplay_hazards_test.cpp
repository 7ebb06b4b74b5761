// The autoplay meets each of the level's hazards on its own, at every
// level's pace, and gets past it with the ball still in play: each hazard
// is a copy of the shipped template, put where the game puts it (the
// spawner's heights, the segments' spots), a little way ahead of the runner.
#include <string>
#include <tuple>
#include <vector>

#include "robots/AutoPlayer.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

struct Hazard {
  const char* name;
  float ahead;  // units ahead of the runner
  float y;      // where it is put
};

// The spawner's heights (a bridge at its lowest and highest, a fire grill
// dropped from on high) and the segments' barrel and wall spots.
const Hazard kHazards[] = {
    {"bag", 70.f, 14.88035f},       {"bag2", 70.f, 15.63002f},   {"BridgeStone", 80.f, 16.f},
    {"BridgeStone", 80.f, 19.f},    {"FireGrill", 60.f, 40.f},   {"Barrel", 70.f, 14.15f},
    {"BarrelStack", 70.f, 14.15f},  {"BrickWall", 70.f, 14.3f},
};

class AutoplayHazardsTest : public SceneFixture,
                            public ::testing::WithParamInterface<std::tuple<const char*, Hazard>> {};

TEST_P(AutoplayHazardsTest, TheAutoplayGetsPastItWithTheBall) {
  const auto& [level, hazard] = GetParam();
  Open(TestRecord().text(), level);
  lm->CancelInvoke();  // nothing else in the way
  AutoPlayer::AttachTo(tw.world());
  GameObject* original = tw->FindTemplate(hazard.name);
  ASSERT_NE(original, nullptr) << hazard.name;
  const float at = RunnerAt().x + hazard.ahead;
  tw->Instantiate(*original, Vec3{at, hazard.y, RunnerAt().z});
  // Until the runner is well past it: a few seconds at any level's pace.
  for (int f = 0; f < 360 && RunnerAt().x < at + 40.f && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
  EXPECT_GT(RunnerAt().x, at + 40.f);
  // The ball came past it too, and is still in play (the gauge's end loses).
  EXPECT_GT(lm->ball->transform().position().x, at);
  EXPECT_LT(lm->BallDistance, lm->slider->maxValue);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayHazardsTest,
                         ::testing::Combine(::testing::Values("1", "2", "3", "4", "5"), ::testing::ValuesIn(kHazards)),
                         [](const auto& info) {
                           const Hazard& h = std::get<1>(info.param);
                           return std::string("Level") + std::get<0>(info.param) + "_" + h.name + "_" +
                                  std::to_string(static_cast<int>(h.y));
                         });

// The enemy the level sends near its end, on his own: sent as the spawner
// sends him (GenerateEnemy), he runs at the runner, who gets over him with
// the ball kept in play and away from him (a ball he meets is lost).
class AutoplayEnemyTest : public SceneFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutoplayEnemyTest, TheAutoplayGetsOverHimWithTheBall) {
  Open(TestRecord().text(), GetParam());
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  tw.Step(60);  // a second of dribbling first
  ASSERT_TRUE(lm->CallMethod("GenerateEnemy"));
  const std::vector<GameObject*> enemies = Tagged("enemy");
  ASSERT_EQ(enemies.size(), 1u);
  const uint64_t id = enemies[0]->id();
  // Until he is well behind the runner, or gone (he goes 2 s after meeting him).
  auto ahead = [&] { return tw->IsAlive(id) && enemies[0]->transform().position().x > RunnerAt().x - 20.f; };
  for (int f = 0; f < 600 && ahead() && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
  EXPECT_FALSE(ahead()) << "still coming";
  EXPECT_LT(lm->BallDistance, lm->slider->maxValue);
  EXPECT_GT(lm->ball->transform().position().x, RunnerAt().x - 5.f) << "the ball went on with him";
  EXPECT_GE(lm->player->GetComponent<AutoPlayer>()->jumps, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayEnemyTest, ::testing::Values("1", "2", "3", "4", "5"));

// A fire grill dropped right before a barrel stack of the segments: the
// runner clears the grill and must be off the ground again soon after, with
// the reaction a player has after a landing (a plan that counts on a jump at
// the very step he lands runs him into the stack). Gaps from the grill's
// place to the stack's, in units; closer than this the pair is a trap even
// for a planned jump.
class AutoplayGrillBeforeStackTest : public SceneFixture,
                                     public ::testing::WithParamInterface<std::tuple<const char*, float>> {};

TEST_P(AutoplayGrillBeforeStackTest, TheAutoplayClearsBoth) {
  const auto& [level, gap] = GetParam();
  Open(TestRecord().text(), level);
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  GameObject* grill = tw->FindTemplate("FireGrill");
  GameObject* stack = tw->FindTemplate("BarrelStack");
  ASSERT_NE(grill, nullptr);
  ASSERT_NE(stack, nullptr);
  const float at = RunnerAt().x + 60.f;
  tw->Instantiate(*grill, Vec3{at, 40.f, RunnerAt().z});
  tw->Instantiate(*stack, Vec3{at + gap, 14.15f, RunnerAt().z});
  for (int f = 0; f < 420 && RunnerAt().x < at + gap + 40.f && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
  EXPECT_GT(RunnerAt().x, at + gap + 40.f);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayGrillBeforeStackTest,
                         ::testing::Combine(::testing::Values("1", "2", "3", "4", "5"),
                                            ::testing::Values(22.f, 26.f, 30.f, 34.f)),
                         [](const auto& info) {
                           return std::string("Level") + std::get<0>(info.param) + "_Gap" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// A barrel stack of the segments with a bridge dropped so close after it
// that no jump gets over the one and onto the other: the autoplay sends the
// ball along the ground into the stack from out of its blast, and runs on
// over the bridge. Centre-to-centre distances, in units, as spawns put them.
class AutoplayStackBeforeBridgeTest : public SceneFixture,
                                      public ::testing::WithParamInterface<std::tuple<const char*, float>> {};

TEST_P(AutoplayStackBeforeBridgeTest, TheBallBlowsTheStackUpAndHeRunsOn) {
  const auto& [level, gap] = GetParam();
  Open(TestRecord().text(), level);
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  GameObject* stack = tw->FindTemplate("BarrelStack");
  GameObject* bridge = tw->FindTemplate("BridgeStone");
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(bridge, nullptr);
  const float at = RunnerAt().x + 80.f;
  tw->Instantiate(*stack, Vec3{at, 14.15f, RunnerAt().z});
  tw->Instantiate(*bridge, Vec3{at + gap, 16.f, RunnerAt().z});
  for (int f = 0; f < 480 && RunnerAt().x < at + gap + 40.f && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose)) << "ball " << lm->BallDistance << " m away";
  EXPECT_GT(RunnerAt().x, at + gap + 40.f);
  EXPECT_LT(lm->BallDistance, lm->slider->maxValue);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayStackBeforeBridgeTest,
                         ::testing::Combine(::testing::Values("1", "2", "3", "4", "5"), ::testing::Values(22.f, 24.f)),
                         [](const auto& info) {
                           return std::string("Level") + std::get<0>(info.param) + "_Gap" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// The track changes between two frames after the autoplay has looked at it:
// what it jumps and kicks over is the track as it is now. A bag comes out
// ahead once he has run a while; one already ahead is switched off or taken
// away before the ball reaches it.
enum class Change { Spawned, SwitchedOff, TakenAway };

const char* ChangeName(Change c) {
  switch (c) {
    case Change::Spawned: return "Spawned";
    case Change::SwitchedOff: return "SwitchedOff";
    case Change::TakenAway: return "TakenAway";
  }
  return "";
}

class AutoplaySeesTheTrackTest : public SceneFixture, public ::testing::WithParamInterface<Change> {};

TEST_P(AutoplaySeesTheTrackTest, WhatStandsInTheWayIsReadEachFrame) {
  Open(TestRecord().text(), "1");
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  tw.Step(30);  // looked at the empty track
  auto* autoplay = lm->player->GetComponent<AutoPlayer>();
  ASSERT_NE(autoplay, nullptr);
  GameObject* original = tw->FindTemplate("bag");
  ASSERT_NE(original, nullptr);
  const float at = RunnerAt().x + 70.f;
  GameObject& bag = tw->Instantiate(*original, Vec3{at, 14.88035f, RunnerAt().z});
  tw.Step(5);  // and at the bag ahead
  if (GetParam() == Change::SwitchedOff) bag.SetActive(false);
  if (GetParam() == Change::TakenAway) tw->Destroy(bag);
  for (int f = 0; f < 360 && RunnerAt().x < at + 40.f && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_GT(RunnerAt().x, at + 40.f);
  if (GetParam() == Change::Spawned) {
    EXPECT_GE(autoplay->jumps, 1);
    EXPECT_GE(autoplay->kicks, 1);
  } else {
    EXPECT_EQ(autoplay->jumps, 0) << "jumped a bag that is gone";
    EXPECT_EQ(autoplay->kicks, 0) << "kicked over a bag that is gone";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, AutoplaySeesTheTrackTest,
                         ::testing::Values(Change::Spawned, Change::SwitchedOff, Change::TakenAway),
                         [](const auto& info) { return std::string(ChangeName(info.param)); });

}  // namespace
}  // namespace dd::test
