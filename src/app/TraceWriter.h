#pragma once
// The run trace file: one JSON line per event, {"frame":F,"kind":K,...fields}.
//
// While installed it is the log's trace sink (see platform/log.h): scene
// loads, sounds started, records saved, log lines and quits all arrive here.
// Log lines may come from the ad network's worker thread, so the frame number
// is kept atomically and lines are written under the trace sink's lock.
// Create, SetFrame and Uninstall are main-thread calls.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/json.h"

namespace dd {

class TraceWriter {
 public:
  // Opens (truncates) the file and installs the sink; nullptr and `error`
  // set when the file cannot be written.
  static std::unique_ptr<TraceWriter> Create(const std::string& path, std::string* error);
  ~TraceWriter();  // uninstalls the sink and closes the file
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // The frame that events from now on belong to (the world's frame count).
  void SetFrame(int64_t frame) { frame_.store(frame, std::memory_order_relaxed); }

  // Uninstalls the sink and closes the file: false, with `error` naming the
  // file and the cause, when any line of the run could not be written
  // (a full disk). Call once, on the main thread.
  bool Close(std::string* error);

  // The line written for one event; exposed for tests.
  static std::string Line(int64_t frame, const std::string& kind, const Json& fields);

 private:
  TraceWriter(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
  void Write(const std::string& kind, const Json& fields);

  std::FILE* file_;
  std::string path_;
  int writeError_ = 0;  // errno of the first line that failed, under the sink's lock
  std::atomic<int64_t> frame_{0};
};

}  // namespace dd
