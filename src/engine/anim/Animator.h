#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Name.h"

namespace engine {

enum class AnimatorUpdateMode {
  Normal,        // game time: follows Time.timeScale
  UnscaledTime,  // real time: runs while the game is paused
};

// Runs an AnimatorController on its object: parameter values, the current state and its time,
// transitions, and clip events delivered to the object's AnimationEventReceiver components.
//
// Per frame (driven by AnimationSystem): nothing at all while speed is 0 or the delta is 0;
// otherwise a transition that is already due is taken, then the state's time advances by
// delta × speed × state speed. Clip events whose time is passed fire once per pass, in time
// order (looping states fire again each loop); an exit-time transition reached within the
// frame is taken at that point and the rest of the frame runs in the new state. Taking a
// transition consumes the triggers it tests. Transitions are immediate (no cross-fade).
class Animator : public Component {
 public:
  const char* typeName() const override { return "Animator"; }
  void OnEnable() override;
  void OnDisable() override;

  // Sets the controller, resets every parameter to its default and enters the default state.
  void setController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Unknown names and type mismatches log one warning per name and change nothing. Frame
  // code passes Names made once (a static of the component); the text overloads intern
  // the text on every call and are for tools and set-up.
  void SetInteger(Name name, int value);
  int GetInteger(Name name) const;
  void SetFloat(Name name, float value);
  float GetFloat(Name name) const;
  void SetBool(Name name, bool value);
  bool GetBool(Name name) const;
  void SetTrigger(Name name);
  void ResetTrigger(Name name);
  bool GetTrigger(Name name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;  // still set, not yet consumed
  bool HasParameter(std::string_view name) const;

  // Enters the state now, at the given normalized time; events at that time fire on the next
  // advance. Unknown names log a warning and change nothing.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);

  float speed() const { return speed_; }
  void setSpeed(float value) { speed_ = value < 0.0f ? 0.0f : value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void setUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  // When false (the default), re-enabling the animator restarts the default state with
  // default parameters, as a pooled unit coming back needs.
  bool keepStateOnDisable() const { return keepStateOnDisable_; }
  void setKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

  // The current state; empty / nullptr without a controller.
  const std::string& currentStateName() const;
  const AnimatorState* currentState() const;
  bool IsInState(std::string_view stateName) const;
  // Seconds spent in the current state (at state speed), and that divided by its length.
  // Keeps growing past 1: looping states count their loops in the integer part, non-looping
  // ones hold their last pose (clipNormalizedTime clamps to 0..1 for posing).
  double stateTime() const { return stateTime_; }
  float normalizedTime() const;
  float clipNormalizedTime() const;

  // One step of `deltaSeconds` (already scaled or unscaled by the caller); speed applies.
  void advance(float deltaSeconds);

 private:
  struct Value {
    int i = 0;
    float f = 0.0f;
    bool b = false;
  };

  // The controller's names turned into indices and interned Names once, when it is set, so
  // the frame compares integers only.
  struct Resolved {
    struct Transition {
      int from = -1;  // state index; -1 from any state
      int to = -1;
      std::vector<int> parameters;  // per condition; -1 if the controller lacks it
    };
    std::vector<Name> parameters;
    std::vector<Transition> transitions;
    std::vector<std::vector<size_t>> eventOrder;  // per state: its events in time order
    std::vector<std::vector<Name>> eventNames;    // per state, per event
  };
  void resolve();

  int checkedParameter(Name name, AnimatorParameterType wanted, bool warn) const;
  void resetToDefaults();
  void enterState(int index, double seconds);
  bool conditionsHold(int transitionIndex) const;
  bool leavesCurrent(int transitionIndex) const;
  int readyTransition() const;
  void takeTransition(int transitionIndex);
  bool fireEvents(double from, double to, bool includeFrom);
  bool deliver(size_t eventIndex, int generation);
  void warnOnce(const std::string& key, const std::string& message) const;

  std::shared_ptr<const AnimatorController> controller_;
  Resolved resolved_;
  std::vector<Value> values_;
  std::vector<int> transitionOrder_;  // any-state transitions first, then the rest
  int state_ = -1;
  double stateTime_ = 0.0;
  bool fresh_ = true;   // no time has passed in this state yet: events at its start are due
  int generation_ = 0;  // bumped on every state entry, so events can tell they were overtaken
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable_ = false;
  bool wasDisabled_ = false;
  mutable std::set<std::string, std::less<>> warned_;
  int systemSlot_ = -1;  // index in the AnimationSystem's list
  friend class AnimationSystem;
};

}  // namespace engine
