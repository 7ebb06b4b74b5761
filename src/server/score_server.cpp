/*
 * Carries requests from httplib to ScoreApi::Handle and the replies back, with a log line at the
 * end. The pre-routing handler notes the start time and the client's address, Serve fills the
 * response and records the player, and Log reads all three. They share these through thread_local
 * variables, which works because httplib handles a request from start to end on one pool thread.
 * Bind has to succeed before Run, which only serves a socket already bound.
 */
#include "server/score_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace dd::server {
namespace {

using Clock = std::chrono::steady_clock;

// httplib listens with a backlog of 5: a crowd of players connecting at once
// would wait a second for the SYN to be sent again. Linux takes a second
// listen() on the bound socket as the new backlog.
constexpr int kListenBacklog = 1024;

// What one pool thread knows about the request it is serving, for its log line.
thread_local Clock::time_point tRequestStart;
// Cleared by the pre-routing handler, because a pool thread goes on to other requests and would
// otherwise log the last player's id against them.
thread_local int64_t tPlayer = 0;
// Empty on a thread until its first pre-routing call, hence the fallback to remote_addr in Serve
// and Log.
thread_local std::string tAddress;

constexpr size_t kLoggedPathChars = 200;

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Taken from the same `now` as the seconds, so the two parts describe one moment.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // gmtime_r fills the caller's tm; plain gmtime shares one buffer between the pool's threads.
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text;
}

// The header counts only when the peer is the configured proxy, since any client can send one and
// the result is the key for rate limits. The last entry is the one the nearest proxy appends: "a,
// b" gives "b".
std::string ClientAddress(const httplib::Request& req, const std::string& trustedProxy) {
  if (trustedProxy.empty() || req.remote_addr != trustedProxy || !req.has_header("X-Forwarded-For"))
    return req.remote_addr;
  const std::string chain = req.get_header_value("X-Forwarded-For");
  const size_t comma = chain.rfind(',');
  std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.erase(last.begin());
  while (!last.empty() && last.back() == ' ') last.pop_back();
  // The length bound also keeps the limiter's keys and the log lines short.
  return last.empty() || last.size() > 64 ? req.remote_addr : last;
}

void Put(httplib::Response& res, const ApiReply& reply) {
  res.status = reply.status;
  for (const auto& h : reply.headers) res.set_header(h.first, h.second);
  // A registration's reply holds the new player's token, so no cache may keep it.
  res.set_header("Cache-Control", "no-store");
  res.set_content(reply.body, "application/json");
}

// A browser's page on an allowed origin may read the answers: its origin is
// named back (never "*"; the token travels in a header, no cookie is ever
// taken). A preflight is answered here, before the API: 204 for an allowed
// origin, 403 for any other, which the browser then refuses to send for.
bool AnswerCrossOrigin(const httplib::Request& req, httplib::Response& res, const std::vector<std::string>& allowed) {
  if (allowed.empty()) return false;
  // Set for unknown origins too: the headers depend on Origin, and a cache must not give one
  // page's answer to another.
  res.set_header("Vary", "Origin");
  const std::string origin = req.get_header_value("Origin");
  const bool known = !origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
  if (known) res.set_header("Access-Control-Allow-Origin", origin);
  // Ordinary requests go on to the API even from an unknown origin; without the allow header the
  // browser keeps the answer from the page.
  if (req.method != "OPTIONS" || !req.has_header("Access-Control-Request-Method")) return false;
  if (!known) {
    Put(res, ScoreApi::Error(403, "origin_not_allowed", "pages on this origin may not call this server"));
    return true;
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
  res.set_header("Access-Control-Max-Age", "600");
  return true;
}

}  // namespace

// Only to reach the listening socket, which httplib keeps to itself.
class ScoreServer::Http : public httplib::Server {
 public:
  int socket() const { return static_cast<int>(svr_sock_); }
};

ScoreServer::ScoreServer(ScoreApi& api, ListenOptions options, LineSink accessLog)
    : api_(api), options_(std::move(options)), accessLog_(std::move(accessLog)),
      http_(std::make_unique<Http>()) {
  httplib::Server& s = *http_;
  const int threads = options_.threads > 0 ? options_.threads : 1;
  // httplib takes ownership of the pool and deletes it, hence the bare new.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(options_.maxBodyBytes);
  s.set_read_timeout(options_.timeoutSeconds, 0);
  s.set_write_timeout(options_.timeoutSeconds, 0);
  // A kept-alive connection holds a pool thread while it waits for its next request, so this
  // timeout also decides how soon an idle client frees one.
  s.set_keep_alive_timeout(options_.timeoutSeconds);
  s.set_keep_alive_max_count(1000);
  // Handled ends the routing here, so a preflight reaches neither Handle nor its rate limits.
  // Capturing `this` is sound because http_ is the last member and is destroyed before the ones
  // its handlers use.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    tRequestStart = Clock::now();
    tPlayer = 0;
    tAddress = ClientAddress(req, options_.trustedProxy);
    return AnswerCrossOrigin(req, res, options_.allowedOrigins) ? httplib::Server::HandlerResponse::Handled
                                                                : httplib::Server::HandlerResponse::Unhandled;
  });
  const auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(&req, &res); };
  // Methods the API does not take are registered as well, so that Route answers them with its own
  // 404 or 405.
  s.Get(".*", serve);
  s.Post(".*", serve);
  s.Put(".*", serve);
  s.Patch(".*", serve);
  s.Delete(".*", serve);
  s.Options(".*", serve);
  // Errors httplib finds itself arrive with no body: they get the API's shape.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this for error replies the API has already written; those have a body and
    // must stay as they are.
    if (!res.body.empty()) return;
    const char* code = res.status == 413 ? "body_too_large" : res.status == 404 ? "not_found" : "bad_request";
    const char* message = res.status == 413 ? "the request body is larger than this server takes"
                          : res.status == 404 ? "no such path in this API"
                                              : "the request could not be read";
    Put(res, ScoreApi::Error(res.status, code, message));
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Put(res, ScoreApi::Error(500, "internal", "the server could not answer this request"));
  });
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) { Log(&req, &res); });
}

// Defined where Http is a complete type, which unique_ptr needs to delete it.
ScoreServer::~ScoreServer() = default;

// The void pointers keep httplib's request and response types out of the header. The casts rely on
// the constructor's lambdas passing exactly those types.
void ScoreServer::Serve(const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  ApiRequest api;
  api.method = req.method;
  api.path = req.path;
  // emplace keeps the first value of a repeated key: "limit=5&limit=9" gives 5.
  for (const auto& p : req.params) api.query.emplace(p.first, p.second);
  api.authorization = req.get_header_value("Authorization");
  api.address = tAddress.empty() ? req.remote_addr : tAddress;
  api.body = req.body;
  const ApiReply reply = api_.Handle(api);
  tPlayer = reply.player;
  Put(res, reply);
}

void ScoreServer::Log(const void* request, const void* response) {
  if (!accessLog_) return;
  const auto& req = *static_cast<const httplib::Request*>(request);
  const auto& res = *static_cast<const httplib::Response*>(response);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - tRequestStart).count();
  // The time is cut, not rounded, to two decimals: 1.239 becomes 123.9, then 123, then 1.23.
  scores::Json line{{"time", UtcNow()},
                    {"address", tAddress.empty() ? req.remote_addr : tAddress},
                    {"method", req.method},
                    {"path", req.path.substr(0, kLoggedPathChars)},
                    {"status", res.status},
                    {"ms", static_cast<double>(static_cast<int64_t>(ms * 100)) / 100},
                    {"bytesIn", req.body.size()},
                    {"bytesOut", res.body.size()}};
  if (tPlayer > 0) line["player"] = tPlayer;
  // The path comes from the client and may be cut in the middle of a UTF-8 character. By default
  // dump throws on invalid UTF-8; `replace` writes a substitute character instead.
  accessLog_(line.dump(-1, ' ', false, scores::Json::error_handler_t::replace));
}

int ScoreServer::Bind() {
  const int port = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                                      : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  // httplib's bind has already called listen, so a failure here only leaves the shorter backlog
  // and is not checked.
  if (port > 0) ::listen(http_->socket(), kListenBacklog);
  return port;
}

bool ScoreServer::Run() { return http_->listen_after_bind(); }

void ScoreServer::Stop() { http_->stop(); }

}  // namespace dd::server
