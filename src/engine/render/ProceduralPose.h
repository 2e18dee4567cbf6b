#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Animator;

// How a procedural model moves in an animation state, as a matrix applied under its
// transform (about its feet, the model's origin): standing breathes, running bobs and sways,
// attacking leans in and snaps back, a skill spins, dying tips over and sinks. States are
// recognised by name ("run", "attack", "skill", "die", anything else stands); `time` is
// seconds in the state, `clipTime` its normalised time 0..1.
Matrix4 proceduralPose(std::string_view stateName, float time, float clipTime);
// The pose of the animator's current state; identity without a state.
Matrix4 proceduralPose(const Animator& animator);

}  // namespace engine
