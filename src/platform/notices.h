#pragma once
// Notices for the player about what happened to his saved files ("your saved
// progress was damaged ..."), shown over the game until he closes them.
// Main thread only.
#include <string>

namespace dd {

struct PlayerNotice {
  // Ready to draw, lines broken with "\n": Arabic already shaped.
  std::string text;
  // A file the notice names, drawn on a line of its own exactly as it is
  // (a path is never shaped); "" for none.
  std::string fileName;
  // The game's language: Arabic fonts and the Arabic way to close it.
  bool arabic = false;
};

class PlayerNotices {
 public:
  virtual ~PlayerNotices() = default;
  // The same notice is shown once in a run.
  virtual void Post(const PlayerNotice& notice) = 0;
};

}  // namespace dd
