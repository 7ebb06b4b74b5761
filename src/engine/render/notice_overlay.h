#pragma once
// Short notices for the player about his saved record ("could not be read",
// "could not be saved", "was damaged"): a small box across the top of the
// screen, above everything else, that a click or tap on it, or the Return
// key, dismisses. Several notices are shown one after another. The box is the
// object "Notice" (its text "Notice/Text", the file it names "Notice/File",
// how to close it "Notice/Hint", in the notice's language), kept across scene
// loads while shown.
//
// Main thread only: Post from anywhere on it, Tick once after every frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/notices.h"

namespace dd {

class World;
class GameObject;

class NoticeOverlay : public PlayerNotices {
 public:
  static constexpr const char* kName = "Notice";

  // Queues a notice; the same notice is not queued twice in a run.
  void Post(const PlayerNotice& notice) override;
  // An English notice naming no file.
  void Post(const std::string& message) { Post(PlayerNotice{message, "", false}); }
  // Removes a dismissed notice, then shows the next one waiting.
  void Tick(World& w);
  // The notice on screen, or "" when none is.
  const std::string& shown() const { return shown_; }

 private:
  void Show(World& w, const PlayerNotice& notice);

  std::deque<PlayerNotice> waiting_;
  std::deque<PlayerNotice> posted_;  // every notice posted this run
  std::string shown_;
  GameObject* box_ = nullptr;
  uint64_t boxId_ = 0;
  std::shared_ptr<bool> dismissed_;
};

}  // namespace dd
