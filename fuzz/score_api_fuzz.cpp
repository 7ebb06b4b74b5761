// The score server's request handling on any body a client may send: the
// first byte picks the request (register, rename, report, read), the rest
// is its body. Every answer is a JSON object with a status the API uses,
// and whatever was sent, the board stays readable and the seeded player's
// best score never falls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "scores/api.h"
#include "server/leaderboards.h"
#include "server/score_api.h"
#include "server/sqlite_store.h"

namespace {

using namespace dd::server;

struct World {
  SqliteStore store{":memory:"};
  BoardRules rules;
  std::unique_ptr<Leaderboards> boards;
  std::unique_ptr<ScoreApi> api;
  std::string token;
  int64_t best = 0;

  World() {
    rules.boards = {"main"};
    rules.maxScore = 1000000;
    boards = std::make_unique<Leaderboards>(store, rules);
    RequestLimits none;
    none.perAddress = none.perPlayer = none.registrations = 0;
    api = std::make_unique<ScoreApi>(*boards, none);
    token = boards->Register("seed").value.token;
    best = boards->Report(boards->Authenticate(token).value_or(0), "main", {"seed-1", 500}).value.best;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& w = TheWorld();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  ApiRequest req;
  req.address = "127.0.0.1";
  req.body = body;
  switch (data[0] % 5) {
    case 0: req.method = "POST", req.path = "/v1/players"; break;
    case 1: req.method = "PATCH", req.path = "/v1/players/me", req.authorization = "Bearer " + w.token; break;
    case 2: req.method = "POST", req.path = dd::scores::ReportsPath("main"), req.authorization = "Bearer " + w.token; break;
    case 3: req.method = "POST", req.path = dd::scores::ReportsPath("main"), req.authorization = "Bearer " + body; break;
    default: req.method = "GET", req.path = dd::scores::LeaderboardPath("main"), req.query["limit"] = body; break;
  }
  const ApiReply reply = w.api->Handle(req);
  const auto answer = dd::scores::Json::parse(reply.body, nullptr, false);
  if (!answer.is_object() || reply.status < 200 || reply.status >= 600 || reply.status == 500) std::abort();

  ApiRequest read{"GET", dd::scores::LeaderboardPath("main"), {}, "Bearer " + w.token, "127.0.0.1", ""};
  dd::scores::BoardPage page;
  std::string why;
  const ApiReply board = w.api->Handle(read);
  if (board.status != 200 || !dd::scores::FromText(board.body, page, why) || !page.me) std::abort();
  if (page.me->score < w.best || page.me->score > w.rules.maxScore) std::abort();
  w.best = page.me->score;
  return 0;
}
