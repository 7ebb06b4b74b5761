// A bounded load on a real dribble-scores over loopback: registers CLIENTS
// players, then each sends REPORTS reports as fast as its answers come, all
// at once; then checks that every acknowledged best is on the board and the
// board's order and ranks are right; then, with PLAYERS generated players on
// a fresh board, times leaderboard reads (the top 10 with the asker's own
// rank and neighbours). Prints one JSON line of figures; exits 1 when
// anything acknowledged is missing or the board is wrong.
//
//   dd_scores_load --server BIN [--postgres CONNINFO] [--clients N] [--reports N]
//                  [--players N] [--reads N] [--dir DIR]
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scores/api.h"
#include "server/support/server_process.h"
#include "server/support/test_stores.h"

namespace {

using Clock = std::chrono::steady_clock;
using dd::test::ServerProcess;

// Defaults stand for options left off the command line. An empty postgres selects SQLite, and
// players at 0 skips the second phase with its generated board.
struct Options {
  std::string postgres;
  int clients = 200;
  int reports = 50;
  int64_t players = 0;
  int reads = 2000;
};

// Takes its own copy, since it sorts and the caller asks for two percentiles of the same list. The
// index is p times the size, cut to a whole number: for 4 values and p 0.5 it is 2, the third
// smallest. The clamp keeps p = 1 inside the list, and an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// db matters only for SQLite, where each server gets its own file. With Postgres both servers use
// the one database, so their boards are kept apart by name instead.
std::vector<std::string> ServerArgs(const Options& o, const dd::test::ScratchDir& dir, const std::string& db) {
  // All the load comes from one address, so the request rates are passed as 0. Load later finds
  // and erases "--any-leaderboard" by its text, so it has to stay in this list.
  std::vector<std::string> a = {"--any-leaderboard", "--threads", "32", "--rate-address", "0", "--rate-player",
                                "0", "--rate-register", "0", "--access-log", dir / "access.log"};
  if (o.postgres.empty()) {
    a.push_back("--sqlite");
    a.push_back(dir / db);
  } else {
    a.push_back("--postgres");
    a.push_back(o.postgres);
  }
  return a;
}

httplib::Headers Bearer(const std::string& t) { return {{"Authorization", "Bearer " + t}}; }

// Gives the registrations in player order: slot i holds the one made for "load i". Throws if even
// one failed, so a caller never gets an unfilled slot.
std::vector<dd::scores::Registration> RegisterAll(int port, int n) {
  // Sized before the threads start and never resized, so each worker can write its own slots
  // without a lock.
  std::vector<dd::scores::Registration> regs(static_cast<size_t>(n));
  std::atomic<int> failedRegistrations{0};
  std::vector<std::thread> threads;
  constexpr int kWorkers = 16;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", port);
      // Worker w takes every 16th player from w: with n = 50, worker 1 registers 1, 17, 33 and 49.
      // A worker whose number is n or more does nothing.
      for (int i = w; i < n; i += kWorkers) {
        const auto r = c.Post("/v1/players", dd::scores::ToText(dd::scores::NameBody{"load " + std::to_string(i)}),
                              "application/json");
        std::string why;
        if (!r || r->status != 201 || !dd::scores::FromText(r->body, regs[static_cast<size_t>(i)], why)) {
          std::fprintf(stderr, "scores_load: registration %d failed\n", i);
          ++failedRegistrations;
          return;
        }
      }
    });
  }
  // The threads hold references to this function's locals, and destroying an unjoined thread ends
  // the process, so the join comes before the throw.
  for (auto& t : threads) t.join();
  // Thrown, not exited: the servers' owners stop them on the way out.
  if (failedRegistrations > 0) throw std::runtime_error("registrations failed");
  return regs;
}

// seconds is the wall time of the whole burst; latencies are milliseconds per request, failed ones
// included.
struct ReportRun {
  double seconds = 0;
  std::vector<double> latencies;
  int failures = 0;
  bool boardRight = true;
};

// One thread per player sends that player's reports one after another; once all have joined, the
// board is compared with what the answers acknowledged.
ReportRun Reports(int port, const Options& o, const std::string& board,
                  const std::vector<dd::scores::Registration>& players) {
  ReportRun run;
  // The highest acknowledged score per player. Scores run from 0 to 4999, so -1 marks a player
  // with none acknowledged.
  std::vector<int64_t> best(players.size(), -1);
  std::vector<std::vector<double>> lat(players.size());
  std::atomic<int> failures{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (size_t i = 0; i < players.size(); ++i) {
    threads.emplace_back([&, i] {
      // Seeded from the player's index alone, so every run sends the same scores for the same
      // player.
      std::mt19937 random(static_cast<unsigned>(i) * 7919u + 1);
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30, 0);
      for (int n = 0; n < o.reports; ++n) {
        const int64_t score = random() % 5000;
        const std::string body = dd::scores::ToText(dd::scores::ReportBody{"r" + std::to_string(n), score});
        const auto t0 = Clock::now();
        const auto r = c.Post(dd::scores::ReportsPath(board).c_str(), Bearer(players[i].token), body, "application/json");
        // Timed before the answer is looked at, so a refused or lost request counts in the
        // percentiles too.
        lat[i].push_back(Ms(Clock::now() - t0));
        if (!r || r->status != 200) {
          // The counter is shared by all threads, so at most five messages are printed in total
          // while every failure is still counted.
          if (failures++ < 5)
            std::fprintf(stderr, "scores_load: a report failed: %s\n",
                         r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
          continue;
        }
        // Reached only after a 200 answer. Element i belongs to this thread alone, so no lock is
        // needed.
        best[i] = std::max(best[i], score);
      }
    });
  }
  for (auto& t : threads) t.join();
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& l : lat) run.latencies.insert(run.latencies.end(), l.begin(), l.end());
  run.failures = failures;

  // Every player's own best, and the top of the board in the order and ranks the bests make.
  httplib::Client c("127.0.0.1", port);
  for (size_t i = 0; i < players.size(); ++i) {
    const auto r = c.Get((dd::scores::LeaderboardPath(board) + "?limit=0&around=0").c_str(), Bearer(players[i].token));
    dd::scores::BoardPage page;
    std::string why;
    // The match is exact: a higher score on the board fails as well as a lower one.
    if (!r || !dd::scores::FromText(r->body, page, why) || !page.me || page.me->score != best[i]) {
      std::fprintf(stderr, "scores_load: player %zu: acknowledged best %lld is not on the board\n", i,
                   static_cast<long long>(best[i]));
      run.boardRight = false;
    }
  }
  // A sorted copy, highest first; best itself stays in player order.
  std::vector<int64_t> sorted(best);
  std::sort(sorted.rbegin(), sorted.rend());
  const auto r = c.Get((dd::scores::LeaderboardPath(board) + "?limit=100").c_str());
  dd::scores::BoardPage page;
  std::string why;
  // The row count has to match first, which also keeps sorted[k] in range below. With 200 players
  // 100 rows are expected, with 40 players 40.
  if (!r || !dd::scores::FromText(r->body, page, why) || page.top.size() != std::min<size_t>(100, sorted.size())) {
    run.boardRight = false;
  } else {
    for (size_t k = 0; k < page.top.size(); ++k) {
      // Finds the first place holding an equal score, so ties share a rank and the next score
      // skips: 90, 80, 80, 70 rank 1, 2, 2, 4.
      const int64_t rank = 1 + (std::lower_bound(sorted.begin(), sorted.end(), sorted[k], std::greater<>()) - sorted.begin());
      if (page.top[k].score != sorted[k] || page.top[k].rank != rank) {
        std::fprintf(stderr, "scores_load: row %zu is %lld rank %lld, not %lld rank %lld\n", k,
                     static_cast<long long>(page.top[k].score), static_cast<long long>(page.top[k].rank),
                     static_cast<long long>(sorted[k]), static_cast<long long>(rank));
        run.boardRight = false;
      }
    }
  }
  return run;
}

// Eight workers share the reads by stride and cycle through the askers, which must not be empty
// because of the modulo. One failed read makes the whole call throw.
std::vector<double> Reads(int port, const std::string& board, const std::vector<dd::scores::Registration>& askers,
                          int reads) {
  std::vector<std::vector<double>> lat(8);
  std::atomic<int> failedReads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 8; ++w) {
    threads.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30, 0);
      for (int n = w; n < reads; n += 8) {
        const auto& who = askers[static_cast<size_t>(n) % askers.size()];
        const auto t0 = Clock::now();
        const auto r = c.Get((dd::scores::LeaderboardPath(board) + "?limit=10&around=2").c_str(), Bearer(who.token));
        lat[static_cast<size_t>(w)].push_back(Ms(Clock::now() - t0));
        if (!r || r->status != 200) {
          std::fprintf(stderr, "scores_load: a read failed\n");
          ++failedReads;
          return;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  if (failedReads > 0) throw std::runtime_error("reads failed");
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  return all;
}

}  // namespace

int Load(int argc, char** argv) {
  Options o;
  // Arguments are read in pairs of name and value. Text that is not a number reads as 0, which the
  // counts with a minimum raise to 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--postgres") o.postgres = v;
    else if (a == "--clients") o.clients = std::max(1, std::atoi(v.c_str()));
    else if (a == "--reports") o.reports = std::max(1, std::atoi(v.c_str()));
    else if (a == "--players") o.players = std::atoll(v.c_str());
    else if (a == "--reads") o.reads = std::max(1, std::atoi(v.c_str()));
    else {
      std::fprintf(stderr, "usage: dd_scores_load [--postgres CONNINFO] [--clients N] [--reports N] [--players N] [--reads N]\n");
      return 2;
    }
  }
  // Writing to a connection the server has closed would otherwise kill this process; ignored, it
  // comes back as a failed request.
  signal(SIGPIPE, SIG_IGN);
  const char* store = o.postgres.empty() ? "sqlite" : "postgres";
  // Declared before the servers, so it is destroyed after them and outlives their databases and
  // logs.
  dd::test::ScratchDir dir;
  std::string error;
  const std::string board = dd::test::UniqueBoard("load");

  ServerProcess server(ServerArgs(o, dir, "load.db"), dir / "server.log");
  if (!server.Start(error)) {
    std::fprintf(stderr, "scores_load: %s\n", error.c_str());
    return 1;
  }
  const auto players = RegisterAll(server.port(), o.clients);
  const ReportRun run = Reports(server.port(), o, board, players);
  server.Stop(SIGTERM);
  // Counts every request sent, failed ones too: 200 clients with 50 reports make 10000, which over
  // 4 seconds prints as 2500 per second. The JSON object stays open here for the read figures.
  const double total = static_cast<double>(run.latencies.size());
  std::printf("{\"store\":\"%s\",\"clients\":%d,\"reports\":%d,\"reportsPerSecond\":%.0f,\"reportP50Ms\":%.2f,"
              "\"reportP99Ms\":%.2f,\"failures\":%d,\"boardRight\":%s",
              store, o.clients, o.reports, total / run.seconds, Percentile(run.latencies, 0.5),
              Percentile(run.latencies, 0.99), run.failures, run.boardRight ? "true" : "false");

  if (o.players > 0) {
    // A board of generated players: the askers are a few real ones whose scores land among them.
    std::vector<std::string> args = ServerArgs(o, dir, "million.db");
    // A new SQLite file holds no other board, so a fixed name will do; a Postgres database may be
    // shared, so the name must be unique.
    const std::string seeded = o.postgres.empty() ? "seeded" : dd::test::UniqueBoard("million");
    args.insert(args.end(), {"--leaderboard", seeded, "--seed-players", std::to_string(o.players)});
    args.erase(std::find(args.begin(), args.end(), "--any-leaderboard"));
    ServerProcess big(args, dir / "server.log");
    const auto seedStart = Clock::now();
    // Seeding a million players comes before the server listens.
    if (!big.Start(error, 900)) {
      std::fprintf(stderr, "scores_load: %s\n", error.c_str());
      return 1;
    }
    // Includes starting the process as well as the seeding.
    const double seedSeconds = std::chrono::duration<double>(Clock::now() - seedStart).count();
    const auto askers = RegisterAll(big.port(), 50);
    httplib::Client c("127.0.0.1", big.port());
    for (size_t i = 0; i < askers.size(); ++i) {
      // Scores are spread evenly from 0 for the first asker to 98000 for the fiftieth. Each asker
      // reports once, so one fixed report id is enough.
      const std::string body = dd::scores::ToText(dd::scores::ReportBody{"a", static_cast<int64_t>(i * 2000)});
      const auto r = c.Post(dd::scores::ReportsPath(seeded).c_str(), Bearer(askers[i].token), body, "application/json");
      if (!r || r->status != 200) {
        std::fprintf(stderr, "scores_load: an asker's report failed\n");
        return 1;
      }
    }
    const auto lat = Reads(big.port(), seeded, askers, o.reads);
    big.Stop(SIGTERM);
    std::printf(",\"players\":%lld,\"seedSeconds\":%.1f,\"reads\":%d,\"readP50Ms\":%.2f,\"readP99Ms\":%.2f",
                static_cast<long long>(o.players), seedSeconds, o.reads, Percentile(lat, 0.5), Percentile(lat, 0.99));
  }
  std::printf("}\n");
  // Failed reads never get this far, as Reads throws; the exit code here rests on the reports and
  // the board check.
  return run.failures == 0 && run.boardRight ? 0 : 1;
}

// Catching here guarantees that the stack unwinds, so the servers and the scratch folder are
// destroyed before the process exits with 1.
int main(int argc, char** argv) {
  try {
    return Load(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scores_load: %s\n", e.what());
    return 1;
  }
}
