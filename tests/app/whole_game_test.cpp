// The whole game from a first launch, played by the built-in autoplay as a
// player would: the menu's start, the training, levels "1" to "5" (each win
// panel's next button), and the last level's win panel, which tells of new
// levels to come. One run in English and one in Arabic, each on a seed of
// its own and within a bounded number of frames.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/json.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd {
namespace {

struct WholeGame {
  const char* lang;
  int seed;
};

class WholeGameTest : public ::testing::TestWithParam<WholeGame> {};

// The last level's win panel is up after about 32 000 frames of 1/60 s.
constexpr int kFrames = 34000;

TEST_P(WholeGameTest, TheAutoplayPlaysFromAFirstLaunchToTheLastLevelsWinPanel) {
  const WholeGame run = GetParam();
  const bool arabic = std::string(run.lang) == "ar";
  test::TempDir dir;
  const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --autoplay --seed " +
                          std::to_string(run.seed) + " --frames " + std::to_string(kFrames) + " --lang " + run.lang +
                          " --ads offline --summary --data-dir " + dir.path() + "/data --trace " + dir.path() +
                          "/trace >" + dir.path() + "/out 2>" + dir.path() + "/err";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(dir.path() + "/err");

  // Every scene of the game, once each and in the game's order.
  std::vector<std::string> scenes;
  for (const std::string& line : test::NonEmptyLines(test::ReadFile(dir.path() + "/trace"))) {
    const Json e = Json::parse(line, nullptr, false);
    if (e.is_object() && e.value("kind", std::string()) == "scene") scenes.push_back(e.value("name", std::string()));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "Trainning", "1", "2", "3", "4", "5"}));

  const auto lines = test::NonEmptyLines(test::ReadFile(dir.path() + "/out"));
  ASSERT_FALSE(lines.empty());
  const Json s = Json::parse(lines.back(), nullptr, false);
  ASSERT_TRUE(s.is_object()) << lines.back();
  EXPECT_EQ(s["scene"], "5");
  EXPECT_EQ(s["level"]["PanelWin"], true) << lines.back();
  EXPECT_EQ(s["record"]["level"], 5);
  EXPECT_EQ(s["record"]["isFirstTime"], false);
  EXPECT_EQ(s["record"]["isArabic"], arabic);
  const std::string caption = s["labels"].value("HUD/PanelWin/Box/TextWin", std::string());
  if (!arabic) {
    EXPECT_EQ(caption, "Good job,new Levels coming soon");
  } else {
    // The Arabic words, shaped: no Latin letter in them.
    EXPECT_FALSE(caption.empty());
    for (char c : caption) EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << caption;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeGameTest, ::testing::Values(WholeGame{"en", 1}, WholeGame{"ar", 3}),
                         [](const auto& info) { return std::string(info.param.lang); });

}  // namespace
}  // namespace dd
