#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Subscription.h"

namespace engine {

// A multicast callback list. Subscribers are called synchronously, in subscription order,
// and only while someone listens. Subscribing gives a move-only Subscription; dropping it
// unsubscribes. A subscriber bound to an owner object is dropped as well when that owner is
// destroyed or its pooled life ends. Changes during a raise are safe: a subscriber removed
// during a raise is not called any more (not even later in the same raise), and one added
// during a raise is first called by the next raise.
template <typename... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  CallbackList() : core_(std::make_shared<Core>()) {}
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  Subscription subscribe(Handler handler) { return subscribe(nullptr, std::move(handler)); }
  Subscription subscribe(const Object* owner, Handler handler) {
    if (!handler) return {};
    const uint64_t id = core_->nextId++;
    Slot slot{id, std::move(handler), nullptr, 0, false};
    if (owner) {
      slot.ownerLife = owner->lifeToken();
      slot.ownerGeneration = owner->generation();
    }
    core_->slots.push_back(std::move(slot));
    // Subscribers whose owners' lives ended leave at the next raise; a list nobody raises is
    // swept here instead, so it cannot grow with every pooled life.
    if (core_->slots.size() >= core_->sweepAt) {
      core_->compactIfIdle();
      core_->sweepAt = 2 * core_->slots.size() + 16;
    }
    return Subscription(core_, id);
  }

  bool empty() const { return subscriberCount() == 0; }
  explicit operator bool() const { return !empty(); }
  size_t subscriberCount() const {
    size_t n = 0;
    for (const Slot& slot : core_->slots) n += slot.live() ? 1 : 0;
    return n;
  }

  // Calls every subscriber; does nothing when nobody listens.
  void Invoke(Args... args) {
    std::shared_ptr<Core> core = core_;  // the list may go away from inside a handler
    RaiseGuard guard(*core);
    // A deque keeps the running handler in place when a subscriber adds another.
    const size_t count = core->slots.size();
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = core->slots[i];
      if (slot.removed) continue;
      if (!slot.live()) {
        slot.removed = true;  // its owner's life ended: dropped, never called
        continue;
      }
      slot.handler(args...);
    }
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  // Drops every subscriber; their handles read inactive.
  void clear() {
    for (Slot& slot : core_->slots) slot.removed = true;
    core_->compactIfIdle();
  }

 private:
  struct Slot {
    uint64_t id;
    Handler handler;
    std::shared_ptr<LifeToken> ownerLife;
    uint32_t ownerGeneration;
    bool removed;
    bool live() const {
      return !removed &&
             (!ownerLife || (ownerLife->alive && ownerLife->generation == ownerGeneration));
    }
  };
  struct Core final : detail::SubscriberTable {
    std::deque<Slot> slots;
    int raising = 0;
    uint64_t nextId = 1;
    size_t sweepAt = 16;

    void unsubscribe(uint64_t id) override {
      for (Slot& slot : slots) {
        if (slot.id == id) {
          slot.removed = true;
          break;
        }
      }
      compactIfIdle();
    }
    bool subscribed(uint64_t id) const override {
      for (const Slot& slot : slots)
        if (slot.id == id) return slot.live();
      return false;
    }
    void compactIfIdle() {
      if (raising > 0) return;
      std::erase_if(slots, [](const Slot& s) { return !s.live(); });
    }
  };
  struct RaiseGuard {
    explicit RaiseGuard(Core& c) : core(c) { ++core.raising; }
    ~RaiseGuard() {
      --core.raising;
      core.compactIfIdle();
    }
    Core& core;
  };

  std::shared_ptr<Core> core_;
};

}  // namespace engine
