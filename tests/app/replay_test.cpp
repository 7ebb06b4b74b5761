// --record writes the run as an --input script, and playing it back runs the
// same frames: the same summary and the same trace, line for line. In a
// test: the exact way back from screen pixels to script pixels, and the
// lines a recording writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/InputRecorder.h"
#include "app/ScriptedInput.h"
#include "platform/json.h"
#include "support/files.h"
#include "support/test_world.h"
#include "support/record.h"

namespace dd {
namespace {

using test::NonEmptyLines;
using test::ReadFile;
using test::TestRecord;

struct RunOutput {
  int exitCode = -1;
  std::string summary, trace, err;
};

class ReplayTest : public ::testing::Test {
 protected:
  // A headless run of level "1" from a trained record; `args` add the input.
  RunOutput Dribble(const std::string& name, const std::string& args) {
    const std::string data = dir.path() + "/" + name;
    dir.Write(name + "/Data", TestRecord().coins(60).text());
    const std::string base = dir.path() + "/" + name;
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --scene 1 --summary --data-dir " +
                            data + " --trace " + base + ".trace " + args + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(cmd.c_str());
    RunOutput r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto out = NonEmptyLines(ReadFile(base + ".out"));
    r.summary = out.empty() ? "" : out.back();
    r.trace = ReadFile(base + ".trace");
    r.err = ReadFile(base + ".err");
    return r;
  }
  std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
  static void ExpectSameRun(const RunOutput& made, const RunOutput& played) {
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_FALSE(made.summary.empty());
    EXPECT_EQ(played.summary, made.summary);
    EXPECT_EQ(played.trace, made.trace) << "the same things happen in the same frames";
  }
  test::TempDir dir;
};

// The autoplay wins level "1" (with seed 7, after a second chance); played
// back without it, the recording wins it the same way, with the seed the
// recording carries.
TEST_F(ReplayTest, ARecordedAutoplayRunPlaysBackToTheSameRun) {
  const RunOutput made = Dribble("made", "--autoplay --seed 7 --frames 4000 --record " + Path("rec.txt"));
  const RunOutput played = Dribble("played", "--frames 4000 --input " + Path("rec.txt"));
  ExpectSameRun(made, played);
  const Json s = Json::parse(made.summary, nullptr, false);
  EXPECT_EQ(s["record"]["level"], 2) << "level 1 was won: " << made.summary;
  const std::string rec = ReadFile(Path("rec.txt"));
  EXPECT_NE(rec.find("\nseed 7\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find(" click HUD/ButtonJump\n"), std::string::npos) << "the autoplay jumps with the button";
  EXPECT_NE(rec.find(" down "), std::string::npos) << "and kicks with taps";
}

// A player's script with every kind of input, recorded and played back; the
// recording of the playback is the recording itself.
TEST_F(ReplayTest, EveryKindOfInputIsRecordedAndPlaysBackTheSame) {
  dir.Write("script.txt",
            "30 tap 0.5 719.75\n"
            "60 touch begin 700.25 300.5\n"
            "61 touch move 710.125 290\n"
            "62 touch end 720 280\n"
            "90 key pause\n"
            "120 key pause\n"
            "150 click HUD/SuperJumpButton\n"
            "160 down 1065 496\n"
            "161 move 1066.5 497\n"
            "163 up 1066.5 497\n"
            "200 focus lost\n"
            "230 key pause\n"
            "260 key escape\n");
  const RunOutput made =
      Dribble("made", "--seed 3 --frames 300 --input " + Path("script.txt") + " --record " + Path("rec.txt"));
  const RunOutput played = Dribble("played", "--frames 300 --input " + Path("rec.txt") + " --record " + Path("rec2.txt"));
  ExpectSameRun(made, played);
  EXPECT_EQ(ReadFile(Path("rec2.txt")), ReadFile(Path("rec.txt")));
  const Json s = Json::parse(made.summary, nullptr, false);
  EXPECT_EQ(s["level"]["PanelLose"], true) << "the Back key at the end";
  EXPECT_EQ(s["level"]["Coin"], 20) << "the super jump was bought";
  const std::string rec = ReadFile(Path("rec.txt"));
  for (const char* line : {"\n30 down 0.5 719.75", "\n60 finger begin 0 700.25 300.5", "\n60 down 700.25 300.5",
                           "\n90 keydown pause", "\n91 keyup pause", "\n150 click HUD/SuperJumpButton",
                           "\n200 focus lost"})
    EXPECT_NE(rec.find(line), std::string::npos) << line << " in\n" << rec;
}

TEST_F(ReplayTest, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  const RunOutput r = Dribble("made", "--frames 5 --record " + Path("no/such/folder/rec.txt"));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
}

// Screen pixels go to script pixels and back bit for bit, on any screen,
// also where a float could not hold 720 minus the position exactly.
TEST(ReplayPointTest, ScreenPositionsComeBackExactlyThroughTheScriptText) {
  const ScreenSize screens[] = {{1280, 720}, {1920, 1080}, {1000, 750}, {2520, 1080}};
  const Vec2 points[] = {{0.f, 0.f}, {0.3f, 0.3f}, {953.0736f, 91.25378f}, {1e-3f, 719.99f}, {640.5f, 359.75f}};
  for (const ScreenSize& screen : screens)
    for (const Vec2 p : points) {
      const ScriptedInput::Point script = ScriptedInput::FromScreen(p, screen);
      ScriptedInput s;
      std::string error;
      ASSERT_TRUE(ScriptedInput::Parse("0 down " + ScriptedInput::CoordinateText(script.x) + " " +
                                           ScriptedInput::CoordinateText(script.y) + "\n",
                                       s, &error))
          << error;
      const Vec2 back = ScriptedInput::ToScreen(s.events()[0].point, screen);
      EXPECT_EQ(back.x, p.x) << screen.width << "x" << screen.height;
      EXPECT_EQ(back.y, p.y) << screen.width << "x" << screen.height;
    }
}

TEST(ReplayPointTest, TheSeedLineGivesTheSeedAndABadOneNamesItsLine) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("# made by a run\nseed 18446744073709551615\n3 key space\n", s, &error)) << error;
  ASSERT_TRUE(s.seed().has_value());
  EXPECT_EQ(*s.seed(), 18446744073709551615ull);
  ASSERT_TRUE(ScriptedInput::Parse("3 key space\n", s, &error));
  EXPECT_FALSE(s.seed().has_value());
  for (const char* bad : {"seed\n", "seed -1\n", "seed 12x\n", "seed 99999999999999999999\n"}) {
    EXPECT_FALSE(ScriptedInput::Parse(std::string("0 key space\n") + bad, s, &error)) << bad;
    EXPECT_NE(error.find("line 2: seed needs a whole number"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dd
