#include "app/LogFile.h"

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
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f && error) *error = path + ": cannot be written (" + std::strerror(errno) + ")";
  std::unique_ptr<LogFile> log(new LogFile(f));
  LogFile* self = log.get();
  SetLogSink([self](const std::string& line) { self->Write(line); });
  return log;
}

LogFile::~LogFile() {
  SetLogSink(ToStderr);
  if (file_) std::fclose(file_);
}

void LogFile::Write(const std::string& line) {
  ToStderr(line);
  if (!file_) return;
  std::fprintf(file_, "%s\n", line.c_str());
  std::fflush(file_);
}

}  // namespace dd
