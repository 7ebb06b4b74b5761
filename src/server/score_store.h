#pragma once
// Where the shared leaderboards are kept: players (a display name and the
// hash of their token), every report taken (by the reporting player's own
// report id, so a retried report is found again), and each player's best
// score per leaderboard with the order it was reached in.
//
// Ranks: a player's rank is 1 + the number of players on that leaderboard
// with a strictly higher best score, so equal scores share a rank and the
// next rank after them is skipped (100, 90, 90, 80 rank 1, 2, 2, 4). Within
// equal scores the board lists first the player who reached the score first.
//
// The store checks nothing the API checks (names, bounds); it keeps what it
// is given and answers each call only after it is durable. Every member may
// be called from any thread at once. A store that cannot reach its data
// throws StoreUnavailable; the server answers 503 and keeps nothing half.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dd::server {

struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StoredPlayer {
  int64_t id = 0;
  std::string name;
  std::string tokenHash;
};

struct ReportResult {
  int64_t best = 0;
  bool improved = false;   // this report raised the player's best
  bool duplicate = false;  // the report id was taken before, with the same leaderboard and score
  bool conflict = false;   // the report id was taken before for another leaderboard or score
};

struct Standing {
  int64_t rank = 0;
  int64_t playerId = 0;
  std::string name;
  int64_t score = 0;
};

struct SeedRow {
  std::string name;
  int64_t score = 0;
};

// One consistent view of one leaderboard, for the reads of one request.
// Rows come in board order: score descending, then the order reached.
class BoardSnapshot {
 public:
  struct Row {
    int64_t playerId = 0;
    std::string name;
    int64_t score = 0;
    int64_t reached = 0;  // grows with every report taken: earlier is smaller
  };
  virtual ~BoardSnapshot() = default;
  virtual std::vector<Row> Best(int limit) = 0;
  virtual std::optional<Row> Of(int64_t playerId) = 0;
  // Players whose score is above `score`.
  virtual int64_t CountAbove(int64_t score) = 0;
  // Players whose score is above `low` and at most `high`.
  virtual int64_t CountBetween(int64_t low, int64_t high) = 0;
  // Up to `n` rows just before `row` (nearest first) or just after it.
  virtual std::vector<Row> Before(const Row& row, int n) = 0;
  virtual std::vector<Row> After(const Row& row, int n) = 0;
};

struct BoardView {
  std::vector<Standing> top;
  std::optional<Standing> me;
  std::vector<Standing> around;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  virtual std::string kind() const = 0;

  virtual int64_t AddPlayer(const std::string& name, const std::string& tokenHash) = 0;
  virtual std::optional<StoredPlayer> FindPlayer(int64_t playerId) = 0;
  // False when there is no such player.
  virtual bool Rename(int64_t playerId, const std::string& name) = 0;

  virtual ReportResult Report(int64_t playerId, const std::string& leaderboard, int64_t score,
                              const std::string& reportId) = 0;

  // Whether the data can be reached now.
  virtual bool Healthy() = 0;

  // Adds players with a best score each in one go, for benchmarks and
  // trials: they get no token that can ever match.
  virtual void Seed(const std::string& leaderboard, const std::vector<SeedRow>& rows) = 0;

  virtual std::unique_ptr<BoardSnapshot> OpenBoard(const std::string& leaderboard) = 0;

  // The first `limit` of the board, and, for a player (id > 0) with a score
  // there, the player's place and up to `each` neighbours on either side,
  // all from one view.
  BoardView View(const std::string& leaderboard, int limit, int64_t playerId, int each);
  std::vector<Standing> Top(const std::string& leaderboard, int limit);
  std::optional<Standing> Place(const std::string& leaderboard, int64_t playerId);
  std::vector<Standing> Around(const std::string& leaderboard, int64_t playerId, int each);
};

}  // namespace dd::server
