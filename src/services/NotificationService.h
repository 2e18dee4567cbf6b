#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One local notification, its texts already in the player's language.
struct NotificationMessage {
  std::string title;
  std::string message;
  int hour = 0;
  bool fixedTime = false;
  bool isRepeatDay = false;
};

// The operating system's local notifications.
class INotificationService {
 public:
  virtual ~INotificationService() = default;
  // Delivers `message` at `deliverAt` (Unix seconds), then every day after when `repeatDaily`.
  virtual void schedule(const NotificationMessage& message, int64_t deliverAt,
                        bool repeatDaily) = 0;
  // Withdraws everything scheduled.
  virtual void cancelAll() = 0;
  // Called every frame with the wall-clock time, for services that deliver by themselves.
  virtual void update(int64_t /*now*/) {}
};

// Keeps what is scheduled, delivers nothing: headless runs and tests.
class HeadlessNotifications : public INotificationService {
 public:
  struct Scheduled {
    NotificationMessage message;
    int64_t deliverAt = 0;
    bool repeatDaily = false;
  };
  void schedule(const NotificationMessage& message, int64_t deliverAt, bool repeatDaily) override {
    scheduled.push_back({message, deliverAt, repeatDaily});
  }
  void cancelAll() override { scheduled.clear(); }

  std::vector<Scheduled> scheduled;
};
