/*
 * Turns one request into one reply. Handle charges the address's bucket, Route picks a method by
 * path, and that method checks limits, sign-in and input before it calls Leaderboards. Refusals
 * travel as ordinary replies, while exceptions thrown during routing become a 503 or 500 in
 * Handle. SignedIn yields a player id or a filled refusal, which its callers must return before
 * they act for a player.
 */
#include "server/score_api.h"

#include <exception>

#include "server/score_store.h"

namespace dd::server {
namespace {

constexpr const char* kBoardsPrefix = "/v1/leaderboards/";

ApiReply TooMany(const char* what, int retryAfter) {
  ApiReply r = ScoreApi::Error(429, "rate_limited", std::string("too many requests ") + what);
  r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return r;
}

ApiReply WrongMethod(const char* allow) {
  ApiReply r = ScoreApi::Error(405, "method_not_allowed", std::string("this path takes ") + allow);
  r.headers.emplace_back("Allow", allow);
  return r;
}

// The Answer's own status is passed on either way; only the body differs, the value's JSON on
// success or the error's code and message.
template <typename T>
ApiReply FromAnswer(const Answer<T>& a) {
  if (!a.ok()) return ScoreApi::Error(a.status, a.error.code, a.error.message);
  ApiReply r;
  r.status = a.status;
  r.body = scores::ToText(a.value);
  return r;
}

// A small whole number from the query; `fallback` when absent, false when malformed.
bool QueryInt(const ApiRequest& req, const char* key, int fallback, int& out) {
  const auto it = req.query.find(key);
  if (it == req.query.end()) {
    out = fallback;
    return true;
  }
  const std::string& v = it->second;
  // Six digits keep the result at 999999 or less, so the int cannot overflow. A sign fails the
  // digit test below, so negative numbers are malformed.
  if (v.empty() || v.size() > 6) return false;
  out = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

ScoreApi::ScoreApi(Leaderboards& boards, const RequestLimits& limits)
    : boards_(boards),
      byAddress_(limits.perAddress, limits.addressBurst),
      byPlayer_(limits.perPlayer, limits.playerBurst),
      registrations_(limits.registrations, limits.registrationBurst) {}

ApiReply ScoreApi::Error(int status, const std::string& code, const std::string& message) {
  ApiReply r;
  r.status = status;
  r.body = scores::ToText(scores::ApiError{code, message});
  return r;
}

ApiReply ScoreApi::Handle(const ApiRequest& request) {
  int retryAfter = 0;
  // Charged before routing, so unknown paths and wrong methods use up the address's tokens too.
  if (!byAddress_.Allow(request.address, retryAfter)) return TooMany("from this address", retryAfter);
  try {
    return Route(request);
  } catch (const StoreUnavailable&) {
    // StoreUnavailable is itself a std::exception, so its handler has to come first, or an outage
    // would be answered with 500.
    ApiReply r = Error(503, "store_unavailable", "the scores cannot be reached just now; try again");
    r.headers.emplace_back("Retry-After", "1");
    return r;
  } catch (const std::exception&) {
    return Error(500, "internal", "the server could not answer this request");
  }
}

ApiReply ScoreApi::Route(const ApiRequest& req) {
  const std::string& p = req.path;
  if (p == "/v1/health") return req.method == "GET" ? Health() : WrongMethod("GET");
  if (p == "/v1/players") return req.method == "POST" ? RegisterPlayer(req) : WrongMethod("POST");
  if (p == "/v1/players/me") return req.method == "PATCH" ? RenamePlayer(req) : WrongMethod("PATCH");
  if (p.rfind(kBoardsPrefix, 0) == 0) {
    std::string rest = p.substr(std::string(kBoardsPrefix).size());
    const std::string reports = "/reports";
    // "weekly/reports" is a report to the board "weekly". A bare "reports" is read as a board's
    // name, and "a/b/reports" still holds a slash after the cut and falls through to the 404.
    if (rest.size() > reports.size() && rest.compare(rest.size() - reports.size(), reports.size(), reports) == 0) {
      rest.resize(rest.size() - reports.size());
      if (rest.find('/') == std::string::npos)
        return req.method == "POST" ? ReportScore(req, rest) : WrongMethod("POST");
    } else if (rest.find('/') == std::string::npos && !rest.empty()) {
      return req.method == "GET" ? ReadBoard(req, rest) : WrongMethod("GET");
    }
  }
  return Error(404, "not_found", "no such path in this API");
}

ApiReply ScoreApi::Health() {
  const bool up = boards_.store().Healthy();
  ApiReply r;
  r.status = up ? 200 : 503;
  r.body = scores::Json{{"status", up ? "ok" : "store_unavailable"}, {"store", boards_.store().kind()}}.dump();
  return r;
}

// Without a header, an optional sign-in gives 0 and leaves `refusal` untouched. A header that is
// present but not accepted is refused even where sign-in is optional. The player's bucket is
// charged only once the token has matched, so a failed sign-in uses up nothing of any player's
// allowance.
int64_t ScoreApi::SignedIn(const ApiRequest& req, bool required, ApiReply& refusal) {
  const std::string bearer = "Bearer ";
  if (req.authorization.empty() && !required) return 0;
  int64_t player = 0;
  if (req.authorization.rfind(bearer, 0) == 0) {
    if (auto id = boards_.Authenticate(req.authorization.substr(bearer.size()))) player = *id;
  }
  if (player == 0) {
    refusal = Error(401, "unauthorized", "this needs a player's token: Authorization: Bearer <token>");
    refusal.headers.emplace_back("WWW-Authenticate", "Bearer");
    return 0;
  }
  int retryAfter = 0;
  if (!byPlayer_.Allow(std::to_string(player), retryAfter)) {
    refusal = TooMany("from this player", retryAfter);
    // The player is known here although 0 is returned, so the log line can still name who was
    // limited.
    refusal.player = player;
    return 0;
  }
  return player;
}

ApiReply ScoreApi::RegisterPlayer(const ApiRequest& req) {
  int retryAfter = 0;
  // A second, separate bucket for the same address. It is charged before the body is parsed, so a
  // malformed registration costs a token as well.
  if (!registrations_.Allow(req.address, retryAfter)) return TooMany("registering from this address", retryAfter);
  scores::NameBody body;
  std::string why;
  if (!scores::FromText(req.body, body, why)) return Error(400, "bad_body", why);
  ApiReply r = FromAnswer(boards_.Register(body.name));
  return r;
}

ApiReply ScoreApi::RenamePlayer(const ApiRequest& req) {
  ApiReply refusal;
  const int64_t player = SignedIn(req, true, refusal);
  if (player == 0) return refusal;
  scores::NameBody body;
  std::string why;
  if (!scores::FromText(req.body, body, why)) return Error(400, "bad_body", why);
  const auto a = boards_.Rename(player, body.name);
  ApiReply r = a.ok() ? ApiReply{200, scores::Json{{"playerId", player}, {"name", a.value.name}}.dump(), {}, 0}
                      : Error(a.status, a.error.code, a.error.message);
  r.player = player;
  return r;
}

ApiReply ScoreApi::ReportScore(const ApiRequest& req, const std::string& board) {
  ApiReply refusal;
  const int64_t player = SignedIn(req, true, refusal);
  if (player == 0) return refusal;
  scores::ReportBody body;
  std::string why;
  // A malformed body does not return early, so its 400 also gets the player's id for the log.
  ApiReply r = scores::FromText(req.body, body, why) ? FromAnswer(boards_.Report(player, board, body))
                                                     : Error(400, "bad_body", why);
  r.player = player;
  return r;
}

ApiReply ScoreApi::ReadBoard(const ApiRequest& req, const std::string& board) {
  int limit = 0, around = 0;
  // Checked before the sign-in, so a malformed query costs no token of the player's. When absent,
  // `limit` is 10 and `around` is 2.
  if (!QueryInt(req, "limit", 10, limit) || !QueryInt(req, "around", 2, around))
    return Error(400, "bad_query", "limit and around are small whole numbers");
  ApiReply refusal;
  const int64_t player = SignedIn(req, false, refusal);
  // SignedIn returns 0 both for an anonymous reader and for a refused one; the header tells them
  // apart. The anonymous reader goes on with player 0.
  if (player == 0 && !req.authorization.empty()) return refusal;
  ApiReply r = FromAnswer(boards_.Read(board, limit, around, player));
  r.player = player;
  return r;
}

}  // namespace dd::server
