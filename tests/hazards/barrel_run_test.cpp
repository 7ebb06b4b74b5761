// End to end through the dribble program: on a first launch nothing is
// spawned, and a runner left to himself dribbles into the level's first
// barrel. It blows up next to him and the run is lost.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "../level/level_fixture.h"
#include "support/files.h"

namespace dd::test {
namespace {

TEST(BarrelRunTest, ARunnerLeftToHimselfIsLostByTheFirstBarrel) {
  TempDir dir;
  const std::string trace = dir.path() + "/trace.jsonl";
  const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --scene 1 --headless --seed 1 --summary --ads fail" +
                          " --frames 1200 --data-dir " + dir.path() + "/data --trace " + trace + " >" + dir.path() +
                          "/stdout 2>" + dir.path() + "/stderr";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.path() + "/stderr");
  const auto lines = NonEmptyLines(ReadFile(dir.path() + "/stdout"));
  ASSERT_FALSE(lines.empty());
  const Json s = Json::parse(lines.back(), nullptr, false);
  ASSERT_TRUE(s.is_object()) << lines.back();
  EXPECT_EQ(s["level"]["PanelLose"], true);
  // The first barrel stands at x 350; the runner is stopped right there.
  const float x = s["player"]["x"].get<float>();
  EXPECT_GT(x, 335.f);
  EXPECT_LT(x, 350.f);
  EXPECT_NEAR(s["player"]["y"].get<float>(), 16.55f, 0.5f) << "on the ground";
  // The blast came just before the loss was banked, in the same frame.
  int blastFrame = -1, saveFrame = -1;
  for (const std::string& line : NonEmptyLines(ReadFile(trace))) {
    const Json e = Json::parse(line, nullptr, false);
    if (e.value("kind", std::string()) == "sound" && e.value("name", std::string()) == "Ex" && blastFrame < 0)
      blastFrame = e["frame"].get<int>();
    if (e.value("kind", std::string()) == "save" && saveFrame < 0) saveFrame = e["frame"].get<int>();
  }
  EXPECT_GT(blastFrame, 0) << "no explosion was heard";
  EXPECT_EQ(saveFrame, blastFrame) << "the run is lost by the blast";
  EXPECT_EQ(s["record"]["HighScore"], s["level"]["Score"]);
}

}  // namespace
}  // namespace dd::test
