#pragma once
// The desktop build's ping: one ICMP echo request per request, its reply
// looked for without blocking each time the request is asked.
//
// The socket is the unprivileged ICMP echo socket where the kernel allows it
// (net.ipv4.ping_group_range), otherwise a raw ICMP socket where the process
// may open one. Without either, or for a host that is no dotted IPv4
// address, nothing is sent, the request never completes and one log line
// says why. A reply counts when it is an echo reply carrying the request's
// identifier and sequence number. Main thread only.
#include <atomic>
#include <memory>
#include <string>

#include "platform/net.h"

namespace dd {

class IcmpNetwork : public Network {
 public:
  std::unique_ptr<PingRequest> Ping(const std::string& ipv4) override;

  // Echo requests actually sent by this network.
  int requestsSent() const { return sent_; }
  // Whether this process may open either kind of ICMP socket; `why` says
  // what the kernel answered when it may not.
  static bool CanOpenSocket(std::string* why);

 private:
  std::atomic<int> sent_{0};
};

}  // namespace dd
