/*
 * Turns the command line and two environment variables into one settings object, or into the first
 * error found. The environment is read first, then the words from left to right, so a later flag
 * replaces an earlier one or the environment, while repeated boards and origins add up. Rules that
 * span several flags are settled after the loop. On an error the settings read so far stay filled
 * in, so a caller must look at the error before using the result.
 */
#include "server/server_settings.h"

#include <cstdlib>

#include "build_settings.h"

namespace dd::server {
namespace {

// A page's origin as a browser sends it: scheme, host and maybe a port, no path, no wildcard.
bool PageOrigin(const std::string& o) {
  // rfind with position 0 can match only at the start, so each of these is a "starts with" test.
  const bool http = o.rfind("http://", 0) == 0, https = o.rfind("https://", 0) == 0;
  const size_t host = http ? 7 : https ? 8 : 0;
  if (host == 0 || o.size() <= host || o.size() > 200) return false;
  for (size_t i = host; i < o.size(); ++i) {
    const char c = o[i];
    const bool fine = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' ||
                      c == '[' || c == ']';
    if (!fine) return false;
  }
  return true;
}

// The whole text must be the number: "80x" leaves end at the x and fails. "nan" fails both
// comparisons, and "inf" fails the upper bound.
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
         "                      [--trusted-proxy ADDR] [--allow-origin ORIGIN]... [--access-log FILE]\n"
         "                      [--seed-players N]\n"
         "Listens on 127.0.0.1:8765 on the SQLite file dribble-scores.db unless told otherwise.\n"
         "DRIBBLE_SCORES_POSTGRES and DRIBBLE_SCORES_POSTGRES_REPLICA choose PostgreSQL without a flag;\n"
         "put a database password in PGPASSWORD or a password file, not on the command line.\n"
         "Rates are requests a second (0 turns a limit off). --allow-origin lets the game's page on\n"
         "that origin (e.g. https://play.example.org) call the server from the browser.\n";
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
      // Parsing goes on after the help flag, so a later bad word can still set the error beside
      // it.
      s.help = true;
      continue;
    }
    if (a == "--any-leaderboard") {
      anyBoard = true;
      continue;
    }
    // From here on each flag takes a value, so a last word without one is an error, whether or not
    // the flag is known.
    if (i + 1 >= args.size()) {
      error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
      break;
    }
    const std::string& v = args[++i];
    double n = 0;
    // Checks v and leaves the result in n, which may be used only when this returns true; a
    // failure sets the error and so ends the loop.
    const auto number = [&](double low, double high) {
      if (!Number(v, low, high, n)) error = a + ": " + v + " is not a number from " + std::to_string(low) + " to " + std::to_string(high);
      return error.empty();
    };
    if (a == "--host") {
      s.listen.host = v;
    } else if (a == "--port") {
      // Fractions are cut off, so 80.9 becomes port 80.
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
      // The limit lies below 2^53, so every whole number up to it passes through the double
      // exactly.
      if (number(0, 9e15)) s.rules.maxScore = static_cast<int64_t>(n);
    } else if (a == "--threads") {
      if (number(1, 256)) s.listen.threads = static_cast<int>(n);
    } else if (a == "--rate-address") {
      // The burst is twice the rate but at least one whole request: 5 gives 10, 0.25 gives 1 and
      // not 0.5.
      if (number(0, 1e6)) s.limits.perAddress = n, s.limits.addressBurst = std::max(1.0, 2 * n);
    } else if (a == "--rate-player") {
      if (number(0, 1e6)) s.limits.perPlayer = n, s.limits.playerBurst = std::max(1.0, 4 * n);
    } else if (a == "--rate-register") {
      if (number(0, 1e6)) s.limits.registrations = n, s.limits.registrationBurst = std::max(5.0, 2 * n);
    } else if (a == "--trusted-proxy") {
      s.listen.trustedProxy = v;
    } else if (a == "--allow-origin") {
      if (!PageOrigin(v)) error = "--allow-origin: " + v + " is no page origin (scheme://host[:port], lower case, no path)";
      s.listen.allowedOrigins.push_back(v);
    } else if (a == "--access-log") {
      s.accessLog = v;
    } else if (a == "--seed-players") {
      if (number(0, 1e8)) s.seedPlayers = static_cast<int64_t>(n);
    } else {
      error = "unknown argument " + a;
    }
  }
  // --any-leaderboard wins over any --leaderboard and leaves the list untouched; with neither flag
  // the built-in board is the only entry.
  if (!anyBoard) s.rules.boards = boards.empty() ? std::vector<std::string>{build::kLeaderboardId} : boards;
  // Checked last, because the primary may come from the environment or from a flag after the
  // replica's. An earlier error is kept.
  if (s.postgres.empty() && !s.postgresReplica.empty() && error.empty())
    error = "a PostgreSQL replica needs its primary (--postgres)";
  return s;
}

}  // namespace dd::server
