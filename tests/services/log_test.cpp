// The log and the run trace: lines reach the sink whole, from any thread,
// and every line also shows up in the trace.
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace dd {
namespace {

// Four threads log 500 distinct lines each, so both sinks should end up holding the same 2000
// lines. Order between threads is left open, which is why the comparisons go through sets.
TEST(Log, LinesFromManyThreadsArriveWholeAndAreTraced) {
  std::vector<std::string> lines;
  std::vector<std::string> traced;
  // Both sinks push into plain vectors without a lock, so the test depends on the log calling each
  // of them one at a time.
  SetLogSink([&](const std::string& l) { lines.push_back(l); });
  SetTraceSink([&](const std::string& kind, const Json& f) {
    if (kind == "log") traced.push_back(f.at("line").get<std::string>());
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) Log("ads: thread " + std::to_string(t) + " event " + std::to_string(i));
    });
  }
  // All writers must have ended before the sinks are replaced and the vectors read.
  for (auto& th : threads) th.join();
  SetTraceSink(nullptr);
  // The capturing sink refers to a local vector, so it must not outlive this test.
  SetLogSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });

  std::set<std::string> expected;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 500; ++i) expected.insert("ads: thread " + std::to_string(t) + " event " + std::to_string(i));
  // A set would hide a line delivered twice; the plain count exposes it.
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
  EXPECT_EQ(std::set<std::string>(traced.begin(), traced.end()), expected);
}

TEST(Log, TraceEventsCarryTheirFieldsAndGoNowhereWithoutASink) {
  std::vector<std::pair<std::string, std::string>> events;
  TraceEvent("sound", Json{{"name", "lost"}});  // no sink yet: dropped
  SetTraceSink([&](const std::string& kind, const Json& f) { events.emplace_back(kind, f.dump()); });
  TraceEvent("scene", Json{{"name", "MainMenu"}});
  TraceEvent("quit");
  SetTraceSink(nullptr);
  TraceEvent("quit");
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"scene", R"({"name":"MainMenu"})"},
                                                                       {"quit", "{}"}}));
}

}  // namespace
}  // namespace dd
