#include "server/server_settings.h"

#include <cstdlib>

#include "build_settings.h"

namespace dd::server {
namespace {

bool Number(const std::string& text, double low, double high, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && out >= low && out <= high;
}

}  // namespace

const char* ServerUsage() {
  return "usage: dribble-scores [--host ADDR] [--port N] [--port-file FILE]\n"
         "                      [--sqlite FILE | --postgres CONNINFO [--postgres-replica CONNINFO]]\n"
         "                      [--leaderboard ID]... [--any-leaderboard] [--max-score N]\n"
         "                      [--threads N] [--rate-address R] [--rate-player R] [--rate-register R]\n"
         "                      [--trusted-proxy ADDR] [--access-log FILE] [--seed-players N]\n"
         "Listens on 127.0.0.1:8765 on the SQLite file dribble-scores.db unless told otherwise.\n"
         "DRIBBLE_SCORES_POSTGRES and DRIBBLE_SCORES_POSTGRES_REPLICA choose PostgreSQL without a flag;\n"
         "put a database password in PGPASSWORD or a password file, not on the command line.\n"
         "Rates are requests a second (0 turns a limit off).\n";
}

ServerSettings ParseServerSettings(const std::vector<std::string>& args,
                                   const std::function<std::string(const char*)>& env, std::string& error) {
  ServerSettings s;
  s.postgres = env("DRIBBLE_SCORES_POSTGRES");
  s.postgresReplica = env("DRIBBLE_SCORES_POSTGRES_REPLICA");
  bool anyBoard = false;
  std::vector<std::string> boards;
  error.clear();
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      s.help = true;
      continue;
    }
    if (a == "--any-leaderboard") {
      anyBoard = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
      break;
    }
    const std::string& v = args[++i];
    double n = 0;
    const auto number = [&](double low, double high) {
      if (!Number(v, low, high, n)) error = a + ": " + v + " is not a number from " + std::to_string(low) + " to " + std::to_string(high);
      return error.empty();
    };
    if (a == "--host") {
      s.listen.host = v;
    } else if (a == "--port") {
      if (number(0, 65535)) s.listen.port = static_cast<int>(n);
    } else if (a == "--port-file") {
      s.portFile = v;
    } else if (a == "--sqlite") {
      s.sqlitePath = v;
    } else if (a == "--postgres") {
      s.postgres = v;
    } else if (a == "--postgres-replica") {
      s.postgresReplica = v;
    } else if (a == "--leaderboard") {
      if (!scores::ValidId(v, scores::kMaxLeaderboardIdChars)) error = "--leaderboard: " + v + " is no leaderboard id";
      boards.push_back(v);
    } else if (a == "--max-score") {
      if (number(0, 9e15)) s.rules.maxScore = static_cast<int64_t>(n);
    } else if (a == "--threads") {
      if (number(1, 256)) s.listen.threads = static_cast<int>(n);
    } else if (a == "--rate-address") {
      if (number(0, 1e6)) s.limits.perAddress = n, s.limits.addressBurst = std::max(1.0, 2 * n);
    } else if (a == "--rate-player") {
      if (number(0, 1e6)) s.limits.perPlayer = n, s.limits.playerBurst = std::max(1.0, 4 * n);
    } else if (a == "--rate-register") {
      if (number(0, 1e6)) s.limits.registrations = n, s.limits.registrationBurst = std::max(5.0, 2 * n);
    } else if (a == "--trusted-proxy") {
      s.listen.trustedProxy = v;
    } else if (a == "--access-log") {
      s.accessLog = v;
    } else if (a == "--seed-players") {
      if (number(0, 1e8)) s.seedPlayers = static_cast<int64_t>(n);
    } else {
      error = "unknown argument " + a;
    }
  }
  if (!anyBoard) s.rules.boards = boards.empty() ? std::vector<std::string>{build::kLeaderboardId} : boards;
  if (s.postgres.empty() && !s.postgresReplica.empty() && error.empty())
    error = "a PostgreSQL replica needs its primary (--postgres)";
  return s;
}

}  // namespace dd::server
