/*
 * Implements the handles: each call checks the shared TweenCore, then reads, changes or ends it.
 * Setters do nothing on an empty handle or a killed core. The sequence builders validate both
 * sides, add a SequenceItem and recompute the timeline's duration, so each call builds on the end
 * left by the one before. Time itself advances in TweenCore::goTo, which later walks the items
 * collected here.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace {
// Negative, infinite and NaN input becomes 0 with a warning, so the sums and comparisons on the
// timeline only get finite, non-negative times from here.
float sanitizeSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning("Tween: invalid ", what, " ", seconds, ", using 0");
  return 0.0f;
}
}  // namespace

// --- Tween -----------------------------------------------------------------------------------

bool Tween::IsActive() const {
  return core_ && core_->active();
}

bool Tween::IsPlaying() const {
  // The completed test is needed because a finished child of a sequence is not killed until the
  // sequence is, so it still counts as active.
  return IsActive() && !core_->paused && !core_->completed;
}

bool Tween::IsComplete() const {
  return core_ && core_->completed;
}

void Tween::Kill(bool complete) {
  if (!core_) return;
  auto core = core_;  // this handle may live inside a closure the kill clears
  complete ? core->complete() : core->kill();
}

void Tween::Pause() {
  if (IsActive()) core_->paused = true;
}

void Tween::Play() {
  if (IsActive()) core_->paused = false;
}

float Tween::Duration() const {
  // While speedBased is set, duration holds units per second, not seconds, so 0 is reported until
  // the speed has been resolved.
  if (!core_ || core_->speedBased) return 0.0f;
  return static_cast<float>(core_->duration);
}

float Tween::Elapsed() const {
  if (!core_) return 0.0f;
  // position includes the delay: with delay 2, duration 3 and position 4 this gives 2. During the
  // delay the difference is negative and clamps to 0.
  const double e = std::clamp(core_->position - core_->delay, 0.0, core_->duration);
  return static_cast<float>(core_->speedBased ? 0.0 : e);
}

float Tween::Delay() const {
  return core_ ? core_->delay : 0.0f;
}

Object* Tween::Target() const {
  return core_ ? core_->target.get() : nullptr;
}

void Tween::setEase(Ease ease) {
  if (core_ && !core_->killed) core_->ease = ease;
}

void Tween::setDelay(float seconds) {
  if (!core_ || core_->killed) return;
  // A parent sequence has already counted this delay in its own duration and in the places of
  // later items, so it must not change after joining.
  if (core_->started || core_->parent) {
    Log::Warning("Tween: SetDelay after the tween started or joined a sequence is ignored");
    return;
  }
  core_->delay = sanitizeSeconds(seconds, "delay");
}

void Tween::setUpdate(bool unscaled) {
  if (core_ && !core_->killed) core_->unscaled = unscaled;
}

void Tween::setSpeedBased(bool speedBased) {
  if (!core_ || core_->killed) return;
  if (core_->kind != detail::TweenCore::Kind::Tweener || core_->started || core_->parent) {
    Log::Warning("Tween: SetSpeedBased applies to a single tween before it starts; ignored");
    return;
  }
  core_->speedBased = speedBased;
}

void Tween::setTarget(Object* target) {
  if (!core_ || core_->killed) return;
  // hasTarget is kept apart from the Ref so that targetLost() can tell a destroyed target from one
  // that was never set. Passing null removes the binding.
  core_->hasTarget = target != nullptr;
  core_->target = Ref<Object>(target);
}

void Tween::setOnComplete(std::function<void()> fn) {
  if (core_ && !core_->killed) core_->onComplete = std::move(fn);
}

void Tween::setOnKill(std::function<void()> fn) {
  if (core_ && !core_->killed) core_->onKill = std::move(fn);
}

void Tween::setOnStart(std::function<void()> fn) {
  // Refused after the start because start() fires onStart only once, so a later callback would
  // never run.
  if (core_ && !core_->killed && !core_->started) core_->onStart = std::move(fn);
}

// --- Sequence --------------------------------------------------------------------------------

namespace {
using detail::SequenceItem;
using detail::TweenCore;

bool usable(const std::shared_ptr<TweenCore>& seq) {
  if (seq && !seq->killed && !seq->completed) return true;
  Log::Warning("Sequence: adding to a sequence that is finished or killed; ignored");
  return false;
}

// Whether `tween` may be placed in `seq`; logs why not.
bool canNest(const std::shared_ptr<TweenCore>& seq, const std::shared_ptr<TweenCore>& tween) {
  if (!tween) {
    Log::Warning("Sequence: adding an empty tween; ignored");
    return false;
  }
  if (tween == seq) {
    Log::Warning("Sequence: a sequence cannot contain itself; ignored");
    return false;
  }
  // A core has a single parent pointer, so two sequences can't both drive it.
  if (tween->parent) {
    Log::Warning("Sequence: the tween is already in a sequence; ignored");
    return false;
  }
  if (tween->killed || tween->started || tween->completed) {
    Log::Warning("Sequence: the tween already started or was killed; ignored");
    return false;
  }
  return true;
}

// Expects a tween that passed canNest. Setting parent makes TweenSystem stop advancing it and drop
// it from its own lists. A speed must become seconds before the duration is recomputed: speed 2
// over a distance of 6 becomes 3 seconds.
void place(TweenCore& seq, double start, const std::shared_ptr<TweenCore>& tween) {
  tween->parent = &seq;
  tween->resolveSpeedFromCurrent();
  SequenceItem item;
  item.start = start;
  item.tween = tween;
  seq.items.push_back(std::move(item));
  seq.lastItemStart = start;
  seq.recomputeSequenceDuration();
}

void shiftAll(TweenCore& seq, double by) {
  for (auto& it : seq.items) it.start += by;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  // Appending tweens of 2 and then 3 seconds to an empty sequence starts them at 0 and 2 and
  // leaves a duration of 5.
  if (usable(core_) && canNest(core_, tween.core_)) place(*core_, core_->duration, tween.core_);
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (usable(core_) && canNest(core_, tween.core_)) {
    // Resolved before the shift, since fullDuration() would otherwise add a speed to the delay.
    // With delay 1 and duration 2, everything else moves 3 seconds later. The same call inside
    // place() then returns at once.
    tween.core_->resolveSpeedFromCurrent();
    shiftAll(*core_, tween.core_->fullDuration());
    place(*core_, 0.0, tween.core_);
  }
  return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  if (usable(core_) && canNest(core_, tween.core_))
    place(*core_, sanitizeSeconds(atTime, "insert time"), tween.core_);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (usable(core_) && canNest(core_, tween.core_))
    place(*core_, core_->lastItemStart, tween.core_);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!usable(core_)) return *this;
  // An interval is an item with neither tween nor callback: playback skips it, and only its start
  // and length count, when the duration is recomputed.
  SequenceItem item;
  item.start = core_->duration;
  item.length = sanitizeSeconds(seconds, "interval");
  core_->lastItemStart = item.start;
  core_->items.push_back(std::move(item));
  core_->recomputeSequenceDuration();
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!usable(core_)) return *this;
  SequenceItem item;
  item.length = sanitizeSeconds(seconds, "interval");
  shiftAll(*core_, item.length);
  core_->items.push_back(std::move(item));
  core_->recomputeSequenceDuration();
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (!usable(core_)) return *this;
  return InsertCallback(static_cast<float>(core_->duration), std::move(fn));
}

// A callback has no length but can still extend the timeline: placed at 5 in a sequence of 3
// seconds, it makes the duration 5. It leaves lastItemStart alone, so a Join after it still lines
// up with the earlier tween or interval.
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (!usable(core_)) return *this;
  if (!fn) {
    Log::Warning("Sequence: callback is empty; ignored");
    return *this;
  }
  SequenceItem item;
  item.start = sanitizeSeconds(atTime, "callback time");
  item.isCallback = true;
  item.callback = std::move(fn);
  core_->items.push_back(std::move(item));
  core_->recomputeSequenceDuration();
  return *this;
}

}  // namespace engine
