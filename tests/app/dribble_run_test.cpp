// Runs the built `dribble` as a player's script would, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// An exit code of -1 means that the program did not end by itself, for instance because a signal
// killed it.
struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Each test gets a fresh fixture and with it a folder of its own. Runs given Data() keep their
// record and log there, so no test sees what another one saved.
class DribbleRunTest : public ::testing::Test {
 protected:
  RunResult Dribble(const std::string& args) {
    const std::string out = dir.path() + "/stdout", err = dir.path() + "/stderr";
    // The shell splits this line, so arguments reach it unquoted and must hold no spaces within a
    // value. The call waits until the program ends, and a later call overwrites both output files.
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
    // Empty output gives a null value and a line that is not JSON gives a discarded one, without
    // an exception; both fail the callers' is_object check.
    const auto lines = NonEmptyLines(r.out);
    if (lines.empty()) return nullptr;
    return Json::parse(lines.back(), nullptr, false);
  }
  // The leading space lets callers append this straight to their other arguments.
  std::string Data() const { return " --data-dir " + dir.path() + "/data"; }
  test::TempDir dir;
};

// Width and height from a PNG's header chunk, or 0x0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  static const std::string signature = "\x89PNG\r\n\x1a\n";
  // Width and height are the two four-byte numbers at 16 and 20, so 24 bytes are the least that
  // can be read.
  if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int v = 0;
    // The highest byte comes first. 720 is stored as 0, 0, 2, 208, and (2 << 8) | 208 gives 720;
    // without the cast, 208 could be read as -48 where char is signed and spoil the result.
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
  // Thirty frames of the default 1/60 s.
  EXPECT_DOUBLE_EQ(s["time"].get<double>(), 0.5);
  EXPECT_EQ(s["labels"]["Canvas/Title"], "Dribble Dash") << s.dump();
  EXPECT_EQ(s["labels"]["Canvas/ScorePlate/TextScore"], "High Score : 0") << s.dump();
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/data/dribble.log"));
}

// The picture has the size asked for, at both ends of the screens the game is laid out for.
TEST_F(DribbleRunTest, TheHeadlessPictureTakesTheSizeAskedFor) {
  for (const auto& [w, h] : {std::make_pair(960, 720), std::make_pair(1680, 720)}) {
    const std::string shot = dir.path() + "/sized.png";
    const RunResult r = Dribble("--headless --scene 1 --frames 2 --size " + std::to_string(w) + "x" +
                                std::to_string(h) + " --screenshot " + shot + Data());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PngSize(ReadFile(shot)), std::make_pair(w, h));
  }
}

// Asked for a window where there is no display to put one on, the game says
// so and ends, rather than running where nobody sees it; headless it runs.
TEST_F(DribbleRunTest, AWindowedRunWithoutADisplayEndsWithExitOneAndSaysWhy) {
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const std::string out = dir.path() + "/out", err = dir.path() + "/err";
  const std::string cmd = noDisplay + DD_BINARY_DIR + "/dribble --frames 5" + Data() + " >" + out + " 2>" + err;
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(err).find("no display"), std::string::npos) << ReadFile(err);

  const std::string headless = noDisplay + DD_BINARY_DIR + "/dribble --headless --frames 5" + Data() + " >" + out +
                               " 2>" + err;
  const int headlessStatus = std::system(headless.c_str());
  ASSERT_TRUE(WIFEXITED(headlessStatus));
  EXPECT_EQ(WEXITSTATUS(headlessStatus), 0) << ReadFile(err);
}

// The libraries a run opens, as the dynamic loader tells them: a headless
// run in English that draws nothing opens none of SDL_image, FriBidi, the
// Vorbis decoder or SDL_mixer (with what they bring, they cost its start
// more than its scene does); a screenshot opens SDL_image to make it, and
// Arabic words open FriBidi to join their letters.
TEST_F(DribbleRunTest, ARunOpensOnlyTheLibrariesItUses) {
  const std::string shot = dir.path() + "/level.png";
  struct Case {
    std::string args;
    bool image, bidi;
  } cases[] = {
      {"--headless --scene 1 --frames 1", false, false},
      {"--headless --scene 1 --frames 1 --screenshot " + shot, true, false},
      {"--headless --frames 1 --lang ar", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string err = dir.path() + "/err";
    // The command is built here and not by Dribble because the loader's variable must stand in
    // front of the program. The loader reports on stderr, which is why that stream is kept.
    const std::string cmd = "LD_DEBUG=files " + std::string(DD_BINARY_DIR) + "/dribble " + c.args + Data() +
                            " >/dev/null 2>" + err;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(err);
    const std::string loads = ReadFile(err);
    // SDL2 itself must appear, or else an empty report would satisfy the checks for libraries that
    // are not opened.
    EXPECT_NE(loads.find("file=libSDL2-2.0.so"), std::string::npos) << "the loader said nothing";
    EXPECT_EQ(loads.find("file=libSDL2_image") != std::string::npos, c.image);
    EXPECT_EQ(loads.find("file=libfribidi") != std::string::npos, c.bidi);
    EXPECT_EQ(loads.find("file=libvorbisfile"), std::string::npos);
    EXPECT_EQ(loads.find("file=libSDL2_mixer"), std::string::npos);
  }
  EXPECT_EQ(PngSize(ReadFile(shot)), std::make_pair(1280, 720));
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
  // Comparing the whole text also rules out extra fields in the event.
  EXPECT_EQ(events.front().dump(), R"({"frame":0,"kind":"scene","name":"MainMenu"})");
  EXPECT_EQ(events.back()["kind"], "quit");
  // Frames are numbered from 0, so quitting in frame 4 agrees with the five frames of the summary.
  EXPECT_EQ(events.back()["frame"], 4);
}

TEST_F(DribbleRunTest, AScriptedClickByPathQuitsToo) {
  dir.Write("input.txt", "0 click Canvas/ButtonQuit\n");
  const RunResult r = Dribble("--headless --frames 100 --summary --input " + dir.path() + "/input.txt" + Data());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A click by path acts within its own frame, unlike the tap, which needs a second frame for the
  // release.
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

  // This script is well formed and its object exists as a label, but there is no button on it to
  // click.
  dir.Write("nobutton.txt", "1 click Canvas/Title\n");
  r = Dribble("--headless --frames 5 --input " + dir.path() + "/nobutton.txt" + Data());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no button on \"Canvas/Title\""), std::string::npos) << r.err;
}

TEST_F(DribbleRunTest, AMissingSceneFailsWithItsMessage) {
  const RunResult r = Dribble("--headless --frames 5 --summary --scene NoSuchScene" + Data());
  // A scene that cannot be loaded exits with 1, apart from the 2 for a request that is itself
  // wrong.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "no summary for a run that never started";
}

TEST_F(DribbleRunTest, HelpPrintsTheUsage) {
  const RunResult r = Dribble("--help");
  EXPECT_EQ(r.exitCode, 0);
  // Help that was asked for goes to stdout, while the usage after a bad request goes to stderr.
  EXPECT_NE(r.out.find("--input FILE"), std::string::npos);
}

TEST_F(DribbleRunTest, VersionPrintsTheVersionAndRunsNothing) {
  const RunResult r = Dribble("--version --headless --frames 5 --summary" + Data());
  EXPECT_EQ(r.exitCode, 0);
  // Exact equality shows that no summary followed, although one was asked for.
  EXPECT_EQ(r.out, CommandLine::VersionLine());
}

// A scene is a file of scenes/: a path out of it or a prefab file is refused.
TEST_F(DribbleRunTest, SceneNamesOutsideScenesAreRefused) {
  for (const char* name : {"../x", "prefabs/Level", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    const RunResult r = Dribble(std::string("--headless --frames 1 --scene ") + name + Data());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(std::string("scene \"") + name + "\""), std::string::npos) << r.err;
  }
}

// ---- the saved record when its file is not what the game wrote

class RecordFileRunTest : public DribbleRunTest {
 protected:
  RecordFileRunTest() {
    // The folder has to exist before the run, because the tests plant their links and pipes in it.
    // The data member is already set when this body runs.
    std::filesystem::create_directories(data);
    // A loss at frame 5 saves the record.
    dir.Write("lose.txt", "5 key escape\n");
  }
  RunResult LoseARun() {
    // The fixed seed keeps the run repeatable, and 20 frames leave room after the key press at
    // frame 5.
    return Dribble("--headless --scene 1 --frames 20 --seed 3 --summary --input " + dir.path() + "/lose.txt" +
                   Data());
  }
  const std::string data = dir.path() + "/data";
};

TEST_F(RecordFileRunTest, AnUnreadableRecordIsUntouchedByARunThatSaves) {
  ASSERT_EQ(symlink("Data", (data + "/Data").c_str()), 0);  // reading it fails (a loop), as for EACCES or EIO
  const RunResult r = LoseARun();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  char target[16] = {};
  // readlink writes no terminating zero; the zeroed buffer and the one byte held back supply it.
  ASSERT_GT(readlink((data + "/Data").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "Data");
  // A leftover temporary file would mean that a save had begun.
  EXPECT_FALSE(std::filesystem::exists(data + "/.Data.save-tmp"));
  const Json s = Summary(r);
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_TRUE(s["level"]["PanelLose"].get<bool>()) << "the loss happened and would have saved";
  // A missing label reads as empty text, so the check fails instead of throwing.
  EXPECT_NE(s["labels"].value("Notice/Text", "").find("could not be read"), std::string::npos) << s.dump();
  EXPECT_NE(ReadFile(data + "/dribble.log").find("cannot read " + data + "/Data"), std::string::npos);
}

TEST_F(RecordFileRunTest, AFifoAsTheRecordNeitherHangsNorIsLost) {
  // Opening a pipe for reading normally blocks until a writer comes, and this one has none. The
  // run has to move it aside and save a regular file under the old name.
  ASSERT_EQ(mkfifo((data + "/Data").c_str(), 0644), 0);
  const RunResult r = LoseARun();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_fifo(data + "/Data.damaged"));
  const Json s = Summary(r);
  ASSERT_TRUE(s.is_object()) << r.out;
  ASSERT_TRUE(s["record"].is_object()) << s.dump();
  // The summary shows the record exactly as it was saved, down to the order of its fields.
  EXPECT_EQ(s["record"].dump(), ReadFile(data + "/Data"));
  EXPECT_EQ(s["record"]["level"], 1);
}

TEST_F(RecordFileRunTest, WithNoDataFolderTheGamePlaysAndSaysSo) {
  // With both variables unset and no --data-dir there is no place to save. Data() would supply
  // one, so the command is built by hand.
  const std::string cmd = "env -u HOME -u XDG_DATA_HOME " + std::string(DD_BINARY_DIR) +
                          "/dribble --headless --frames 5 --summary >" + dir.path() + "/out 2>" + dir.path() + "/err";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.path() + "/err");
  const auto lines = NonEmptyLines(ReadFile(dir.path() + "/out"));
  ASSERT_FALSE(lines.empty());
  const Json s = Json::parse(lines.back(), nullptr, false);
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_NE(s["labels"].value("Notice/Text", "").find("nothing is saved"), std::string::npos) << s.dump();
}

TEST_F(RecordFileRunTest, TheLogDoesNotFollowALinkPlantedInItsPlace) {
  dir.Write("elsewhere", "not the game's to write");
  // Opening the log through this link would write into the file behind it. The run must leave that
  // file alone, name the log on stderr and still succeed.
  ASSERT_EQ(symlink((dir.path() + "/elsewhere").c_str(), (data + "/dribble.log").c_str()), 0);
  const RunResult r = Dribble("--headless --frames 3" + Data());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.path() + "/elsewhere"), "not the game's to write");
  EXPECT_NE(r.err.find("dribble.log"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace dd
