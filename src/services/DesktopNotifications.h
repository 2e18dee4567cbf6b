#pragma once
#include <sys/types.h>
#include <string>
#include <vector>

#include "services/NotificationService.h"

// The desktop's local notifications. What is scheduled waits here while the game runs in the
// background; when it falls due it is shown through the desktop's notification program
// (notify-send, run directly with an argument vector, never through a shell) or, where there
// is none, written to the log.
class DesktopNotifications : public INotificationService {
 public:
  explicit DesktopNotifications(std::string program = "notify-send");
  ~DesktopNotifications() override;

  void schedule(const NotificationMessage& message, int64_t deliverAt, bool repeatDaily) override;
  void cancelAll() override { pending_.clear(); }
  void update(int64_t now) override;

  size_t pendingCount() const { return pending_.size(); }
  // Waits for the programs started so far to end (tests).
  void waitForShown();

 private:
  struct Pending {
    NotificationMessage message;
    int64_t deliverAt = 0;
    bool repeatDaily = false;
  };
  void show(const NotificationMessage& message);
  void reap(bool wait);

  std::string program_;
  bool programMissing_ = false;
  std::vector<Pending> pending_;
  std::vector<pid_t> running_;
};
