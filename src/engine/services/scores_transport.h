#pragma once
// How the score server's client reaches the server: one blocking request at
// a time, made on the client's worker thread only, never on the frame's.
// The desktop sends through libcurl (CurlTransport); the browser build
// brings its own (fetch) behind the same interface.
#include <string>

namespace dd {

class ScoresTransport {
 public:
  struct Reply {
    bool reached = false;  // false: no answer at all (no route, refused, timed out)
    int status = 0;
    std::string body;
  };
  virtual ~ScoresTransport() = default;
  // `url` is the server's base and the API path joined; `token` "" sends no Authorization.
  virtual Reply Send(const std::string& method, const std::string& url, const std::string& body,
                     const std::string& token) = 0;
};

}  // namespace dd
