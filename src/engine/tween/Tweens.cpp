/*
 * Creates tweens as cores inside the current engine's TweenSystem and hands them back wrapped in
 * Tweener or Sequence handles. The To overloads adapt float, Vector3 and Color accessors to one
 * Vector4 form, so a single kind of core serves them all. The DO functions build on To: they check
 * the transform, supply accessors for one of its properties and set it as the target. That target
 * is what Kill and IsTweening look tweens up by.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {
// Looked up on each call and not cached, so a tween lands in whichever engine is current at that
// moment.
TweenSystem& tweens() {
  return Engine::current().system<TweenSystem>();
}

// NaN, infinite and negative durations become 0 with a warning: 0.5 passes through, -1 gives 0.
// The isfinite test is needed for positive infinity, which would pass the >= 0 comparison.
float sanitizeDuration(float duration) {
  if (std::isfinite(duration) && duration >= 0) return duration;
  Log::Warning("Tween: invalid duration ", duration, ", using 0");
  return 0.0f;
}

// A tweener over Vector4 storage; start values are read when it starts, not here.
struct TweenFactory {
  // Both accessors work on a Vector4 whatever the real type is; components is 1 for a float, 3 for
  // Vector3 and 4 for Color. The duration is sanitized here so that the To overloads share the
  // check.
  static std::shared_ptr<detail::TweenCore> make(int components, std::function<Vector4()> getter,
                                                 std::function<void(const Vector4&)> setter,
                                                 const Vector4& to, float duration) {
    auto core = tweens().create(detail::TweenCore::Kind::Tweener);
    core->components = components;
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    core->duration = sanitizeDuration(duration);
    return core;
  }
};
}  // namespace

engine::Sequence Tweens::Sequence() {
  return engine::Sequence(tweens().create(detail::TweenCore::Kind::Sequence));
}

Tweener Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float duration) {
  // This test has to come before the wrapping: the lambdas below are never empty themselves, and
  // an empty function inside one would only throw when the tween calls it.
  if (!getter || !setter) {
    Log::Error("Tweens.To: getter and setter are required");
    return {};
  }
  return Tweener(TweenFactory::make(
      1, [g = std::move(getter)] { return Vector4(g(), 0.0f, 0.0f, 0.0f); },
      [s = std::move(setter)](const Vector4& v) { s(v.x); }, Vector4(endValue, 0, 0, 0), duration));
}

Tweener Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                   const Vector3& endValue, float duration) {
  if (!getter || !setter) {
    Log::Error("Tweens.To: getter and setter are required");
    return {};
  }
  // Only x, y and z carry data; w is padded with 0 on reading and dropped again before the setter.
  return Tweener(TweenFactory::make(
      3, [g = std::move(getter)] { return Vector4(g(), 0.0f); },
      [s = std::move(setter)](const Vector4& v) { s(Vector3(v)); }, Vector4(endValue, 0.0f),
      duration));
}

Tweener Tweens::To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                   const Color& endValue, float duration) {
  if (!getter || !setter) {
    Log::Error("Tweens.To: getter and setter are required");
    return {};
  }
  return Tweener(TweenFactory::make(
      4,
      [g = std::move(getter)] {
        // Channels map r, g, b, a to x, y, z, w and back, so alpha is tweened along with the
        // colour.
        const Color c = g();
        return Vector4(c.r, c.g, c.b, c.a);
      },
      [s = std::move(setter)](const Vector4& v) {
        s(Color{v.x, v.y, v.z, v.w});
      },
      Vector4(endValue.r, endValue.g, endValue.b, endValue.a), duration));
}

int Tweens::Kill(const Object* target, bool complete) {
  return tweens().killTarget(target, complete);
}

int Tweens::KillAll(bool complete) {
  return tweens().killAll(complete);
}

bool Tweens::IsTweening(const Object* target) {
  return tweens().isTweening(target);
}

int Tweens::ActiveCount() {
  return tweens().activeCount();
}

// --- Transform shortcuts -------------------------------------------------------------------

namespace {
// The what argument is the shortcut's name, so the log tells which call got the null transform.
bool checkTransform(const Transform* t, const char* what) {
  if (t) return true;
  Log::Error(what, ": no transform; no tween made");
  return false;
}
}  // namespace

// The lambdas hold the raw pointer t, so SetTarget(t) matters: it ties the tween to the
// transform's lifetime and lets Kill find it.
Tweener DOMove(Transform* t, const Vector3& endValue, float duration) {
  if (!checkTransform(t, "DOMove")) return {};
  return Tweens::To([t] { return t->position(); }, [t](const Vector3& p) { t->setPosition(p); },
                    endValue, duration)
      .SetTarget(t);
}

Tweener DOLocalMove(Transform* t, const Vector3& endValue, float duration) {
  if (!checkTransform(t, "DOLocalMove")) return {};
  return Tweens::To([t] { return t->localPosition(); },
                    [t](const Vector3& p) { t->setLocalPosition(p); }, endValue, duration)
      .SetTarget(t);
}

Tweener DOLocalMoveX(Transform* t, float endValue, float duration) {
  if (!checkTransform(t, "DOLocalMoveX")) return {};
  return Tweens::To([t] { return t->localPosition().x; },
                    [t](float x) {
                      // Re-reads the whole position on each step and replaces x alone, so a
                      // DOLocalMoveY on the same transform keeps its progress: (1, 5, 0) with x =
                      // 3 becomes (3, 5, 0).
                      Vector3 p = t->localPosition();
                      p.x = x;
                      t->setLocalPosition(p);
                    },
                    endValue, duration)
      .SetTarget(t);
}

Tweener DOLocalMoveY(Transform* t, float endValue, float duration) {
  if (!checkTransform(t, "DOLocalMoveY")) return {};
  return Tweens::To([t] { return t->localPosition().y; },
                    [t](float y) {
                      Vector3 p = t->localPosition();
                      p.y = y;
                      t->setLocalPosition(p);
                    },
                    endValue, duration)
      .SetTarget(t);
}

Tweener DOScale(Transform* t, const Vector3& endValue, float duration) {
  if (!checkTransform(t, "DOScale")) return {};
  return Tweens::To([t] { return t->localScale(); }, [t](const Vector3& s) { t->setLocalScale(s); },
                    endValue, duration)
      .SetTarget(t);
}

Tweener DOScale(Transform* t, float endValue, float duration) {
  // Uniform scale: 2 becomes (2, 2, 2). The null check is left to the overload called here.
  return DOScale(t, Vector3(endValue), duration);
}

Tweener DOScaleX(Transform* t, float endValue, float duration) {
  if (!checkTransform(t, "DOScaleX")) return {};
  return Tweens::To([t] { return t->localScale().x; },
                    [t](float x) {
                      Vector3 s = t->localScale();
                      s.x = x;
                      t->setLocalScale(s);
                    },
                    endValue, duration)
      .SetTarget(t);
}

Tweener DOScaleY(Transform* t, float endValue, float duration) {
  if (!checkTransform(t, "DOScaleY")) return {};
  return Tweens::To([t] { return t->localScale().y; },
                    [t](float y) {
                      Vector3 s = t->localScale();
                      s.y = y;
                      t->setLocalScale(s);
                    },
                    endValue, duration)
      .SetTarget(t);
}

}  // namespace engine
