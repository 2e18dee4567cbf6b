#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The small move and scale sequences of reward flights, hints and dialogs. Positions are
// local positions. Each returns its sequence so callers can append completion callbacks.
class AnimationUtils {
 public:
  // A sequence on `target`; on unscaled time while the game's time is stopped (a paused
  // battle), so it still plays.
  static engine::Sequence newSequence(engine::Transform* target);

  static engine::Sequence MoveTo(engine::GameObject* obj, float actionTime, float delay,
                                 const engine::Vector3& start, const engine::Vector3& end);
  static engine::Sequence ScaleMoveTo(engine::GameObject* obj, float actionTime, float delay,
                                      const engine::Vector3& start, const engine::Vector3& end);
  static engine::Sequence scaleMoveToAndStay(engine::GameObject* obj, float actionTime, float delay,
                                             const engine::Vector3& start,
                                             const engine::Vector3& stay,
                                             const engine::Vector3& end);
  static engine::Sequence scaleToStay(engine::GameObject* obj, float actionTime, float delay,
                                      const engine::Vector3& startScale,
                                      const engine::Vector3& endScale);
  static engine::Sequence DelayShowOkButton(engine::GameObject* okButton,
                                            engine::GameObject* highlighted, float endX, float endY,
                                            bool vertical);
};
