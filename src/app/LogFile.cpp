#include "app/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace dd {
namespace {
void ToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
}  // namespace

std::unique_ptr<LogFile> LogFile::Install(const std::string& dataFolder, std::string* error) {
  const std::string path = (std::filesystem::path(dataFolder) / kFileName).string();
  // Only a log the game wrote moves on to the previous run's name: anything
  // else found in its place (a link, a folder) is left where it is.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const std::string previous = (std::filesystem::path(dataFolder) / kPreviousFileName).string();
    if (rename(path.c_str(), previous.c_str()) != 0 && error)
      *error = path + ": the previous run's log cannot be kept as " + kPreviousFileName + " (" + std::strerror(errno) + ")";
  }
  // A link planted where the log goes must not point the game's writes elsewhere.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "w");
  if (fd >= 0 && !f) close(fd);
  if (!f && error) {
    if (!error->empty()) *error += "; ";
    *error += path + ": cannot be written (" + std::strerror(errno) + ")";
  }
  std::unique_ptr<LogFile> log(new LogFile(f));
  LogFile* self = log.get();
  SetLogSink([self](const std::string& line) { self->Write(line); });
  return log;
}

LogFile::~LogFile() {
  // The installed sink points at this object, so it is replaced before the file goes away.
  SetLogSink(ToStderr);
  if (file_) std::fclose(file_);
}

std::string LogFile::TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(millis));
  return text;
}

void LogFile::Write(const std::string& line) {
  ToStderr(line);
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", TimeStamp().c_str(), line.c_str());
  std::fflush(file_);
}

}  // namespace dd
