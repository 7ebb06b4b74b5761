#include "engine/services/scores_worker.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"

namespace dd {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFirstBackoff{500};
constexpr std::chrono::milliseconds kLongestBackoff{30000};

// No answer, the server busy or overloaded, or asked to slow down: try again later.
bool Transient(const ScoresTransport::Reply& r) {
  return !r.reached || r.status == 408 || r.status == 429 || r.status >= 500;
}

}  // namespace

ScoresWorker::ScoresWorker(std::string baseUrl, std::unique_ptr<ScoresTransport> transport)
    : baseUrl_(std::move(baseUrl)), transport_(std::move(transport)), thread_([this] { Run(); }) {}

ScoresWorker::~ScoresWorker() { Finish(std::chrono::milliseconds(0)); }

void ScoresWorker::SetPlayer(const ScoresCredentials& credentials, const std::string& wantedName) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    credentials_ = credentials;
    wantedName_ = wantedName;
  }
  wake_.notify_all();
}

void ScoresWorker::Send(const QueuedReport& report) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool known = std::any_of(outbox_.begin(), outbox_.end(), [&](const QueuedReport& q) { return q.id == report.id; });
    if (!known) outbox_.push_back(report);
  }
  wake_.notify_all();
}

void ScoresWorker::AskBoard(const std::string& board) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    boardAsked_ = board;
  }
  wake_.notify_all();
}

ScoresWorker::Results ScoresWorker::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  Results out = std::move(results_);
  results_ = Results{};
  return out;
}

void ScoresWorker::Finish(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Quitting is no time to wait out a backoff: one more try now.
    nextTry_ = Clock::now();
    wake_.notify_all();
    wake_.wait_for(lock, bound, [&] { return !busy_ && !HasWork(); });
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool ScoresWorker::HasWork() const {
  const bool renaming = credentials_.valid() && !wantedName_.empty() && wantedName_ != credentials_.name;
  return !credentials_.valid() || renaming || !outbox_.empty() || boardAsked_.has_value();
}

void ScoresWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    busy_ = false;
    wake_.notify_all();
    // A board read waits for no backoff: the player is looking at the screen.
    if (!boardAsked_ && !HasWork()) {
      wake_.wait(lock);
      continue;
    }
    if (!boardAsked_ && Clock::now() < nextTry_) {
      wake_.wait_until(lock, nextTry_);
      continue;
    }
    busy_ = true;
    const ScoresCredentials c = credentials_;
    const std::string name = wantedName_;
    const std::optional<std::string> board = std::exchange(boardAsked_, std::nullopt);
    const std::vector<QueuedReport> reports = outbox_;
    lock.unlock();

    if (board) ReadBoard(c, *board);
    Outcome outcome = Outcome::Done;
    if (!c.valid()) {
      outcome = Register(name);
    } else {
      if (!name.empty() && name != c.name) outcome = Rename(c, name);
      for (const QueuedReport& r : reports) {
        if (outcome != Outcome::Done) break;
        outcome = Report(c, r);
      }
    }

    lock.lock();
    if (outcome == Outcome::Rejected) {
      credentials_ = ScoresCredentials{};
      results_.credentialsRejected = true;
    }
    if (outcome == Outcome::Retry) {
      backoff_ = backoff_.count() == 0 ? kFirstBackoff : std::min(kLongestBackoff, backoff_ * 2);
      nextTry_ = Clock::now() + backoff_;
    } else {
      backoff_ = std::chrono::milliseconds(0);
    }
  }
  busy_ = false;
  wake_.notify_all();
}

ScoresWorker::Outcome ScoresWorker::Register(std::string name) {
  const auto reply = transport_->Send("POST", baseUrl_ + "/v1/players", scores::ToText(scores::NameBody{name}), "");
  if (Transient(reply)) return Outcome::Retry;
  scores::Registration reg;
  std::string why;
  if (reply.status != 201 || !scores::FromText(reply.body, reg, why) || reg.playerId <= 0 || reg.token.empty()) {
    Log("scores: the server would not register the player (status " + std::to_string(reply.status) + ")");
    return Outcome::Retry;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  credentials_ = ScoresCredentials{reg.playerId, reg.token, reg.name};
  results_.registered = credentials_;
  return Outcome::Done;
}

ScoresWorker::Outcome ScoresWorker::Rename(const ScoresCredentials& c, const std::string& name) {
  const auto reply = transport_->Send("PATCH", baseUrl_ + "/v1/players/me", scores::ToText(scores::NameBody{name}), c.token);
  if (Transient(reply)) return Outcome::Retry;
  if (reply.status == 401) return Outcome::Rejected;
  std::lock_guard<std::mutex> lock(mutex_);
  if (reply.status == 200) {
    credentials_.name = name;
    results_.renamed = name;
  } else {
    // A name the server will not take is not asked for again in this run.
    Log("scores: the server would not take the display name (status " + std::to_string(reply.status) + ")");
    wantedName_ = credentials_.name;
  }
  return Outcome::Done;
}

ScoresWorker::Outcome ScoresWorker::Report(const ScoresCredentials& c, const QueuedReport& r) {
  const auto reply = transport_->Send("POST", baseUrl_ + scores::ReportsPath(r.board),
                                      scores::ToText(scores::ReportBody{r.id, r.score}), c.token);
  if (Transient(reply)) return Outcome::Retry;
  if (reply.status == 401) return Outcome::Rejected;
  if (reply.status != 200)
    Log("scores: the server refused a report of " + std::to_string(r.score) + " (status " +
        std::to_string(reply.status) + "); it is not sent again");
  std::lock_guard<std::mutex> lock(mutex_);
  outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(), [&](const QueuedReport& q) { return q.id == r.id; }),
                outbox_.end());
  results_.done.push_back(r.id);
  return Outcome::Done;
}

void ScoresWorker::ReadBoard(const ScoresCredentials& c, const std::string& board) {
  const auto reply = transport_->Send("GET", baseUrl_ + scores::LeaderboardPath(board) + "?limit=10&around=0", "",
                                      c.valid() ? c.token : "");
  scores::BoardPage page;
  std::string why;
  const bool good = reply.reached && reply.status == 200 && scores::FromText(reply.body, page, why);
  std::lock_guard<std::mutex> lock(mutex_);
  results_.boardAnswered = true;
  results_.boardReached = good;
  if (good) results_.board = std::move(page);
}

}  // namespace dd
