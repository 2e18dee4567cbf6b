/*
 * Runs coroutines that suspend across frames. start() runs a body up to its first wait; the wait
 * writes its kind, deadline and leaf handle into the RoutineState, and resumeFrame() or
 * resumeEndOfFrame() later resumes that leaf. Nested routines share one state, where root is the
 * outermost frame and leaf the innermost. A frame may only be destroyed while suspended, so
 * stopping a running routine just sets a flag, and resume() frees the frame once control is back.
 * Ended states leave states_ in collect(), after a pass.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested routine that ends hands leaf back, and its caller goes on within the same resume().
  // With no caller, or once the state is stopped or finished, the no-op handle returns control to
  // the scheduler instead.
  auto& p = h.promise();
  if (p.parent && p.state && !p.state->stopped && !p.state->finished) {
    p.state->leaf = p.parent;
    return p.parent;
  }
  if (p.state && !p.parent) p.state->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine failed: ", e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
  // Set even when a nested routine threw: FinalAwaiter then sees finished and does not resume the
  // parent, so a failure ends the whole chain.
  if (state) state->finished = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  auto& pp = parent.promise();
  auto& cp = child.promise();
  cp.state = pp.state;
  cp.parent = parent;
  if (pp.state) pp.state->leaf = child;
  return child;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const {
  // Take the predicate first, so that it is freed whatever happens next.
  std::unique_ptr<std::function<bool()>> owned(predicate);
  RoutineState* s = h.promise().state;
  if (!s) return;
  Engine& e = Engine::current();
  s->leaf = h;
  s->wait = kind;
  s->waitFrame = e.frameCount();
  if (owned) s->predicate = std::move(*owned);
  switch (kind) {
    case WaitKind::ScaledSeconds:
      // The deadline is absolute: a 0.5 s wait begun at time 10 stores 10.5, and ready() accepts
      // it from 10.49999 on.
      s->until = e.timeDouble() + seconds;
      break;
    case WaitKind::RealSeconds:
      s->until = e.unscaledTimeDouble() + seconds;
      break;
    default:
      s->until = 0;
      break;
  }
}

RoutineScheduler::~RoutineScheduler() {
  destroyAll();
}

namespace {
bool ownerAlive(const RoutineState& s) {
  return s.owner && s.ownerLife && std::static_pointer_cast<LifeToken>(s.ownerLife)->alive;
}
}  // namespace

void RoutineScheduler::destroyAll() {
  for (auto& s : states_) {
    s->stopped = true;
    if (!s->running) finalize(*s);
    if (ownerAlive(*s)) s->owner->routines_.clear();
  }
  states_.clear();
}

Coroutine RoutineScheduler::start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto s = std::make_shared<RoutineState>();
  s->id = nextId_++;
  s->owner = owner;
  s->ownerLife = owner ? std::static_pointer_cast<void>(owner->lifeToken()) : nullptr;
  s->root = routine.release();
  s->root.promise().state = s.get();
  s->leaf = s->root;
  states_.push_back(s);
  if (owner) owner->routines_.push_back(s.get());
  resume(s);
  return Coroutine(s);
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || s->stopped || !s->leaf) return;
  // Cleared before the body runs, because the body records its next wait during the call below.
  s->wait = WaitKind::None;
  s->predicate = nullptr;
  s->running = true;
  s->leaf.resume();
  s->running = false;
  if (s->finished || s->stopped) {
    finalize(*s);
    dirty_ = true;
  }
}

void RoutineScheduler::finalize(RoutineState& s) {
  if (s.root) {
    // Destroying the root destroys the nested routines it holds.
    auto root = s.root;
    // The handles are cleared before destroy(), so a destructor in the frame that leads back here
    // finds no root to destroy twice.
    s.root = {};
    s.leaf = {};
    root.destroy();
  }
  s.predicate = nullptr;
}

void RoutineScheduler::stop(const Coroutine& coroutine) {
  auto s = coroutine.state();
  if (!s || s->stopped || s->finished) return;
  s->stopped = true;
  dirty_ = true;
  if (!s->running) finalize(*s);
}

void RoutineScheduler::stopAll(Component* owner) {
  if (!owner || owner->routines_.empty()) return;
  // The owner's own list: stopping costs what it owns, not what the whole world runs.
  std::vector<RoutineState*> owned = std::move(owner->routines_);
  owner->routines_.clear();
  for (RoutineState* s : owned) {
    if (s->stopped || s->finished) continue;
    s->stopped = true;
    dirty_ = true;
    if (!s->running) finalize(*s);
  }
}

namespace {
// A float wait lands a hair above the double sum of the frame times that reach it.
constexpr double kWaitSlack = 1e-5;
}  // namespace

bool RoutineScheduler::ready(const RoutineState& s) const {
  const Engine& e = Engine::current();
  // Even a zero-second wait begun on frame 5 is held until frame 6.
  if (e.frameCount() <= s.waitFrame) return false;
  switch (s.wait) {
    case WaitKind::NextFrame:
    case WaitKind::None:
      return true;
    case WaitKind::ScaledSeconds:
      return e.timeDouble() + kWaitSlack >= s.until;
    case WaitKind::RealSeconds:
      return e.unscaledTimeDouble() + kWaitSlack >= s.until;
    case WaitKind::Predicate:
      return !s.predicate || s.predicate();
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::resumeFrame() {
  // The count is fixed first: a routine started during the pass is appended, has already run to
  // its first wait, and is left for a later pass.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = states_[i];
    if (s->finished || s->stopped || s->running) continue;
    if (s->ownerLife && !std::static_pointer_cast<LifeToken>(s->ownerLife)->alive) {
      s->stopped = true;
      finalize(*s);
      dirty_ = true;
      continue;
    }
    if (s->wait == WaitKind::EndOfFrame) continue;
    if (ready(*s)) resume(s);
  }
  collect();
}

void RoutineScheduler::resumeEndOfFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = states_[i];
    if (s->finished || s->stopped || s->running) continue;
    // ready() is not asked, so an EndOfFrame wait begun earlier in this frame ends in this same
    // frame.
    if (s->wait == WaitKind::EndOfFrame) resume(s);
  }
  collect();
}

void RoutineScheduler::collect() {
  if (!dirty_) return;
  std::erase_if(states_, [](const std::shared_ptr<RoutineState>& s) {
    const bool gone = (s->finished || s->stopped) && !s->running;
    // The owner's list holds raw pointers, so the entry goes before the state can be freed.
    if (gone && ownerAlive(*s)) std::erase(s->owner->routines_, s.get());
    return gone;
  });
  dirty_ = false;
}

size_t RoutineScheduler::activeCount() const {
  size_t n = 0;
  for (const auto& s : states_)
    if (!s->finished && !s->stopped) ++n;
  return n;
}

}  // namespace engine
