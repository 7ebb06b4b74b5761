#pragma once
// The browser's transport to the score server: the page's fetch(), which
// starts a request and comes back with its reply between two frames, so the
// client's worker runs on the frames (the page has no threads). Like the
// desktop's, it follows no redirect, gives up after a few seconds and takes
// no reply longer than it can use; it sends no cookies (the token is the
// player's only credential, in the Authorization header). A request still on
// its way when the transport goes is forgotten: its reply is dropped.
// Defined in the browser build alone. Main thread only.
#include <cstddef>
#include <optional>

#include "engine/services/scores_transport.h"

namespace dd {

class FetchTransport : public ScoresTransport {
 public:
  static constexpr int kTotalMillis = 4000;
  static constexpr size_t kMaxReplyBytes = 256 * 1024;

  FetchTransport() = default;
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  bool waits() const override { return false; }
  void Start(const Request& request) override;
  std::optional<Reply> Poll() override;

 private:
  int id_ = 0;  // the page's number for the request on its way, 0: none
};

}  // namespace dd
