// The whole game from a first launch, played by the built-in autoplay as a
// player would: the menu's start, the training, levels "1" to "5" (each win
// panel's next button), and the last level's win panel, which tells of new
// levels to come. Runs in English and in Arabic, each within a bounded
// number of frames, over blocks of seeds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "support/files.h"
#include "support/seed_rate.h"
#include "support/test_world.h"

namespace dd {
namespace {

struct WholeGame {
  const char* lang;
  int block;  // of kBlock seeds: seeds block * kBlock + 1 on
};

void PrintTo(const WholeGame& g, std::ostream* os) { *os << g.lang << " block " << g.block; }

class WholeGameTest : public ::testing::TestWithParam<WholeGame> {};

// The last level's win panel is up after about 32 000 frames of 1/60 s.
constexpr int kFrames = 34000;
constexpr int kBlock = 8;
// The whole game won within the frames, as a rate over blocks of seeds
// (support/seed_rate.h): measured 186 of 200 (seeds 1-200) in English and
// the same in Arabic, so a block asks for 3 of its 8; a change after which
// the autoplay wins one whole game in five fails a block four times in five.
// A seed draws the same in both languages, so the Arabic block runs seeds
// of its own.
constexpr test::MeasuredRate kWholeGameRate{186, 200};

// One run from a first launch; "" when it ends on the last level's win
// panel, checked against the game's rules, else where it stopped. Every
// run, won or not, goes through the game's scenes in their order.
std::string PlayWholeGame(const std::string& lang, uint64_t seed) {
  const bool arabic = lang == "ar";
  test::TempDir dir;
  const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --autoplay --seed " +
                          std::to_string(seed) + " --frames " + std::to_string(kFrames) + " --lang " + lang +
                          " --ads offline --summary --data-dir " + dir.path() + "/data --trace " + dir.path() +
                          "/trace >" + dir.path() + "/out 2>" + dir.path() + "/err";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(dir.path() + "/err");

  // Every scene of the game, once each and in the game's order, as far as it
  // got (a level restarted after a loss is opened again).
  const std::vector<std::string> order{"MainMenu", "Trainning", "1", "2", "3", "4", "5"};
  std::vector<std::string> scenes;
  for (const std::string& line : test::NonEmptyLines(test::ReadFile(dir.path() + "/trace"))) {
    const Json e = Json::parse(line, nullptr, false);
    if (!e.is_object() || e.value("kind", std::string()) != "scene") continue;
    const std::string name = e.value("name", std::string());
    if (scenes.empty() || scenes.back() != name) scenes.push_back(name);
  }
  EXPECT_LE(scenes.size(), order.size());
  for (size_t i = 0; i < scenes.size() && i < order.size(); ++i) EXPECT_EQ(scenes[i], order[i]) << i;

  const auto lines = test::NonEmptyLines(test::ReadFile(dir.path() + "/out"));
  if (lines.empty()) return "no summary";
  const Json s = Json::parse(lines.back(), nullptr, false);
  if (!s.is_object()) return "a bad summary: " + lines.back();
  if (s["scene"] != "5" || s["level"]["PanelWin"] != true) {
    return "in scene " + s["scene"].dump() + " at score " + s["level"]["Score"].dump();
  }
  EXPECT_EQ(scenes, order);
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
  return "";
}

TEST_P(WholeGameTest, TheAutoplayPlaysFromAFirstLaunchToTheLastLevelsWinPanel) {
  const WholeGame run = GetParam();
  const auto seeds = test::RateSeeds(1 + static_cast<uint64_t>(run.block) * kBlock, kBlock);
  test::ExpectWinRate(seeds, kWholeGameRate, [&](uint64_t seed) { return PlayWholeGame(run.lang, seed); });
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeGameTest,
                         ::testing::Values(WholeGame{"en", 0}, WholeGame{"en", 1}, WholeGame{"ar", 2}),
                         [](const auto& info) {
                           return std::string(info.param.lang) + "_seeds" + std::to_string(info.param.block);
                         });

}  // namespace
}  // namespace dd
