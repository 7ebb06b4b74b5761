#pragma once
// The desktop's transport to the score server: libcurl (opened with the first
// request), one easy handle kept for the worker's life (its connection is reused), short timeouts so a
// server that does not answer never holds the worker for long, no redirects
// followed, bodies capped. Worker thread only; made and destroyed there or
// before it starts.
#include <cstddef>
#include <memory>

#include "engine/services/scores_transport.h"

namespace dd {

class CurlTransport : public WaitingTransport {
 public:
  static constexpr long kConnectSeconds = 2;
  static constexpr long kTotalSeconds = 4;
  static constexpr size_t kMaxReplyBytes = 256 * 1024;

  CurlTransport();
  ~CurlTransport() override;

 protected:
  Reply Send(const std::string& method, const std::string& url, const std::string& body,
             const std::string& token) override;

 private:
  void* curl_ = nullptr;
};

}  // namespace dd
