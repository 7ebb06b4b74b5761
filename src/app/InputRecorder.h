#pragma once
// --record FILE: writes the run as a script of the --input format, so that
// `dribble --input FILE` (with the run's other options) plays it again frame
// for frame: first the `seed` line, then every input event the world
// received, with the frame it came in, and every queued button click as it
// was delivered. Pointer and touch positions are written in script pixels,
// exactly enough to come back as the same screen position.
//
// A touch and the pointer it moves are written apart ("finger" and
// "down"/"move"/"up"), as the world received them. Main thread only; the
// recorder must outlive neither the world it watches (Detach first) nor its
// file, which is written as the run goes and complete once Close returns.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/scene.h"

namespace dd {

class World;

class InputRecorder {
 public:
  // nullptr with `error` set when the file cannot be written. `header` is a
  // comment line saying how the run was made (the options to play it with).
  static std::unique_ptr<InputRecorder> Create(const std::string& path, uint64_t seed,
                                               const std::string& header, std::string* error);
  ~InputRecorder();

  // Starts watching w's input and queued clicks.
  void Attach(World& w);
  void Detach();
  // Flushes and closes the file; false when a write failed.
  bool Close();

  // The script line of one event received in `frame` (without the newline).
  static std::string Line(int64_t frame, const InputEvent& e, const ScreenSize& screen);

 private:
  InputRecorder() = default;
  void Write(const std::string& line);

  std::ofstream out_;
  World* world_ = nullptr;
};

}  // namespace dd
