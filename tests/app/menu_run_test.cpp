// The built `dribble` in the menu, driven by scripted input as a player's
// fingers would: the level list, the switches, the free coins, the Back key,
// and the trace and summary of the menu's online services.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/icmp_ping.h"
#include "platform/json.h"
#include "support/files.h"
#include "support/test_world.h"
#include "support/record.h"

namespace dd {
namespace {

using test::NonEmptyLines;
using test::ReadFile;

const std::string kTrained = test::TestRecord().highScore(150).coins(200).text();

class MenuRunTest : public ::testing::Test {
 protected:
  // Runs dribble headless over the record `record` ("" for none) with the
  // input lines `input`; returns the summary (null when there is none).
  Json Run(const std::string& record, const std::string& input, const std::string& args) {
    if (!record.empty()) dir.Write("data/Data", record);
    dir.Write("input.txt", input);
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --summary --data-dir " + dir.path() +
                            "/data --input " + dir.path() + "/input.txt --trace " + dir.path() + "/trace.jsonl " +
                            args + " >" + dir.path() + "/out 2>" + dir.path() + "/err";
    const int status = std::system(cmd.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto lines = NonEmptyLines(ReadFile(dir.path() + "/out"));
    return lines.empty() ? Json(nullptr) : Json::parse(lines.back(), nullptr, false);
  }
  std::vector<Json> Trace(const std::string& kind) {
    std::vector<Json> out;
    for (const auto& l : NonEmptyLines(ReadFile(dir.path() + "/trace.jsonl"))) {
      Json e = Json::parse(l, nullptr, false);
      if (e.is_object() && e["kind"] == kind) out.push_back(e);
    }
    return out;
  }
  std::string Err() { return ReadFile(dir.path() + "/err"); }
  test::TempDir dir;
  int exitCode = -1;
};

TEST_F(MenuRunTest, AfterTheTrainingTheLevelListStartsLevelOne) {
  const Json s = Run(kTrained, "2 click Canvas/ButtonLevels\n4 click Canvas/ScrollLevel/Box/List/1\n", "--frames 10");
  ASSERT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["scene"], "1") << s.dump();
  EXPECT_TRUE(s.contains("level"));
  EXPECT_FALSE(s.contains("menu"));
}

TEST_F(MenuRunTest, TheSwitchesAndTheLanguageButtonChangeTheStoredRecord) {
  const Json s = Run(kTrained,
                     "2 click Canvas/ButtonSettings\n"
                     "4 click Canvas/SettingPanel/Box/SoundSwitch\n"
                     "6 click Canvas/SettingPanel/Box/ButtonLanguage\n",
                     "--frames 12");
  ASSERT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["record"].dump(), test::TestRecord().highScore(150).coins(200).sound(false).arabic(true).text());
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_NE(s["labels"]["Canvas/ScorePlate/TextScore"], "High Score : 150") << "the menu was rebuilt in Arabic";
  EXPECT_EQ(s["menu"]["levels"].dump(), "[true,false,false,false,false]");
  EXPECT_EQ(Trace("scene").size(), 2u) << "the menu, then the menu again";
}

TEST_F(MenuRunTest, FreeGoldPaysTwentyFiveCoinsOnlyForAVideoWatchedToItsEnd) {
  // The offline network fills after a second; the video plays five seconds.
  const std::string watch = "90 click Canvas/ButtonFreeGold\n";
  Json s = Run(kTrained, watch, "--frames 420 --ads offline");
  ASSERT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["record"]["coinCount"], 225) << s.dump();

  s = Run(kTrained, watch, "--frames 420 --ads fail");
  ASSERT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["record"]["coinCount"], 200);
  EXPECT_NE(Err().find("Reward based video ad is not ready yet"), std::string::npos);
}

TEST_F(MenuRunTest, TheBackKeyQuitsWithExitCodeZero) {
  const Json s = Run(kTrained, "3 key escape\n", "--frames 100");
  EXPECT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["frame"], 4);
  ASSERT_EQ(Trace("quit").size(), 1u);
}

TEST_F(MenuRunTest, TheTraceTellsTheProbesEndAndTheScoreReport) {
  // Long frames: the probe is over within ten seconds either way.
  const Json s = Run(kTrained, "", "--frames 40 --dt 0.3");
  ASSERT_EQ(exitCode, 0) << Err();
  const auto probes = Trace("probe");
  ASSERT_EQ(probes.size(), 1u);
  std::string why;
  EXPECT_EQ(probes[0]["thereIsConnection"], IcmpNetwork::CanOpenSocket(&why)) << why;
  EXPECT_EQ(s["menu"]["thereIsConnection"], probes[0]["thereIsConnection"]);
  const auto scores = Trace("score");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0]["score"], 150);
  EXPECT_EQ(s["menu"]["signedIn"], true);
  EXPECT_NE(ReadFile(dir.path() + "/data/Leaderboard").find("\"score\":150"), std::string::npos);
}

TEST_F(MenuRunTest, AFreshRecordsStartButtonLeadsToTheTraining) {
  const Json s = Run("", "2 click Canvas/ButtonStart\n", "--frames 6");
  ASSERT_EQ(exitCode, 0) << Err();
  EXPECT_EQ(s["scene"], "Trainning") << s.dump();
}

// The whole first launch played by the autoplay: the menu's start button,
// the training, and on into level 1. The record the training's finish wrote
// is read from the trace (level 1 may save again later), in both languages.
class FirstLaunchRunTest : public MenuRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstLaunchRunTest, AutoplayOnAFreshRecordGoesFromTheMenuThroughTheTrainingIntoLevelOne) {
  const std::string lang = GetParam();
  const Json s = Run("", "", "--autoplay --seed 1 --ads offline --frames 2600 --lang " + lang);
  ASSERT_EQ(exitCode, 0) << Err();
  std::vector<std::string> scenes;
  int64_t trainingFrom = -1, levelFrom = -1;
  for (const Json& e : Trace("scene")) {
    scenes.push_back(e["name"]);
    if (e["name"] == "Trainning") trainingFrom = e["frame"].get<int64_t>();
    if (e["name"] == "1") levelFrom = e["frame"].get<int64_t>();
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "Trainning", "1"}));
  std::vector<std::string> trainingSaves;
  for (const Json& e : Trace("save")) {
    const int64_t frame = e["frame"].get<int64_t>();
    if (frame >= trainingFrom && frame <= levelFrom) trainingSaves.push_back(e["text"]);
  }
  EXPECT_EQ(trainingSaves,
            (std::vector<std::string>{test::TestRecord().coins(200).arabic(lang == "ar").text()}));
  EXPECT_EQ(s["scene"], "1");
  EXPECT_EQ(s["record"]["isFirstTime"], false);
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstLaunchRunTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace dd
