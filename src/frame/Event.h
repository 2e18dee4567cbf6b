#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

// A multicast callback list. Subscribers are called synchronously, in subscription order.
// Adding returns a subscription id; removing takes that id. Changes during a raise are safe:
// a subscriber removed during a raise is not called any more (not even later in the same
// raise), and one added during a raise is first called by the next raise.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Subscription = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Subscription add(Handler handler) {
    if (!handler) return 0;
    const Subscription id = nextId_++;
    slots_.push_back(Slot{id, std::move(handler), false});
    ++live_;
    return id;
  }
  // Returns whether the subscription was still there.
  bool remove(Subscription id) {
    for (auto& slot : slots_) {
      if (slot.id == id && !slot.removed) {
        slot.removed = true;
        --live_;
        compactIfIdle();
        return true;
      }
    }
    return false;
  }
  Subscription operator+=(Handler handler) { return add(std::move(handler)); }
  Event& operator-=(Subscription id) {
    remove(id);
    return *this;
  }

  bool empty() const { return live_ == 0; }
  explicit operator bool() const { return live_ != 0; }
  size_t subscriberCount() const { return live_; }

  // Calls every subscriber; does nothing when nobody listens.
  void Invoke(Args... args) {
    if (live_ == 0) return;
    RaiseGuard guard(*this);
    // A deque keeps the running handler in place when a subscriber adds another.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = slots_[i];
      if (!slot.removed) slot.handler(args...);
    }
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  void clear() {
    for (auto& slot : slots_) slot.removed = true;
    live_ = 0;
    compactIfIdle();
  }

 private:
  struct Slot {
    Subscription id;
    Handler handler;
    bool removed;
  };
  struct RaiseGuard {
    explicit RaiseGuard(Event& e) : event(e) { ++event.raising_; }
    ~RaiseGuard() {
      --event.raising_;
      event.compactIfIdle();
    }
    Event& event;
  };

  void compactIfIdle() {
    if (raising_ > 0) return;
    std::erase_if(slots_, [](const Slot& s) { return s.removed; });
  }

  std::deque<Slot> slots_;
  size_t live_ = 0;
  int raising_ = 0;
  Subscription nextId_ = 1;
};
