#pragma once
// How the score server's client reaches the server: one request at a time.
// A transport either has the reply by the time Start returns (libcurl, which
// waits on the network and so is used on the client's worker thread only) or
// only starts the request, its reply picked up by Poll on a later frame (the
// browser's fetch, on the page's one thread).
#include <optional>
#include <string>
#include <utility>

namespace dd {

class ScoresTransport {
 public:
  struct Request {
    std::string method;
    std::string url;    // the server's base and the API path joined
    std::string body;   // "" sends none
    std::string token;  // "" sends no Authorization
  };
  struct Reply {
    bool reached = false;  // false: no answer at all (no route, refused, timed out)
    int status = 0;
    std::string body;
  };
  virtual ~ScoresTransport() = default;
  // Whether Start waits for the reply (so it may not be called on the frame's thread).
  virtual bool waits() const = 0;
  // Sends `request`. The next request starts only once Poll has given this one's reply.
  virtual void Start(const Request& request) = 0;
  // The reply to the request started last, once it has come; nothing while it is on its way.
  virtual std::optional<Reply> Poll() = 0;
};

// A transport that waits for each reply: Send is the whole exchange.
class WaitingTransport : public ScoresTransport {
 public:
  bool waits() const final { return true; }
  void Start(const Request& r) final { reply_ = Send(r.method, r.url, r.body, r.token); }
  std::optional<Reply> Poll() final { return std::exchange(reply_, std::nullopt); }

 protected:
  virtual Reply Send(const std::string& method, const std::string& url, const std::string& body,
                     const std::string& token) = 0;

 private:
  std::optional<Reply> reply_;
};

}  // namespace dd
