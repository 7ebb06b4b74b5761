/*
 * Sends each log line to stderr and, if it could be opened, to a file, by holding the log's sink
 * for as long as the object lives.
 */
#include "app/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/log.h"

namespace dd {
namespace {
void ToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
}  // namespace

std::unique_ptr<LogFile> LogFile::Install(const std::string& dataFolder, std::string* error) {
  const std::string path = (std::filesystem::path(dataFolder) / kFileName).string();
  // A link planted where the log goes must not point the game's writes elsewhere.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "w");
  // fdopen takes over the descriptor only when it succeeds, so after a failure it is still closed
  // here.
  if (fd >= 0 && !f) close(fd);
  if (!f && error) *error = path + ": cannot be written (" + std::strerror(errno) + ")";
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

void LogFile::Write(const std::string& line) {
  ToStderr(line);
  if (!file_) return;
  std::fprintf(file_, "%s\n", line.c_str());
  // Flushed per line, so a crash loses no finished line.
  std::fflush(file_);
}

}  // namespace dd
