#pragma once
// The HTTP side of dribble-scores: cpp-httplib's server in front of
// ScoreApi. It bounds what one request may cost (the body's size, read and
// write timeouts, requests per kept-alive connection), answers its own
// errors (a body too large, a request it cannot parse) in the API's JSON
// shape, and writes one JSON line per request to the access log: time,
// address, method, path, status, milliseconds, sizes and the signed-in
// player's id, never a header's or a body's content.
//
// Run blocks the calling thread; Stop, from any thread (a signal's waiter),
// stops taking connections and lets Run return once the requests in flight
// are answered, so nothing acknowledged is cut short.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/score_api.h"

namespace httplib {
class Server;
}

namespace dd::server {

struct ListenOptions {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0: any free port
  int threads = 8;
  size_t maxBodyBytes = scores::kMaxBodyBytes;
  int timeoutSeconds = 5;
  std::string trustedProxy;  // when the peer is this address, the client's is the last X-Forwarded-For entry
  // The origins of pages on other hosts that may call the API from a browser
  // (answered with their own origin, never "*"); none: only a page served
  // from the server's own origin can.
  std::vector<std::string> allowedOrigins;
};

class ScoreServer {
 public:
  using LineSink = std::function<void(const std::string& line)>;

  ScoreServer(ScoreApi& api, ListenOptions options, LineSink accessLog);
  ~ScoreServer();

  // Binds the listening socket; the port bound, or -1 when it cannot.
  int Bind();
  // Serves until Stop; false when it could not serve at all.
  bool Run();
  void Stop();

 private:
  class Http;
  void Serve(const void* request, void* response);
  void Log(const void* request, const void* response);

  ScoreApi& api_;
  ListenOptions options_;
  LineSink accessLog_;
  std::unique_ptr<Http> http_;
};

}  // namespace dd::server
