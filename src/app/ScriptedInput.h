#pragma once
// Recorded input for a run: one event a line, `<frame> <event> [args]`.
//
//   key NAME              NAME: escape (or back), space, return, left, right, up, down, pause;
//                         pressed on that frame, released on the next
//   down X Y | move X Y | up X Y      the primary pointer (the left mouse button)
//   tap X Y               down on that frame, up on the next, at the same point
//   touch begin|move|end X Y          the first finger; like a phone's finger it
//                                     also moves the primary pointer
//   click PATH            clicks the UI button on the object at PATH
//   focus lost            the window loses the focus (or the app goes to the background)
//   keydown NAME | keyup NAME         a key pressed or released, each on its own frame
//   finger begin|move|end ID X Y      the touch ID alone, without the pointer
//   press NAME            the keyboard's key SDL calls NAME ("W", "Left Shift"),
//                         pressed on that frame and released on the next; it
//                         reaches the game through the player's key bindings,
//                         one frame later, as a key from the keyboard does
//
// A line `seed N` (no frame) gives the run's seed when the command line gives
// none. A recording (--record) writes this format: its seed, then every
// event the run received, so playing it back runs the same frames.
//
// Frames count from 0: events of frame N are fed just before the (N+1)-th
// frame runs, after that frame's Input::BeginFrame. X and Y are pixels of a
// 1280x720 screen with the origin at the top left (as in a screenshot); they
// are scaled to the game area actually in use (World::screen()) and turned
// into the input's bottom-left, y-up pixels. A '#' at the start of a line or
// after a blank starts a comment; blank lines are skipped. Events of one frame
// are fed in file order.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace dd {

class World;
struct ScreenSize;

class ScriptedInput {
 public:
  enum class Kind {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerMove,
    PointerUp,
    TouchBegin,
    TouchMove,
    TouchEnd,
    Click,
    FocusLost,
    FingerBegin,
    FingerMove,
    FingerEnd,
    PhysicalDown,  // path: the SDL key name
    PhysicalUp
  };
  // Script pixels: 1280x720, origin top left. Kept in double so that a
  // recorded screen position comes back exactly.
  struct Point {
    double x = 0.0, y = 0.0;
  };
  struct Event {
    int64_t frame = 0;
    Kind kind = Kind::KeyDown;
    Key key = Key::Escape;
    Point point;
    int finger = 0;    // Finger*
    std::string path;  // Click
    int line = 0;      // of the script, for messages
  };

  // False with `error` naming the line ("line 3: ...") on a malformed line.
  static bool Parse(const std::string& text, ScriptedInput& out, std::string* error);
  // Reads and parses a file; the error names the file too.
  static bool Load(const std::string& path, ScriptedInput& out, std::string* error);

  // Script pixels to the input's pixels of a game area of `screen`'s size.
  static Vec2 ToScreen(Point scriptPoint, const ScreenSize& screen);
  static Vec2 ToScreen(Vec2 scriptPoint, const ScreenSize& screen) {
    return ToScreen(Point{scriptPoint.x, scriptPoint.y}, screen);
  }
  // The way back: ToScreen(FromScreen(p, s), s) gives p again.
  static Point FromScreen(Vec2 screenPoint, const ScreenSize& screen);
  // A coordinate as a script writes it: the shortest text that reads back
  // as the same double.
  static std::string CoordinateText(double v);

  // Where `press` events go: the window's keyboard (SdlVideo::PostKey).
  // Without it they are dropped.
  std::function<void(const std::string& sdlKeyName, bool down)> onPhysicalKey;

  // Feeds the events of `frame` into w.input() (clicks are queued on the UI).
  // False with `error` set when a click names no button.
  bool Feed(World& w, int64_t frame, std::string* error);

  const std::vector<Event>& events() const { return events_; }  // by frame, then file order
  int64_t lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  // The `seed` line's value, if the script has one.
  const std::optional<uint64_t>& seed() const { return seed_; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;  // first event not yet fed
  std::optional<uint64_t> seed_;
};

}  // namespace dd
