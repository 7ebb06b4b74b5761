// The desktop conveniences as a player meets them, through the built
// `dribble`: the settings file (volume levels, key bindings, the window
// choice) across restarts and damage, and the log of the run before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/DesktopSettings.h"
#include "platform/json.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd {
namespace {

using test::NonEmptyLines;
using test::ReadFile;

// A record as the game writes it: its seven members.
const char* const kRecord =
    R"({"HighScore":120,"coinCount":45,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,"level":3})";

// Runs the real program in a temporary folder made afresh for each test, then reads what it left
// there: the trace, the log, the settings and the record. Runs within one test share the data
// folder, which is how a restart is played out.
class DesktopRunTest : public ::testing::Test {
 protected:
  DesktopRunTest() {
    std::filesystem::create_directories(data);
    dir.Write("data/Data", kRecord);
  }
  // Runs level 1 headless with the data folder; the exit code.
  int Play(const std::string& args) {
    // The test's own arguments come last, so a second --scene replaces the 1 given here. The fixed
    // seed keeps runs comparable. Both output files are overwritten by each run, so err holds the
    // latest run's messages.
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --scene 1 --seed 3 --data-dir " + data +
                            " " + args + " >" + dir.path() + "/out 2>" + dir.path() + "/err";
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, from which the exit code must be unpacked. -1 stands for a
    // command that did not exit normally and equals no code the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void WriteSettings(const std::string& text) { dir.Write("data/Settings", text); }
  std::string Settings() const { return ReadFile(data + "/Settings"); }
  // The trace's events of one kind, in order.
  std::vector<Json> Traced(const std::string& kind) const {
    std::vector<Json> events;
    for (const std::string& line : NonEmptyLines(ReadFile(dir.path() + "/trace"))) {
      // With exceptions turned off, a line that is not JSON gives a discarded value, which is not
      // an object and is skipped below.
      Json e = Json::parse(line, nullptr, false);
      if (e.is_object() && e["kind"] == kind) events.push_back(e);
    }
    return events;
  }
  std::vector<int64_t> JumpFrames() const {
    std::vector<int64_t> frames;
    for (const Json& e : Traced("sound"))
      if (e["name"] == "Jump") frames.push_back(e["frame"].get<int64_t>());
    return frames;
  }

  // dir must stay declared before data, whose initializer uses its path; members are initialized
  // in declaration order.
  test::TempDir dir;
  const std::string data = dir.path() + "/data";
};

// Which key jumps: the bound one, and no longer Space once jump is bound elsewhere.
TEST_F(DesktopRunTest, TheKeyBoundToJumpIsTheOneThatJumps) {
  struct Case {
    std::string binding;  // "" : the defaults
    std::string pressed;
    bool jumps;
  };
  const std::vector<Case> cases = {
      {"", "Space", true}, {"", "W", false}, {"W", "Space", false}, {"W", "W", true}, {"Left Shift", "Left Shift", true},
  };
  for (const Case& c : cases) {
    // A settings file left by the case before would carry its key binding into this one.
    std::filesystem::remove(data + "/Settings");
    if (!c.binding.empty()) WriteSettings(R"({"keys":{"jump":")" + c.binding + R"("}})");
    dir.Write("keys.txt", "30 press " + c.pressed + "\n");
    ASSERT_EQ(Play("--frames 40 --input " + dir.path() + "/keys.txt --trace " + dir.path() + "/trace"), 0)
        << ReadFile(dir.path() + "/err");
    // A key pressed at frame 30 is heard as a jump at frame 31. For an unbound key the list must
    // be empty, so a jump at another frame fails too.
    const std::vector<int64_t> want = c.jumps ? std::vector<int64_t>{31} : std::vector<int64_t>{};
    EXPECT_EQ(JumpFrames(), want) << "jump bound to \"" << c.binding << "\", " << c.pressed << " pressed";
    EXPECT_EQ(ReadFile(data + "/Data"), kRecord);
  }
}

// The volume each sound is started at, against a run with the full levels.
TEST_F(DesktopRunTest, TheVolumeLevelsChangeWhatIsHeardAndHoldAfterARestart) {
  // The checks inside are EXPECT because ASSERT returns without a value, which a lambda returning
  // a map cannot do.
  auto heard = [&] {
    EXPECT_EQ(Play("--frames 120 --autoplay --trace " + dir.path() + "/trace"), 0) << ReadFile(dir.path() + "/err");
    std::map<std::string, double> first;  // the first start of each clip
    // emplace leaves an existing entry alone, so later starts of the same clip do not replace the
    // first volume.
    for (const Json& e : Traced("volume")) first.emplace(e["name"].get<std::string>(), e["volume"].get<double>());
    return first;
  };
  const std::map<std::string, double> full = heard();
  ASSERT_TRUE(full.count("Music5") && full.count("TouchBall")) << "the run played no music or no effect";
  const std::string levels = R"({"musicVolume":0.25,"effectsVolume":0.5})";
  WriteSettings(levels);
  // The first run reads the file written above, the second reads it as the first run left it.
  for (int run = 0; run < 2; ++run) {  // and again after a restart
    const std::map<std::string, double> now = heard();
    for (const auto& [clip, volume] : full) {
      ASSERT_TRUE(now.count(clip)) << clip;
      // A clip that started at 0.8 with full levels must now start at 0.2 if it is music, or at
      // 0.4 if it is an effect.
      const double level = clip.rfind("Music", 0) == 0 ? 0.25 : 0.5;
      EXPECT_NEAR(now.at(clip), volume * level, 1e-3) << clip << ", run " << run;
    }
  }
  DesktopSettings kept;
  EXPECT_EQ(DesktopSettings::FromText(Settings(), kept).problem, "");
  EXPECT_DOUBLE_EQ(kept.musicVolume, 0.25);
  EXPECT_DOUBLE_EQ(kept.effectsVolume, 0.5);
  EXPECT_EQ(ReadFile(data + "/Data"), kRecord);
}

TEST_F(DesktopRunTest, ADamagedSettingsFileFallsBackToTheDefaultsAndIsKeptAside) {
  // A text cut short, a well-formed one with a volume out of range, and one nested 30 deep. The
  // second still has a usable jump key.
  const std::vector<std::string> damaged = {"{\"keys\":{\"jump\":", R"({"keys":{"jump":"W"},"musicVolume":3})",
                                            std::string(30, '{')};
  for (const std::string& text : damaged) {
    // The whole folder goes, not just Settings, so that a Settings.damaged or log from the text
    // before cannot satisfy the checks below.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    dir.Write("data/Data", kRecord);
    WriteSettings(text);
    dir.Write("keys.txt", "30 press Space\n");
    ASSERT_EQ(Play("--frames 40 --input " + dir.path() + "/keys.txt --trace " + dir.path() + "/trace"), 0)
        << ReadFile(dir.path() + "/err");
    EXPECT_EQ(ReadFile(data + "/Settings.damaged"), text);
    DesktopSettings now;
    EXPECT_EQ(DesktopSettings::FromText(Settings(), now).problem, "") << Settings();
    EXPECT_DOUBLE_EQ(now.musicVolume, 1.0);
    // Only the second text contains "W" in quotes, so its binding survives while its volume of 3
    // falls back to 1. The other two give Space, and the jump is checked for those because Space
    // is the key pressed.
    EXPECT_EQ(now.keys.jump, text.find("\"W\"") != std::string::npos ? "W" : "Space") << text;
    if (now.keys.jump == "Space") {
      EXPECT_EQ(JumpFrames(), std::vector<int64_t>{31}) << text;
    }
    EXPECT_NE(ReadFile(data + "/dribble.log").find("settings: the file Settings is damaged"), std::string::npos);
    EXPECT_EQ(ReadFile(data + "/Data"), kRecord);
  }
}

TEST_F(DesktopRunTest, TheWindowChoiceIsRememberedUntilThePlayerChangesIt) {
  // The order matters: the runs share one settings file, and a run without an option expects the
  // choice left by the run before it. With both options given, the later one wins.
  const std::vector<std::pair<std::string, bool>> runs = {
      {"", false}, {"--fullscreen", true}, {"", true}, {"--windowed", false}, {"", false}, {"--windowed --fullscreen", true}};
  for (const auto& [option, fullscreen] : runs) {
    ASSERT_EQ(Play("--frames 2 " + option), 0) << ReadFile(dir.path() + "/err");
    DesktopSettings s;
    EXPECT_EQ(DesktopSettings::FromText(Settings(), s).problem, "");
    EXPECT_EQ(s.fullscreen, fullscreen) << "after \"" << option << "\"";
  }
  EXPECT_EQ(ReadFile(data + "/Data"), kRecord);
}

TEST_F(DesktopRunTest, TheLogKeepsThePreviousRunAndTimesEveryLine) {
  // This run must fail and come first: its scene name is the mark that tells the previous log from
  // the current one.
  EXPECT_EQ(Play("--frames 2 --scene NoSuchScene"), 1);
  EXPECT_EQ(Play("--frames 60"), 0);  // long enough for the ad network to log its first loads
  const std::string previous = ReadFile(data + "/dribble.log.1"), now = ReadFile(data + "/dribble.log");
  EXPECT_NE(previous.find("NoSuchScene"), std::string::npos) << previous;
  EXPECT_EQ(now.find("NoSuchScene"), std::string::npos) << now;
  const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} .+)");
  for (const std::string* log : {&previous, &now}) {
    // An empty log would pass the loop below without a single line being checked.
    ASSERT_FALSE(NonEmptyLines(*log).empty());
    for (const std::string& line : NonEmptyLines(*log)) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
}

}  // namespace
}  // namespace dd
