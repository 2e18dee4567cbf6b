#pragma once
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "frame/BaseManage.h"

struct DistributeData {
  int key = 0;
  std::any value;
};

// A keyed message queue: one callback per integer key; messages may be posted from any
// thread and are delivered on the main thread at the next physics step, in posting order.
class EventDispatcher : public BaseManage<EventDispatcher> {
 public:
  using Listener = std::function<void(const std::any&)>;

  // Replaces any callback already registered for `key`.
  void AddEventListener(int key, Listener action);
  void clearEventListener(int key);
  // Queues the message if `key` has a callback now; otherwise drops it. Any thread.
  void DistributeEvent(int key, std::any obj);

  size_t pendingCount() const;

  void FixedUpdate() override;

 private:
  std::map<int, Listener> eventDictionary;
  std::deque<DistributeData> distributeData;
  mutable std::mutex _syncObject;
};
