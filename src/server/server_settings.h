#pragma once
// dribble-scores' settings, from its command line and its environment.
//
//   dribble-scores [--host ADDR] [--port N] [--port-file FILE]
//                  [--sqlite FILE | --postgres CONNINFO [--postgres-replica CONNINFO]]
//                  [--leaderboard ID]... [--any-leaderboard] [--max-score N]
//                  [--threads N] [--rate-address R] [--rate-player R] [--rate-register R]
//                  [--trusted-proxy ADDR] [--allow-origin ORIGIN]... [--access-log FILE]
//                  [--seed-players N]
//
// Without --postgres, DRIBBLE_SCORES_POSTGRES (and DRIBBLE_SCORES_POSTGRES_REPLICA)
// choose PostgreSQL; libpq's own variables (PGPASSWORD, PGPASSFILE, ...) carry
// what a connection string should not. Nothing secret has a built-in value.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/leaderboards.h"
#include "server/score_api.h"
#include "server/score_server.h"

namespace dd::server {

struct ServerSettings {
  ListenOptions listen;
  std::string portFile;
  std::string sqlitePath = "dribble-scores.db";
  std::string postgres;
  std::string postgresReplica;
  BoardRules rules;
  RequestLimits limits;
  std::string accessLog;  // "" or "-": standard error
  int64_t seedPlayers = 0;
  bool help = false;
};

// The settings, or `error` set to what is wrong with the arguments.
// `env` reads one environment variable ("" when unset).
ServerSettings ParseServerSettings(const std::vector<std::string>& args,
                                   const std::function<std::string(const char*)>& env, std::string& error);

const char* ServerUsage();

}  // namespace dd::server
