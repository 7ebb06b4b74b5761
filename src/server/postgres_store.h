#pragma once
// The store for a deployment that outgrows one machine: PostgreSQL through
// libpqxx. Writes and sign-in checks go to the primary; leaderboard reads go
// to a read replica when one is given (a replica lags the primary a little,
// so a board read there may not show a report made a moment before). Each
// side keeps a pool of connections, made when first needed and made again
// after one breaks. Connection strings are libpq's; a password belongs in
// PGPASSWORD or a password file, never in a command line. Any thread.
#include <memory>
#include <string>

#include "server/score_store.h"

namespace dd::server {

class PostgresStore : public ScoreStore {
 public:
  // Connects to the primary and creates the tables when they are missing;
  // throws StoreUnavailable when it cannot. An empty `replica` reads from the primary.
  PostgresStore(const std::string& primary, const std::string& replica, int connections = 8);
  ~PostgresStore() override;

  std::string kind() const override { return "postgres"; }
  int64_t AddPlayer(const std::string& name, const std::string& tokenHash) override;
  std::optional<StoredPlayer> FindPlayer(int64_t playerId) override;
  bool Rename(int64_t playerId, const std::string& name) override;
  ReportResult Report(int64_t playerId, const std::string& leaderboard, int64_t score,
                      const std::string& reportId) override;
  bool Healthy() override;
  void Seed(const std::string& leaderboard, const std::vector<SeedRow>& rows) override;
  std::unique_ptr<BoardSnapshot> OpenBoard(const std::string& leaderboard) override;

  class Pool;

 private:
  class Snapshot;
  std::unique_ptr<Pool> primary_;
  std::unique_ptr<Pool> replica_;  // null: the primary serves the reads
};

}  // namespace dd::server
