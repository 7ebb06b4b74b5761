/*
 * Turns script text into a list of input events sorted by frame and plays them into the world's
 * input. Load reads a file and passes its text to Parse, which strips comments, takes seed lines
 * itself and leaves each other line to ParseLine. Feed then walks the sorted list with a cursor,
 * converting script coordinates to the current screen as it goes, so it has to be called with
 * frames that do not go backwards. FromScreen and CoordinateText do the opposite conversion, from
 * a screen position to script text.
 */
#include "app/ScriptedInput.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/storage/whole_file.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {
namespace {

constexpr int kFinger = 0;
// Far beyond any run, and leaves room for the release one frame later.
constexpr int64_t kLastFrame = int64_t{1} << 53;

// Only digits are let through, because strtoll alone would also take a sign or leading blanks. A
// number too large for 64 bits shows up in errno, which is why it is cleared first. On a false
// return, out may already have been overwritten.
bool ToFrame(const std::string& s, int64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return errno == 0 && out < kLastFrame;
}

bool ToCoordinate(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end pointer catches trailing characters, as in "12px"; isfinite refuses "inf", "nan" and
  // values that overflow, such as "1e999". The caller's value stays untouched on failure.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A '#' at the start of a line or after a blank starts a comment.
std::string WithoutComment(const std::string& line) {
  // A '#' inside a word is kept, so an object path such as "Menu/Item#2" survives.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

// Reads one non-comment line into events; returns what is wrong, or "".
std::string ParseLine(const std::string& line, int lineNo, std::vector<ScriptedInput::Event>& out) {
  using Kind = ScriptedInput::Kind;
  std::istringstream in(line);
  std::string frameText, name;
  in >> frameText >> name;
  ScriptedInput::Event e;
  e.line = lineNo;
  if (!ToFrame(frameText, e.frame)) return "expected a frame number (0 or more), not \"" + frameText + "\"";
  if (name.empty()) return "expected an event after the frame number";

  std::vector<std::string> args;
  for (std::string a; in >> a;) args.push_back(a);

  // Here first is the index of X in args, and Y must be the last argument: "touch begin 10 20"
  // passes 1 and needs exactly three arguments. An empty string means success, as in ParseLine.
  auto point = [&](size_t first, ScriptedInput::Point& p) -> std::string {
    if (args.size() != first + 2) return name + " needs exactly X and Y";
    if (!ToCoordinate(args[first], p.x) || !ToCoordinate(args[first + 1], p.y))
      return name + " needs numbers for X and Y, not \"" + args[first] + " " + args[first + 1] + "\"";
    return "";
  };
  // Works on a copy of e, so one line can yield two events: "10 tap 5 5" adds a press at frame 10
  // and a release at frame 11. The key, point, finger or path must be set in e before the call, or
  // the copy lacks it.
  auto add = [&](Kind k, int64_t frame) {
    ScriptedInput::Event copy = e;
    copy.kind = k;
    copy.frame = frame;
    out.push_back(copy);
  };

  if (name == "key") {
    if (args.size() != 1) return "key needs one key name";
    if (!KeyFromName(args[0], e.key)) return "unknown key \"" + args[0] + "\"";
    add(Kind::KeyDown, e.frame);
    add(Kind::KeyUp, e.frame + 1);
    return "";
  }
  if (name == "down" || name == "move" || name == "up" || name == "tap") {
    if (std::string p = point(0, e.point); !p.empty()) return p;
    if (name == "down") add(Kind::PointerDown, e.frame);
    if (name == "move") add(Kind::PointerMove, e.frame);
    if (name == "up") add(Kind::PointerUp, e.frame);
    if (name == "tap") {
      add(Kind::PointerDown, e.frame);
      add(Kind::PointerUp, e.frame + 1);
    }
    return "";
  }
  if (name == "touch") {
    if (args.empty()) return "touch needs begin, move or end";
    const std::string phase = args[0];
    if (phase != "begin" && phase != "move" && phase != "end")
      return "touch needs begin, move or end, not \"" + phase + "\"";
    if (std::string p = point(1, e.point); !p.empty()) return p;
    add(phase == "begin" ? Kind::TouchBegin : phase == "move" ? Kind::TouchMove : Kind::TouchEnd, e.frame);
    return "";
  }
  if (name == "click") {
    // The rest of the line is the path: object names may hold spaces.
    const size_t at = line.find("click");
    // The frame text before the name is all digits, so the first "click" in the line is the
    // event's name even if the path contains that word too. Blanks inside the path are kept as
    // written.
    e.path = Trim(line.substr(at + 5));
    if (e.path.empty()) return "click needs an object path";
    add(Kind::Click, e.frame);
    return "";
  }
  if (name == "keydown" || name == "keyup") {
    if (args.size() != 1) return name + " needs one key name";
    if (!KeyFromName(args[0], e.key)) return "unknown key \"" + args[0] + "\"";
    add(name == "keydown" ? Kind::KeyDown : Kind::KeyUp, e.frame);
    return "";
  }
  if (name == "finger") {
    if (args.size() < 2) return "finger needs begin, move or end and a finger number";
    const std::string phase = args[0];
    if (phase != "begin" && phase != "move" && phase != "end")
      return "finger needs begin, move or end, not \"" + phase + "\"";
    int64_t id = 0;
    // ToFrame serves here as a plain digits-only reader; the limit of 1000 also keeps the cast to
    // int exact.
    if (!ToFrame(args[1], id) || id > 1000) return "finger needs a finger number, not \"" + args[1] + "\"";
    e.finger = static_cast<int>(id);
    if (std::string p = point(2, e.point); !p.empty()) return p;
    add(phase == "begin" ? Kind::FingerBegin : phase == "move" ? Kind::FingerMove : Kind::FingerEnd, e.frame);
    return "";
  }
  if (name == "press") {
    // The rest of the line is the key's name: SDL's names may hold spaces.
    const size_t at = line.find("press");
    // The key name travels in path, and Feed hands it to onPhysicalKey. An empty name is refused
    // by the scancode lookup below.
    e.path = Trim(line.substr(at + 5));
    if (SDL_GetScancodeFromName(e.path.c_str()) == SDL_SCANCODE_UNKNOWN)
      return "press needs a key name SDL knows (\"W\", \"Left Shift\"), not \"" + e.path + "\"";
    add(Kind::PhysicalDown, e.frame);
    add(Kind::PhysicalUp, e.frame + 1);
    return "";
  }
  if (name == "focus") {
    if (args.size() != 1 || args[0] != "lost") return "focus needs \"lost\"";
    add(Kind::FocusLost, e.frame);
    return "";
  }
  return "unknown event \"" + name + "\"";
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, ScriptedInput& out, std::string* error) {
  // Events and seed are gathered in locals and moved to out only after the last line has parsed,
  // so a malformed script leaves out as it was.
  std::vector<Event> events;
  std::optional<uint64_t> seed;
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string t = Trim(WithoutComment(line));
    if (t.empty() || t[0] == '#') continue;
    // The word must end after "seed": "seedling" goes on to ParseLine and fails there as a frame
    // number, while a bare "seed" is caught below as an empty value. If several seed lines appear,
    // the last one wins.
    if (t.rfind("seed", 0) == 0 && (t.size() == 4 || t[4] == ' ' || t[4] == '\t')) {
      const std::string value = Trim(t.substr(4));
      char* end = nullptr;
      errno = 0;
      const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
      // The first character must be a digit because strtoull accepts a minus sign and would wrap
      // "-1" to a huge value.
      if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])) || *end != '\0' || errno != 0) {
        if (error) *error = "line " + std::to_string(lineNo) + ": seed needs a whole number, not \"" + value + "\"";
        return false;
      }
      seed = v;
      continue;
    }
    const std::string problem = ParseLine(t, lineNo, events);
    if (!problem.empty()) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + problem;
      return false;
    }
  }
  // A script may list frames in any order; within a frame the file order holds
  // (a tap's release sits where its line was).
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  out.events_ = std::move(events);
  out.next_ = 0;
  out.seed_ = seed;
  return true;
}

bool ScriptedInput::Load(const std::string& path, ScriptedInput& out, std::string* error) {
  // A folder opens like a file but reads as nothing: it is no script.
  std::error_code ec;
  // The overload with an error code does not throw; a path that does not exist gives false here
  // and is left for ReadWholeFile to report.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = path + ": is a folder, not a script";
    return false;
  }
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    if (error) *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::string why;
  if (!Parse(text, out, &why)) {
    if (error) *error = path + " " + why;
    return false;
  }
  return true;
}

// The y axis is flipped before scaling: on a 640x360 screen, script point (320, 180) becomes (160,
// 270), since (720 - 180) * 0.5 is 270.
Vec2 ScriptedInput::ToScreen(Point p, const ScreenSize& screen) {
  const double sx = static_cast<double>(screen.width) / kReferenceWidth;
  const double sy = static_cast<double>(screen.height) / kReferenceHeight;
  return {static_cast<float>(p.x * sx), static_cast<float>((kReferenceHeight - p.y) * sy)};
}

ScriptedInput::Point ScriptedInput::FromScreen(Vec2 p, const ScreenSize& screen) {
  // A screen without width or height uses a scale of 1 instead of dividing by zero.
  const double sx = screen.width > 0 ? static_cast<double>(screen.width) / kReferenceWidth : 1.0;
  const double sy = screen.height > 0 ? static_cast<double>(screen.height) / kReferenceHeight : 1.0;
  return {static_cast<double>(p.x) / sx, kReferenceHeight - static_cast<double>(p.y) / sy};
}

std::string ScriptedInput::CoordinateText(double v) {
  char text[40];
  // Tries more digits until the text reads back as the same number: 0.1 stops at once, a third
  // needs 16 digits. Seventeen are enough for any finite double.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

bool ScriptedInput::Feed(World& w, int64_t frame, std::string* error) {
  Input& in = w.input();
  // Events of frames that were passed over are still fed, late, because the test is <= and not ==.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const Event& e = events_[next_];
    // The screen size is read at feeding time, so a resize during the run affects the points that
    // follow.
    const Vec2 p = ToScreen(e.point, w.screen());
    switch (e.kind) {
      case Kind::KeyDown: in.KeyDown(e.key); break;
      case Kind::KeyUp: in.KeyUp(e.key); break;
      case Kind::PointerDown: in.PointerDown(p); break;
      case Kind::PointerMove: in.PointerMove(p); break;
      case Kind::PointerUp: in.PointerUp(p); break;
      case Kind::TouchBegin:
        // This shares its touch ID, 0, with "finger" events numbered 0, so a script mixing both
        // drives one touch.
        in.TouchBegin(kFinger, p);
        in.PointerDown(p);
        break;
      case Kind::TouchMove:
        in.TouchMove(kFinger, p);
        in.PointerMove(p);
        break;
      case Kind::TouchEnd:
        in.TouchEnd(kFinger, p);
        in.PointerUp(p);
        break;
      case Kind::FocusLost: in.FocusLost(); break;
      case Kind::FingerBegin: in.TouchBegin(e.finger, p); break;
      case Kind::FingerMove: in.TouchMove(e.finger, p); break;
      case Kind::FingerEnd: in.TouchEnd(e.finger, p); break;
      case Kind::PhysicalDown:
      case Kind::PhysicalUp:
        if (onPhysicalKey) onPhysicalKey(e.path, e.kind == Kind::PhysicalDown);
        break;
      case Kind::Click:
        if (!QueueClick(w, e.path)) {
          if (error)
            *error = "line " + std::to_string(e.line) + ": frame " + std::to_string(frame) +
                     ": no button on \"" + e.path + "\"";
          // Returning skips the loop's own increment; without this step the next Feed would meet
          // the same failing click again. Later events of this frame stay queued for that call.
          ++next_;
          return false;
        }
        break;
    }
  }
  return true;
}

}  // namespace dd
