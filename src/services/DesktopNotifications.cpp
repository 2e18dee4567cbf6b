/*
 * Holds scheduled notifications in memory until update() finds them due, then starts one child
 * process for each without waiting for it to end. The ids of started processes stay in running_
 * until reap() collects them, so that finished children do not linger as zombies. Once a start has
 * failed, later notifications go straight to the log.
 */
#include "services/DesktopNotifications.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

DesktopNotifications::DesktopNotifications(std::string program) : program_(std::move(program)) {}

DesktopNotifications::~DesktopNotifications() {
  // Does not block on programs that are still running.
  reap(false);
}

void DesktopNotifications::schedule(const NotificationMessage& message, int64_t deliverAt,
                                    bool repeatDaily) {
  pending_.push_back({message, deliverAt, repeatDaily});
}

void DesktopNotifications::update(int64_t now) {
  reap(false);
  // The index moves on only past entries that stay, since an erase shifts the next entry into slot
  // i.
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (p.deliverAt > now) {
      ++i;
      continue;
    }
    show(p.message);
    // With deliverAt 1000 and now 200000, three steps of 86400 lead to 260200, the first due time
    // after now.
    if (p.repeatDaily) {
      // One showing however long the game slept; the next one a day after the last due time.
      while (p.deliverAt <= now) p.deliverAt += 24 * 3600;
      ++i;
    } else {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void DesktopNotifications::show(const NotificationMessage& message) {
  if (!programMissing_) {
    // "--" ends the options: a title starting with '-' is still a title.
    std::vector<std::string> args{program_, "--app-name=Kettlerun", "--", message.title,
                                  message.message};
    // The argument vector must end with a null pointer. Its entries point into args, which
    // therefore must not change after this loop.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err == 0) {
      running_.push_back(pid);
      return;
    }
    programMissing_ = true;
    engine::Log::Info("notifications: ", program_, " cannot be started (", std::strerror(err),
                      "); they are logged instead");
  }
  engine::Log::Info("notification: ", message.title, " / ", message.message);
}

void DesktopNotifications::reap(bool wait) {
  for (size_t i = 0; i < running_.size();) {
    int status = 0;
    // WNOHANG gives 0 for a child that is still running; an error result drops the entry just as a
    // finished child does.
    const pid_t done = waitpid(running_[i], &status, wait ? 0 : WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DesktopNotifications::waitForShown() {
  reap(true);
}
