/*
 * Does the work in rounds. PlanRound copies what is due into round_, RequestOf turns a step into a
 * request, Settle passes the reply to the handler for its kind, and EndRound sets the backoff. Run
 * drives this on the thread, while Pump drives the same functions from Take, starting at most one
 * request a call. mutex_ guards what both threads touch; the round's own fields belong to whoever
 * drives the round, so requests go out with the lock released.
 */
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
    : baseUrl_(std::move(baseUrl)), transport_(std::move(transport)) {
  if (transport_->waits()) thread_ = std::thread([this] { Run(); });
}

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
    // An id stays in outbox_ until Reported removes it, so handing over a report that is already
    // being sent adds no second copy.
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
  // Pump locks mutex_ itself, and the mutex is not recursive, so this call has to come before the
  // lock below.
  if (!thread_.joinable()) Pump();
  std::lock_guard<std::mutex> lock(mutex_);
  Results out = std::move(results_);
  // Moving leaves the bool flags as they were; without this reset the next Take would report the
  // same rejection or board answer again.
  results_ = Results{};
  return out;
}

void ScoresWorker::Finish(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) {
    // Without a thread nothing can be waited for: what is unsent stays queued for next time.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Quitting is no time to wait out a backoff: one more try now.
    nextTry_ = Clock::now();
    wake_.notify_all();
    // busy_ is tested as well because HasWork can turn false mid-round: a board request leaves
    // boardAsked_ when planned, before its reply is in.
    wake_.wait_for(lock, bound, [&] { return !busy_ && !HasWork(); });
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool ScoresWorker::HasWork() const {
  // An empty wanted name never causes a rename. Missing credentials are work in themselves, since
  // the player must then be registered.
  const bool renaming = credentials_.valid() && !wantedName_.empty() && wantedName_ != credentials_.name;
  return !credentials_.valid() || renaming || !outbox_.empty() || boardAsked_.has_value();
}

// A board read waits for no backoff: the player is looking at the screen.
bool ScoresWorker::RoundDue() const { return boardAsked_ || (HasWork() && Clock::now() >= nextTry_); }

void ScoresWorker::PlanRound() {
  // The copy lets RequestOf read the token without the lock, and keeps one token for the whole
  // round even if SetPlayer is called meanwhile.
  roundPlayer_ = credentials_;
  round_.clear();
  // Taking the board out of boardAsked_ means a failed read is not repeated, and a board asked for
  // during this round is kept for the next.
  if (boardAsked_) round_.push_back({Step::Kind::Board, *std::exchange(boardAsked_, std::nullopt), {}});
  if (!roundPlayer_.valid()) {
    // Reports need a token, so they stay in outbox_ until a later round is planned with the new
    // credentials.
    round_.push_back({Step::Kind::Register, wantedName_, {}});
  } else {
    if (!wantedName_.empty() && wantedName_ != roundPlayer_.name) round_.push_back({Step::Kind::Rename, wantedName_, {}});
    for (const QueuedReport& r : outbox_) round_.push_back({Step::Kind::Report, "", r});
  }
  next_ = 0;
  roundOutcome_ = Outcome::Done;
  inRound_ = true;
}

bool ScoresWorker::NextStep() {
  // Once a step must be tried again, the rest of the round waits for the next
  // one; the board is read all the same.
  while (next_ < round_.size() && roundOutcome_ != Outcome::Done && round_[next_].kind != Step::Kind::Board) ++next_;
  return next_ < round_.size();
}

void ScoresWorker::EndRound() {
  inRound_ = false;
  round_.clear();
  if (roundOutcome_ == Outcome::Rejected) {
    // Cleared credentials make the next round register again; outbox_ is untouched, so its reports
    // go out under the new token.
    credentials_ = ScoresCredentials{};
    results_.credentialsRejected = true;
  }
  if (roundOutcome_ == Outcome::Retry) {
    // Failures in a row wait 500, 1000, 2000, 4000, 8000 and 16000 ms; the seventh would be 32000
    // and is cut to 30000.
    backoff_ = backoff_.count() == 0 ? kFirstBackoff : std::min(kLongestBackoff, backoff_ * 2);
    nextTry_ = Clock::now() + backoff_;
  } else {
    backoff_ = std::chrono::milliseconds(0);
  }
}

ScoresTransport::Request ScoresWorker::RequestOf(const Step& s) const {
  switch (s.kind) {
    case Step::Kind::Board:
      return {"GET", baseUrl_ + scores::LeaderboardPath(s.text) + "?limit=10&around=0", "",
              roundPlayer_.valid() ? roundPlayer_.token : ""};
    case Step::Kind::Register:
      return {"POST", baseUrl_ + "/v1/players", scores::ToText(scores::NameBody{s.text}), ""};
    case Step::Kind::Rename:
      return {"PATCH", baseUrl_ + "/v1/players/me", scores::ToText(scores::NameBody{s.text}), roundPlayer_.token};
    case Step::Kind::Report:
      return {"POST", baseUrl_ + scores::ReportsPath(s.report.board),
              scores::ToText(scores::ReportBody{s.report.id, s.report.score}), roundPlayer_.token};
  }
  return {};
}

void ScoresWorker::Settle(const Step& s, const Reply& reply) {
  switch (s.kind) {
    case Step::Kind::Board:
      // The round's outcome is left alone, so a failed board read neither holds back the reports
      // nor starts a backoff.
      BoardRead(reply);
      return;
    case Step::Kind::Register:
      roundOutcome_ = Registered(reply);
      return;
    case Step::Kind::Rename:
      roundOutcome_ = Renamed(s.text, reply);
      return;
    case Step::Kind::Report:
      roundOutcome_ = Reported(s.report, reply);
      return;
  }
}

void ScoresWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    busy_ = false;
    wake_.notify_all();
    if (!HasWork()) {
      wake_.wait(lock);
      continue;
    }
    if (!RoundDue()) {
      // Send or AskBoard may end this wait early, so the loop tests RoundDue again: a new report
      // still sits out the backoff, a board does not.
      wake_.wait_until(lock, nextTry_);
      continue;
    }
    busy_ = true;
    PlanRound();
    // The handlers called by Settle lock mutex_ themselves, and the main thread must be able to
    // call Send and Take during a slow request.
    lock.unlock();
    for (; NextStep(); ++next_) {
      transport_->Start(RequestOf(round_[next_]));
      // A missing reply becomes one with reached false, which the handlers treat as a reason to
      // retry.
      Settle(round_[next_], transport_->Poll().value_or(Reply{}));
    }
    lock.lock();
    EndRound();
  }
  busy_ = false;
  wake_.notify_all();
}

void ScoresWorker::Pump() {
  if (inFlight_) {
    std::optional<Reply> reply = transport_->Poll();
    if (!reply) return;  // still on its way: a later frame
    inFlight_ = false;
    // Settle needs next_ to still point at the step that was sent. Control then falls through, so
    // the following request can start in this same call.
    Settle(round_[next_], *reply);
    ++next_;
  } else if (!inRound_) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || !RoundDue()) return;
    PlanRound();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!stop_ && NextStep()) {
    lock.unlock();
    transport_->Start(RequestOf(round_[next_]));
    inFlight_ = true;
    return;
  }
  EndRound();
}

ScoresWorker::Outcome ScoresWorker::Registered(const Reply& reply) {
  if (Transient(reply)) return Outcome::Retry;
  scores::Registration reg;
  std::string why;
  // Unlike a refused rename or report, a refused or unreadable registration is retried, because
  // nothing else can be sent without a token.
  if (reply.status != 201 || !scores::FromText(reply.body, reg, why) || reg.playerId <= 0 || reg.token.empty()) {
    Log("scores: the server would not register the player (status " + std::to_string(reply.status) + ")");
    return Outcome::Retry;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The name kept is the one the server returned; if it differs from wantedName_, HasWork sees a
  // rename to do.
  credentials_ = ScoresCredentials{reg.playerId, reg.token, reg.name};
  results_.registered = credentials_;
  return Outcome::Done;
}

ScoresWorker::Outcome ScoresWorker::Renamed(const std::string& name, const Reply& reply) {
  if (Transient(reply)) return Outcome::Retry;
  if (reply.status == 401) return Outcome::Rejected;
  std::lock_guard<std::mutex> lock(mutex_);
  if (reply.status == 200) {
    credentials_.name = name;
    results_.renamed = name;
  } else {
    // A name the server will not take is not asked for again in this run.
    Log("scores: the server would not take the display name (status " + std::to_string(reply.status) + ")");
    // Making the two names equal is what stops HasWork from asking for the rename again.
    wantedName_ = credentials_.name;
  }
  return Outcome::Done;
}

ScoresWorker::Outcome ScoresWorker::Reported(const QueuedReport& r, const Reply& reply) {
  if (Transient(reply)) return Outcome::Retry;
  if (reply.status == 401) return Outcome::Rejected;
  if (reply.status != 200)
    Log("scores: the server refused a report of " + std::to_string(r.score) + " (status " +
        std::to_string(reply.status) + "); it is not sent again");
  std::lock_guard<std::mutex> lock(mutex_);
  // Matched by id, not position, since Send may have added to outbox_ while the request was out.
  // Refused reports are removed too.
  outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(), [&](const QueuedReport& q) { return q.id == r.id; }),
                outbox_.end());
  results_.done.push_back(r.id);
  return Outcome::Done;
}

void ScoresWorker::BoardRead(const Reply& reply) {
  scores::BoardPage page;
  std::string why;
  const bool good = reply.reached && reply.status == 200 && scores::FromText(reply.body, page, why);
  std::lock_guard<std::mutex> lock(mutex_);
  // Set on failure as well, so the caller can tell a failed read from one still pending.
  results_.boardAnswered = true;
  results_.boardReached = good;
  if (good) results_.board = std::move(page);
}

}  // namespace dd
