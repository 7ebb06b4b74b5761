#pragma once
// What the player did this frame: keys, the primary pointer and touches.
// Screen positions are pixels of the game area (the window less any bars
// that keep the game's aspect) with the origin at the bottom left and y
// growing upwards. The app (or a test) feeds it between frames;
// the game reads it from its hooks.
#include <functional>
#include <string>
#include <vector>

#include "component_class.h"
#include "math.h"

namespace dd {

// Pause is the desktop's pause key (P) and a controller's Start button.
enum class Key { Escape, Space, Return, Left, Right, Up, Down, Pause, Count };
// Key names of scripted input and of the command line: "escape", "space", ...
bool KeyFromName(const std::string& name, Key& out);
template <>
struct EnumNames<Key> {
  static constexpr std::pair<const char*, Key> values[] = {
      {"escape", Key::Escape}, {"space", Key::Space}, {"return", Key::Return}, {"left", Key::Left},
      {"right", Key::Right},   {"up", Key::Up},       {"down", Key::Down},     {"pause", Key::Pause}};
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

// One thing fed into the input, as a recording sees it.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, TouchBegin, TouchMove, TouchEnd, FocusLost };
  Kind kind = Kind::KeyDown;
  Key key = Key::Escape;  // the key events
  int finger = 0;         // the touch events
  Vec2 position;          // the pointer and touch events, screen pixels (y up)
};

class Input {
 public:
  // ---- read by the game
  bool GetKeyDown(Key k) const { return down_[static_cast<int>(k)]; }
  bool GetKey(Key k) const { return held_[static_cast<int>(k)]; }
  // Button 0 is the primary pointer; the platform layer feeds a first touch
  // as the pointer too, as phones do.
  bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_; }
  bool GetMouseButton(int button) const { return button == 0 && pointerHeld_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_; }
  Vec2 mousePosition() const { return pointer_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  // The game lost the player's attention in this frame: its window lost the
  // focus, or the phone sent the app to the background.
  bool focusLost() const { return focusLost_; }

  // ---- fed by the app, between frames
  // Starts a new frame of input: clears what went down or up last frame,
  // moves touches on from Began/Ended, then feeds what a player inside the
  // game asked for during the last frame (Ask), before the app's own feeds.
  void BeginFrame();
  // One event, fed as the app would feed it.
  void Feed(const InputEvent& e);
  void KeyDown(Key k);
  void KeyUp(Key k);
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  void TouchBegin(int finger, Vec2 screen);
  void TouchMove(int finger, Vec2 screen);
  void TouchEnd(int finger, Vec2 screen);
  void FocusLost();

  // ---- asked for by a player inside the game (the built-in autoplay), from
  // any hook of the main thread: the event is held and fed by the next
  // BeginFrame, so it reaches the game between frames, as the player's own
  // presses do, and a recording sees it as it is fed.
  void Ask(const InputEvent& e) { asked_.push_back(e); }

  // ---- watched by the app: every feed above is passed on, as it comes, to
  // the watcher (a recording of the run); none: nothing is passed on.
  void SetWatcher(std::function<void(const InputEvent&)> watcher) { watcher_ = std::move(watcher); }

  // ---- taken by a screen that sits over the game (a service's own screen)
  // The key counts as not gone down for whatever reads it later this frame.
  void TakeKeyDown(Key k) { down_[static_cast<int>(k)] = false; }

 private:
  bool down_[static_cast<int>(Key::Count)]{};
  bool held_[static_cast<int>(Key::Count)]{};
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  bool focusLost_ = false;
  std::function<void(const InputEvent&)> watcher_;
  std::vector<InputEvent> asked_;  // fed by the next BeginFrame
  void Tell(InputEvent::Kind kind, Key key, int finger, Vec2 position) const;
  Vec2 pointer_;
  std::vector<Touch> touches_;
};

}  // namespace dd
