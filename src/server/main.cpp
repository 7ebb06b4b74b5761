// dribble-scores: the shared leaderboards' server (see docs/SCORES.md).
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "server/postgres_store.h"
#include "server/score_server.h"
#include "server/server_settings.h"
#include "server/sqlite_store.h"

namespace {

using namespace dd::server;

std::unique_ptr<ScoreStore> OpenStore(const ServerSettings& s) {
  if (!s.postgres.empty()) return std::make_unique<PostgresStore>(s.postgres, s.postgresReplica, s.listen.threads);
  return std::make_unique<SqliteStore>(s.sqlitePath);
}

// Players for a trial or a benchmark, with scores spread as a real board's are.
void SeedPlayers(ScoreStore& store, const std::string& board, int64_t count) {
  std::mt19937_64 random(2506);
  std::vector<SeedRow> rows;
  constexpr int64_t kBatch = 100000;
  for (int64_t done = 0; done < count;) {
    rows.clear();
    for (int64_t i = 0; i < kBatch && done < count; ++i, ++done)
      rows.push_back(SeedRow{"seed " + std::to_string(done + 1), static_cast<int64_t>(random() % 100000)});
    store.Seed(board, rows);
  }
}

// Written whole under a temporary name and renamed, so a reader never sees half a number.
bool WritePortFile(const std::string& path, int port) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << port << "\n";
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const ServerSettings settings = ParseServerSettings(
      std::vector<std::string>(argv + 1, argv + argc),
      [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
      },
      error);
  if (settings.help) {
    std::cout << ServerUsage();
    return 0;
  }
  if (!error.empty()) {
    std::cerr << "dribble-scores: " << error << "\n" << ServerUsage();
    return 2;
  }

  // SIGTERM and SIGINT are taken by one waiting thread, never by a request's.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ScoreStore> store;
  try {
    store = OpenStore(settings);
    if (settings.seedPlayers > 0) SeedPlayers(*store, settings.rules.boards.empty() ? "seeded" : settings.rules.boards.front(),
                                              settings.seedPlayers);
  } catch (const std::exception& e) {
    std::cerr << "dribble-scores: " << e.what() << "\n";
    return 1;
  }

  std::mutex logMutex;
  std::unique_ptr<std::ofstream> logFile;
  if (!settings.accessLog.empty() && settings.accessLog != "-") {
    logFile = std::make_unique<std::ofstream>(settings.accessLog, std::ios::app);
    if (!*logFile) {
      std::cerr << "dribble-scores: cannot open the access log " << settings.accessLog << "\n";
      return 1;
    }
  }
  // Lines go out whole and one at a time: the access log may share standard
  // error with the server's own messages, and a request's line can still be
  // on its way while the server says it is stopping.
  std::ostream& logStream = logFile ? static_cast<std::ostream&>(*logFile) : std::cerr;
  const auto accessLog = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    logStream << (line + '\n');
    logStream.flush();
  };
  const auto say = [&](const std::string& message) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::cerr << ("dribble-scores: " + message + '\n');
    std::cerr.flush();
  };

  Leaderboards boards(*store, settings.rules);
  ScoreApi api(boards, settings.limits);
  ScoreServer server(api, settings.listen, accessLog);
  const int port = server.Bind();
  if (port < 0) {
    std::cerr << "dribble-scores: cannot listen on " << settings.listen.host << ":" << settings.listen.port << "\n";
    return 1;
  }
  if (!settings.portFile.empty() && !WritePortFile(settings.portFile, port)) {
    std::cerr << "dribble-scores: cannot write " << settings.portFile << "\n";
    return 1;
  }
  // The port file is out: a request may already be logging.
  say("listening on http://" + settings.listen.host + ":" + std::to_string(port) + " (" + store->kind() + ")");

  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    say("stopping; the requests in flight are answered first");
    server.Stop();
  });
  const bool served = server.Run();
  // Run can also end on its own (a failed accept): the waiter is released the same way.
  if (waiter.joinable()) {
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  }
  store.reset();
  say("stopped");
  return served ? 0 : 1;
}
