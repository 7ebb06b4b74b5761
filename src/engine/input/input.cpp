/*
 * Gathers key, pointer and touch events into the state the game reads during a frame. BeginFrame
 * has to run before the events of a new frame: it clears what lasts one frame, then feeds the
 * events queued in asked_. Each event method reports to the watcher, if one is set, before it
 * changes the state.
 */
#include "platform/input.h"

#include <algorithm>

namespace dd {

// The match is exact and case-sensitive. An unknown name returns false and leaves out as it was.
bool KeyFromName(const std::string& name, Key& out) {
  static const std::pair<const char*, Key> names[] = {
      {"escape", Key::Escape}, {"back", Key::Escape}, {"space", Key::Space}, {"return", Key::Return},
      {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},       {"down", Key::Down},
      {"pause", Key::Pause}};
  for (const auto& [n, k] : names) {
    if (name == n) {
      out = k;
      return true;
    }
  }
  return false;
}

void Input::BeginFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  pointerDown_ = false;
  pointerUp_ = false;
  focusLost_ = false;
  // A finished touch stays listed until the next frame begins, so its last phase and position can
  // still be read.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  std::vector<InputEvent> asked;
  // The queue is swapped out first, so an event added to asked_ while these are fed waits for the
  // next BeginFrame.
  asked.swap(asked_);
  for (const InputEvent& e : asked) Feed(e);
}

void Input::Feed(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::KeyDown: KeyDown(e.key); break;
    case Kind::KeyUp: KeyUp(e.key); break;
    case Kind::PointerDown: PointerDown(e.position); break;
    case Kind::PointerMove: PointerMove(e.position); break;
    case Kind::PointerUp: PointerUp(e.position); break;
    case Kind::TouchBegin: TouchBegin(e.finger, e.position); break;
    case Kind::TouchMove: TouchMove(e.finger, e.position); break;
    case Kind::TouchEnd: TouchEnd(e.finger, e.position); break;
    case Kind::FocusLost: FocusLost(); break;
  }
}

void Input::Tell(InputEvent::Kind kind, Key key, int finger, Vec2 position) const {
  if (watcher_) watcher_(InputEvent{kind, key, finger, position});
}

void Input::KeyDown(Key k) {
  Tell(InputEvent::Kind::KeyDown, k, 0, {});
  // A repeated KeyDown with no KeyUp between is not a new press, so key repeat counts once.
  if (!held_[static_cast<int>(k)]) down_[static_cast<int>(k)] = true;
  held_[static_cast<int>(k)] = true;
}

void Input::KeyUp(Key k) {
  Tell(InputEvent::Kind::KeyUp, k, 0, {});
  // down_ is left alone, so a key pressed and released within one frame still counts as pressed.
  held_[static_cast<int>(k)] = false;
}

void Input::PointerDown(Vec2 screen) {
  Tell(InputEvent::Kind::PointerDown, Key::Escape, 0, screen);
  pointer_ = screen;
  pointerDown_ = true;
  pointerHeld_ = true;
}

void Input::PointerMove(Vec2 screen) {
  Tell(InputEvent::Kind::PointerMove, Key::Escape, 0, screen);
  pointer_ = screen;
}

void Input::PointerUp(Vec2 screen) {
  Tell(InputEvent::Kind::PointerUp, Key::Escape, 0, screen);
  pointer_ = screen;
  pointerHeld_ = false;
  pointerUp_ = true;
}

void Input::TouchBegin(int finger, Vec2 screen) {
  Tell(InputEvent::Kind::TouchBegin, Key::Escape, finger, screen);
  touches_.push_back({finger, screen, TouchPhase::Began});
}

void Input::TouchMove(int finger, Vec2 screen) {
  Tell(InputEvent::Kind::TouchMove, Key::Escape, finger, screen);
  for (auto& t : touches_) {
    if (t.fingerId == finger) {
      t.position = screen;
      // A touch that moves in its first frame stays Began, otherwise its start would go unseen.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
  }
}

void Input::TouchEnd(int finger, Vec2 screen) {
  Tell(InputEvent::Kind::TouchEnd, Key::Escape, finger, screen);
  for (auto& t : touches_) {
    if (t.fingerId == finger) {
      t.position = screen;
      t.phase = TouchPhase::Ended;
    }
  }
}

void Input::FocusLost() {
  Tell(InputEvent::Kind::FocusLost, Key::Escape, 0, {});
  focusLost_ = true;
}

}  // namespace dd
