#include "frame/EventDispatcher.h"

#include <utility>

// Deliberate: the callback table is read by posting threads, so it is guarded by the same
// lock as the queue (reading a map while the main thread changes it is a data race).
void EventDispatcher::AddEventListener(int key, Listener action) {
  std::lock_guard lock(_syncObject);
  if (action)
    eventDictionary[key] = std::move(action);
  else
    eventDictionary.erase(key);
}

void EventDispatcher::clearEventListener(int key) {
  std::lock_guard lock(_syncObject);
  eventDictionary.erase(key);
}

void EventDispatcher::DistributeEvent(int key, std::any obj) {
  std::lock_guard lock(_syncObject);
  if (eventDictionary.find(key) == eventDictionary.end()) return;
  distributeData.push_back(DistributeData{key, std::move(obj)});
}

size_t EventDispatcher::pendingCount() const {
  std::lock_guard lock(_syncObject);
  return distributeData.size();
}

void EventDispatcher::FixedUpdate() {
  // Deliberate: only the messages already queued when the step begins are delivered, and each
  // callback runs after the lock is released. A callback that posts again (or registers, or
  // waits for a posting thread) then neither spins this step forever nor deadlocks.
  size_t budget;
  {
    std::lock_guard lock(_syncObject);
    budget = distributeData.size();
  }
  for (; budget > 0; --budget) {
    DistributeData message;
    Listener listener;
    {
      std::lock_guard lock(_syncObject);
      if (distributeData.empty()) return;
      message = std::move(distributeData.front());
      distributeData.pop_front();
      auto it = eventDictionary.find(message.key);
      if (it == eventDictionary.end()) continue;  // cleared since it was posted
      listener = it->second;
    }
    listener(message.value);
  }
}
