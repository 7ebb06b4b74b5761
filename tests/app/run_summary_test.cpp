/*
 * Checks the JSON summary built from a world: its members and their order, the stored record, the
 * level figures, the shown labels and the runner's position. A test changes the scene, the clock
 * or the store of its own TestWorld, builds the summary and compares the result. Keys and AddLabel
 * are the shared helpers. Optional members are left out when they do not apply, while the record
 * stays in as null.
 */
#include "app/RunSummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "support/test_world.h"

namespace dd {
namespace {

// Keys come in iteration order, so comparing the result with a list checks the order of the
// members as well as their presence.
std::vector<std::string> Keys(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// A null parent makes a root object, whose label is then listed under its bare name. The returned
// reference lets a test switch the label off afterwards.
Text& AddLabel(World& w, const std::string& name, GameObject* parent, const std::string& text) {
  Text& t = w.CreateObject(name, parent).AddComponent<Text>();
  t.text = text;
  return t;
}

class RunSummaryTest : public ::testing::Test {
 protected:
  World& world() { return tw.world(); }
  test::TestWorld tw;
};

TEST_F(RunSummaryTest, KeysComeInTheirOrderWithTheRunsFigures) {
  world().SetActiveSceneName("MainMenu");
  world().time().timeScale = 0.5f;
  // 30 steps of 1/60 s are 0.5 s unscaled; at the time scale of 0.5 set above, the summary must
  // show 0.25.
  tw.Step(30, 1.f / 60.f);
  const Json s = RunSummary::Build(world());
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"scene", "frame", "time", "timeScale", "record", "labels"}));
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["frame"], 30);
  EXPECT_DOUBLE_EQ(s["time"].get<double>(), 0.25);  // scaled seconds, rounded to microseconds
  EXPECT_DOUBLE_EQ(s["timeScale"].get<double>(), 0.5);
  EXPECT_TRUE(s["record"].is_null());
  EXPECT_TRUE(s["labels"].is_object());
  EXPECT_TRUE(s["labels"].empty());
}

TEST_F(RunSummaryTest, TheRecordIsTheStoredTextParsedOrNull) {
  EXPECT_TRUE(RunSummary::Build(world())["record"].is_null()) << "absent";

  // Written compactly, with no spaces, so that dump() can be compared with it character for
  // character.
  const std::string stored = R"({"HighScore":120,"coinCount":7,"isMusic":true,"isSound":false,)"
                             R"("isFirstTime":false,"isArabic":false,"level":2})";
  tw.store().SetString("Data", stored);
  const Json record = RunSummary::Build(world())["record"];
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record.dump(), stored) << "member order and values kept";

  // The closing brace is missing, so parsing fails and the record becomes null like an absent one.
  tw.store().SetString("Data", R"({"HighScore":12)");
  EXPECT_TRUE(RunSummary::Build(world())["record"].is_null()) << "damaged";
  tw.store().SetString("Data", "");
  EXPECT_TRUE(RunSummary::Build(world())["record"].is_null()) << "empty";
}

TEST_F(RunSummaryTest, LabelsListOnlyShownTextInHierarchyOrder) {
  World& w = world();
  GameObject& hud = w.CreateObject("HUD");
  AddLabel(w, "TextScore", &hud, "Score: 10");
  GameObject& panel = w.CreateObject("PanelLose", &hud);
  AddLabel(w, "TextLose", &panel, "You lost");  // below an inactive panel
  panel.SetActive(false);
  // Here the label itself is disabled on an active object; the panels around it are hidden by
  // deactivating the object.
  AddLabel(w, "TextOff", &hud, "hidden").SetEnabled(false);
  GameObject& hidden = w.CreateObject("Hidden", &hud);
  AddLabel(w, "Inner", &hidden, "also hidden");
  hidden.SetActive(false);
  AddLabel(w, "Title", nullptr, "Dribble Dash");
  AddLabel(w, "TextCoin", &hud, "7");  // created last, listed by its place below HUD
  AddLabel(w, "TextCoin", &hud, "8");  // same path twice
  w.CreateObject("Plain", &hud);       // no label at all

  // HUD's coins precede Title although they were created after it. The second TextCoin gets "#2",
  // since one key cannot hold both values.
  const Json labels = RunSummary::Build(w)["labels"];
  EXPECT_EQ(labels.dump(),
            R"({"HUD/TextScore":"Score: 10","HUD/TextCoin":"7","HUD/TextCoin#2":"8","Title":"Dribble Dash"})");

  // Labels reads the current state, so reactivating the panel is enough to list the text below it.
  panel.SetActive(true);
  EXPECT_EQ(RunSummary::Labels(w)["HUD/PanelLose/TextLose"], "You lost");
}

TEST_F(RunSummaryTest, TheLevelFiguresComeBeforeTheLabelsWhenALevelRuns) {
  AddLabel(world(), "Title", nullptr, "x");
  // A null report means that no level runs, and the member is then left out instead of being
  // written as null.
  const RunSummary::LevelReport noLevel = [](World&) { return Json(nullptr); };
  EXPECT_FALSE(RunSummary::Build(world(), noLevel).contains("level"));

  const RunSummary::LevelReport level = [](World&) {
    return Json{{"Score", 10}, {"Coin", 0}, {"TargetScore", 300}, {"PanelLose", false}, {"PanelWin", false}};
  };
  const Json s = RunSummary::Build(world(), level);
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"scene", "frame", "time", "timeScale", "record", "level", "labels"}));
  EXPECT_EQ(s["level"]["TargetScore"], 300);
  // The summary has to fit on one line: the tests that run the program take its last output line
  // as the whole summary.
  EXPECT_EQ(RunSummary::Line(s).find('\n'), std::string::npos);
}

// The runner's world position, where a runner is in the scene: a child's
// place under a moved parent counts, and a long run reads the same each time.
TEST_F(RunSummaryTest, ThePlayerMemberGivesTheRunnersWorldPositionWhenThereIsOne) {
  EXPECT_FALSE(RunSummary::Build(world()).contains("player"));
  GameObject& track = world().CreateObject("Track");
  track.transform().SetPosition({6660.f, 2.f, 0.f});
  GameObject& runner = world().CreateObject("Player", &track);
  runner.SetTag("Player");
  runner.transform().SetLocalPosition({3.3333f, 14.5678f, -158.f});
  const Json s = RunSummary::Build(world());
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"scene", "frame", "time", "timeScale", "record", "player", "labels"}));
  // Just x and y are given, in world units rounded to thousandths: x is 6660 + 3.3333 = 6663.333
  // and y is 2 + 14.5678 = 16.568. The depth of -158 is not reported.
  EXPECT_EQ(s["player"].size(), 2u);
  EXPECT_DOUBLE_EQ(s["player"]["x"].get<double>(), 6663.333);
  EXPECT_DOUBLE_EQ(s["player"]["y"].get<double>(), 16.568);
}

}  // namespace
}  // namespace dd
