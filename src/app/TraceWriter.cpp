/*
 * Writes trace events to a file as they arrive. Create registers a sink that calls Write on the
 * new object, Write stamps each line with the latest frame set, and Close reports the first
 * failure of the run. The destructor closes too but discards the error.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/log.h"
#include "platform/stored_json.h"

namespace dd {

std::unique_ptr<TraceWriter> TraceWriter::Create(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::unique_ptr<TraceWriter> w(new TraceWriter(f, path));
  TraceWriter* self = w.get();
  SetTraceSink([self](const std::string& kind, const Json& fields) { self->Write(kind, fields); });
  return w;
}

TraceWriter::~TraceWriter() {
  std::string ignored;
  Close(&ignored);
}

bool TraceWriter::Close(std::string* error) {
  if (!file_) return true;
  // The sink holds a bare pointer to this object and writes to file_, so it must be gone before
  // the file closes.
  SetTraceSink(nullptr);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  // An earlier write error takes precedence over one from fclose.
  const int err = writeError_ ? writeError_ : closed ? 0 : errno;
  if (err == 0) return true;
  if (error) *error = path_ + ": the trace could not be written in full (" + std::strerror(err) + ")";
  return false;
}

std::string TraceWriter::Line(int64_t frame, const std::string& kind, const Json& fields) {
  Json line = Json::object();
  line["frame"] = frame;
  line["kind"] = kind;
  if (fields.is_object()) {
    // Fields named "frame" or "kind" are dropped so that they cannot overwrite the two set above.
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (it.key() != "frame" && it.key() != "kind") line[it.key()] = it.value();
  }
  // Texts from the game (a damaged record, a user's name) must not stop the trace.
  return JsonText(line);
}

void TraceWriter::Write(const std::string& kind, const Json& fields) {
  const std::string text = Line(frame_.load(std::memory_order_relaxed), kind, fields);
  const bool written = std::fputs(text.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF;
  // Each line reaches the file at once, so a run that dies still leaves its trace.
  const bool flushed = std::fflush(file_) == 0;
  // EIO stands in when errno is 0, since Close reads 0 as success.
  if ((!written || !flushed) && writeError_ == 0) writeError_ = errno ? errno : EIO;
}

}  // namespace dd
