#pragma once
// The game-services client of a dribble-scores server (--scores-url): the
// shared leaderboard.
//  - Sign-in succeeds at once for the local player: the player's id and
//    token are kept under the store's key "Credentials" (a file beside the
//    record, replaced atomically as the record is) and, until the server has
//    registered the player, the registration is one more thing the worker
//    sends. A game that starts offline still takes its scores.
//  - A report goes first into the durable queue (key "ScoreQueue", written
//    as the record is, before anything is sent) with an id of its own, then
//    to the worker, which sends it until the server acknowledges it; the
//    acknowledged report leaves the queue. A report made offline, or cut off
//    by a crash or a kill, goes out at the next start, and counts once.
//    A report no higher than one already queued for that board adds nothing.
//  - The leaderboard screen asks the server for the top 10 and the player's
//    own rank and shows them (LeaderboardOverlay), or says that the server
//    cannot be reached.
// Both stored files are read with the careful reader (platform/stored_json.h):
// a damaged one is set aside and the client starts without it.
// The frame never waits on the network: Tick only trades with the worker.
// Main thread only; completion handlers are called in Tick, never inside
// the call that passed them. The store and the world must outlive the client.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/leaderboard_overlay.h"
#include "engine/services/scores_worker.h"
#include "platform/game_services.h"

namespace dd {

class KeyValueStore;
class World;

class RemoteGameServices : public GameServices {
 public:
  static constexpr const char* kCredentialsKey = "Credentials";
  static constexpr const char* kQueueKey = "ScoreQueue";
  static constexpr size_t kMostQueued = 100;
  // At quit, how long the worker may still spend sending what is queued.
  static constexpr int kQuitMillis = 2000;

  // `serverUrl`: "http://host:port" (a path prefix allowed, no trailing '/').
  // `displayName` is made fit to show (scores::SanitiseDisplayName) first.
  RemoteGameServices(KeyValueStore& store, std::string serverUrl, const std::string& displayName,
                     std::unique_ptr<ScoresTransport> transport);
  ~RemoteGameServices() override;

  // Whether the game is in Arabic right now (the overlay's language).
  void SetLanguage(std::function<bool()> isArabic) { isArabic_ = std::move(isArabic); }

  void Activate() override { active_ = true; }
  void SignIn(std::function<void(bool)> done) override;
  bool signedIn() const override { return signedIn_; }
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  // Main thread, once per frame after World::Frame.
  void Tick(World& world);

  // What is kept: the reports not yet acknowledged, and whether the server has registered the player.
  const std::vector<QueuedReport>& queued() const { return queue_; }
  bool registered() const { return credentials_.valid(); }
  bool overlayShown() const { return overlay_ != nullptr; }

  // "" when `url` may be a score server's address, otherwise why not.
  static std::string CheckServerUrl(const std::string& url);

 private:
  void LoadCredentials();
  void LoadQueue();
  void SaveQueue();
  void SaveCredentials();
  void ForgetReports(const std::vector<std::string>& done);  // saves the queue unless `done` is empty
  void Apply(ScoresWorker::Results results, World& world);
  void OpenOverlay(World& world, const ScoresWorker::Results& results);

  KeyValueStore& store_;
  const std::string name_;
  std::function<bool()> isArabic_;
  bool active_ = false;
  bool signedIn_ = false;
  ScoresCredentials credentials_;
  std::vector<QueuedReport> queue_;
  std::vector<std::function<void()>> pending_;
  std::string boardShown_;
  bool boardAsked_ = false;
  std::unique_ptr<LeaderboardOverlay> overlay_;
  std::unique_ptr<ScoresWorker> worker_;  // last: stopped before the rest goes
};

}  // namespace dd
