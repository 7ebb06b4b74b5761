#pragma once
// The game-services client: the local player's sign-in, score reports to a
// leaderboard and the client's own leaderboard screen.
//
// Every call is made on the main thread; completion handlers are called
// once each, on the main thread, never inside the call that passed them.
#include <cstdint>
#include <functional>
#include <string>

namespace dd {

class GameServices {
 public:
  virtual ~GameServices() = default;
  // Makes this client the one behind sign-in and score reports.
  virtual void Activate() = 0;
  // `done(true)` once the local player is signed in, `done(false)` otherwise.
  virtual void SignIn(std::function<void(bool success)> done) = 0;
  virtual bool signedIn() const = 0;
  // Submits `score` to the leaderboard `leaderboardId`; `done` says whether it was taken.
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool success)> done) = 0;
  // Shows the client's own screen for that leaderboard over the game.
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
};

// No client at all: sign-in never answers, reports go nowhere, no screen.
class NoGameServices : public GameServices {
 public:
  void Activate() override {}
  void SignIn(std::function<void(bool)>) override {}
  bool signedIn() const override { return false; }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void ShowLeaderboard(const std::string&) override {}
};

}  // namespace dd
