#pragma once
// The desktop build's game-services client. It never leaves the machine:
//  - sign-in succeeds for the local player (the desktop user's name, or
//    "Player" when there is none);
//  - scores go to a leaderboard kept under the store's key "Leaderboard"
//    (in the data folder, replaced atomically as the record is), one best
//    score per player and leaderboard; a stored text that cannot be read is
//    kept aside (see KeyValueStore::KeepDamaged), logged once, and the
//    leaderboard starts afresh;
//  - the leaderboard screen is an overlay made of the world's own UI, listing
//    rank, player and score in the game's language, closed by its button or
//    the Back key (which the game then does not see).
// Completion handlers are called in Tick, so on the main thread and never
// inside the call that passed them. A report made before sign-in is refused.
// Main thread only; the store and the world must outlive the client's use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/leaderboard_overlay.h"
#include "platform/game_services.h"

namespace dd {

class KeyValueStore;
class World;

class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kStoreKey = "Leaderboard";
  static constexpr const char* kOverlayName = LeaderboardOverlay::kName;  // its close button: "<name>/Panel/Close"
  static constexpr size_t kRowsShown = 10;

  struct Entry {
    std::string player;
    int64_t score = 0;
  };

  LocalGameServices(KeyValueStore& store, std::string playerName);
  ~LocalGameServices() override;

  // Whether the game is in Arabic right now (the overlay's language); English without it.
  void SetLanguage(std::function<bool()> isArabic) { isArabic_ = std::move(isArabic); }

  void Activate() override { active_ = true; }
  void SignIn(std::function<void(bool)> done) override;
  bool signedIn() const override { return signedIn_; }
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  // Main thread, once per frame after World::Frame: calls the handlers of
  // what was asked before, and puts up or takes down the overlay.
  void Tick(World& world);

  // Best first; equal scores in the order they were first reached.
  std::vector<Entry> Scores(const std::string& leaderboardId);
  bool overlayShown() const { return overlay_ != nullptr; }
  static std::string DesktopPlayerName();

 private:
  void Submit(int64_t score, const std::string& leaderboardId);
  void OpenOverlay(World& world, const std::string& leaderboardId);

  KeyValueStore& store_;
  std::string player_;
  std::function<bool()> isArabic_;
  bool active_ = false;
  bool signedIn_ = false;
  std::vector<std::function<void()>> pending_;
  std::string showAsked_;
  bool showPending_ = false;
  std::unique_ptr<LeaderboardOverlay> overlay_;
};

}  // namespace dd
