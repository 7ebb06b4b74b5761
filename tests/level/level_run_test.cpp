// Whole runs of level "1": the built-in autoplay wins it, a ball kicked up
// and behind is lost on distance, a runner who never jumps stalls at the
// first obstacle. In a test world, and through the dribble program.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/seed_rate.h"
#include "robots/AutoPlayer.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

// Level 1 from its start on a record without coins (no second chance),
// played by the autoplay: one seed's world.
class LevelOneRun : public SceneFixture {
 public:
  explicit LevelOneRun(uint64_t seed) : SceneFixture(seed) {}
  void TestBody() override {}

  // Plays it to a panel; "" when won, else where it was lost. A win is
  // checked against the level's rules: the target reached and saved, the
  // obstacles jumped and kicked over on the way.
  std::string Play() {
    Open();
    AutoPlayer::AttachTo(tw.world());
    AutoPlayer::AttachTo(tw.world());  // once is enough
    EXPECT_EQ(lm->player->GetComponents<AutoPlayer>().size(), 1u);
    for (int frame = 0; frame < 3700 && !Shown(lm->PanelWin) && !Shown(lm->PanelLose); ++frame) tw.Step();
    if (!Shown(lm->PanelWin)) {
      return "at score " + std::to_string(lm->Score) + ", ball " + std::to_string(lm->BallDistance) + " m away";
    }
    EXPECT_FALSE(Shown(lm->PanelLose));
    EXPECT_EQ(lm->Score, 300);
    EXPECT_EQ(GameManager::instance->LoadGame().level, 2);
    const AutoPlayer& autoplay = *lm->player->GetComponent<AutoPlayer>();
    EXPECT_GE(autoplay.jumps, 4) << "over the obstacles and the enemy";
    EXPECT_GE(autoplay.kicks, 4) << "the ball over the obstacles";
    return "";
  }
};

// Level 1 won from its start, as a rate over 40 seeds (support/seed_rate.h).
// Measured: 390 of 400 seeds (1-400), so 32 wins are asked; a robot that
// loses one run in five fails it four times in ten, one that loses two in
// five nearly every time.
constexpr MeasuredRate kLevelOneRate{390, 400};

TEST(AutoplayRunTest, TheAutoplayWinsLevelOneFromItsStart) {
  ExpectWinRate(RateSeeds(1, 40), kLevelOneRate, [](uint64_t seed) { return LevelOneRun(seed).Play(); });
}

class DribbleLevelRunTest : public ::testing::Test {
 protected:
  DribbleLevelRunTest() { dir.Write("data/Data", TestRecord().text()); }

  // Runs level "1" headless; the summary line, parsed.
  Json Run(const std::string& args, uint64_t seed = 1) {
    const std::string out = dir.path() + "/stdout";
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --scene 1 --headless --seed " + std::to_string(seed) +
                            " --summary --ads fail" +
                            " --data-dir " + dir.path() + "/data " + args + " >" + out + " 2>" + dir.path() + "/stderr";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.path() + "/stderr");
    std::istringstream lines(ReadFile(out));
    std::string last;
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) last = l;
    return Json::parse(last, nullptr, false);
  }
  static int Metres(const Json& summary) {
    const std::string m = summary["labels"].value("HUD/Gauge/TextM", std::string("0M"));
    return std::atoi(m.c_str());
  }

  TempDir dir;
};

// The autoplay reaches level 1's target, enjoys the win panel a moment and
// presses its next button; on the seeds it loses, the level's rate above
// says how often that may be.
TEST_F(DribbleLevelRunTest, TheAutoplayWinsLevelOneAndGoesOnToLevelTwo) {
  ExpectWinRate(RateSeeds(1, 8), kLevelOneRate, [&](uint64_t seed) -> std::string {
    dir.Write("data/Data", TestRecord().text());
    const Json s = Run("--autoplay --frames 3900", seed);
    if (!s.is_object()) return "no summary";
    if (s["scene"] != "2") return "still in scene " + s["scene"].dump() + " at score " + s["level"]["Score"].dump();
    EXPECT_EQ(s["level"]["PanelLose"], false);
    EXPECT_EQ(s["level"]["TargetScore"], 400);
    EXPECT_EQ(s["record"]["level"], 2);
    EXPECT_EQ(s["record"]["HighScore"], 300);
    return "";
  });
}

// A tap up and a little left of the foot kicks the ball up and back; the
// runner runs on and the ball is left behind.
TEST_F(DribbleLevelRunTest, ABallKickedUpAndBackIsLostOnDistance) {
  dir.Write("kick.txt", "30 tap 230 60\n");  // the runner stands a fifth of the way across
  const Json s = Run("--frames 700 --input " + dir.path() + "/kick.txt");
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["level"]["PanelLose"], true);
  EXPECT_EQ(s["level"]["PanelWin"], false);
  EXPECT_GE(Metres(s), 16);
  EXPECT_LT(s["level"]["Score"].get<int>(), 60) << "lost long before the first obstacle";
  EXPECT_EQ(s["record"]["HighScore"], s["level"]["Score"]);
}

// A tap on the jump button jumps and kicks nothing; a tap up ahead, with
// the ball at the foot, kicks.
TEST_F(DribbleLevelRunTest, ATapOnTheJumpButtonJumpsAndATapUpAheadKicks) {
  struct Case {
    int x, y;  // of a 1280x720 screenshot; the jump button's middle is at 1184, 634
    bool jumps, kicks;
  } cases[] = {{1184, 634, true, false}, {900, 150, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    dir.Write("tap.txt", "200 tap " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    const std::string trace = dir.path() + "/trace.jsonl";
    Run("--frames 300 --input " + dir.path() + "/tap.txt --trace " + trace);
    int jumps = 0, kicks = 0;
    for (const std::string& line : NonEmptyLines(ReadFile(trace))) {
      const Json e = Json::parse(line, nullptr, false);
      if (e.value("kind", std::string()) != "sound") continue;
      jumps += e.value("name", std::string()) == "Jump";
      kicks += e.value("name", std::string()) == "Shot";
    }
    EXPECT_EQ(jumps, c.jumps ? 1 : 0);
    EXPECT_EQ(kicks, c.kicks ? 1 : 0);
  }
}

TEST_F(DribbleLevelRunTest, ArabicScoreLinesPutTheirNumbersOnTheLeft) {
  dir.Write("data/Data", TestRecord().highScore(420).arabic(true).text());
  dir.Write("back.txt", "100 key escape\n");
  const Json s = Run("--lang ar --frames 130 --input " + dir.path() + "/back.txt");
  ASSERT_TRUE(s.is_object());
  ASSERT_EQ(s["level"]["PanelLose"], true);
  const std::string high = s["labels"].value("HUD/HighScoreStrip/TextHighScore", std::string());
  const std::string score = s["labels"].value("HUD/TextScore", std::string());
  EXPECT_EQ(high.rfind("420 : ", 0), 0u) << high;
  EXPECT_GT(high.size(), 6u) << high;
  const std::string points = std::to_string(s["level"]["Score"].get<int>());
  EXPECT_EQ(score.rfind(points + " :", 0), 0u) << score;
  EXPECT_GT(score.size(), points.size() + 2) << score;
}

TEST_F(DribbleLevelRunTest, ARunnerWhoNeverJumpsStallsAtTheFirstObstacle) {
  const Json s = Run("--frames 900");
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["level"]["PanelLose"], true);
  EXPECT_LT(Metres(s), 16) << "the ball is still at his feet";
  EXPECT_GT(s["level"]["Score"].get<int>(), 50) << "the first obstacle comes after eight seconds";
}

}  // namespace
}  // namespace dd::test
