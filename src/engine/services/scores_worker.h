#pragma once
// The score server client's worker: it makes every network call of the
// client, so the frame never waits on the network. The main thread hands it
// work (register, send these reports, read that board, take this name) and
// takes back what came of it in Take(), once a frame. A report is sent until
// the server acknowledges it (or refuses it for good), with backoff between
// tries (half a second, doubling up to 30 s); the report's own id makes a
// retried report count once however often it goes out.
// With a transport that waits for its replies (the desktop's) the work is
// done on a thread of the worker's own; with one that does not (the
// browser's fetch: the page has no threads) it is done in Take: each frame
// picks up the reply of the request in flight, if it has come, and starts
// the next. The work, its order and its backoff are the same either way.
//
// All public members: main thread. The transport is used on the worker's
// thread only, or on the main thread when there is none.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/scores_transport.h"
#include "scores/api.h"

namespace dd {

struct ScoresCredentials {
  int64_t playerId = 0;
  std::string token;
  std::string name;  // the name the server has
  bool valid() const { return playerId > 0 && !token.empty(); }
};

struct QueuedReport {
  std::string id;
  std::string board;
  int64_t score = 0;
};

class ScoresWorker {
 public:
  struct Results {
    std::optional<ScoresCredentials> registered;
    bool credentialsRejected = false;  // the server knows the token no more: register again
    std::vector<std::string> done;     // report ids the server has, or refused for good
    std::optional<std::string> renamed;
    bool boardAnswered = false;
    bool boardReached = false;
    scores::BoardPage board;
  };

  ScoresWorker(std::string baseUrl, std::unique_ptr<ScoresTransport> transport);
  ~ScoresWorker();

  // What to work with: the player's credentials (invalid: register as `name` first).
  void SetPlayer(const ScoresCredentials& credentials, const std::string& wantedName);
  void Send(const QueuedReport& report);
  void AskBoard(const std::string& board);
  // What came of the work so far; without a thread, also the work's next step.
  Results Take();
  // Waits up to `bound` for everything handed over to be sent, then stops
  // the worker; a report still unsent stays in the caller's queue for next time.
  void Finish(std::chrono::milliseconds bound);

 private:
  enum class Outcome { Done, Retry, Rejected };
  // One request of a round: the board, then registering or renaming, then the reports.
  struct Step {
    enum class Kind { Board, Register, Rename, Report } kind;
    std::string text;  // the board's id or the name
    QueuedReport report;
  };
  using Reply = ScoresTransport::Reply;

  void Run();     // the thread's loop
  void Pump();    // without a thread: one frame's share of the work
  bool HasWork() const;   // with mutex_ held
  bool RoundDue() const;  // with mutex_ held
  void PlanRound();       // with mutex_ held
  void EndRound();        // with mutex_ held
  bool NextStep();        // skips what a failed step leaves for the next round
  ScoresTransport::Request RequestOf(const Step& s) const;
  void Settle(const Step& s, const Reply& reply);
  Outcome Registered(const Reply& reply);
  Outcome Renamed(const std::string& name, const Reply& reply);
  Outcome Reported(const QueuedReport& r, const Reply& reply);
  void BoardRead(const Reply& reply);

  const std::string baseUrl_;
  std::unique_ptr<ScoresTransport> transport_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  ScoresCredentials credentials_;
  std::string wantedName_;
  std::vector<QueuedReport> outbox_;
  std::optional<std::string> boardAsked_;
  Results results_;
  std::chrono::steady_clock::time_point nextTry_{};
  std::chrono::milliseconds backoff_{0};
  bool busy_ = false;

  // The round under way: on the worker's thread, or the main thread's when there is none.
  std::vector<Step> round_;
  size_t next_ = 0;
  Outcome roundOutcome_ = Outcome::Done;
  ScoresCredentials roundPlayer_;
  bool inRound_ = false;
  bool inFlight_ = false;  // without a thread: a request started, its reply not yet in

  std::thread thread_;  // last: started once everything above is made (none when the transport does not wait)
};

}  // namespace dd
