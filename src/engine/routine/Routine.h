#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
struct RoutineState;

// A timed routine: a C++20 coroutine started by Component::StartCoroutine. Its body waits
// with co_await on WaitForSeconds, WaitForSecondsRealtime, NextFrame, EndOfFrame, WaitUntil,
// WaitWhile, or another Routine (which then runs nested, to its end, before the caller goes
// on). A routine starts running at once, up to its first wait.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<promise_type> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it nested inside the awaiting one.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return {handle_}; }
  NestedAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  Handle handle_;
};

// What a routine waits for.
enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Predicate };

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::shared_ptr<void> ownerLife;  // the owner's life token
  Routine::Handle root;
  Routine::Handle leaf;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int64_t waitFrame = 0;
  std::function<bool()> predicate;
  bool running = false;   // inside resume() right now
  bool finished = false;  // body completed (or failed)
  bool stopped = false;   // stopped from outside; frames destroyed when not running
};

// Handle returned by StartCoroutine, for StopCoroutine. Empty if the start failed.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
  }
  explicit operator bool() const { return !state_.expired(); }
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Trivially destructible on purpose (see SafeWaitPredicate): a predicate is held by a raw
// pointer and handed to the routine's state when the wait starts.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()>* predicate = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter>);
}  // namespace detail

// Game time (scaled): does not advance while timeScale is 0.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {WaitKind::ScaledSeconds, seconds, nullptr};
}
// Real time: runs on while the game is paused.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return {WaitKind::RealSeconds, seconds, nullptr};
}
inline detail::WaitAwaiter NextFrame() {
  return {WaitKind::NextFrame, 0, nullptr};
}
inline detail::WaitAwaiter EndOfFrame() {
  return {WaitKind::EndOfFrame, 0, nullptr};
}
namespace detail {
// GCC 12 destroys a temporary with a destructor that is created inside a co_await expression
// twice, so `co_await WaitUntil([p] {...})` with p a shared_ptr or string is a use-after-free.
// Such temporaries are refused at compile time: capture by reference or `this` (a routine's
// locals live across the wait), or name the predicate before the co_await.
template <typename F>
concept SafeWaitPredicate =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

// Checked once per frame after Update, first on the frame after the wait starts.
template <typename F>
requires detail::SafeWaitPredicate<F>
inline detail::WaitAwaiter WaitUntil(F&& predicate) {
  return {WaitKind::Predicate, 0, new std::function<bool()>(std::forward<F>(predicate))};
}
template <typename F>
requires detail::SafeWaitPredicate<F>
inline detail::WaitAwaiter WaitWhile(F&& predicate) {
  return {WaitKind::Predicate, 0,
          new std::function<bool()>(
              [p = std::function<bool()>(std::forward<F>(predicate))] { return !p(); })};
}

// Runs the routines of one engine. The frame loop calls resumeFrame after Update and
// resumeEndOfFrame after rendering.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();

  Coroutine start(Component* owner, Routine routine);
  void stop(const Coroutine& coroutine);
  void stopAll(Component* owner);
  void resumeFrame();
  void resumeEndOfFrame();
  size_t activeCount() const;
  void destroyAll();

 private:
  void resume(const std::shared_ptr<RoutineState>& s);
  void finalize(RoutineState& s);
  void collect();
  bool ready(const RoutineState& s) const;

  std::vector<std::shared_ptr<RoutineState>> states_;
  uint64_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace engine
