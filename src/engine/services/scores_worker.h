#pragma once
// The score server client's worker: one thread that does every network call
// of the client, so the frame never waits on the network. The main thread
// hands it work (register, send these reports, read that board, take this
// name) and takes back what came of it in Take(), once a frame. A report is
// sent until the server acknowledges it (or refuses it for good), with
// backoff between tries (half a second, doubling up to 30 s); the report's
// own id makes a retried report count once however often it goes out.
//
// All public members: main thread. The transport is used on the worker only.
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
  Results Take();
  // Waits up to `bound` for everything handed over to be sent, then stops
  // the worker; a report still unsent stays in the caller's queue for next time.
  void Finish(std::chrono::milliseconds bound);

 private:
  enum class Outcome { Done, Retry, Rejected };
  void Run();
  bool HasWork() const;  // with mutex_ held
  Outcome Register(std::string name);
  Outcome Rename(const ScoresCredentials& c, const std::string& name);
  Outcome Report(const ScoresCredentials& c, const QueuedReport& r);
  void ReadBoard(const ScoresCredentials& c, const std::string& board);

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
  std::thread thread_;  // last: started once everything above is made
};

}  // namespace dd
