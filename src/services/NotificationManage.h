#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "frame/BaseManage.h"
#include "services/NotificationService.h"

// Collects the local notifications the game wants shown while it is in the background and
// hands them to the notification service once each time the game leaves the foreground;
// coming back withdraws them.
class NotificationManage : public BaseManage<NotificationManage> {
 public:
  // Follows the application's pause and focus signals from its creation on.
  void Awake() override;
  void Update() override;

  // Without a service, hand-overs are only logged.
  void useService(std::unique_ptr<INotificationService> service);
  INotificationService* service() const { return service_.get(); }

  void init();
  void addMessage(const std::string& title, const std::string& message, int hour, bool fixedTime,
                  bool isRepeatDay);
  // The hub's daily reminder, from the language table: "Push_Title_01", "Push_Content_01",
  // four hours after leaving.
  void addDailyReminder();
  void ClearMessage() { nMessages.clear(); }
  void CleanNotification() { _added = false; }
  void setGameNotification(bool state);
  void createNotification(const NotificationMessage& message);

  void OnApplicationPause(bool paused) { setGameNotification(paused); }
  void OnApplicationFocus(bool focused) { setGameNotification(!focused); }

  // When `message` is delivered if handed over at `now`: `hour` hours later, or with
  // `fixedTime` at the next local `hour` o'clock.
  static int64_t deliveryTime(const NotificationMessage& message, int64_t now);

  const std::vector<NotificationMessage>& messages() const { return nMessages; }
  bool added() const { return _added; }

 private:
  std::vector<NotificationMessage> nMessages;
  bool _added = false;
  std::unique_ptr<INotificationService> service_;
  std::vector<engine::Subscription> subscriptions_;
};
