/*
 * Runs a controller as a state machine: advance() spends the frame's time in segments that end at
 * exit times, firing the clip events in each and switching state at its end. The controller stays
 * shared and read-only, while parameter values, current state and time live here. resolved_,
 * values_ and transitionOrder_ follow the controller's lists by index, so they are rebuilt
 * together when it is set. Event handlers may call back into the animator, so each state entry or
 * reset bumps generation_, and delivery stops once that number has changed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Bounds one frame's work when a state is tiny against the delta or transitions chain.
constexpr int kMaxSegmentsPerFrame = 16;
constexpr int kMaxLoopPassesPerFrame = 64;
// Exit times computed from float lengths may land a hair below the accumulated time.
constexpr double kTimeEpsilon = 1e-6;
const std::string kEmpty;
}  // namespace

void Animator::OnEnable() {
  // The first enable skips the reset, so a state chosen by Play() or parameters set before it
  // survive.
  if (wasDisabled_ && !keepStateOnDisable_) resetToDefaults();
  wasDisabled_ = false;
  Engine::current().system<AnimationSystem>().add(this);
}

void Animator::OnDisable() {
  wasDisabled_ = true;
  if (AnimationSystem* s = AnimationSystem::find()) s->remove(this);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  warned_.clear();
  // Holds indices in priority order, any-state entries first and listed order within each group:
  // [A to B, any to C, B to A] gives 1, 0, 2.
  transitionOrder_.clear();
  if (controller_) {
    const auto& ts = controller_->transitions;
    for (size_t i = 0; i < ts.size(); ++i)
      if (ts[i].fromAnyState) transitionOrder_.push_back(static_cast<int>(i));
    for (size_t i = 0; i < ts.size(); ++i)
      if (!ts[i].fromAnyState) transitionOrder_.push_back(static_cast<int>(i));
  }
  resolve();
  resetToDefaults();
}

// Builds lists that run parallel to the controller's own, so one index serves both; a name the
// controller lacks becomes -1.
void Animator::resolve() {
  resolved_ = Resolved();
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  for (const AnimatorParameter& p : c.parameters) resolved_.parameters.emplace_back(p.name);
  for (const AnimatorTransition& t : c.transitions) {
    Resolved::Transition r;
    r.from = t.fromAnyState ? -1 : c.stateIndex(t.from);
    r.to = c.stateIndex(t.to);
    for (const AnimatorCondition& cond : t.conditions)
      r.parameters.push_back(c.parameterIndex(cond.parameter));
    resolved_.transitions.push_back(std::move(r));
  }
  for (const AnimatorState& st : c.states) {
    // Event indices in time order; ties keep their listed order.
    std::vector<size_t> order(st.events.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Events listed at 0.8, 0.2 and 0.2 s give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return st.eventSeconds(st.events[a]) < st.eventSeconds(st.events[b]);
    });
    resolved_.eventOrder.push_back(std::move(order));
    std::vector<Name> names;
    for (const AnimationEventDef& e : st.events) names.emplace_back(e.function);
    resolved_.eventNames.push_back(std::move(names));
  }
}

void Animator::resetToDefaults() {
  ++generation_;  // events being delivered from the old state or controller stop here
  values_.clear();
  state_ = -1;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) {
    Value v;
    v.i = p.defaultInt;
    v.f = p.defaultFloat;
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    values_.push_back(v);
  }
  if (!controller_->states.empty()) enterState(controller_->defaultStateIndex(), 0.0);
}

void Animator::warnOnce(const std::string& key, const std::string& message) const {
  if (!warned_.insert(key).second) return;
  Log::Warning("Animator on \"", gameObject() ? gameObject()->name() : std::string("?"),
               "\": ", message);
}

// Finds the index shared by resolved_.parameters, the controller's parameters and values_, or -1.
// The type must match exactly: GetFloat() on an int parameter warns and yields 0 rather than
// converting.
int Animator::checkedParameter(Name name, AnimatorParameterType wanted, bool warn) const {
  if (!controller_) {
    if (warn) warnOnce("<none>", "no controller; parameter \"" + name.str() + "\" ignored");
    return -1;
  }
  const auto& names = resolved_.parameters;
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) {
    if (warn) warnOnce(name.str(), "no parameter \"" + name.str() + "\"");
    return -1;
  }
  const auto i = static_cast<size_t>(found - names.begin());
  if (controller_->parameters[i].type != wanted) {
    if (warn) warnOnce(name.str() + "#type", "parameter \"" + name.str() + "\" has another type");
    return -1;
  }
  return static_cast<int>(i);
}

void Animator::SetInteger(Name name, int value) {
  if (int i = checkedParameter(name, AnimatorParameterType::Int, true); i >= 0)
    values_[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(Name name) const {
  const int i = checkedParameter(name, AnimatorParameterType::Int, true);
  return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}
void Animator::SetFloat(Name name, float value) {
  if (int i = checkedParameter(name, AnimatorParameterType::Float, true); i >= 0)
    values_[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(Name name) const {
  const int i = checkedParameter(name, AnimatorParameterType::Float, true);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)].f;
}
void Animator::SetBool(Name name, bool value) {
  if (int i = checkedParameter(name, AnimatorParameterType::Bool, true); i >= 0)
    values_[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(Name name) const {
  const int i = checkedParameter(name, AnimatorParameterType::Bool, true);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
// The flag stays up until a transition testing it is taken, ResetTrigger() is called or the
// parameters are reset. Setting it twice before then counts once.
void Animator::SetTrigger(Name name) {
  if (int i = checkedParameter(name, AnimatorParameterType::Trigger, true); i >= 0)
    values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(Name name) {
  if (int i = checkedParameter(name, AnimatorParameterType::Trigger, true); i >= 0)
    values_[static_cast<size_t>(i)].b = false;
}
bool Animator::GetTrigger(Name name) const {
  const int i = checkedParameter(name, AnimatorParameterType::Trigger, true);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
  SetInteger(Name(name), value);
}
int Animator::GetInteger(std::string_view name) const {
  return GetInteger(Name(name));
}
void Animator::SetFloat(std::string_view name, float value) {
  SetFloat(Name(name), value);
}
float Animator::GetFloat(std::string_view name) const {
  return GetFloat(Name(name));
}
void Animator::SetBool(std::string_view name, bool value) {
  SetBool(Name(name), value);
}
bool Animator::GetBool(std::string_view name) const {
  return GetBool(Name(name));
}
void Animator::SetTrigger(std::string_view name) {
  SetTrigger(Name(name));
}
void Animator::ResetTrigger(std::string_view name) {
  ResetTrigger(Name(name));
}
bool Animator::GetTrigger(std::string_view name) const {
  return GetTrigger(Name(name));
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->parameterIndex(name) >= 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int index = controller_ ? controller_->stateIndex(stateName) : -1;
  if (index < 0) {
    warnOnce("state:" + std::string(stateName), "no state \"" + std::string(stateName) + "\"");
    return;
  }
  const float length = controller_->states[static_cast<size_t>(index)].length;
  // Negative, NaN and infinite times become 0, while values above 1 are kept: 1.5 on a 2 s looping
  // state enters at 3 s, halfway through its second pass.
  const float n = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
  enterState(index, static_cast<double>(n) * length);
}

// Reset, transitions and Play() all enter a state through here. The generation changes even when
// the same state is re-entered, which comparing state_ alone would miss.
void Animator::enterState(int index, double seconds) {
  state_ = index;
  stateTime_ = seconds;
  fresh_ = true;
  ++generation_;
}

const AnimatorState* Animator::currentState() const {
  if (!controller_ || state_ < 0) return nullptr;
  return &controller_->states[static_cast<size_t>(state_)];
}

const std::string& Animator::currentStateName() const {
  const AnimatorState* s = currentState();
  return s ? s->name : kEmpty;
}

bool Animator::IsInState(std::string_view stateName) const {
  const AnimatorState* s = currentState();
  return s && s->name == stateName;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = currentState();
  return s ? static_cast<float>(stateTime_ / s->length) : 0.0f;
}

// At 2.25 lengths a looping state gives 0.25 and a non-looping one 1.
float Animator::clipNormalizedTime() const {
  const AnimatorState* s = currentState();
  if (!s) return 0.0f;
  const double n = stateTime_ / s->length;
  if (!s->loop) return static_cast<float>(std::clamp(n, 0.0, 1.0));
  return static_cast<float>(n - std::floor(n));
}

// Every condition must hold; an empty list holds, which lets an exit time alone trigger the move.
bool Animator::conditionsHold(int transitionIndex) const {
  const auto index = static_cast<size_t>(transitionIndex);
  const AnimatorTransition& t = controller_->transitions[index];
  const std::vector<int>& params = resolved_.transitions[index].parameters;
  for (size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    const int p = params[k];
    if (p < 0) return false;  // validated away; kept safe for controllers built in code
    const Value& v = values_[static_cast<size_t>(p)];
    const AnimatorParameterType type = controller_->parameters[static_cast<size_t>(p)].type;
    const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEquals:
        ok = v.i != static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// An any-state transition into the current state needs canTransitionToSelf. Without that test, a
// bool left true would re-enter the state on each advance and keep restarting it.
bool Animator::leavesCurrent(int transitionIndex) const {
  if (state_ < 0) return false;
  const auto index = static_cast<size_t>(transitionIndex);
  const Resolved::Transition& r = resolved_.transitions[index];
  if (controller_->transitions[index].fromAnyState)
    return controller_->transitions[index].canTransitionToSelf || r.to != state_;
  return r.from == state_;
}

// Returns the first match in transitionOrder_, so any-state transitions beat the others and list
// order breaks ties.
int Animator::readyTransition() const {
  const AnimatorState* s = currentState();
  for (int index : transitionOrder_) {
    const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(index)];
    // Has to precede the exit-time test: with no current state it is false, which keeps the null s
    // from being read.
    if (!leavesCurrent(index)) continue;
    // Measured on the total time in the state, not per loop. With exitTime 0.75 and length 2 the
    // exit opens at 1.5 s and stays open, so a condition that turns true later is taken at the
    // next check.
    if (t.hasExitTime && stateTime_ + kTimeEpsilon < static_cast<double>(t.exitTime) * s->length)
      continue;
    if (conditionsHold(index)) return index;
  }
  return -1;
}

void Animator::takeTransition(int transitionIndex) {
  const Resolved::Transition& r = resolved_.transitions[static_cast<size_t>(transitionIndex)];
  // Only triggers named in this transition's conditions are consumed; others stay set for later
  // transitions.
  for (int p : r.parameters) {
    if (p >= 0 &&
        controller_->parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(p)].b = false;
  }
  enterState(r.to, 0.0);
}

// Example: a state of length 1 and speed 2, at time 0, with an unconditional exit at 1 and a delta
// of 0.6 at animator speed 1. It would reach 1.2, stops at 1, and the leftover 0.2 / 2 = 0.1 s
// runs in the next state at that state's speed.
void Animator::advance(float deltaSeconds) {
  if (!controller_ || state_ < 0) return;
  if (!(speed_ > 0.0f) || !(deltaSeconds > 0.0f) || !std::isfinite(deltaSeconds)) return;
  // Keep the controller alive even if an event handler swaps it.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  double remaining = static_cast<double>(deltaSeconds) * speed_;  // seconds at state speed 1

  // Taken before time moves, so the state being left fires no events for this frame.
  if (int t = readyTransition(); t >= 0) takeTransition(t);

  // Time still left after the last segment is dropped, so a cycle of instant exits ends.
  for (int segment = 0; segment < kMaxSegmentsPerFrame && remaining > 0.0; ++segment) {
    const AnimatorState& st = controller_->states[static_cast<size_t>(state_)];
    // Speed 0 freezes the state's time and keeps the division by st.speed below from being
    // reached.
    if (!(st.speed > 0.0f)) return;
    const double from = stateTime_;
    const double to = from + remaining * st.speed;

    // The earliest exit time crossed in this frame, among transitions that could be taken.
    double stop = to;
    bool exitCrossed = false;
    for (int index : transitionOrder_) {
      const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(index)];
      if (!t.hasExitTime || !leavesCurrent(index) || !conditionsHold(index)) continue;
      const double at = static_cast<double>(t.exitTime) * st.length;
      // An exit exactly at the start counts only on entry, which lets exitTime 0 work, since
      // entering a state does not recheck its transitions at once. For a time reached earlier,
      // readyTransition() has already had its turn.
      const bool ahead = at > from || (fresh_ && at >= from);
      if (ahead && at <= to && (!exitCrossed || at < stop)) {
        stop = at;
        exitCrossed = true;
      }
    }

    const int generation = generation_;
    // False may mean this animator was destroyed by a handler, so no member may be touched after
    // it.
    if (!fireEvents(from, stop, fresh_)) return;
    if (generation != generation_) return;  // an event handler chose the state
    stateTime_ = stop;
    fresh_ = false;
    // With no exit crossed the whole delta is used; a plain condition met by a handler waits for
    // the next advance.
    if (!exitCrossed) return;
    remaining = (to - stop) / st.speed;
    // Handlers may have changed parameters: choose again at this point.
    if (int t = readyTransition(); t >= 0) takeTransition(t);
  }
}

bool Animator::fireEvents(double from, double to, bool includeFrom) {
  const AnimatorState& st = controller_->states[static_cast<size_t>(state_)];
  if (st.events.empty()) return true;
  // setController() replaces this list, so the loops must return without another look at it once
  // deliver() gives false.
  const std::vector<size_t>& order = resolved_.eventOrder[static_cast<size_t>(state_)];
  const int generation = generation_;
  // The start is excluded because the previous segment already fired it; a fresh state has no
  // previous segment, so its start counts.
  auto due = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };

  if (!st.loop) {
    for (size_t i : order) {
      const AnimationEventDef& e = st.events[i];
      if (due(st.eventSeconds(e)) && !deliver(i, generation)) return false;
    }
    return true;
  }
  const double length = st.length;
  // One pass early, because an event at the end of a pass shares its time with the next start:
  // with length 2 and a fresh state at 4 s, the event at 2 s of pass 1 is due as well.
  long long firstPass = static_cast<long long>(std::floor(std::max(from, 0.0) / length)) - 1;
  const long long lastPass = static_cast<long long>(std::floor(to / length));
  if (firstPass < 0) firstPass = 0;
  // A huge delta on a tiny clip keeps only the latest passes: going from 0 to pass 200 starts at
  // 136 and drops the events before it.
  if (lastPass - firstPass > kMaxLoopPassesPerFrame) firstPass = lastPass - kMaxLoopPassesPerFrame;
  for (long long pass = firstPass; pass <= lastPass; ++pass) {
    for (size_t i : order) {
      const AnimationEventDef& e = st.events[i];
      // An event at the very end of a pass fires at that end, not again at the next start.
      if (due(static_cast<double>(pass) * length + st.eventSeconds(e)) && !deliver(i, generation))
        return false;
    }
  }
  return true;
}

// Returns false when the caller must stop walking events. An event that nobody receives is not
// such a case.
bool Animator::deliver(size_t eventIndex, int generation) {
  GameObject* go = gameObject();
  if (!go) return false;
  const auto state = static_cast<size_t>(state_);
  const AnimationEventDef& def = controller_->states[state].events[eventIndex];
  const AnimationEvent event{resolved_.eventNames[state][eventIndex], def.intParameter};
  // Held as Refs because one handler may destroy a later receiver; that one is skipped.
  std::vector<Ref<Component>> targets;
  for (AnimationEventReceiver* r : go->GetComponents<AnimationEventReceiver>())
    targets.emplace_back(dynamic_cast<Component*>(r));
  if (targets.empty()) {
    warnOnce("event:" + def.function,
             "no AnimationEventReceiver for event \"" + def.function + "\"");
    return true;
  }
  // Tested first after each call, since reading other members of a destroyed animator would be
  // invalid.
  Ref<Component> self(this);
  for (Ref<Component>& target : targets) {
    Component* c = target.get();
    if (!c) continue;
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c))
      receiver->OnAnimationEvent(event);
    // A handler may destroy or deactivate this animator, or move it to another state.
    if (!self || !isActiveAndEnabled() || generation != generation_) return false;
  }
  return true;
}

}  // namespace engine
