#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
namespace detail {
struct TweenCore;
}

// A handle to a running tween or sequence. Copies share the tween; a handle outlives its
// tween safely: once the tween is killed (completed, killed, or its target destroyed) the
// handle reads inactive and every call on it is a no-op.
class Tween {
 public:
  Tween() = default;

  // Not yet killed and its target (if any) still exists.
  bool IsActive() const;
  // Active and neither paused nor finished.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Stops the tween. With complete: it first jumps to its end (a sequence passes its
  // remaining callbacks in time order on the way), then OnComplete runs; OnKill runs last
  // in both cases. Safe from inside the tween's own callbacks.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  // Seconds from start to end, without the delay (for a speed-based tween known once it
  // starts).
  float Duration() const;
  // Seconds played since the delay ended.
  float Elapsed() const;
  float Delay() const;
  // The object it works on (nullptr if none or gone).
  Object* Target() const;

  bool operator==(const Tween& other) const { return core_ == other.core_; }
  explicit operator bool() const { return static_cast<bool>(core_); }

 protected:
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  void setEase(Ease ease);
  void setDelay(float seconds);
  void setUpdate(bool unscaled);
  void setSpeedBased(bool speedBased);
  void setTarget(Object* target);
  void setOnComplete(std::function<void()> fn);
  void setOnKill(std::function<void()> fn);
  void setOnStart(std::function<void()> fn);

  friend class Sequence;
  friend class Tweens;
  std::shared_ptr<detail::TweenCore> core_;
};

// The fluent setters shared by single tweens and sequences; each returns the handle itself.
template <typename Self>
class TweenSettings : public Tween {
 public:
  // Curve of the move; a sequence ignores it (its children use their own).
  Self& SetEase(Ease ease) {
    setEase(ease);
    return self();
  }
  // Seconds to wait before starting; start values are read when the delay ends.
  Self& SetDelay(float seconds) {
    setDelay(seconds);
    return self();
  }
  // true: advance by unscaled time, so the tween keeps running while timeScale is 0.
  Self& SetUpdate(bool unscaled) {
    setUpdate(unscaled);
    return self();
  }
  // The object the tween works on: Tweens::Kill(target) finds the tween by it, and the
  // tween is killed when the target is destroyed.
  Self& SetTarget(Object* target) {
    setTarget(target);
    return self();
  }
  Self& OnStart(std::function<void()> fn) {
    setOnStart(std::move(fn));
    return self();
  }
  Self& OnComplete(std::function<void()> fn) {
    setOnComplete(std::move(fn));
    return self();
  }
  Self& OnKill(std::function<void()> fn) {
    setOnKill(std::move(fn));
    return self();
  }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// One value moving from its value at start to an end value.
class Tweener : public TweenSettings<Tweener> {
 public:
  Tweener() = default;
  // The duration given at creation becomes a speed in units per second; the duration is the
  // distance at start divided by it. A tween inside a sequence measures the distance when it
  // is added, since its place in the sequence depends on it.
  Tweener& SetSpeedBased(bool speedBased = true) {
    setSpeedBased(speedBased);
    return *this;
  }

 private:
  friend class Tweens;
  explicit Tweener(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

// A timeline of tweens and callbacks. Times are seconds from the sequence's start (after its
// own delay). Tweens placed in a sequence are driven by it and no longer run on their own.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // At the current end of the timeline.
  Sequence& Append(const Tween& tween);
  // At the start of the timeline, pushing everything else later.
  Sequence& Prepend(const Tween& tween);
  // At the given time; the timeline grows if the tween ends later than it.
  Sequence& Insert(float atTime, const Tween& tween);
  // At the same time as the tween (or interval) added last.
  Sequence& Join(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // Runs once when the sequence's time reaches its place (at the end of the timeline so far).
  Sequence& AppendCallback(std::function<void()> fn);
  // Runs once when the sequence's time reaches atTime; several reached in one frame run in
  // time order.
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

 private:
  friend class Tweens;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

}  // namespace engine
