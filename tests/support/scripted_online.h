#pragma once
// Online services driven by the test: pings complete when the test says so,
// sign-ins are answered by the test, and every call the game makes is
// recorded. Main thread only, like the services they stand for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_services.h"
#include "platform/net.h"
#include "platform/push.h"

namespace dd::test {

class ScriptedNetwork : public Network {
 public:
  struct Request {
    std::string host;
    bool done = false;
    bool dropped = false;  // the game let go of it
    int polls = 0;
  };

  std::unique_ptr<PingRequest> Ping(const std::string& ipv4) override;

  // Pings made from now on complete at once (an online device).
  bool online = false;
  void CompleteAll();
  const std::vector<std::shared_ptr<Request>>& requests() const { return requests_; }

 private:
  std::vector<std::shared_ptr<Request>> requests_;
};

class ScriptedGameServices : public GameServices {
 public:
  struct Report {
    int64_t score;
    std::string leaderboard;
  };

  void Activate() override { ++activations; }
  void SignIn(std::function<void(bool)> done) override { signIns_.push_back(std::move(done)); }
  bool signedIn() const override { return signedIn_; }
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override { shows.push_back(leaderboardId); }

  // Answers every sign-in asked for so far, as the client would on a later frame.
  void AnswerSignIns(bool success);
  int signInsAsked() const { return static_cast<int>(signInsAsked_ + signIns_.size()); }

  int activations = 0;
  std::vector<Report> reports;
  std::vector<std::string> shows;

 private:
  std::vector<std::function<void(bool)>> signIns_;
  size_t signInsAsked_ = 0;
  bool signedIn_ = false;
};

class ScriptedPush : public PushClient, private PushInitBuilder {
 public:
  struct Start {
    std::string appId;
    std::string senderNumber;
    bool openedHandler = false;
    bool ended = false;
  };

  PushInitBuilder& StartInit(const std::string& appId, const std::string& senderNumber = "") override;
  std::vector<Start> starts;
  NotificationOpenedHandler lastHandler;

 private:
  PushInitBuilder& HandleNotificationOpened(NotificationOpenedHandler handler) override;
  void EndInit() override;
};

}  // namespace dd::test
