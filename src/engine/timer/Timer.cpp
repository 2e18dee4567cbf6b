#include "engine/timer/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Float delays and summed frame times disagree in the last bits: a 0.1 s timer driven by
// four 0.025 s frames must fire on the fourth.
constexpr double kDeadlineSlack = 1e-5;

bool ownerGone(const detail::TimerState& s) {
  if (!s.hasOwner) return false;
  Component* owner = s.owner.get();
  return !owner || !owner->gameObject() || owner->gameObject()->destroyed();
}
}  // namespace

// --- TimerHandle ---------------------------------------------------------------------------

void TimerHandle::Cancel() {
  if (!state_ || state_->done) return;
  state_->cancelled = true;
  state_->onComplete = nullptr;  // let go of what the callback holds now
}

bool TimerHandle::isDone() const {
  return !state_ || state_->done;
}

bool TimerHandle::isCancelled() const {
  return state_ && !state_->done && (state_->cancelled || ownerGone(*state_));
}

float TimerHandle::remaining() const {
  if (!isPending()) return 0.0f;
  Engine& e = Engine::current();
  const double now = state_->useRealTime ? e.unscaledTimeDouble() : e.timeDouble();
  const double left = state_->deadline - now;
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

// --- TimerSystem ---------------------------------------------------------------------------

TimerSystem::~TimerSystem() {
  // Callbacks may hold handles to their own timer; break those cycles without firing.
  cancelAll();
}

TimerHandle TimerSystem::add(float delaySeconds, std::function<void()> onComplete, bool useRealTime,
                             Component* autoDestroyOwner) {
  auto s = std::make_shared<detail::TimerState>();
  if (!std::isfinite(delaySeconds) || delaySeconds < 0) {
    Log::Warning("Timer: invalid delay ", delaySeconds, ", firing on the next frame instead");
    delaySeconds = 0;
  }
  Engine& e = Engine::current();
  s->delay = delaySeconds;
  s->useRealTime = useRealTime;
  s->deadline = (useRealTime ? e.unscaledTimeDouble() : e.timeDouble()) + delaySeconds;
  s->sequence = nextSequence_++;
  s->createdFrame = e.frameCount();
  if (autoDestroyOwner) {
    s->hasOwner = true;
    s->owner = Ref<Component>(autoDestroyOwner);
  }
  if (!onComplete) {
    Log::Warning("Timer: registered without a callback; nothing to run");
    s->cancelled = true;
    return TimerHandle(s);
  }
  s->onComplete = std::move(onComplete);
  incoming_.push_back(s);
  return TimerHandle(s);
}

void TimerSystem::onLifeEnded(GameObject* /*root*/) {
  for (auto* list : {&scaled_, &unscaled_, &incoming_}) {
    for (auto& s : *list) {
      if (!s->cancelled && ownerGone(*s)) {
        s->cancelled = true;
        s->onComplete = nullptr;
      }
    }
  }
}

void TimerSystem::update(float /*scaledDelta*/, float /*unscaledDelta*/) {
  Engine& e = Engine::current();
  const int64_t frame = e.frameCount();
  // Timers registered before this frame join the heaps; those registered during it (in
  // Update, or by a callback below) wait for the next frame, so a zero-delay timer that
  // registers itself again cannot spin.
  std::vector<StatePtr> keep;
  for (auto& s : incoming_) {
    if (s->cancelled) continue;
    if (s->createdFrame >= frame) {
      keep.push_back(std::move(s));
    } else {
      Heap& heap = s->useRealTime ? unscaled_ : scaled_;
      heap.push_back(std::move(s));
      std::push_heap(heap.begin(), heap.end(), Later{});
    }
  }
  incoming_ = std::move(keep);
  fireDue(scaled_, e.timeDouble());
  fireDue(unscaled_, e.unscaledTimeDouble());
}

void TimerSystem::fireDue(Heap& heap, double now) {
  while (!heap.empty()) {
    const StatePtr& top = heap.front();
    if (!top->cancelled && top->deadline > now + kDeadlineSlack) break;
    std::pop_heap(heap.begin(), heap.end(), Later{});
    StatePtr s = std::move(heap.back());
    heap.pop_back();
    if (s->cancelled) continue;
    if (ownerGone(*s)) {
      s->cancelled = true;
      s->onComplete = nullptr;
      continue;
    }
    s->done = true;
    // Moved out first: the callback may cancel, register or drop the last handle.
    auto fn = std::move(s->onComplete);
    s->onComplete = nullptr;
    fn();
  }
}

void TimerSystem::dropAll(Heap& heap) {
  // Swapped out first: clearing a callback may drop the last reference to another handle.
  Heap dropped;
  dropped.swap(heap);
  for (auto& s : dropped) {
    s->cancelled = true;
    s->onComplete = nullptr;
  }
}

void TimerSystem::cancelAll() {
  dropAll(scaled_);
  dropAll(unscaled_);
  std::vector<StatePtr> dropped;
  dropped.swap(incoming_);
  for (auto& s : dropped) {
    s->cancelled = true;
    s->onComplete = nullptr;
  }
}

size_t TimerSystem::pendingCount() const {
  size_t n = 0;
  // The heaps keep cancelled entries until they reach the top; those do not count.
  for (const auto* list : {&incoming_, &scaled_, &unscaled_})
    for (const auto& s : *list)
      if (!s->cancelled && !ownerGone(*s)) ++n;
  return n;
}

// --- Timer -----------------------------------------------------------------------------------

TimerHandle Timer::Register(float delaySeconds, std::function<void()> onComplete, bool useRealTime,
                            Component* autoDestroyOwner) {
  return Engine::current().system<TimerSystem>().add(delaySeconds, std::move(onComplete),
                                                     useRealTime, autoDestroyOwner);
}

void Timer::CancelAll() {
  Engine::current().system<TimerSystem>().cancelAll();
}

}  // namespace engine
