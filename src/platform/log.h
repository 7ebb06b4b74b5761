#pragma once
// The game's log: plain lines. Safe to call from any thread.
#include <functional>
#include <string>

#include "json.h"

namespace dd {

void Log(const std::string& line);
// Where lines go (stderr and the log file in the app; a list in tests).
// Set before any other thread starts. A sink must not call Log itself.
void SetLogSink(std::function<void(const std::string&)> sink);

// Run trace: one JSON line per event (scene loaded, sound started, record
// saved, log line, quit). Main thread, except "log" events. The sink must not
// call Log or TraceEvent.
void TraceEvent(const std::string& kind, Json fields = Json::object());
void SetTraceSink(std::function<void(const std::string& kind, const Json& fields)> sink);

}  // namespace dd
