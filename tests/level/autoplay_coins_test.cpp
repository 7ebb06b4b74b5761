// The autoplay lobs the ball through a row of coins high over the track when
// nothing else is on the way: it takes coins of the row that running under
// it never would, and has the ball at his feet again after. Each row is made
// of the shipped coin, at a height the spawner uses and as near ahead as it
// comes, while he dribbles along, in every level.
#include <string>
#include <tuple>
#include <vector>

#include "robots/AutoPlayer.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

constexpr int kRow = 8;           // coins, 2 units apart, as the spawner lays them
constexpr float kAhead = 85.f;    // from the runner to the row's first coin, the nearest a row comes
constexpr int kDribble = 90;      // frames of the dribble before the row comes
constexpr int kFrames = 480;      // eight seconds: the row is passed, the ball back

class AutoplayCoinsTest : public SceneFixture,
                          public ::testing::WithParamInterface<std::tuple<const char*, float>> {
 protected:
  // Coins of the row taken, with the lobs at coins on or off.
  int RowTaken(bool lobs) {
    const auto& [level, height] = GetParam();
    Open(TestRecord().text(), level);
    lm->CancelInvoke();  // nothing else on the track
    AutoPlayer::AttachTo(tw.world());
    tw.Step();
    lm->player->GetComponent<AutoPlayer>()->aimAtCoins = lobs;
    tw.Step(kDribble);
    GameObject* coin = tw->FindTemplate("Coin");
    EXPECT_NE(coin, nullptr);
    if (!coin) return 0;
    const float x0 = RunnerAt().x + kAhead;
    for (int i = 0; i < kRow; ++i) tw->Instantiate(*coin, Vec3{x0 + 2.f * static_cast<float>(i), height, RunnerAt().z});
    const int before = lm->Coin;
    for (int f = 0; f < kFrames && !Shown(lm->PanelLose); ++f) tw.Step();
    EXPECT_FALSE(Shown(lm->PanelLose));
    EXPECT_GT(RunnerAt().x, x0 + 2.f * kRow);
    // Still in play, at his feet: the gauge shows the ball within a metre or two.
    EXPECT_LT(lm->BallDistance, 2.f);
    return lm->Coin - before;
  }
};

TEST_P(AutoplayCoinsTest, ALobTakesCoinsHeWouldRunUnder) {
  const int lobbing = RowTaken(true);
  const int kicks = lm->player->GetComponent<AutoPlayer>()->coinKicks;
  const int running = RowTaken(false);
  EXPECT_EQ(running, 0) << "the row is above his head";
  EXPECT_GE(lobbing, 2);
  EXPECT_GE(kicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayCoinsTest,
                         ::testing::Combine(::testing::Values("1", "2", "3", "4", "5"),
                                            ::testing::Values(27.f, 31.f, 36.f)),
                         [](const auto& info) {
                           return std::string("Level") + std::get<0>(info.param) + "_Height" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// A row of coins changed after the autoplay has looked at it, while it was
// still out of reach: a row switched off, its coins' colliders off (as a
// coin taken has them until it goes) or the row taken away is not lobbed
// at; the same row left as it is, is.
enum class RowChange { None, SwitchedOff, CollidersOff, TakenAway };

const char* RowChangeName(RowChange c) {
  switch (c) {
    case RowChange::None: return "None";
    case RowChange::SwitchedOff: return "SwitchedOff";
    case RowChange::CollidersOff: return "CollidersOff";
    case RowChange::TakenAway: return "TakenAway";
  }
  return "";
}

class AutoplayCoinRowChangeTest : public SceneFixture, public ::testing::WithParamInterface<RowChange> {};

TEST_P(AutoplayCoinRowChangeTest, TheLobsAimAtTheRowAsItIsNow) {
  constexpr float kFarAhead = 110.f;  // out of a lob's reach when the row comes
  Open(TestRecord().text(), "1");
  lm->CancelInvoke();
  AutoPlayer::AttachTo(tw.world());
  tw.Step(kDribble);
  const auto* autoplay = lm->player->GetComponent<AutoPlayer>();
  GameObject* coin = tw->FindTemplate("Coin");
  ASSERT_NE(autoplay, nullptr);
  ASSERT_NE(coin, nullptr);
  const float x0 = RunnerAt().x + kFarAhead;
  std::vector<GameObject*> row;
  for (int i = 0; i < kRow; ++i)
    row.push_back(&tw->Instantiate(*coin, Vec3{x0 + 2.f * static_cast<float>(i), 31.f, RunnerAt().z}));
  tw.Step(20);  // a few looks at it
  ASSERT_EQ(autoplay->coinKicks, 0);
  for (GameObject* c : row) {
    if (GetParam() == RowChange::SwitchedOff) c->SetActive(false);
    if (GetParam() == RowChange::CollidersOff) c->GetComponent<CircleCollider2D>()->SetEnabled(false);
    if (GetParam() == RowChange::TakenAway) tw->Destroy(*c);
  }
  const int before = lm->Coin;
  for (int f = 0; f < 2 * kFrames && RunnerAt().x < x0 + 2.f * kRow && !Shown(lm->PanelLose); ++f) tw.Step();
  EXPECT_GT(RunnerAt().x, x0 + 2.f * kRow);
  if (GetParam() == RowChange::None) {
    EXPECT_GE(autoplay->coinKicks, 1);
    EXPECT_GE(lm->Coin - before, 2);
  } else {
    EXPECT_EQ(autoplay->coinKicks, 0) << "lobbed at coins that are not there to take";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, AutoplayCoinRowChangeTest,
                         ::testing::Values(RowChange::None, RowChange::SwitchedOff, RowChange::CollidersOff,
                                           RowChange::TakenAway),
                         [](const auto& info) { return std::string(RowChangeName(info.param)); });

}  // namespace
}  // namespace dd::test
