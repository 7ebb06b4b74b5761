#pragma once
// The push-notification client: started once with the application's
// identifier and a handler for notifications the player opens.
//
// Main thread only; the opened handler is called on the main thread.
#include <functional>
#include <string>

namespace dd {

// What the client says about a notification the player opened.
struct NotificationOpenedResult {
  std::string notificationId;
  std::string title;
  std::string body;
};

using NotificationOpenedHandler = std::function<void(const NotificationOpenedResult&)>;

// The settings of one initialisation, ended by EndInit.
class PushInitBuilder {
 public:
  virtual ~PushInitBuilder() = default;
  virtual PushInitBuilder& HandleNotificationOpened(NotificationOpenedHandler handler) = 0;
  // The client starts with the settings given so far.
  virtual void EndInit() = 0;
};

class PushClient {
 public:
  virtual ~PushClient() = default;
  // `senderNumber` may stay empty. The builder lives until the next StartInit.
  virtual PushInitBuilder& StartInit(const std::string& appId, const std::string& senderNumber = "") = 0;
};

// No client: initialisations are taken and forgotten.
class NoPushClient : public PushClient, private PushInitBuilder {
 public:
  PushInitBuilder& StartInit(const std::string&, const std::string&) override { return *this; }

 private:
  PushInitBuilder& HandleNotificationOpened(NotificationOpenedHandler) override { return *this; }
  void EndInit() override {}
};

}  // namespace dd
