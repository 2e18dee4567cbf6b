#pragma once
#include "engine/core/Name.h"

namespace engine {

// A call a clip makes on its object. The function name is interned when the animator takes
// its controller, so receivers compare it against Names of their own (no text compared).
struct AnimationEvent {
  Name function;
  int intParameter = 0;
};

// Implemented by components that take the calls animation clips make on their object (the
// unit's action relay answers "finishAction"). Every such component of the animated object
// receives every event, in the order the components were added.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
