#pragma once
// Internal to the tween module: the state behind Tween handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine::detail {

struct TweenCore;

// One entry of a sequence's timeline.
struct SequenceItem {
  double start = 0;
  std::shared_ptr<TweenCore> tween;  // empty for a callback or an interval
  double length = 0;                 // of an interval
  std::function<void()> callback;
  bool isCallback = false;
  bool fired = false;
};

struct TweenCore : std::enable_shared_from_this<TweenCore> {
  enum class Kind { Tweener, Sequence };
  Kind kind = Kind::Tweener;

  // Settings.
  Ease ease = Ease::Unset;
  float delay = 0;
  double duration = 0;  // for a speed-based tweener, units per second until it starts
  bool unscaled = false;
  bool speedBased = false;
  bool paused = false;
  bool hasTarget = false;
  Ref<Object> target;

  // Progress.
  double position = 0;  // seconds since creation, delay included
  bool started = false;
  bool completed = false;
  bool killed = false;
  int64_t createdFrame = 0;
  TweenCore* parent = nullptr;  // the sequence driving it

  std::function<void()> onStart;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // Tweener: values as Vector4 (a float uses x, a Vector3 xyz, a colour all four).
  int components = 1;
  Vector4 from{0.0f};
  Vector4 to{0.0f};
  std::function<Vector4()> getter;
  std::function<void(const Vector4&)> setter;

  // Sequence.
  std::vector<SequenceItem> items;
  double lastItemStart = 0;  // where Join places the next tween
  double sequenceTime = 0;   // time reached, delay excluded

  bool targetLost() const { return hasTarget && !target; }
  bool active() const { return !killed && !targetLost(); }
  double fullDuration() const { return delay + duration; }

  // Moves to `pos` seconds since creation (delay included), clamped to the end, firing
  // whatever is passed. Returns false once the tween is finished or killed.
  bool goTo(double pos);
  // Advances a tween that runs on its own by dt seconds.
  bool advance(double dt) { return goTo(position + dt); }
  // Kills it: OnKill (children of a sequence first), then drops every callback.
  void kill();
  // Kill(complete = true).
  void complete();
  // Drops everything without running a callback (the engine is going away).
  void discard();
  // Measures a speed-based tweener's duration from its value now.
  void resolveSpeedFromCurrent();
  void recomputeSequenceDuration();

 private:
  bool goToTweener(double pos);
  bool goToSequence(double pos);
  void start();
  void apply(double elapsed);
  void finish();
};

}  // namespace engine::detail
