#pragma once
// The embedded store: one SQLite file in WAL mode with synchronous=FULL, so
// a report is on the disk before it is answered. One connection writes (the
// writes take turns, as SQLite's do anyway); a few more read beside it, each
// read seeing one snapshot. ":memory:" keeps everything in one connection
// in memory (tests and the fuzz target). Any thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/score_store.h"

namespace dd::server {

class SqliteStore : public ScoreStore {
 public:
  // Opens or creates the file and its tables; throws StoreUnavailable when
  // it cannot.
  explicit SqliteStore(const std::string& path, int readers = 4);
  ~SqliteStore() override;

  std::string kind() const override { return "sqlite"; }
  int64_t AddPlayer(const std::string& name, const std::string& tokenHash) override;
  std::optional<StoredPlayer> FindPlayer(int64_t playerId) override;
  bool Rename(int64_t playerId, const std::string& name) override;
  ReportResult Report(int64_t playerId, const std::string& leaderboard, int64_t score,
                      const std::string& reportId) override;
  bool Healthy() override;
  void Seed(const std::string& leaderboard, const std::vector<SeedRow>& rows) override;
  std::unique_ptr<BoardSnapshot> OpenBoard(const std::string& leaderboard) override;

  class Connection;

 private:
  class Snapshot;
  class Lease;
  Lease Writer();
  Lease Reader();
  void Give(Connection* c, bool writer);

  std::unique_ptr<Connection> writer_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::mutex mutex_;
  std::condition_variable freed_;
  bool writerBusy_ = false;
  std::vector<Connection*> freeReaders_;
};

}  // namespace dd::server
