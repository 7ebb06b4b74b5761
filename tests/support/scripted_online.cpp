/*
 * Records pings, score reports, sign-ins and push setup, and answers them when the test asks. A
 * ping's state is shared between the handle given to the game and the network's list, so the test
 * can finish it or inspect it after the handle is gone. Push setup is a chain on one object whose
 * later steps edit the newest start, so StartInit must come first.
 */
#include "support/scripted_online.h"

namespace dd::test {

namespace {
class ScriptedPing : public PingRequest {
 public:
  explicit ScriptedPing(std::shared_ptr<ScriptedNetwork::Request> r) : r_(std::move(r)) {}
  ~ScriptedPing() override { r_->dropped = true; }
  bool isDone() override {
    ++r_->polls;
    return r_->done;
  }

 private:
  std::shared_ptr<ScriptedNetwork::Request> r_;
};
}  // namespace

std::unique_ptr<PingRequest> ScriptedNetwork::Ping(const std::string& ipv4) {
  auto r = std::make_shared<Request>();
  r->host = ipv4;
  r->done = online;
  requests_.push_back(r);
  return std::make_unique<ScriptedPing>(r);
}

void ScriptedNetwork::CompleteAll() {
  for (auto& r : requests_) r->done = true;
}

void ScriptedGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                       std::function<void(bool)> done) {
  (void)done;  // the game ignores the outcome of a report
  reports.push_back({score, leaderboardId});
}

void ScriptedGameServices::AnswerSignIns(bool success) {
  std::vector<std::function<void(bool)>> asked;
  // Swapping first lets a callback ask for another sign-in without disturbing this loop; that one
  // waits for the next answer.
  asked.swap(signIns_);
  // Keeps signInsAsked() steady: two waiting count as 0 + 2 before the swap and 2 + 0 after.
  signInsAsked_ += asked.size();
  signedIn_ = success;
  for (auto& done : asked) done(success);
}

PushInitBuilder& ScriptedPush::StartInit(const std::string& appId, const std::string& senderNumber) {
  starts.push_back({appId, senderNumber, false, false});
  return *this;
}

PushInitBuilder& ScriptedPush::HandleNotificationOpened(NotificationOpenedHandler handler) {
  // Noted before the move, which may leave the handler empty.
  starts.back().openedHandler = static_cast<bool>(handler);
  lastHandler = std::move(handler);
  return *this;
}

void ScriptedPush::EndInit() { starts.back().ended = true; }

}  // namespace dd::test
