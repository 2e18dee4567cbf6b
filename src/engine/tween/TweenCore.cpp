#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
// Float frame times summed in double land a hair short of float durations and times.
constexpr double kSlack = 1e-5;

template <typename Fn>
void fireOnce(Fn& fn) {
  // Moved out first: the callback may kill the tween, which clears its callbacks.
  if (!fn) return;
  auto call = std::move(fn);
  fn = nullptr;
  call();
}

float distance(const Vector4& a, const Vector4& b, int components) {
  Vector4 d = b - a;
  for (int i = components; i < 4; ++i) d[i] = 0.0f;
  return glm::length(d);
}
}  // namespace

bool TweenCore::goTo(double pos) {
  if (killed) return false;
  auto self = shared_from_this();  // a callback may drop the last handle (or the parent)
  if (targetLost()) {
    kill();
    return false;
  }
  if (completed) return false;
  return kind == Kind::Tweener ? goToTweener(pos) : goToSequence(pos);
}

void TweenCore::start() {
  started = true;
  if (kind == Kind::Tweener) {
    if (getter) from = getter();
    if (speedBased) resolveSpeedFromCurrent();
  }
  fireOnce(onStart);
}

void TweenCore::resolveSpeedFromCurrent() {
  if (!speedBased || kind != Kind::Tweener) return;
  speedBased = false;
  const double speed = duration;
  Vector4 now = from;
  if (!started && getter && !targetLost()) now = getter();
  const double dist = distance(now, to, components);
  if (!(speed > 0) || !std::isfinite(speed)) {
    Log::Warning("Tween: speed-based tween with speed ", speed, "; it ends at once");
    duration = 0;
    return;
  }
  duration = dist / speed;
}

void TweenCore::apply(double elapsed) {
  if (!setter || targetLost()) return;
  const double t = duration > 0 ? elapsed / duration : 1.0;
  if (t >= 1.0) {
    setter(to);  // the end value exactly, not a lerp that misses it by a rounding error
    return;
  }
  const float k = EaseValue(ease, static_cast<float>(t));
  Vector4 v = from + (to - from) * k;
  setter(v);
}

bool TweenCore::goToTweener(double pos) {
  position = pos;
  if (pos + kSlack < delay) return true;
  if (!started) {
    start();
    if (killed) return false;
  }
  const double elapsed = std::max(0.0, pos - delay);
  if (elapsed + kSlack >= duration) {
    position = fullDuration();
    apply(duration);
    if (killed) return false;
    finish();
    return false;
  }
  apply(elapsed);
  return !killed;
}

bool TweenCore::goToSequence(double pos) {
  position = pos;
  if (pos + kSlack < delay) return true;
  if (!started) {
    start();
    if (killed) return false;
  }
  const double reached = std::min(std::max(0.0, pos - delay), duration);
  const bool atEnd = reached + kSlack >= duration;
  sequenceTime = reached;

  // Most frames pass no callback and end no tween: then only the running tweens move.
  bool eventful = atEnd;
  for (size_t i = 0; i < items.size() && !eventful; ++i) {
    const SequenceItem& it = items[i];
    if (it.start > reached + kSlack) continue;
    if (it.isCallback)
      eventful = !it.fired;
    else if (it.tween && !it.tween->completed && !it.tween->killed)
      eventful = it.start + it.tween->fullDuration() <= reached + kSlack;
  }
  if (!eventful) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (killed) return false;
      const SequenceItem& it = items[i];
      if (it.isCallback || !it.tween || it.start > reached + kSlack) continue;
      auto child = it.tween;
      if (!child->completed && !child->killed) child->goTo(reached - it.start);
    }
    return !killed;
  }

  // Everything this step passes, in time order: callbacks at their time, tweens at their
  // end (or at the time reached, while they run).
  struct Step {
    double key;
    size_t index;
  };
  std::vector<Step> steps;
  for (size_t i = 0; i < items.size(); ++i) {
    const SequenceItem& it = items[i];
    if (it.start > reached + kSlack && !atEnd) continue;
    if (it.isCallback) {
      if (!it.fired) steps.push_back({it.start, i});
    } else if (it.tween && !it.tween->completed && !it.tween->killed) {
      steps.push_back({std::min(it.start + it.tween->fullDuration(), reached), i});
    }
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.key < b.key; });
  for (const Step& step : steps) {
    if (killed) return false;  // a callback killed the sequence
    if (step.index >= items.size()) continue;
    SequenceItem& it = items[step.index];
    if (it.isCallback) {
      if (it.fired) continue;  // a nested Kill(true) got here first
      it.fired = true;
      fireOnce(it.callback);  // `it` may dangle after this: items can grow
    } else if (auto child = it.tween) {
      child->goTo(atEnd ? std::numeric_limits<double>::infinity() : reached - it.start);
    }
  }
  if (killed) return false;
  // A callback may have appended to the timeline: then it is not over yet.
  if (atEnd && reached + kSlack >= duration) {
    position = fullDuration();
    finish();
    return false;
  }
  return true;
}

void TweenCore::finish() {
  if (completed || killed) return;
  completed = true;
  fireOnce(onComplete);
  // A tween that runs on its own ends with its completion; one inside a sequence lives on
  // until the sequence is killed.
  if (!parent) kill();
}

void TweenCore::kill() {
  if (killed) return;
  auto self = shared_from_this();
  killed = true;
  paused = false;
  std::vector<SequenceItem> children = std::move(items);
  items.clear();
  for (auto& it : children)
    if (it.tween) it.tween->kill();
  onStart = nullptr;
  onComplete = nullptr;
  getter = nullptr;
  setter = nullptr;
  fireOnce(onKill);
}

void TweenCore::complete() {
  if (killed) return;
  auto self = shared_from_this();
  if (!completed) {
    if (targetLost()) {
      kill();
      return;
    }
    goTo(std::numeric_limits<double>::infinity());
  }
  kill();
}

void TweenCore::discard() {
  killed = true;
  std::vector<SequenceItem> children = std::move(items);
  items.clear();
  for (auto& it : children)
    if (it.tween) it.tween->discard();
  onStart = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  getter = nullptr;
  setter = nullptr;
}

void TweenCore::recomputeSequenceDuration() {
  double end = 0;
  for (const auto& it : items) {
    const double len = it.tween ? it.tween->fullDuration() : it.length;
    end = std::max(end, it.start + len);
  }
  duration = end;
}

}  // namespace engine::detail
