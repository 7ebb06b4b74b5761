/*
 * Turns a live run into script text: Create opens the file and writes a comment line and the seed,
 * Attach hooks the world's input and queued clicks, and from then on each callback formats one
 * line and appends it. The frame number is read from the world when the callback runs, so lines
 * keep the order of arrival. Both callbacks hold this object and use its world pointer, which is
 * why Detach unhooks them before clearing it.
 */
#include "app/InputRecorder.h"

#include "app/ScriptedInput.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

namespace {

std::string KeyName(Key k) {
  for (const auto& [name, key] : EnumNames<Key>::values)
    if (key == k) return name;
  return "escape";
}

std::string At(Vec2 screenPoint, const ScreenSize& screen) {
  // Stored in script pixels, so playback does not depend on the window's size: on a 640x360 area
  // the screen point (320, 90) is written as "640 540".
  const ScriptedInput::Point p = ScriptedInput::FromScreen(screenPoint, screen);
  return ScriptedInput::CoordinateText(p.x) + " " + ScriptedInput::CoordinateText(p.y);
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Create(const std::string& path, uint64_t seed,
                                                     const std::string& header, std::string* error) {
  std::unique_ptr<InputRecorder> r(new InputRecorder());
  r->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    if (error) *error = path + ": cannot be written";
    return nullptr;
  }
  r->Write("# " + header);
  r->Write("seed " + std::to_string(seed));
  return r;
}

InputRecorder::~InputRecorder() {
  // Unhook first, so that no callback can reach the stream once it is closed.
  Detach();
  Close();
}

void InputRecorder::Attach(World& w) {
  world_ = &w;
  w.input().SetWatcher([this](const InputEvent& e) { Write(Line(world_->frame(), e, world_->screen())); });
  WatchQueuedClicks(w, [this](const std::string& path) {
    Write(std::to_string(world_->frame()) + " click " + path);
  });
}

void InputRecorder::Detach() {
  if (!world_) return;
  world_->input().SetWatcher(nullptr);
  WatchQueuedClicks(*world_, nullptr);
  world_ = nullptr;
}

bool InputRecorder::Close() {
  if (!out_.is_open()) return true;
  // Flushing before the check brings out errors still waiting in the buffer; an earlier failed
  // write also leaves the stream in a failed state.
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}

void InputRecorder::Write(const std::string& line) { out_ << line << '\n'; }

std::string InputRecorder::Line(int64_t frame, const InputEvent& e, const ScreenSize& screen) {
  using K = InputEvent::Kind;
  const std::string f = std::to_string(frame) + " ";
  const std::string finger = std::to_string(e.finger) + " ";
  switch (e.kind) {
    case K::KeyDown: return f + "keydown " + KeyName(e.key);
    case K::KeyUp: return f + "keyup " + KeyName(e.key);
    case K::PointerDown: return f + "down " + At(e.position, screen);
    case K::PointerMove: return f + "move " + At(e.position, screen);
    case K::PointerUp: return f + "up " + At(e.position, screen);
    // Written as "finger", not "touch", because "touch" also moves the pointer on playback and the
    // pointer's own events are recorded already.
    case K::TouchBegin: return f + "finger begin " + finger + At(e.position, screen);
    case K::TouchMove: return f + "finger move " + finger + At(e.position, screen);
    case K::TouchEnd: return f + "finger end " + finger + At(e.position, screen);
    case K::FocusLost: return f + "focus lost";
  }
  return f + "focus lost";
}

}  // namespace dd
