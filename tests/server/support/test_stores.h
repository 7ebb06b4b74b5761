#pragma once
// The two back ends the server's tests run on: a fresh SQLite file in a
// temporary folder, and the throwaway PostgreSQL that ctest starts before
// these tests (scripts/pg_scratch; its connection string is in the folder
// DD_TEST_POSTGRES_STATE names). PostgreSQL's tables are shared by the
// tests running at once, so each test works on leaderboards of its own
// (UniqueBoard).
#include <memory>
#include <string>

#include "server/score_store.h"

namespace dd::test {

enum class Backend { kSqlite, kPostgres };

const char* BackendName(Backend b);

// A new store on that back end; "" in `skip` unless it cannot be had here,
// with why. A PostgreSQL that ctest was to start but did not is a failure,
// not a skip.
std::unique_ptr<server::ScoreStore> OpenTestStore(Backend b, std::string& skip);

// The PostgreSQL connection string of this run; "" outside ctest.
std::string TestPostgresConninfo();

// A leaderboard id no other test (nor an earlier run) uses.
std::string UniqueBoard(const std::string& what);

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace dd::test
