/*
 * Keeps the application id and the opened handler from a start-up chain and counts each EndInit;
 * StartInit drops the handler of an earlier chain.
 */
#include "engine/services/local_push.h"

#include "platform/log.h"

namespace dd {

PushInitBuilder& LocalPush::StartInit(const std::string& appId, const std::string&) {
  appId_ = appId;
  opened_ = nullptr;
  return *this;
}

PushInitBuilder& LocalPush::HandleNotificationOpened(NotificationOpenedHandler handler) {
  opened_ = std::move(handler);
  return *this;
}

void LocalPush::EndInit() {
  ++starts_;
  Log("push: local notifications started for application " + appId_);
}

}  // namespace dd
