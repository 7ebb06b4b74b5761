// The game's log and run trace. Lines may come from the ad network's worker
// thread, so the sinks are called under one lock.
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace dd {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& LogSink() {
  static std::function<void(const std::string&)> sink = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
  };
  return sink;
}

std::mutex& TraceMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&, const Json&)>& TraceSink() {
  static std::function<void(const std::string&, const Json&)> sink;
  return sink;
}

}  // namespace

void Log(const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(LogMutex());
    if (LogSink()) LogSink()(line);
  }
  TraceEvent("log", Json{{"line", line}});
}

void SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(LogMutex());
  LogSink() = std::move(sink);
}

void TraceEvent(const std::string& kind, Json fields) {
  std::lock_guard<std::mutex> lock(TraceMutex());
  if (TraceSink()) TraceSink()(kind, fields);
}

void SetTraceSink(std::function<void(const std::string& kind, const Json& fields)> sink) {
  std::lock_guard<std::mutex> lock(TraceMutex());
  TraceSink() = std::move(sink);
}

}  // namespace dd
