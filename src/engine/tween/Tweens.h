#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// Entry points of the tween library. Tweens run in the current Engine's update phase, on
// game time unless SetUpdate(true). Every tween without SetEase uses kDefaultEase (OutQuad).
class Tweens {
 public:
  // An empty sequence to fill with Append/Insert/Join/...; it starts on the next frame.
  static engine::Sequence Sequence();

  // A value driven through a getter and a setter; give it a target with SetTarget so it dies
  // with that object (for instance a rigid body moved by its position setter).
  static Tweener To(std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
  static Tweener To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    const Vector3& endValue, float duration);
  static Tweener To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                    const Color& endValue, float duration);

  // Kills the tweens (not the ones inside sequences) whose target is `target`; returns how
  // many.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int ActiveCount();
};

// Moves of a Transform; the Transform is the tween's target.
Tweener DOMove(Transform* transform, const Vector3& endValue, float duration);
Tweener DOLocalMove(Transform* transform, const Vector3& endValue, float duration);
Tweener DOLocalMoveX(Transform* transform, float endValue, float duration);
Tweener DOLocalMoveY(Transform* transform, float endValue, float duration);
Tweener DOScale(Transform* transform, const Vector3& endValue, float duration);
Tweener DOScale(Transform* transform, float endValue, float duration);
Tweener DOScaleX(Transform* transform, float endValue, float duration);
Tweener DOScaleY(Transform* transform, float endValue, float duration);

}  // namespace engine
