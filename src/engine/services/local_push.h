#pragma once
// The desktop build's push-notification client: no notification ever comes,
// so the opened handler is kept and never called. Ending an initialisation
// writes one log line saying the client started. Main thread only.
#include <string>

#include "platform/push.h"

namespace dd {

class LocalPush : public PushClient, private PushInitBuilder {
 public:
  PushInitBuilder& StartInit(const std::string& appId, const std::string& senderNumber = "") override;

  int starts() const { return starts_; }
  bool hasOpenedHandler() const { return static_cast<bool>(opened_); }

 private:
  PushInitBuilder& HandleNotificationOpened(NotificationOpenedHandler handler) override;
  void EndInit() override;

  std::string appId_;
  NotificationOpenedHandler opened_;
  int starts_ = 0;
};

}  // namespace dd
