#include "app/TraceWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "support/test_world.h"

namespace dd {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

TEST(TraceWriterTest, ALineStartsWithFrameAndKindThenTheFields) {
  EXPECT_EQ(TraceWriter::Line(4, "save", Json{{"key", "Data"}, {"text", "{\"a\":1}"}}),
            R"({"frame":4,"kind":"save","key":"Data","text":"{\"a\":1}"})");
  // A field cannot overwrite the frame or the kind.
  EXPECT_EQ(TraceWriter::Line(0, "log", Json{{"frame", 99}, {"line", "x"}}), R"({"frame":0,"kind":"log","line":"x"})");
  // Bytes that are not UTF-8 do not stop the line.
  EXPECT_NO_THROW(TraceWriter::Line(0, "log", Json{{"line", std::string("\xff\xfe")}}));
}

TEST(TraceWriterTest, InstalledItWritesEveryEventWithTheCurrentFrameUntilDestroyed) {
  test::TempDir dir;
  const std::string path = dir.path() + "/trace.jsonl";
  std::string error;
  {
    auto trace = TraceWriter::Create(path, &error);
    ASSERT_TRUE(trace) << error;
    TraceEvent("scene", Json{{"name", "MainMenu"}});
    trace->SetFrame(7);
    // Log lines may come from the ad network's worker thread.
    std::thread worker([] { Log("ads: loaded"); });
    worker.join();
  }
  TraceEvent("quit");  // after the writer is gone: nowhere
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"frame":0,"kind":"scene","name":"MainMenu"})");
  EXPECT_EQ(lines[1], R"({"frame":7,"kind":"log","line":"ads: loaded"})");
}

TEST(TraceWriterTest, AFileThatCannotBeWrittenIsAnError) {
  std::string error;
  EXPECT_FALSE(TraceWriter::Create("/nonexistent-folder/trace.jsonl", &error));
  EXPECT_NE(error.find("/nonexistent-folder/trace.jsonl: cannot be written"), std::string::npos) << error;
}

}  // namespace
}  // namespace dd
