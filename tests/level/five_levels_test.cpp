// The five levels as shipped: each has its own look, its own track and its
// own pace, the target rises from level to level, and the autoplay (which
// plays as a trained player would) wins most runs of every one of them.
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "robots/AutoPlayer.h"
#include "support/seed_rate.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

class FiveLevelsTest : public SceneFixture {
 protected:
  const SpriteRenderer& Scenery(const std::string& name) {
    return *tw->FindByPath("Main Camera/" + name)->GetComponent<SpriteRenderer>();
  }
  static std::string Tint(const Color& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
  }
};

TEST_F(FiveLevelsTest, EachLevelHasItsOwnLookTrackAndPaceAndTheTargetRises) {
  std::set<std::string> looks, pictures, tracks, paces;
  int lastTarget = 0;
  for (const char* level : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(std::string("level ") + level);
    trace.Clear();
    // In Arabic, where every track is heard by its own name.
    Open(TestRecord().arabic(true).text(), level);
    EXPECT_GT(lm->TargetScore, lastTarget);
    lastTarget = lm->TargetScore;
    const Camera* camera = Camera::main(tw.world());
    const SpriteRenderer& backdrop = Scenery("Stadium");
    const std::string picture = backdrop.sprite ? backdrop.sprite->name : std::string("none");
    pictures.insert(picture);
    looks.insert(picture + " " + Tint(backdrop.color) + " " + Tint(camera->backgroundColor) + " " +
                 Tint(Scenery("Sky").color));
    // Its own track, one of the five, is the one that plays.
    EXPECT_EQ(trace.Count(lm->music), 1);
    tracks.insert(lm->music);
    paces.insert(std::to_string(runner->speed) + " " + std::to_string(lm->timeBlcok) + " " +
                 std::to_string(lm->timeCoin) + " " + std::to_string(lm->BlocklPrefabs.size()));
  }
  EXPECT_EQ(looks.size(), 5u) << "a backdrop of its own for each level";
  // At most the night match shares a picture: the day stadium's, under its floodlights.
  EXPECT_GE(pictures.size(), 4u) << "the other levels each have a picture of their own";
  EXPECT_EQ(tracks, (std::set<std::string>{"Music1", "Music2", "Music3", "Music4", "Music5"}));
  EXPECT_EQ(paces.size(), 5u) << "no two levels run at the same pace";
}

// Each level from its start on a record without coins (no second chance),
// played by the autoplay: one seed's world.
class LevelRun : public SceneFixture {
 public:
  explicit LevelRun(uint64_t seed) : SceneFixture(seed) {}
  void TestBody() override {}
  // "" when won, else where it was lost.
  std::string Play(const std::string& level) {
    Open(TestRecord().text(), level);
    AutoPlayer::AttachTo(tw.world());
    const int frames = lm->TargetScore * 60 / 5 + 600;  // five points a second, and some to spare
    for (int f = 0; f < frames && !Shown(lm->PanelWin) && !Shown(lm->PanelLose); ++f) tw.Step();
    if (Shown(lm->PanelWin)) return "";
    return "at score " + std::to_string(lm->Score) + " of " + std::to_string(lm->TargetScore) + ", ball " +
           std::to_string(lm->BallDistance) + " m away";
  }
};

// Each level won from its start, as a rate over seeds (support/seed_rate.h):
// where obstacles drop decides a seed's run, so a change to a level's
// content deals new runs; one that makes the level much harder for the
// autoplay fails it. Measured over seeds 1-200 each; the last level, won
// least often without a second chance, runs more seeds so that its check
// still asks for some wins.
struct LevelRate {
  const char* level;
  MeasuredRate rate;
  int seeds;  // the check runs seeds 1 to this
};
const LevelRate kLevelRates[] = {{"1", {195, 200}, 16}, {"2", {169, 200}, 16}, {"3", {193, 200}, 16},
                                 {"4", {173, 200}, 16}, {"5", {95, 200}, 32}};

void PrintTo(const LevelRate& l, std::ostream* os) { *os << "level " << l.level; }

class EveryLevelTest : public ::testing::TestWithParam<LevelRate> {};

TEST_P(EveryLevelTest, TheAutoplayWinsIt) {
  const LevelRate& l = GetParam();
  ExpectWinRate(RateSeeds(1, l.seeds), l.rate, [&](uint64_t seed) { return LevelRun(seed).Play(l.level); });
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelTest, ::testing::ValuesIn(kLevelRates),
                         [](const auto& info) { return std::string("Level") + info.param.level; });

}  // namespace
}  // namespace dd::test
