#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

namespace detail {
struct TimerState {
  double deadline = 0;  // on the scaled or the unscaled clock
  float delay = 0;
  bool useRealTime = false;
  bool done = false;
  bool cancelled = false;
  bool hasOwner = false;
  Ref<Component> owner;
  uint64_t sequence = 0;     // registration order, breaks deadline ties
  int64_t createdFrame = 0;  // a timer never fires in the frame it was registered in
  std::function<void()> onComplete;
};
}  // namespace detail

// A scheduled one-shot callback. Copies share the same timer; an empty handle reads done.
class TimerHandle {
 public:
  TimerHandle() = default;

  // Stops the timer before it fires; nothing happens if it already fired.
  void Cancel();
  // The callback ran.
  bool isDone() const;
  // Cancel() was called, Timer::CancelAll ran, or the owner was destroyed before it fired.
  bool isCancelled() const;
  // Neither fired nor cancelled yet.
  bool isPending() const { return state_ && !isDone() && !isCancelled(); }
  bool usesRealTime() const { return state_ && state_->useRealTime; }
  float delay() const { return state_ ? state_->delay : 0.0f; }
  // Seconds (of the timer's own clock) until it fires; 0 once it is no longer pending.
  float remaining() const;
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  friend class TimerSystem;
  explicit TimerHandle(std::shared_ptr<detail::TimerState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TimerState> state_;
};

// Runs the timers of one Engine in its update phase. Scaled timers follow game time (they
// stand still at timeScale 0), unscaled ones follow real time. Pending timers wait in two
// deadline heaps, so a frame in which nothing is due costs next to nothing.
class TimerSystem : public EngineSystem {
 public:
  TimerSystem() = default;
  ~TimerSystem() override;

  int order() const override { return 100; }
  void update(float scaledDelta, float unscaledDelta) override;
  // A pooled owner went back: its timers are cancelled and let go of their callbacks now.
  void onLifeEnded(GameObject* root) override;

  TimerHandle add(float delaySeconds, std::function<void()> onComplete, bool useRealTime,
                  Component* autoDestroyOwner);
  void cancelAll();
  // Timers that will still fire.
  size_t pendingCount() const;

 private:
  using StatePtr = std::shared_ptr<detail::TimerState>;
  struct Later {
    bool operator()(const StatePtr& a, const StatePtr& b) const {
      if (a->deadline != b->deadline) return a->deadline > b->deadline;
      return a->sequence > b->sequence;
    }
  };
  using Heap = std::vector<StatePtr>;  // a min-heap on (deadline, sequence)

  void fireDue(Heap& heap, double now);
  void dropAll(Heap& heap);

  Heap scaled_;
  Heap unscaled_;
  std::vector<StatePtr> incoming_;  // registered during the current frame
  uint64_t nextSequence_ = 1;
};

// The timer utility of the game: Timer::Register(delay, fn) runs fn once, delay seconds
// later, on the main thread during the frame's timer phase.
class Timer {
 public:
  // useRealTime: count unscaled seconds (runs while the game is paused). autoDestroyOwner:
  // the timer is cancelled when that component (or its object) is destroyed.
  static TimerHandle Register(float delaySeconds, std::function<void()> onComplete,
                              bool useRealTime = false, Component* autoDestroyOwner = nullptr);
  static void Cancel(TimerHandle& handle) { handle.Cancel(); }
  static void CancelAll();
};

}  // namespace engine
