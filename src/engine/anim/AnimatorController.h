#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Int;
  int defaultInt = 0;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

// A call a clip makes on its object at a point of its timeline.
struct AnimationEventDef {
  float time = 0.0f;        // seconds into the clip, or a fraction of its length
  bool normalized = false;  // true: `time` is a fraction of the state's length
  std::string function;
  int intParameter = 0;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  float speed = 1.0f;  // multiplier on top of the animator's speed
  std::vector<AnimationEventDef> events;

  // Event time in seconds into the clip.
  float eventSeconds(const AnimationEventDef& e) const {
    return e.normalized ? e.time * length : e.time;
  }
};

enum class AnimatorConditionMode {
  Equals,     // int/float == threshold
  NotEquals,  // int/float != threshold
  Greater,    // int/float > threshold
  Less,       // int/float < threshold
  If,         // bool is true, or trigger is set
  IfNot,      // bool is false
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  bool fromAnyState = false;
  std::string from;  // empty when fromAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  // Any-state transitions only: whether one may restart the state it leads to. Off by
  // default, so "aid == 2 → die" does not restart the death clip every frame.
  bool canTransitionToSelf = false;
};

// The state machine a unit template carries: parameters, states with their clips' lengths and
// events, transitions and the state entered first. Immutable once built; shared by every
// Animator that runs it.
//
// JSON shape:
//   { "name": "Role",
//     "parameters": [ {"name": "aid", "type": "int", "default": 0},
//                     {"name": "attack", "type": "trigger"} ],      // int|float|bool|trigger
//     "defaultState": "standby",                                    // first state if absent
//     "states": [ {"name": "attack", "length": 0.8, "loop": false, "speed": 1,
//                  "events": [ {"normalizedTime": 1.0, "function": "finishAction", "int": 11},
//                              {"time": 0.25, "function": "hit"} ] } ],   // time = seconds
//     "transitions": [ {"from": "AnyState", "to": "attack",
//                       "conditions": [ {"parameter": "attack", "mode": "trigger"} ]},
//                      {"from": "attack", "to": "standby", "hasExitTime": true,
//                       "exitTime": 1.0},
//                      {"from": "standby", "to": "run",
//                       "conditions": [ {"parameter": "aid", "mode": "equals", "value": 1} ]} ] }
// Condition modes: "equals", "notEquals", "greater", "less" (int/float), "true", "false" (bool),
// "trigger" (trigger). A transition needs a condition or an exit time.
class AnimatorController {
 public:
  static constexpr std::string_view kAnyState = "AnyState";

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;

  // Builds and checks a controller; on any error returns nullptr, logs one line naming the
  // controller and the offending field, and stores that line in *error when given.
  static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& json,
                                                      std::string* error = nullptr);
  static std::shared_ptr<AnimatorController> fromJsonText(std::string_view text,
                                                          std::string* error = nullptr);

  // Checks a controller built in code; empty when it is sound.
  std::string validate() const;

  int stateIndex(std::string_view stateName) const;  // -1 if absent
  int parameterIndex(std::string_view parameterName) const;
  const AnimatorState* findState(std::string_view stateName) const;
  int defaultStateIndex() const;  // the default state, or 0
};

}  // namespace engine
