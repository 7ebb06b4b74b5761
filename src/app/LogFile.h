#pragma once
// The run's log: every line goes to stderr and to `dribble.log` in the data
// folder, there with the local time it was written ("2027-01-04 13:53:25.123
// "). Each run starts the file afresh, keeping the previous run's as
// `dribble.log.1`. While installed it is the log's sink;
// lines may come from any thread (the log calls its sink under a lock).
// Create and destroy on the main thread.
#include <cstdio>
#include <memory>
#include <string>

namespace dd {

class LogFile {
 public:
  static constexpr const char* kFileName = "dribble.log";
  static constexpr const char* kPreviousFileName = "dribble.log.1";

  // Installs the sink. When the file cannot be opened the log still reaches
  // stderr, and `error` says why.
  static std::unique_ptr<LogFile> Install(const std::string& dataFolder, std::string* error);
  ~LogFile();  // puts back a stderr-only sink and closes the file
  // "YYYY-MM-DD HH:MM:SS.mmm " in local time, as each line of the file starts.
  static std::string TimeStamp();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

 private:
  explicit LogFile(std::FILE* f) : file_(f) {}
  void Write(const std::string& line);
  std::FILE* file_;  // may be null
};

}  // namespace dd
