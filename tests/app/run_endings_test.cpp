// How the built `dribble` ends when what it was asked to write cannot be
// written, when its script is no file, and when it is told to stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/SaveGameData.h"
#include "support/files.h"
#include "support/record.h"
#include "support/test_world.h"

namespace dd {
namespace {

using test::ReadFile;

class RunEndingsTest : public ::testing::Test {
 protected:
  int Dribble(const std::string& args) {
    const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --data-dir " + data + " " + args +
                            " 2>" + dir.path() + "/err";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() { return ReadFile(dir.path() + "/err"); }
  test::TempDir dir;
  const std::string data = dir.path() + "/data";
};

TEST_F(RunEndingsTest, OutputThatCannotBeWrittenAndAFolderAsScriptAreErrors) {
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  const std::string folder = dir.path() + "/scripts";
  std::filesystem::create_directories(folder);
  const Case cases[] = {
      // Opened at the start, but every line fails: told at the exit.
      {"--frames 20 --trace /dev/full", 1,
       "--trace /dev/full: the trace could not be written in full (No space left on device)"},
      {"--frames 20 --trace " + dir.path() + "/no/such/trace", 2, "/no/such/trace: cannot be written"},
      {"--frames 3 --summary >/dev/full", 1, "--summary: the summary could not be written"},
      {"--frames 20 --input " + folder, 2, "input " + folder + ": is a folder, not a script"},
      {"--frames 20 --record " + folder, 2, "--record " + folder + ": cannot be written"},
      {"--frames 20 --trace " + dir.path() + "/trace.jsonl", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Dribble(c.args), c.exitCode) << Err();
    EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
  }
}

// A kill or Ctrl-C in the middle of a level that saves as it goes: the run
// ends between two frames with 128 + the signal, its trace says so, and the
// record is whole.
TEST_F(RunEndingsTest, AKillOrCtrlCEndsALevelWithItsStatusAndTheRecordWhole) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    dir.Write("data/Data", test::TestRecord().highScore(40).coins(20).text());
    const std::string trace = dir.path() + "/trace.jsonl";
    std::filesystem::remove(trace);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      freopen((dir.path() + "/err").c_str(), "w", stderr);
      const std::string program = std::string(DD_BINARY_DIR) + "/dribble";
      execl(program.c_str(), program.c_str(), "--headless", "--scene", "1", "--autoplay", "--seed", "4",
            "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Until the autoplay has saved at least once (a loss or a win), 20 s at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadFile(trace).find("\"kind\":\"save\"") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, signal);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && done == 0; ++i) {
      done = waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "still running 10 s after the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the game";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_NE(ReadFile(trace).find("\"kind\":\"quit\",\"reason\":\"signal " + std::to_string(signal) + "\""),
              std::string::npos);
    SaveGameData record;
    EXPECT_EQ(SaveGameData::FromText(ReadFile(data + "/Data"), record).reading, SaveGameData::Reading::Record)
        << ReadFile(data + "/Data");
    EXPECT_GE(record.HighScore, 40);
    EXPECT_FALSE(std::filesystem::exists(data + "/.Data.save-tmp"));
  }
}

}  // namespace
}  // namespace dd
