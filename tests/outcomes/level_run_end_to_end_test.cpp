// Whole runs of level "1" through the built `dribble`, headless, with the
// offline ad network, a scripted player and a fresh data folder: a loss by
// distance, a second chance bought with coins, a free second chance by the
// rewarded video, and a win that opens level "2". Each checks the saved
// record as the run left it. The runs are seeded, so every frame number below
// is where that run's moment comes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/record.h"
#include "platform/json.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string err;
  Json summary;                   // the --summary line
  std::vector<Json> trace;        // the --trace lines
  std::vector<std::string> logs;  // the log lines of the trace, in order
  std::vector<std::string> saves; // the texts saved, in order

  const Json& level() const { return summary["level"]; }
  std::string Label(const std::string& path) const { return summary["labels"].value(path, std::string()); }
  bool Logged(const std::string& line) const {
    for (const auto& l : logs)
      if (l == line) return true;
    return false;
  }
};

class LevelRunTest : public ::testing::Test {
 protected:
  // Runs scene "1" for `frames` frames with `input`; `record` is put in the
  // data folder first (none: a first launch).
  RunResult Dribble(int frames, const std::string& input, const std::string& record, const std::string& extra = "") {
    const std::string data = dir.path() + "/data";
    if (!record.empty()) dir.Write("data/Data", record);
    dir.Write("input.txt", input);
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --scene 1 --seed 1 --ads offline" +
                            " --frames " + std::to_string(frames) + " --data-dir " + data + " --input " +
                            dir.path() + "/input.txt --trace " + dir.path() + "/trace.jsonl --summary " + extra +
                            " >" + dir.path() + "/out 2>" + dir.path() + "/err";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(dir.path() + "/err");
    const auto out = NonEmptyLines(ReadFile(dir.path() + "/out"));
    r.summary = out.empty() ? Json(nullptr) : Json::parse(out.back(), nullptr, false);
    for (const auto& line : NonEmptyLines(ReadFile(dir.path() + "/trace.jsonl"))) {
      Json e = Json::parse(line, nullptr, false);
      if (e.value("kind", std::string()) == "log") r.logs.push_back(e.value("line", std::string()));
      if (e.value("kind", std::string()) == "save") r.saves.push_back(e.value("text", std::string()));
      r.trace.push_back(std::move(e));
    }
    return r;
  }
  static void ExpectRan(const RunResult& r) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.summary.is_object()) << r.err;
  }
  // The record's text as the summary carries it.
  static std::string Record(const RunResult& r) { return r.summary["record"].dump(); }

  TempDir dir;
};

// The runner jumps the first obstacle and the ball stays behind it: the ball
// falls 16 metres back and the run is lost, with its score and coins banked
// and the interstitial over the lose panel.
TEST_F(LevelRunTest, ALossByDistanceBanksTheRunAndShowsTheInterstitial) {
  const RunResult r = Dribble(900, "600 click HUD/ButtonJump\n", TestRecord().text());
  ExpectRan(r);
  ASSERT_TRUE(r.level()["PanelLose"].get<bool>()) << r.summary.dump();
  const std::string metres = r.Label("HUD/Gauge/TextM");
  EXPECT_GE(std::stoi(metres), 16) << metres;
  const int score = r.level()["Score"].get<int>();
  const int coins = r.level()["Coin"].get<int>();
  EXPECT_GT(score, 0);
  EXPECT_EQ(Record(r), TestRecord().highScore(score).coins(coins).text());
  ASSERT_EQ(r.saves.size(), 1u);
  EXPECT_EQ(r.Label("HUD/HighScoreStrip/TextHighScore"), "High Score : " + std::to_string(score));
  // Fewer than 50 coins: the video is offered, not the second chance.
  EXPECT_EQ(r.Label("HUD/PanelLose/Box/ButtonVideo/TextFreeGold"), "watch video to get free Life");
  EXPECT_EQ(r.Label("HUD/PanelLose/Box/SaveMeButton/TextSaveMe"), "");
  EXPECT_TRUE(r.Logged("HandleInterstitialOpened event received"));
  EXPECT_EQ(r.Label("AdOverlay/Title"), "Advertisement");
  EXPECT_EQ(r.summary["timeScale"].get<float>(), 0.f);  // the game stands still beneath the ad
}

// Stalled at the first obstacle with 120 coins: the player closes the
// interstitial and buys the second chance; run and record hold 70.
TEST_F(LevelRunTest, ASecondChanceBoughtWithCoinsLeavesSeventyInTheRunAndTheRecord) {
  const RunResult r = Dribble(700, "650 click AdOverlay/Close\n660 click HUD/PanelLose/Box/SaveMeButton\n",
                        TestRecord().coins(120).text());
  ExpectRan(r);
  ASSERT_EQ(r.saves.size(), 2u) << r.summary.dump();
  const Json atLoss = Json::parse(r.saves[0]);
  EXPECT_EQ(atLoss["coinCount"], 120);
  const int high = atLoss["HighScore"].get<int>();
  EXPECT_GT(high, 0);
  EXPECT_EQ(Record(r), TestRecord().highScore(high).coins(70).text());
  EXPECT_EQ(r.level()["Coin"], 70);
  EXPECT_FALSE(r.level()["PanelLose"].get<bool>());
  EXPECT_GT(r.level()["Score"].get<int>(), high);  // the run goes on
  EXPECT_EQ(r.summary["timeScale"].get<float>(), 1.f);
  EXPECT_EQ(r.Label("HUD/Coins/TextCoin"), "70");
}

// The Back key with 30 coins gives the run up: once the player has closed the
// interstitial, the panel keeps its video offer however long he waits, and
// the one loss is saved once. The stopped runner does not stall into it again.
TEST_F(LevelRunTest, ABackKeyLossKeepsTheVideoOfferOnThePanel) {
  const RunResult r = Dribble(500, "120 key escape\n130 click AdOverlay/Close\n", TestRecord().coins(30).text());
  ExpectRan(r);
  ASSERT_TRUE(r.level()["PanelLose"].get<bool>()) << r.summary.dump();
  EXPECT_EQ(r.Label("HUD/PanelLose/Box/ButtonVideo/TextFreeGold"), "watch video to get free Life");
  EXPECT_EQ(r.saves.size(), 1u);
  EXPECT_EQ(r.summary["timeScale"].get<float>(), 1.f);  // the interstitial is closed
}

// Called away at frame 120 and back: the run waits, paused, with its score
// frozen, until the pause key resumes it at frame 400.
TEST_F(LevelRunTest, ALostFocusPausesTheRunUntilThePlayerResumesIt) {
  const RunResult paused = Dribble(300, "120 focus lost\n", TestRecord().text());
  ExpectRan(paused);
  EXPECT_EQ(paused.summary["timeScale"].get<float>(), 0.f);
  EXPECT_LE(paused.level()["Score"].get<int>(), 11) << "two seconds of play at most";
  const RunResult resumed = Dribble(460, "120 focus lost\n400 key pause\n", TestRecord().text());
  ExpectRan(resumed);
  EXPECT_EQ(resumed.summary["timeScale"].get<float>(), 1.f);
  // About one more second of play after the resume: five points, give or
  // take the frame in which the resume comes.
  const int gained = resumed.level()["Score"].get<int>() - paused.level()["Score"].get<int>();
  EXPECT_GE(gained, 4);
  EXPECT_LE(gained, 5);
}

// Stalled with 30 coins: the player closes the interstitial, takes the video,
// watches it to its end and closes it. The second chance is free, and the
// record holds the 30 the run holds.
TEST_F(LevelRunTest, AFreeSecondChanceByTheVideoKeepsTheCoinsInTheRunAndTheRecord) {
  const RunResult r = Dribble(1010,
                        "650 click AdOverlay/Close\n660 click HUD/PanelLose/Box/ButtonVideo\n"
                        "1000 click AdOverlay/Close\n",
                        TestRecord().coins(30).text());
  ExpectRan(r);
  ASSERT_GE(r.saves.size(), 2u);
  const int high = Json::parse(r.saves[0])["HighScore"].get<int>();
  EXPECT_EQ(Record(r), TestRecord().highScore(high).coins(30).text());
  EXPECT_EQ(r.saves.back(), TestRecord().highScore(high).coins(30).text());
  EXPECT_EQ(r.level()["Coin"], 30);
  EXPECT_FALSE(r.level()["PanelLose"].get<bool>());
  EXPECT_EQ(r.summary["timeScale"].get<float>(), 1.f);
  EXPECT_EQ(r.Label("AdOverlay/Title"), "");  // closed

  std::vector<std::string> video;
  for (const auto& l : r.logs)
    if (l.rfind("HandleRewardBasedVideo", 0) == 0 && l != "HandleRewardBasedVideoLoaded event received")
      video.push_back(l);
  EXPECT_EQ(video, (std::vector<std::string>{"HandleRewardBasedVideoOpened event received",
                                             "HandleRewardBasedVideoStarted event received",
                                             "HandleRewardBasedVideoRewarded event received for 50 coins",
                                             "HandleRewardBasedVideoClosed event received"}));
}

// On a first launch nothing is spawned, so the autoplay has only the level's
// own barrels and walls to get past on its way to the target. The frame
// time is 1/20 s to keep the run short; the score still passes every value.
TEST_F(LevelRunTest, AWinStoresLevelTwoAndTheNextLevelButtonOpensSceneTwo) {
  RunResult won = Dribble(1220, "", "", "--dt 0.05 --autoplay");
  ExpectRan(won);
  ASSERT_TRUE(won.level()["PanelWin"].get<bool>()) << won.summary.dump();
  EXPECT_EQ(Record(won), TestRecord().highScore(300).level(2).firstTime(true).text());
  EXPECT_EQ(won.level()["TargetScore"], 301);
  EXPECT_EQ(won.Label("HUD/PanelWin/Box/TextWin"), "Good job, Go to next Level");
  EXPECT_EQ(won.Label("HUD/HighScoreStrip/TextHighScore"), "High Score : 300");

  std::remove((dir.path() + "/data/Data").c_str());  // the same first launch again
  const RunResult next = Dribble(1235, "1230 click HUD/PanelWin/Box/NextButton\n", "", "--dt 0.05 --autoplay");
  ExpectRan(next);
  EXPECT_EQ(next.summary["scene"], "2");
  EXPECT_EQ(next.level()["TargetScore"], 400);
  EXPECT_EQ(Record(next), TestRecord().highScore(300).level(2).firstTime(true).text());
}

}  // namespace
}  // namespace dd::test
