/*
 * Hands the collected messages to the service when the game is paused or loses focus, and cancels
 * them when it returns. Both signals end in setGameNotification(), where _added keeps the second
 * one from scheduling the same messages twice. A message added after the hand-over waits for the
 * next one. Delivery times are worked out at the hand-over, not when a message is added.
 */
#include "services/NotificationManage.h"

#include "data/Localization.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/WallClock.h"

namespace {

std::string localized(const char* key) {
  Localization* texts = Localization::Manage();
  return texts ? texts->getValue(key) : std::string();
}

}  // namespace

void NotificationManage::useService(std::unique_ptr<INotificationService> service) {
  service_ = std::move(service);
}

void NotificationManage::Awake() {
  subscriptions_.push_back(engine::Application::pauseChanged().subscribe(
      this, [this](bool paused) { OnApplicationPause(paused); }));
  subscriptions_.push_back(engine::Application::focusChanged().subscribe(
      this, [this](bool focused) { OnApplicationFocus(focused); }));
}

void NotificationManage::Update() {
  if (service_) service_->update(engine::WallClock::now());
}

// Clears the collected messages and allows a new hand-over, but withdraws nothing the service
// already holds.
void NotificationManage::init() {
  nMessages.clear();
  _added = false;
}

void NotificationManage::addMessage(const std::string& title, const std::string& message, int hour,
                                    bool fixedTime, bool isRepeatDay) {
  nMessages.push_back({title, message, hour, fixedTime, isRepeatDay});
}

void NotificationManage::addDailyReminder() {
  addMessage(localized("Push_Title_01"), localized("Push_Content_01"), 4, false, false);
}

void NotificationManage::setGameNotification(bool state) {
  if (!state) {
    // Reset even without a service, so the next departure hands the messages over again.
    _added = false;
    if (service_) service_->cancelAll();
    return;
  }
  if (_added) return;
  for (const NotificationMessage& message : nMessages) createNotification(message);
  _added = true;
}

int64_t NotificationManage::deliveryTime(const NotificationMessage& message, int64_t now) {
  constexpr int64_t day = 24 * 3600;
  if (!message.fixedTime) return now + int64_t{message.hour} * 3600;
  const engine::LocalTime local = engine::WallClock::current().local(now);
  const int64_t intoDay = local.hour * 3600 + local.minute * 60 + local.second;
  // Local midnight plus the hour. At 10:00, hour 20 gives today at 20:00, while hour 9 is already
  // past and moves to tomorrow; a time equal to now moves on as well.
  int64_t at = now - intoDay + int64_t{message.hour} * 3600;
  if (at <= now) at += day;
  return at;
}

void NotificationManage::createNotification(const NotificationMessage& message) {
  const int64_t at = deliveryTime(message, engine::WallClock::now());
  if (!service_) {
    engine::Log::Info("notification at ", at, ": ", message.title, " / ", message.message);
    return;
  }
  service_->schedule(message, at, message.isRepeatDay);
}
