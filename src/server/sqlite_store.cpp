/*
 * Keeps players, their score reports and each player's best score per board in SQLite. A call
 * borrows a connection as a lease, runs prepared statements on it, and the lease's destructor
 * hands it back and wakes the waiters. Writes share a single connection; reads draw on a pool, or
 * on the writer's connection when the pool is empty. Scopes carry the order of cleanup: a
 * statement is reset first, then its transaction ends, and only then does the connection go back.
 * SQLite failures surface as StoreUnavailable.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <utility>

namespace dd::server {
namespace {

// Used for two separate waits: for a pooled connection, and inside SQLite for a lock held through
// another connection. A write can meet both, one after the other.
constexpr int kBusyMillis = 5000;

// Run at every start, hence IF NOT EXISTS. The UNIQUE pair lets a player's report id count once,
// and the last index has the ranking's own order, so the top of a board is read by walking it
// without a sort.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS reports ("
    " seq INTEGER PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id), report_id TEXT NOT NULL,"
    " board TEXT NOT NULL, score INTEGER NOT NULL, UNIQUE (player_id, report_id))",
    "CREATE TABLE IF NOT EXISTS best ("
    " board TEXT NOT NULL, player_id INTEGER NOT NULL REFERENCES players(id), score INTEGER NOT NULL,"
    " reached INTEGER NOT NULL, PRIMARY KEY (board, player_id)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS best_order ON best (board, score DESC, reached)",
};

const char* kAddPlayer = "INSERT INTO players (name, token_hash, created_at) VALUES (?1, ?2, ?3)";
const char* kFindPlayer = "SELECT id, name, token_hash FROM players WHERE id = ?1";
const char* kRename = "UPDATE players SET name = ?2 WHERE id = ?1";
const char* kFindReport = "SELECT board, score FROM reports WHERE player_id = ?1 AND report_id = ?2";
const char* kAddReport = "INSERT INTO reports (player_id, report_id, board, score) VALUES (?1, ?2, ?3, ?4)";
// Only a strictly higher score replaces the row, so equalling a best keeps the earlier "reached".
// With 50 reached at 7, a 50 at 9 changes nothing, while a 60 at 10 stores 60 and 10.
const char* kRaiseBest =
    "INSERT INTO best (board, player_id, score, reached) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, reached = excluded.reached"
    " WHERE excluded.score > best.score";
const char* kBestOf = "SELECT score FROM best WHERE board = ?1 AND player_id = ?2";
const char* kTop =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 ORDER BY b.score DESC, b.reached ASC LIMIT ?2";
const char* kRowOf =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 AND b.player_id = ?2";
const char* kCountAbove = "SELECT COUNT(*) FROM best WHERE board = ?1 AND score > ?2";
// Low is excluded and high included, so the count above 10 equals the count above 20 plus the
// count between 10 and 20.
const char* kCountBetween = "SELECT COUNT(*) FROM best WHERE board = ?1 AND score > ?2 AND score <= ?3";
// This and the next three walk outward from a given row, nearest first, which is why the two
// upward ones reverse the ranking's order. "reached" is a report's seq, unique to one row, so the
// strict comparison drops just the row itself among its equals.
const char* kSameBefore =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 AND b.score = ?2 AND b.reached < ?3 ORDER BY b.reached DESC LIMIT ?4";
const char* kHigher =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 AND b.score > ?2 ORDER BY b.score ASC, b.reached DESC LIMIT ?3";
const char* kSameAfter =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 AND b.score = ?2 AND b.reached > ?3 ORDER BY b.reached ASC LIMIT ?4";
const char* kLower =
    "SELECT b.player_id, p.name, b.score, b.reached FROM best b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = ?1 AND b.score < ?2 ORDER BY b.score DESC, b.reached ASC LIMIT ?3";

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One database handle and its prepared statements, used by one thread at a time.
class SqliteStore::Connection {
 public:
  explicit Connection(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the handle, so the lease pool must keep each
    // connection to one thread at a time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle; it holds the message and must be closed, so
      // the text is copied first.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreUnavailable("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyMillis);
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection, so each one must turn it on for the REFERENCES
    // clauses to be enforced.
    Exec("PRAGMA foreign_keys = ON");
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
    for (auto& s : statements_) sqlite3_finalize(s.second);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Only for fixed text without parameters: the schema and the transaction words.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message belongs to SQLite's allocator, so it is copied and then freed before the
      // throw.
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreUnavailable(std::string("sqlite: ") + why);
    }
  }

  // A statement reset and bound, ready to step. Statements are prepared once per connection.
  class Query {
   public:
    Query(Connection& c, sqlite3_stmt* s) : c_(c), s_(s) {}
    ~Query() {
      // A statement left on a row stays active and keeps its read open, so the reset must come
      // before a commit or the connection's return. Clearing the bindings keeps old values out of
      // the next use.
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& Bind(int i, int64_t v) {
      Check(sqlite3_bind_int64(s_, i, v));
      return *this;
    }
    Query& Bind(int i, const std::string& v) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound and be
      // gone by the time of the step.
      Check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
      return *this;
    }
    // True while there is a row.
    bool Step() {
      const int rc = sqlite3_step(s_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      // Neither a row nor the end, so this throws; the return after it only satisfies the
      // compiler.
      Check(rc);
      return false;
    }
    int64_t Int(int col) { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) {
      // The text is fetched before its byte count, since fetching may convert the value and change
      // its length. NULL becomes an empty string.
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
      return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }
    // Relies on the column order shared by the ranking queries: player id, name, score, reached.
    BoardSnapshot::Row RowAt() { return BoardSnapshot::Row{Int(0), Text(1), Int(2), Int(3)}; }

   private:
    void Check(int rc) {
      if (rc != SQLITE_OK) throw StoreUnavailable(std::string("sqlite: ") + sqlite3_errmsg(c_.db_));
    }
    Connection& c_;
    sqlite3_stmt* s_;
  };

  // The cache is keyed by the pointer, not the text, so pass only constants or literals that live
  // as long as the program. Two live queries on the same text would share one statement and
  // disturb each other.
  Query Prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw StoreUnavailable(std::string("sqlite: ") + sqlite3_errmsg(db_));
      it = statements_.emplace(sql, s).first;
    }
    return Query(*this, it->second);
  }

  std::vector<BoardSnapshot::Row> Rows(Query& q) {
    std::vector<BoardSnapshot::Row> rows;
    while (q.Step()) rows.push_back(q.RowAt());
    return rows;
  }

  int64_t Changes() { return sqlite3_changes64(db_); }
  int64_t LastRowId() { return sqlite3_last_insert_rowid(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// A connection borrowed from the pool for one call, handed back on every way out.
class SqliteStore::Lease {
 public:
  Lease(SqliteStore& store, Connection* c, bool writer) : store_(&store), c_(c), writer_(writer) {}
  // The source loses its connection, so only one of the two leases hands it back.
  Lease(Lease&& o) noexcept : store_(o.store_), c_(o.c_), writer_(o.writer_) { o.c_ = nullptr; }
  ~Lease() {
    if (c_) store_->Give(c_, writer_);
  }
  Connection* operator->() { return c_; }
  Connection& operator*() { return *c_; }

 private:
  SqliteStore* store_;
  Connection* c_;
  bool writer_;
};

// A transaction on a leased connection, rolled back unless committed.
class SqliteTransaction {
 public:
  // If BEGIN throws, the destructor does not run, so no rollback is tried for a transaction that
  // was not opened.
  SqliteTransaction(SqliteStore::Connection& c, const char* begin) : c_(c) { c_.Exec(begin); }
  ~SqliteTransaction() {
    if (open_) {
      // A throw out of a destructor would end the program, so a failed rollback is swallowed.
      try {
        c_.Exec("ROLLBACK");
      } catch (const StoreUnavailable&) {
      }
    }
  }
  void Commit() {
    c_.Exec("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
    open_ = false;
  }

 private:
  SqliteStore::Connection& c_;
  bool open_ = true;
};

// Holds its connection and one read transaction for its whole life, so its answers agree with each
// other while writes go on. Plain BEGIN is deferred: the view is fixed by the first query, not by
// the constructor.
class SqliteStore::Snapshot : public BoardSnapshot {
 public:
  Snapshot(Lease lease, std::string board)
      : lease_(std::move(lease)), txn_(*lease_, "BEGIN"), board_(std::move(board)) {}

  std::vector<Row> Best(int limit) override {
    auto q = lease_->Prepare(kTop);
    q.Bind(1, board_).Bind(2, static_cast<int64_t>(limit));
    return lease_->Rows(q);
  }
  std::optional<Row> Of(int64_t playerId) override {
    auto q = lease_->Prepare(kRowOf);
    q.Bind(1, board_).Bind(2, playerId);
    if (!q.Step()) return std::nullopt;
    return q.RowAt();
  }
  int64_t CountAbove(int64_t score) override {
    auto q = lease_->Prepare(kCountAbove);
    q.Bind(1, board_).Bind(2, score);
    return q.Step() ? q.Int(0) : 0;
  }
  int64_t CountBetween(int64_t low, int64_t high) override {
    auto q = lease_->Prepare(kCountBetween);
    q.Bind(1, board_).Bind(2, low).Bind(3, high);
    return q.Step() ? q.Int(0) : 0;
  }
  std::vector<Row> Before(const Row& row, int n) override { return Near(row, n, kSameBefore, kHigher); }
  std::vector<Row> After(const Row& row, int n) override { return Near(row, n, kSameAfter, kLower); }

 private:
  // The row's equals on that side first, then the nearest scores past them:
  // two short index walks instead of one long sort.
  std::vector<Row> Near(const Row& row, int n, const char* same, const char* past) {
    std::vector<Row> rows;
    {
      auto q = lease_->Prepare(same);
      q.Bind(1, board_).Bind(2, row.score).Bind(3, row.reached).Bind(4, static_cast<int64_t>(n));
      rows = lease_->Rows(q);
    }
    // With n = 3 and two equals on that side, one more row is taken from the scores past them. The
    // test also keeps the unsigned subtraction below from wrapping.
    if (static_cast<int>(rows.size()) < n) {
      auto q = lease_->Prepare(past);
      q.Bind(1, board_).Bind(2, row.score).Bind(3, static_cast<int64_t>(n - rows.size()));
      for (auto& r : lease_->Rows(q)) rows.push_back(std::move(r));
    }
    return rows;
  }

  // Declared before the transaction so that it is destroyed after it: the rollback runs while the
  // connection is still leased.
  Lease lease_;
  SqliteTransaction txn_;
  std::string board_;
};

SqliteStore::SqliteStore(const std::string& path, int readers) {
  // The writer goes first, so the file and its tables exist before any reader opens it.
  writer_ = std::make_unique<Connection>(path);
  for (const char* sql : kSchema) writer_->Exec(sql);
  // Each further connection to ":memory:" would open an empty database of its own, so no readers
  // are made and reads share the writer's.
  if (path != ":memory:" && path.rfind("file::memory:", 0) != 0) {
    for (int i = 0; i < readers; ++i) {
      readers_.push_back(std::make_unique<Connection>(path));
      freeReaders_.push_back(readers_.back().get());
    }
  }
}

SqliteStore::~SqliteStore() = default;

SqliteStore::Lease SqliteStore::Writer() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!freed_.wait_for(lock, std::chrono::milliseconds(kBusyMillis), [&] { return !writerBusy_; }))
    throw StoreUnavailable("sqlite: the writer stayed busy");
  writerBusy_ = true;
  return Lease(*this, writer_.get(), true);
}

SqliteStore::Lease SqliteStore::Reader() {
  // Without readers an open snapshot holds the writer, and a write must wait until that snapshot
  // is gone or time out.
  if (readers_.empty()) return Writer();
  std::unique_lock<std::mutex> lock(mutex_);
  if (!freed_.wait_for(lock, std::chrono::milliseconds(kBusyMillis), [&] { return !freeReaders_.empty(); }))
    throw StoreUnavailable("sqlite: every reader stayed busy");
  Connection* c = freeReaders_.back();
  freeReaders_.pop_back();
  return Lease(*this, c, false);
}

void SqliteStore::Give(Connection* c, bool writer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writer)
      writerBusy_ = false;
    else
      freeReaders_.push_back(c);
  }
  // Waiters for the writer and for a reader share this condition variable, so waking just one
  // could pick a thread that still cannot go on.
  freed_.notify_all();
}

int64_t SqliteStore::AddPlayer(const std::string& name, const std::string& tokenHash) {
  auto c = Writer();
  auto q = c->Prepare(kAddPlayer);
  q.Bind(1, name).Bind(2, tokenHash).Bind(3, NowSeconds());
  q.Step();
  // The last row id belongs to the connection, so it is read while the lease still keeps other
  // inserts away.
  return c->LastRowId();
}

std::optional<StoredPlayer> SqliteStore::FindPlayer(int64_t playerId) {
  auto c = Reader();
  auto q = c->Prepare(kFindPlayer);
  q.Bind(1, playerId);
  if (!q.Step()) return std::nullopt;
  return StoredPlayer{q.Int(0), q.Text(1), q.Text(2)};
}

bool SqliteStore::Rename(int64_t playerId, const std::string& name) {
  auto c = Writer();
  auto q = c->Prepare(kRename);
  q.Bind(1, playerId).Bind(2, name);
  q.Step();
  // SQLite counts matched rows even when the name stays the same, so false means there is no such
  // player.
  return c->Changes() > 0;
}

// Makes resending harmless. If "r1" brought 50 to a board, the same again is a duplicate and "r1"
// with 60 is a conflict; neither writes anything. In each case the player's best on the board
// asked for is returned, 0 if there is none.
ReportResult SqliteStore::Report(int64_t playerId, const std::string& leaderboard, int64_t score,
                                 const std::string& reportId) {
  auto c = Writer();
  // IMMEDIATE takes the write lock before the lookup, so no other writer can slip in between it
  // and the insert.
  SqliteTransaction txn(*c, "BEGIN IMMEDIATE");
  ReportResult result;
  {
    auto q = c->Prepare(kFindReport);
    q.Bind(1, playerId).Bind(2, reportId);
    if (q.Step()) {
      result.duplicate = q.Text(0) == leaderboard && q.Int(1) == score;
      result.conflict = !result.duplicate;
    }
  }
  if (!result.duplicate && !result.conflict) {
    {
      auto q = c->Prepare(kAddReport);
      q.Bind(1, playerId).Bind(2, reportId).Bind(3, leaderboard).Bind(4, score);
      q.Step();
    }
    // Read before the next statement: the new report's seq becomes "reached" and so decides ties
    // in favour of the earlier report.
    const int64_t seq = c->LastRowId();
    auto q = c->Prepare(kRaiseBest);
    q.Bind(1, leaderboard).Bind(2, playerId).Bind(3, score).Bind(4, seq);
    q.Step();
    // The upsert changes no row when its WHERE fails, so this is true for a first score or a
    // higher one.
    result.improved = c->Changes() > 0;
  }
  {
    auto q = c->Prepare(kBestOf);
    q.Bind(1, leaderboard).Bind(2, playerId);
    result.best = q.Step() ? q.Int(0) : 0;
  }
  txn.Commit();
  return result;
}

bool SqliteStore::Healthy() {
  try {
    // Waiting in vain for a free connection throws as well, so a pool that stays busy also counts
    // as unhealthy.
    auto c = Reader();
    auto q = c->Prepare("SELECT 1");
    return q.Step() && q.Int(0) == 1;
  } catch (const StoreUnavailable&) {
    return false;
  }
}

void SqliteStore::Seed(const std::string& leaderboard, const std::vector<SeedRow>& rows) {
  auto c = Writer();
  // One transaction for all rows: either the whole seed is stored or none of it, with one commit
  // to sync instead of one per row.
  SqliteTransaction txn(*c, "BEGIN IMMEDIATE");
  for (size_t i = 0; i < rows.size(); ++i) {
    int64_t id = 0;
    {
      auto q = c->Prepare(kAddPlayer);
      q.Bind(1, rows[i].name).Bind(2, std::string("-")).Bind(3, NowSeconds());
      q.Step();
      id = c->LastRowId();
    }
    {
      auto q = c->Prepare(kAddReport);
      // The same report id can serve every row because each belongs to a new player, and ids need
      // to differ only within one player.
      q.Bind(1, id).Bind(2, std::string("seed")).Bind(3, leaderboard).Bind(4, rows[i].score);
      q.Step();
    }
    const int64_t seq = c->LastRowId();
    auto q = c->Prepare(kRaiseBest);
    q.Bind(1, leaderboard).Bind(2, id).Bind(3, rows[i].score).Bind(4, seq);
    q.Step();
  }
  txn.Commit();
  // Gathers statistics for SQLite's query planner once the rows are committed, with the writer
  // still leased.
  c->Exec("ANALYZE");
}

std::unique_ptr<BoardSnapshot> SqliteStore::OpenBoard(const std::string& leaderboard) {
  // The lease moves into the snapshot, which therefore occupies a connection until it is destroyed
  // and must not outlive the store.
  return std::make_unique<Snapshot>(Reader(), leaderboard);
}

}  // namespace dd::server
