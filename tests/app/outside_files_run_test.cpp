// The built `dribble` over files and names it did not write itself: a
// leaderboard file no game wrote, and a desktop user whose name is not UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/json.h"
#include "support/files.h"
#include "support/record.h"
#include "support/test_world.h"

namespace dd {
namespace {

using test::NonEmptyLines;
using test::ReadFile;

const std::string kOutsideRecord = test::TestRecord().highScore(150).coins(200).text();
constexpr const char* kOutsideBoard = "DDLBEQWC7JRCDPAE9N";

class OutsideFilesRunTest : public ::testing::Test {
 protected:
  // Runs dribble headless in the menu as the desktop user `user`, with the
  // input lines `input`; returns the summary (null when there is none).
  Json Run(const std::string& user, const std::string& input, const std::string& args = "--frames 8") {
    dir.Write("input.txt", input);
    // The name goes to the shell in single quotes, byte for byte.
    const std::string cmd = "USER='" + user + "' " + std::string(DD_BINARY_DIR) +
                            "/dribble --headless --summary --data-dir " + data + " --input " + dir.path() +
                            "/input.txt --trace " + dir.path() + "/trace.jsonl " + args + " >" + dir.path() +
                            "/out 2>" + dir.path() + "/err";
    const int status = std::system(cmd.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto lines = NonEmptyLines(ReadFile(dir.path() + "/out"));
    return lines.empty() ? Json(nullptr) : Json::parse(lines.back(), nullptr, false);
  }
  std::string Err() { return ReadFile(dir.path() + "/err"); }
  test::TempDir dir;
  const std::string data = dir.path() + "/data";
  int exitCode = -1;
};

// 105,000 brackets deep: what used to stop every menu start, even of a
// release build, before the file could be set aside.
TEST_F(OutsideFilesRunTest, ANestedLeaderboardIsKeptAsideAndTheMenuStartsEveryTime) {
  const std::string nested = "{\"a\":" + std::string(105000, '[') + std::string(105000, ']') + "}";
  dir.Write("data/Data", kOutsideRecord);
  dir.Write("data/Leaderboard", nested);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const Json s = Run("ana", "");
    ASSERT_EQ(exitCode, 0) << Err();
    EXPECT_EQ(s["scene"], "MainMenu");
    EXPECT_EQ(s["menu"]["signedIn"], true) << s.dump();
    EXPECT_EQ(ReadFile(data + "/Leaderboard"), std::string("{\"") + kOutsideBoard + R"(":[{"player":"ana","score":150}]})");
    if (start == 1) {
      EXPECT_NE(ReadFile(data + "/dribble.log").find("\"Leaderboard\" was damaged (nested deeper than"),
                std::string::npos);
    }
  }
  EXPECT_EQ(ReadFile(data + "/Leaderboard.damaged"), nested);
  EXPECT_FALSE(std::filesystem::exists(data + "/Leaderboard.damaged.1")) << "the second start found nothing damaged";
}

// The leaderboard screen shows the name with U+FFFD where it cannot be read;
// the leaderboard file, the trace and the summary are all written.
TEST_F(OutsideFilesRunTest, ADesktopNameThatIsNotUtf8IsShownWithReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string user, shown;
  };
  for (const Case& c : {Case{"\xFF\xFE", fffd + fffd}, Case{"Jos\xE9", "Jos" + fffd}}) {
    SCOPED_TRACE(c.shown);
    dir.Write("data/Data", kOutsideRecord);
    dir.Write("data/Leaderboard", "");
    const Json s = Run(c.user, "2 click Canvas/ButtonLeaderboard\n");
    ASSERT_EQ(exitCode, 0) << Err();
    ASSERT_TRUE(s.is_object()) << ReadFile(dir.path() + "/out");
    EXPECT_EQ(s["labels"].value("LeaderboardOverlay/Panel/Row1/Player", ""), c.shown) << s.dump();
    EXPECT_EQ(s["labels"].value("LeaderboardOverlay/Panel/Row1/Score", ""), "150");
    const Json board = Json::parse(ReadFile(data + "/Leaderboard"), nullptr, false);
    ASSERT_TRUE(board.is_object()) << ReadFile(data + "/Leaderboard");
    EXPECT_EQ(board[kOutsideBoard][0]["player"], c.shown);
    const auto trace = NonEmptyLines(ReadFile(dir.path() + "/trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    for (const std::string& line : trace) EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
  }
}

// A record whose names are in the wrong case holds only one of the seven
// members ("level" is all lower case anyway): the player is told, in the
// game's language, that it was damaged and where it is kept; the next save
// (the sound switch here) keeps it aside whole and writes a first launch's
// record with the level it had and that one change.
TEST_F(OutsideFilesRunTest, ARecordInTheWrongCaseIsKeptAsDamagedAndThePlayerIsTold) {
  const std::string lowerCase = R"({"highscore":120,"coincount":345,"ismusic":false,"issound":false,)"
                                R"("isfirsttime":false,"isarabic":false,"level":3})";
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    std::filesystem::remove_all(data);
    dir.Write("data/Data", lowerCase);
    const std::string shot = dir.path() + "/notice_" + lang + ".png";
    const Json s = Run("ana", "4 click Canvas/ButtonSettings\n5 click Canvas/SettingPanel/Box/SoundSwitch\n",
                       "--frames 8 --lang " + lang + " --screenshot " + shot);
    ASSERT_EQ(exitCode, 0) << Err();
    ASSERT_TRUE(s.is_object()) << ReadFile(dir.path() + "/out");
    const Json& labels = s["labels"];
    EXPECT_EQ(labels.value("Notice/File", ""), data + "/Data.damaged") << labels.dump();
    const std::string text = labels.value("Notice/Text", "");
    if (lang == "en") {
      EXPECT_EQ(text, "Your saved progress was damaged, so the game starts afresh.\nWhat was saved is kept, as the file:");
      EXPECT_EQ(labels.value("Notice/Hint", ""), "(tap here or press Return to close)");
    } else {
      // Shaped: joined presentation forms, in display order, line by line.
      const auto cps = test::CodePoints(text);
      EXPECT_EQ(std::count(cps.begin(), cps.end(), uint32_t{'\n'}), 1);
      EXPECT_GT(std::count_if(cps.begin(), cps.end(), [](uint32_t c) { return c >= 0xFE70 && c <= 0xFEFF; }), 40)
          << text;
      EXPECT_EQ(std::count_if(cps.begin(), cps.end(), [](uint32_t c) { return c >= 'A' && c <= 'z'; }), 0) << text;
      EXPECT_FALSE(labels.value("Notice/Hint", "").empty());
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(ReadFile(data + "/Data.damaged"), lowerCase);
    const bool arabic = lang == "ar";  // a first launch's language: the system's
    EXPECT_EQ(ReadFile(data + "/Data"), test::TestRecord().firstTime(true).sound(false).arabic(arabic).level(3).text());
  }
}

}  // namespace
}  // namespace dd
