#pragma once
// The network facilities the game uses: a ping to an IPv4 host.
//
// A request is made on the main thread and asked on the main thread whether
// it has completed; asking never blocks. A request that cannot be sent (no
// socket the process may open, a host that is no dotted IPv4 address) never
// completes. Dropping the request abandons it.
#include <memory>
#include <string>

namespace dd {

class PingRequest {
 public:
  virtual ~PingRequest() = default;
  // True once the host's echo reply has come back; stays true.
  virtual bool isDone() = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  // One echo request to `ipv4`, dotted decimal ("127.0.0.1").
  virtual std::unique_ptr<PingRequest> Ping(const std::string& ipv4) = 0;
};

// A device without a network: nothing ever completes.
class OfflineNetwork : public Network {
 public:
  std::unique_ptr<PingRequest> Ping(const std::string&) override {
    struct Never : PingRequest {
      bool isDone() override { return false; }
    };
    return std::make_unique<Never>();
  }
};

}  // namespace dd
