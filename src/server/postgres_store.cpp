/*
 * Keeps players, reports and best scores in PostgreSQL through a pool of connections that have
 * their statements prepared. Each method borrows a connection, runs a transaction on it inside
 * Guard and hands it back when the lease ends. Writes and player lookups use the primary; boards
 * are read from the replica when there is one. A report is recorded first, and its sequence number
 * then marks when a best score was reached, which settles ties in favour of the earlier one.
 */
#include "server/postgres_store.h"

#include <pqxx/pqxx>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace dd::server {
namespace {

// How long Take waits for a free connection before it throws StoreUnavailable.
constexpr auto kWaitForConnection = std::chrono::seconds(5);

// Runs at every start, hence IF NOT EXISTS throughout. The unique pair in `reports` is what makes
// a resent report recognisable, and `best_order` has the same order as the "top" statement, so the
// first rows can come straight from the index.
const char* kPgSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL, created_at BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS reports ("
    " seq BIGSERIAL PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), report_id TEXT NOT NULL,"
    " board TEXT NOT NULL, score BIGINT NOT NULL, UNIQUE (player_id, report_id));"
    "CREATE TABLE IF NOT EXISTS best ("
    " board TEXT NOT NULL, player_id BIGINT NOT NULL REFERENCES players(id), score BIGINT NOT NULL,"
    " reached BIGINT NOT NULL, PRIMARY KEY (board, player_id));"
    "CREATE INDEX IF NOT EXISTS best_order ON best (board, score DESC, reached)";

// RowOf reads these columns by position, so their order must change in both places. The text ends
// after the join so that each statement can add its own WHERE.
const char* kRowColumns = "b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id";

// Every statement the store sends, prepared on each connection it opens.
const std::pair<const char*, std::string> kStatements[] = {
    {"add_player",
     "INSERT INTO players (name, token_hash, created_at) VALUES ($1, $2, EXTRACT(EPOCH FROM now())::bigint)"
     " RETURNING id"},
    {"find_player", "SELECT id, name, token_hash FROM players WHERE id = $1"},
    {"rename", "UPDATE players SET name = $2 WHERE id = $1"},
    {"add_report",
     "INSERT INTO reports (player_id, report_id, board, score) VALUES ($1, $2, $3, $4)"
     " ON CONFLICT (player_id, report_id) DO NOTHING RETURNING seq"},
    {"find_report", "SELECT board, score FROM reports WHERE player_id = $1 AND report_id = $2"},
    {"raise_best",
     "INSERT INTO best (board, player_id, score, reached) VALUES ($1, $2, $3, $4)"
     " ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score, reached = EXCLUDED.reached"
     " WHERE best.score < EXCLUDED.score RETURNING score"},
    {"best_of", "SELECT score FROM best WHERE board = $1 AND player_id = $2"},
    {"top", std::string("SELECT ") + kRowColumns + " WHERE b.board = $1 ORDER BY b.score DESC, b.reached ASC LIMIT $2"},
    {"row_of", std::string("SELECT ") + kRowColumns + " WHERE b.board = $1 AND b.player_id = $2"},
    {"count_above", "SELECT COUNT(*) FROM best WHERE board = $1 AND score > $2"},
    {"count_between", "SELECT COUNT(*) FROM best WHERE board = $1 AND score > $2 AND score <= $3"},
    {"same_before", std::string("SELECT ") + kRowColumns +
                        " WHERE b.board = $1 AND b.score = $2 AND b.reached < $3 ORDER BY b.reached DESC LIMIT $4"},
    {"higher", std::string("SELECT ") + kRowColumns +
                   " WHERE b.board = $1 AND b.score > $2 ORDER BY b.score ASC, b.reached DESC LIMIT $3"},
    {"same_after", std::string("SELECT ") + kRowColumns +
                       " WHERE b.board = $1 AND b.score = $2 AND b.reached > $3 ORDER BY b.reached ASC LIMIT $4"},
    {"lower", std::string("SELECT ") + kRowColumns +
                  " WHERE b.board = $1 AND b.score < $2 ORDER BY b.score DESC, b.reached ASC LIMIT $3"},
    {"new_player_ids", "SELECT nextval('players_id_seq') FROM generate_series(1, $1)"},
    {"new_report_seqs", "SELECT nextval('reports_seq_seq') FROM generate_series(1, $1)"},
    {"seed_players",
     "INSERT INTO players (id, name, token_hash, created_at)"
     " SELECT i, n, '-', 0 FROM unnest($1::bigint[], $2::text[]) AS t(i, n)"},
    {"seed_reports",
     "INSERT INTO reports (seq, player_id, report_id, board, score)"
     " SELECT q, i, 'seed', $3, s FROM unnest($1::bigint[], $2::bigint[], $4::bigint[]) AS t(q, i, s)"},
    {"seed_best",
     "INSERT INTO best (board, player_id, score, reached)"
     " SELECT $3, i, s, q FROM unnest($1::bigint[], $2::bigint[], $4::bigint[]) AS t(q, i, s)"},
    {"ping", "SELECT 1"},
};

BoardSnapshot::Row RowOf(const pqxx::row& r) {
  return BoardSnapshot::Row{r[0].as<int64_t>(), r[1].as<std::string>(), r[2].as<int64_t>(), r[3].as<int64_t>()};
}

std::vector<BoardSnapshot::Row> RowsOf(const pqxx::result& res) {
  std::vector<BoardSnapshot::Row> rows;
  for (const auto& r : res) rows.push_back(RowOf(r));
  return rows;
}

// A PostgreSQL array literal, passed as a parameter like any other value.
template <typename T, typename Get>
std::string ArrayText(const std::vector<T>& items, Get get) {
  // Every item is quoted, so commas, braces or the word NULL inside a name stay plain text, and
  // quotes and backslashes are escaped. The names a"b and c give {"a\"b","c"}. Quoted numbers
  // still convert to bigint.
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (char c : get(items[i])) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// Runs `body` with the errors libpqxx throws turned into the store's own.
template <typename F>
auto Guard(F&& body) -> decltype(body()) {
  // The two special cases derive from pqxx::failure and must be caught before it. Other exceptions
  // pass through unchanged, including a StoreUnavailable thrown by Take inside `body`.
  try {
    return body();
  } catch (const pqxx::broken_connection& e) {
    throw StoreUnavailable(std::string("postgres: connection lost: ") + e.what());
  } catch (const pqxx::in_doubt_error& e) {
    throw StoreUnavailable(std::string("postgres: commit in doubt: ") + e.what());
  } catch (const pqxx::failure& e) {
    throw StoreUnavailable(std::string("postgres: ") + e.what());
  }
}

}  // namespace

// Connections to one server, lent to one thread at a time.
class PostgresStore::Pool {
 public:
  // Opens nothing yet: Take makes connections on demand, up to `size`.
  Pool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size) {}

  // Returns its connection on destruction, so the pool must outlive every lease.
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<pqxx::connection> c) : pool_(&pool), c_(std::move(c)) {}
    // Moving empties `c_`, so the moved-from lease gives nothing back.
    Lease(Lease&&) = default;
    ~Lease() {
      if (pool_ && c_) pool_->Give(std::move(c_));
    }
    pqxx::connection& operator*() { return *c_; }

   private:
    Pool* pool_;
    std::unique_ptr<pqxx::connection> c_;
  };

  Lease Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!freed_.wait_for(lock, kWaitForConnection, [&] { return !idle_.empty() || open_ < size_; }))
      throw StoreUnavailable("postgres: every connection stayed busy");
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    // The place is claimed before the lock is dropped, so other threads cannot go past `size_`
    // while this one connects. Connecting happens unlocked because it can be slow and would hold
    // up every Take and Give.
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, Open());
    } catch (...) {
      // The claimed place is given up again and a waiter woken, or failed attempts would shrink
      // the pool for good.
      lock.lock();
      --open_;
      freed_.notify_one();
      throw;
    }
  }

 private:
  std::unique_ptr<pqxx::connection> Open() {
    return Guard([&] {
      auto c = std::make_unique<pqxx::connection>(conninfo_);
      // A prepared statement belongs to its connection, so each new one needs the whole set.
      for (const auto& s : kStatements) c->prepare(s.first, s.second);
      return c;
    });
  }

  // A broken connection is dropped; its place is made again when next needed.
  void Give(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c->is_open())
      idle_.push_back(std::move(c));
    else
      --open_;
    // Either outcome lets a waiter go on: there is an idle connection or room to open one.
    freed_.notify_one();
  }

  const std::string conninfo_;
  const int size_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  // Counts idle, lent and still-opening connections; guarded by `mutex_`, like `idle_`.
  int open_ = 0;
};

// One repeatable-read, read-only transaction: every read of a request sees one board.
class PostgresStore::Snapshot : public BoardSnapshot {
 public:
  Snapshot(Pool::Lease lease, std::string board)
      : lease_(std::move(lease)), txn_(*lease_), board_(std::move(board)) {}

  std::vector<Row> Best(int limit) override {
    return Guard([&] { return RowsOf(txn_.exec_prepared("top", board_, limit)); });
  }
  std::optional<Row> Of(int64_t playerId) override {
    return Guard([&]() -> std::optional<Row> {
      const auto res = txn_.exec_prepared("row_of", board_, playerId);
      if (res.empty()) return std::nullopt;
      return RowOf(res[0]);
    });
  }
  int64_t CountAbove(int64_t score) override {
    return Guard([&] { return txn_.exec_prepared1("count_above", board_, score)[0].as<int64_t>(); });
  }
  // `low` is left out and `high` counted: with scores 10, 20 and 30, CountBetween(10, 30) is 2.
  int64_t CountBetween(int64_t low, int64_t high) override {
    return Guard([&] { return txn_.exec_prepared1("count_between", board_, low, high)[0].as<int64_t>(); });
  }
  // Both neighbours' lists start with the row nearest to `row`, so Before runs up the board,
  // opposite to the order of Best.
  std::vector<Row> Before(const Row& row, int n) override { return Near(row, n, "same_before", "higher"); }
  std::vector<Row> After(const Row& row, int n) override { return Near(row, n, "same_after", "lower"); }

 private:
  std::vector<Row> Near(const Row& row, int n, const char* same, const char* past) {
    return Guard([&] {
      auto rows = RowsOf(txn_.exec_prepared(same, board_, row.score, row.reached, n));
      // Ties come first, since they stand closest, and the next scores fill what is missing: with
      // n = 3 and one tie found, two more rows are asked for.
      if (static_cast<int>(rows.size()) < n)
        for (auto& r : RowsOf(txn_.exec_prepared(past, board_, row.score, n - static_cast<int>(rows.size()))))
          rows.push_back(std::move(r));
      return rows;
    });
  }

  // Declared before `txn_`, so it is built first and destroyed last: the transaction ends before
  // its connection goes back to the pool.
  Pool::Lease lease_;
  pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> txn_;
  std::string board_;
};

PostgresStore::PostgresStore(const std::string& primary, const std::string& replica, int connections)
    : primary_(std::make_unique<Pool>(primary, connections)) {
  // Only the primary gets the schema below; the replica is first contacted when a board is opened.
  if (!replica.empty()) replica_ = std::make_unique<Pool>(replica, connections);
  auto c = primary_->Take();
  Guard([&] {
    pqxx::work w(*c);
    // Two servers starting at once on one empty database take turns here.
    w.exec("SELECT pg_advisory_xact_lock(2506)");
    w.exec(kPgSchema);
    // The advisory lock lasts until this commit, so the tables must be created in the same
    // transaction.
    w.commit();
  });
}

// Defaulted here because deleting a Pool needs its full definition.
PostgresStore::~PostgresStore() = default;

int64_t PostgresStore::AddPlayer(const std::string& name, const std::string& tokenHash) {
  // Taken outside Guard's body, here and in the methods below, so that the transaction inside is
  // finished before the connection is returned.
  auto c = primary_->Take();
  return Guard([&] {
    pqxx::work w(*c);
    const int64_t id = w.exec_prepared1("add_player", name, tokenHash)[0].as<int64_t>();
    w.commit();
    return id;
  });
}

std::optional<StoredPlayer> PostgresStore::FindPlayer(int64_t playerId) {
  // Asks the primary, so a player who has just registered is found even if the replica lags.
  auto c = primary_->Take();
  return Guard([&]() -> std::optional<StoredPlayer> {
    pqxx::read_transaction w(*c);
    const auto res = w.exec_prepared("find_player", playerId);
    if (res.empty()) return std::nullopt;
    return StoredPlayer{res[0][0].as<int64_t>(), res[0][1].as<std::string>(), res[0][2].as<std::string>()};
  });
}

bool PostgresStore::Rename(int64_t playerId, const std::string& name) {
  auto c = primary_->Take();
  return Guard([&] {
    pqxx::work w(*c);
    const auto res = w.exec_prepared("rename", playerId, name);
    w.commit();
    // PostgreSQL counts matched rows, so setting the same name again is still true; false means
    // there is no such player.
    return res.affected_rows() > 0;
  });
}

ReportResult PostgresStore::Report(int64_t playerId, const std::string& leaderboard, int64_t score,
                                   const std::string& reportId) {
  auto c = primary_->Take();
  return Guard([&] {
    pqxx::work w(*c);
    ReportResult result;
    // No row comes back when this player has already used the report id. The insert and the raised
    // best commit together, so a failure in between leaves neither and the report can be sent
    // again.
    const auto added = w.exec_prepared("add_report", playerId, reportId, leaderboard, score);
    if (added.empty()) {
      const auto before = w.exec_prepared1("find_report", playerId, reportId);
      result.duplicate = before[0].as<std::string>() == leaderboard && before[1].as<int64_t>() == score;
      result.conflict = !result.duplicate;
    } else {
      const int64_t seq = added[0][0].as<int64_t>();
      // A row comes back for a first score or a strictly higher one. With a best of 500, another
      // 500 returns nothing, so `improved` is false and `reached` keeps its earlier place in a
      // tie.
      result.improved = !w.exec_prepared("raise_best", leaderboard, playerId, score, seq).empty();
    }
    // Read in the same transaction, so it includes the change just made. After a conflict it is
    // the best on the board asked for, or 0 without one.
    const auto best = w.exec_prepared("best_of", leaderboard, playerId);
    result.best = best.empty() ? 0 : best[0][0].as<int64_t>();
    w.commit();
    return result;
  });
}

bool PostgresStore::Healthy() {
  try {
    // Can wait the full five seconds when all connections are busy, and then reports unhealthy.
    // The replica is not asked.
    auto c = primary_->Take();
    return Guard([&] {
      pqxx::nontransaction w(*c);
      return w.exec_prepared1("ping")[0].as<int>() == 1;
    });
  } catch (const StoreUnavailable&) {
    return false;
  }
}

void PostgresStore::Seed(const std::string& leaderboard, const std::vector<SeedRow>& rows) {
  constexpr size_t kBatch = 20000;
  auto c = primary_->Take();
  Guard([&] {
    // Each batch commits on its own: 100000 rows make five transactions, and a failure keeps the
    // batches already done.
    for (size_t from = 0; from < rows.size(); from += kBatch) {
      const size_t n = std::min(kBatch, rows.size() - from);
      const std::vector<SeedRow> part(rows.begin() + static_cast<long>(from), rows.begin() + static_cast<long>(from + n));
      pqxx::work w(*c);
      std::vector<int64_t> ids, seqs, scores;
      // Ids are drawn from the tables' own sequences, so later players and reports cannot collide
      // with seeded ones, and they are known before the three inserts that share them.
      for (const auto& r : w.exec_prepared("new_player_ids", static_cast<int64_t>(n))) ids.push_back(r[0].as<int64_t>());
      for (const auto& r : w.exec_prepared("new_report_seqs", static_cast<int64_t>(n))) seqs.push_back(r[0].as<int64_t>());
      for (const auto& r : part) scores.push_back(r.score);
      const auto num = [](int64_t v) { return std::to_string(v); };
      const std::string idText = ArrayText(ids, num), seqText = ArrayText(seqs, num), scoreText = ArrayText(scores, num);
      // unnest pairs the arrays by position, so entry i of each must describe the same player. The
      // stored hash "-" is too short for PlayerToken::Matches, so no token signs in as a seeded
      // player.
      w.exec_prepared("seed_players", idText, ArrayText(part, [](const SeedRow& r) { return r.name; }));
      w.exec_prepared("seed_reports", seqText, idText, leaderboard, scoreText);
      w.exec_prepared("seed_best", seqText, idText, leaderboard, scoreText);
      w.commit();
    }
    // Fresh statistics and visibility for the planner, as a long-running board has.
    pqxx::nontransaction n(*c);
    // VACUUM is refused inside a transaction block, hence the nontransaction.
    n.exec("VACUUM ANALYZE best");
    n.exec("VACUUM ANALYZE players");
  });
}

std::unique_ptr<BoardSnapshot> PostgresStore::OpenBoard(const std::string& leaderboard) {
  Pool& pool = replica_ ? *replica_ : *primary_;
  // The lease moves into the snapshot, which keeps a connection out of the pool until it is
  // destroyed; callers should not hold it longer than one read.
  return Guard([&] { return std::make_unique<Snapshot>(pool.Take(), leaderboard); });
}

}  // namespace dd::server
