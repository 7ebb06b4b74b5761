#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include "platform/log.h"

namespace dd {

std::unique_ptr<TraceWriter> TraceWriter::Create(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::unique_ptr<TraceWriter> w(new TraceWriter(f));
  TraceWriter* self = w.get();
  SetTraceSink([self](const std::string& kind, const Json& fields) { self->Write(kind, fields); });
  return w;
}

TraceWriter::~TraceWriter() {
  SetTraceSink(nullptr);
  std::fclose(file_);
}

std::string TraceWriter::Line(int64_t frame, const std::string& kind, const Json& fields) {
  Json line = Json::object();
  line["frame"] = frame;
  line["kind"] = kind;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (it.key() != "frame" && it.key() != "kind") line[it.key()] = it.value();
  }
  // Texts from the game (a damaged record, say) must not stop the trace.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void TraceWriter::Write(const std::string& kind, const Json& fields) {
  const std::string text = Line(frame_.load(std::memory_order_relaxed), kind, fields);
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  // Each line reaches the file at once, so a run that dies still leaves its trace.
  std::fflush(file_);
}

}  // namespace dd
