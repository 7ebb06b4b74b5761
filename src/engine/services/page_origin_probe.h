#pragma once
// The browser build's connectivity probe: a page cannot send ICMP, so a
// "ping" asks the page's own origin for a small file past every cache (the
// service worker lets it through to the network). The host given is not
// used: the page reaches nothing but its own origin. A request that gets no
// answer never completes, and the game's own rule (offline after 10 s)
// applies unchanged. Defined in the browser build alone. Main thread only.
#include <memory>
#include <string>

#include "platform/net.h"

namespace dd {

class PageOriginProbe : public Network {
 public:
  std::unique_ptr<PingRequest> Ping(const std::string& ignoredHost) override;
};

}  // namespace dd
