// Runs the built `dribble` as a player's script would, headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/files.h"
#include "platform/json.h"
#include "support/test_world.h"

namespace dd {
namespace {

using test::ReadFile;
using test::NonEmptyLines;

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

class DribbleRunTest : public ::testing::Test {
 protected:
  RunResult Dribble(const std::string& args) {
    const std::string out = dir.path() + "/stdout", err = dir.path() + "/stderr";
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble " + args + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }
  // The one summary line: the last line of stdout.
  static Json Summary(const RunResult& r) {
    const auto lines = NonEmptyLines(r.out);
    if (lines.empty()) return nullptr;
    return Json::parse(lines.back(), nullptr, false);
  }
  std::string Data() const { return " --data-dir " + dir.path() + "/data"; }
  test::TempDir dir;
};

// Width and height from a PNG's header chunk, or 0x0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  static const std::string signature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST_F(DribbleRunTest, HeadlessRunOfTheTitleScreenWritesAScreenshotAndTheSummary) {
  const std::string shot = dir.path() + "/out.png";
  const RunResult r = Dribble("--headless --frames 30 --screenshot " + shot + " --summary" + Data());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(PngSize(ReadFile(shot)), std::make_pair(1280, 720));

  const Json s = Summary(r);
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["frame"], 30);
  EXPECT_DOUBLE_EQ(s["time"].get<double>(), 0.5);
  EXPECT_EQ(s["labels"]["Canvas/Title"], "Dribble Dash") << s.dump();
  EXPECT_EQ(s["labels"]["Canvas/ButtonQuit/Text"], "Quit") << s.dump();
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/data/dribble.log"));
}

TEST_F(DribbleRunTest, ATapOnTheQuitButtonEndsTheRunAndTheTraceTellsTheStory) {
  // The quit button's centre sits 200 reference pixels in from the right edge
  // and 80 up from the bottom: (1080, 640) in a screenshot.
  dir.Write("input.txt", "# quit from the title screen\n3 tap 1080 640\n");
  const std::string trace = dir.path() + "/trace.jsonl";
  const RunResult r = Dribble("--headless --frames 100 --summary --input " + dir.path() + "/input.txt --trace " + trace +
                        Data());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Down on frame 3, up (the click) on frame 4: five frames ran.
  EXPECT_EQ(Summary(r)["frame"], 5) << r.out;

  std::vector<Json> events;
  for (const auto& l : NonEmptyLines(ReadFile(trace))) events.push_back(Json::parse(l, nullptr, false));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().dump(), R"({"frame":0,"kind":"scene","name":"MainMenu"})");
  EXPECT_EQ(events.back()["kind"], "quit");
  EXPECT_EQ(events.back()["frame"], 4);
}

TEST_F(DribbleRunTest, AScriptedClickByPathQuitsToo) {
  dir.Write("input.txt", "0 click Canvas/ButtonQuit\n");
  const RunResult r = Dribble("--headless --frames 100 --summary --input " + dir.path() + "/input.txt" + Data());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Summary(r)["frame"], 1);
}

TEST_F(DribbleRunTest, BadRequestsExitWithTwoAndSayWhy) {
  RunResult r = Dribble("--headless --frames lots" + Data());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--frames needs a whole number"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("usage: dribble"), std::string::npos) << r.err;

  dir.Write("bad.txt", "0 key space\n\n2 tap 10\n");
  r = Dribble("--headless --frames 5 --input " + dir.path() + "/bad.txt" + Data());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad.txt line 3: tap needs exactly X and Y"), std::string::npos) << r.err;

  dir.Write("nobutton.txt", "1 click Canvas/Title\n");
  r = Dribble("--headless --frames 5 --input " + dir.path() + "/nobutton.txt" + Data());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no button on \"Canvas/Title\""), std::string::npos) << r.err;
}

TEST_F(DribbleRunTest, AMissingSceneFailsWithItsMessage) {
  const RunResult r = Dribble("--headless --frames 5 --summary --scene NoSuchScene" + Data());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "no summary for a run that never started";
}

TEST_F(DribbleRunTest, HelpPrintsTheUsage) {
  const RunResult r = Dribble("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--input FILE"), std::string::npos);
}

TEST_F(DribbleRunTest, VersionPrintsTheVersionAndRunsNothing) {
  const RunResult r = Dribble("--version --headless --frames 5 --summary" + Data());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, CommandLine::VersionLine());
}

}  // namespace
}  // namespace dd
