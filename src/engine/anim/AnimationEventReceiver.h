#pragma once
#include <string>

namespace engine {

// Implemented by components that take the calls animation clips make on their object (the
// unit's action relay answers "finishAction"). Every such component of the animated object
// receives every event, in the order the components were added.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& function, int intParameter) = 0;
};

}  // namespace engine
