/*
 * Gives a test a store on either back end, and names that keep tests and runs apart. Each SQLite
 * store gets a new file in one shared folder; PostgreSQL's connection string is the first line of
 * a file in the folder the environment names. A null store with a reason in `skip` means the test
 * cannot run here, while a null store with `skip` empty means a failure is already recorded.
 */
#include "server/support/test_stores.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace dd::test {
namespace {

// The pid separates processes running at once, the counter separates calls within one, and the
// random part covers a pid used again later.
std::string RandomTag() {
  static std::atomic<int> counter{0};
  std::random_device device;
  return std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(device() % 1000000);
}

// Kept for the whole test: SQLite's file is removed when the process ends.
ScratchDir& SqliteFolder() {
  static ScratchDir dir;
  return dir;
}

}  // namespace

const char* BackendName(Backend b) { return b == Backend::kSqlite ? "Sqlite" : "Postgres"; }

std::string TestPostgresConninfo() {
  const char* state = std::getenv("DD_TEST_POSTGRES_STATE");
  if (!state || !*state) return "";
  std::ifstream in(std::string(state) + "/conninfo");
  std::string line;
  // A missing file leaves the line empty, which OpenTestStore reports as a failure.
  std::getline(in, line);
  return line;
}

std::unique_ptr<server::ScoreStore> OpenTestStore(Backend b, std::string& skip) {
  skip.clear();
  if (b == Backend::kSqlite)
    return std::make_unique<server::SqliteStore>(SqliteFolder() / ("scores-" + RandomTag() + ".db"));
  const char* state = std::getenv("DD_TEST_POSTGRES_STATE");
  if (!state || !*state) {
    skip = "PostgreSQL is started by ctest (the ServerPostgres.Start fixture); run these through ctest";
    return nullptr;
  }
  const std::string conninfo = TestPostgresConninfo();
  if (conninfo.empty()) {
    ADD_FAILURE() << "ctest was to start PostgreSQL, but " << state << "/conninfo is missing";
    return nullptr;
  }
  return std::make_unique<server::PostgresStore>(conninfo, "", 4);
}

std::string UniqueBoard(const std::string& what) { return what + "-" + RandomTag(); }

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dd-server-test.XXXXXX").string();
  // mkdtemp writes the real name over the X's in place.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace dd::test
