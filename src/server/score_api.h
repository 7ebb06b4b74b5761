#pragma once
// The API's requests and replies, apart from how they travel: a request in,
// a status and a JSON body out. The HTTP server (ScoreServer) and the fuzz
// target both go through Handle. Rate limits apply here: every request per
// address, registrations per address again (much tighter), and the signed
// requests per player. No reply ever holds a stack trace, a store's message
// or a token other than a new player's own. Any thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/leaderboards.h"
#include "server/rate_limiter.h"

namespace dd::server {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header, "" when absent
  std::string address;        // the client's address, for its rate limit
  std::string body;
};

struct ApiReply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int64_t player = 0;  // the signed-in player, for the access log; 0 for none
};

struct RequestLimits {
  double perAddress = 20, addressBurst = 40;    // requests a second from one address
  double perPlayer = 5, playerBurst = 20;       // signed requests a second from one player
  double registrations = 0.1, registrationBurst = 5;  // registrations a second from one address
};

class ScoreApi {
 public:
  ScoreApi(Leaderboards& boards, const RequestLimits& limits);
  ApiReply Handle(const ApiRequest& request);

  // The reply for an error found before a request reached Handle (a body too
  // large, a malformed request line), in the API's own shape.
  static ApiReply Error(int status, const std::string& code, const std::string& message);

 private:
  ApiReply Route(const ApiRequest& request);
  ApiReply Health();
  ApiReply RegisterPlayer(const ApiRequest& request);
  ApiReply RenamePlayer(const ApiRequest& request);
  ApiReply ReportScore(const ApiRequest& request, const std::string& board);
  ApiReply ReadBoard(const ApiRequest& request, const std::string& board);
  // The signed-in player, or 0 with `refusal` filled (401 or 429).
  int64_t SignedIn(const ApiRequest& request, bool required, ApiReply& refusal);

  Leaderboards& boards_;
  RateLimiter byAddress_;
  RateLimiter byPlayer_;
  RateLimiter registrations_;
};

}  // namespace dd::server
