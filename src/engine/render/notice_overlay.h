#pragma once
// Short notices for the player about his saved record ("could not be read",
// "could not be saved"): a small box across the top of the screen, above
// everything else, that a click or tap on it, or the Return key, dismisses.
// Several notices are shown one after another. The box is the object
// "Notice" (its text "Notice/Text"), kept across scene loads while shown.
//
// Main thread only: Post from anywhere on it, Tick once after every frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace dd {

class World;
class GameObject;

class NoticeOverlay {
 public:
  static constexpr const char* kName = "Notice";

  // Queues a notice; the same text is not queued twice in a run.
  void Post(const std::string& message);
  // Removes a dismissed notice, then shows the next one waiting.
  void Tick(World& w);
  // The notice on screen, or "" when none is.
  const std::string& shown() const { return shown_; }

 private:
  void Show(World& w, const std::string& message);

  std::deque<std::string> waiting_;
  std::deque<std::string> posted_;  // every text posted this run
  std::string shown_;
  GameObject* box_ = nullptr;
  uint64_t boxId_ = 0;
  std::shared_ptr<bool> dismissed_;
};

}  // namespace dd
