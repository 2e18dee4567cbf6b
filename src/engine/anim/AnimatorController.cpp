/*
 * Turns JSON into a controller in two stages. The parse functions check shapes and types field by
 * field and copy names as plain text; validate() then checks what spans the whole controller, such
 * as duplicate names, references between the lists and ranges. Problems travel as a LoadError
 * carrying a path such as states[2].events[0], and fromJson() turns the first one into a single
 * log line and a null result. Position in the parameter, state and transition lists matters, since
 * Animator addresses them by index.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/json/JsonText.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Thrown inside the loader only; carries "where: what".
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Never returns, which lets parseType() and parseMode() end on it without a return value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw LoadError(where + ": " + what);
}

// Returns null only for an absent key. An explicit JSON null is found, so the typed readers reject
// it instead of using the fallback.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::string requireString(const json& obj, const char* key, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) fail(where, std::string("missing \"") + key + "\"");
  if (!v->is_string()) fail(where + "." + key, "expected a string");
  return v->get<std::string>();
}

std::string optString(const json& obj, const char* key, const std::string& where,
                      const std::string& fallback) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) fail(where + "." + key, "expected a string");
  return v->get<std::string>();
}

float optNumber(const json& obj, const char* key, const std::string& where, float fallback) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (!v->is_number()) fail(where + "." + key, "expected a number");
  const double d = v->get<double>();
  // The range is checked as double because a value such as 1e39 is finite there but does not fit a
  // float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    fail(where + "." + key, "expected a finite number");
  return static_cast<float>(d);
}

// A number written as 2.0 is refused: the JSON library stores it as floating point.
int optInt(const json& obj, const char* key, const std::string& where, int fallback) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (!v->is_number_integer()) fail(where + "." + key, "expected an integer");
  return v->get<int>();
}

bool optBool(const json& obj, const char* key, const std::string& where, bool fallback) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) fail(where + "." + key, "expected true or false");
  return v->get<bool>();
}

// Null means the key is absent; an empty array comes back as a pointer. parseStates() relies on
// this: no "states" fails there, an empty list fails in validate().
const json* optArray(const json& obj, const char* key, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) return nullptr;
  if (!v->is_array()) fail(where + "." + key, "expected an array");
  return v;
}

AnimatorParameterType parseType(const std::string& text, const std::string& where) {
  if (text == "int") return AnimatorParameterType::Int;
  if (text == "float") return AnimatorParameterType::Float;
  if (text == "bool") return AnimatorParameterType::Bool;
  if (text == "trigger") return AnimatorParameterType::Trigger;
  fail(where, "unknown parameter type \"" + text + "\" (int, float, bool or trigger)");
}

// "true" and "trigger" share one mode, as Animator keeps bools and triggers in the same flag;
// validate() decides which modes fit which parameter type.
AnimatorConditionMode parseMode(const std::string& text, const std::string& where) {
  if (text == "equals") return AnimatorConditionMode::Equals;
  if (text == "notEquals") return AnimatorConditionMode::NotEquals;
  if (text == "greater") return AnimatorConditionMode::Greater;
  if (text == "less") return AnimatorConditionMode::Less;
  if (text == "true" || text == "trigger") return AnimatorConditionMode::If;
  if (text == "false") return AnimatorConditionMode::IfNot;
  fail(where, "unknown condition mode \"" + text +
                  "\" (equals, notEquals, greater, less, true, false or trigger)");
}

const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// List order is kept, as it becomes the index Animator uses for values. Duplicate and empty names
// are left to validate().
void parseParameters(const json& root, AnimatorController& c) {
  const json* list = optArray(root, "parameters", "controller");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = "parameters[" + std::to_string(i) + "]";
    const json& p = (*list)[i];
    if (!p.is_object()) fail(where, "expected an object");
    AnimatorParameter param;
    param.name = requireString(p, "name", where);
    param.type = parseType(requireString(p, "type", where), where + ".type");
    // The type decides how "default" is read, so it must be parsed first: 1 suits an int or float
    // but fails for a bool.
    switch (param.type) {
      case AnimatorParameterType::Int:
        param.defaultInt = optInt(p, "default", where, 0);
        break;
      case AnimatorParameterType::Float:
        param.defaultFloat = optNumber(p, "default", where, 0.0f);
        break;
      case AnimatorParameterType::Bool:
        param.defaultBool = optBool(p, "default", where, false);
        break;
      case AnimatorParameterType::Trigger:
        if (member(p, "default")) fail(where + ".default", "a trigger has no default");
        break;
    }
    c.parameters.push_back(std::move(param));
  }
}

// A state needs only a name: it then lasts 1 s, does not loop and runs at speed 1.
void parseStates(const json& root, AnimatorController& c) {
  const json* list = optArray(root, "states", "controller");
  if (!list) fail("controller", "missing \"states\"");
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = "states[" + std::to_string(i) + "]";
    const json& s = (*list)[i];
    if (!s.is_object()) fail(where, "expected an object");
    AnimatorState state;
    state.name = requireString(s, "name", where);
    state.length = optNumber(s, "length", where, 1.0f);
    state.loop = optBool(s, "loop", where, false);
    state.speed = optNumber(s, "speed", where, 1.0f);
    if (const json* events = optArray(s, "events", where)) {
      for (size_t k = 0; k < events->size(); ++k) {
        const std::string ew = where + ".events[" + std::to_string(k) + "]";
        const json& e = (*events)[k];
        if (!e.is_object()) fail(ew, "expected an object");
        AnimationEventDef ev;
        const bool hasTime = member(e, "time") != nullptr;
        const bool hasNorm = member(e, "normalizedTime") != nullptr;
        // Equal flags mean both keys or neither, so one test covers the two mistakes.
        if (hasTime == hasNorm) fail(ew, "give exactly one of \"time\" or \"normalizedTime\"");
        ev.normalized = hasNorm;
        ev.time =
            hasNorm ? optNumber(e, "normalizedTime", ew, 0.0f) : optNumber(e, "time", ew, 0.0f);
        ev.function = requireString(e, "function", ew);
        ev.intParameter = optInt(e, "int", ew, 0);
        state.events.push_back(std::move(ev));
      }
    }
    c.states.push_back(std::move(state));
  }
}

// State and parameter names stay text here and are not looked up, so an unknown one surfaces in
// validate().
void parseTransitions(const json& root, AnimatorController& c) {
  const json* list = optArray(root, "transitions", "controller");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = "transitions[" + std::to_string(i) + "]";
    const json& t = (*list)[i];
    if (!t.is_object()) fail(where, "expected an object");
    AnimatorTransition tr;
    const std::string from = requireString(t, "from", where);
    // The reserved name becomes a flag and tr.from is left unset, so it is never looked up as a
    // state.
    tr.fromAnyState = from == AnimatorController::kAnyState;
    if (!tr.fromAnyState) tr.from = from;
    tr.to = requireString(t, "to", where);
    tr.hasExitTime = optBool(t, "hasExitTime", where, false);
    // The default of 1 means the end of the clip: with length 2 the transition opens at 2 s. The
    // value has no effect on playback unless hasExitTime is true.
    tr.exitTime = optNumber(t, "exitTime", where, 1.0f);
    tr.canTransitionToSelf = optBool(t, "canTransitionToSelf", where, false);
    if (const json* conds = optArray(t, "conditions", where)) {
      for (size_t k = 0; k < conds->size(); ++k) {
        const std::string cw = where + ".conditions[" + std::to_string(k) + "]";
        const json& cj = (*conds)[k];
        if (!cj.is_object()) fail(cw, "expected an object");
        AnimatorCondition cond;
        cond.parameter = requireString(cj, "parameter", cw);
        cond.mode = parseMode(requireString(cj, "mode", cw), cw + ".mode");
        // Left out, the value is 0, so "greater" alone means above zero; the flag modes ignore it.
        cond.threshold = optNumber(cj, "value", cw, 0.0f);
        tr.conditions.push_back(std::move(cond));
      }
    }
    c.transitions.push_back(std::move(tr));
  }
}

std::string transitionWhere(size_t i) {
  return "transitions[" + std::to_string(i) + "]";
}

}  // namespace

// Returns an empty string when every check passes, else the first problem found. fail() serves as
// the early exit from the nested loops, and the catch turns it into the return value. Controllers
// built in code can be checked the same way.
std::string AnimatorController::validate() const {
  try {
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < parameters.size(); ++i) {
      const std::string where = "parameters[" + std::to_string(i) + "]";
      if (parameters[i].name.empty()) fail(where + ".name", "empty name");
      if (!seen.insert(parameters[i].name).second)
        fail(where, "duplicate parameter \"" + parameters[i].name + "\"");
    }
    if (states.empty()) fail("states", "a controller needs at least one state");
    // Cleared so that a state may share a parameter's name.
    seen.clear();
    for (size_t i = 0; i < states.size(); ++i) {
      const AnimatorState& s = states[i];
      const std::string where = "states[" + std::to_string(i) + "]";
      if (s.name.empty()) fail(where + ".name", "empty name");
      // A state by this name could not be a transition's source, as parseTransitions() reads it as
      // any state.
      if (s.name == kAnyState) fail(where + ".name", "\"AnyState\" is reserved");
      if (!seen.insert(s.name).second) fail(where, "duplicate state \"" + s.name + "\"");
      // Written as !(x > 0) to catch NaN too. Animator divides by the length to get normalized
      // time and loop passes, so zero must not get through.
      if (!(s.length > 0.0f) || !std::isfinite(s.length))
        fail(where + ".length", "must be a positive number of seconds");
      if (!(s.speed >= 0.0f) || !std::isfinite(s.speed))
        fail(where + ".speed", "must be zero or more");
      for (size_t k = 0; k < s.events.size(); ++k) {
        const AnimationEventDef& e = s.events[k];
        const std::string ew = where + ".events[" + std::to_string(k) + "]";
        if (e.function.empty()) fail(ew + ".function", "empty function name");
        const float at = s.eventSeconds(e);
        // The small margin absorbs float rounding at the clip's end: a length of 2 accepts up to
        // about 2.000002.
        if (!(at >= 0.0f) || at > s.length * (1.0f + 1e-6f))
          fail(ew, "time " + std::to_string(at) + " s lies outside the clip (0.." +
                       std::to_string(s.length) + " s)");
      }
    }
    if (!defaultState.empty() && stateIndex(defaultState) < 0)
      fail("defaultState", "no state named \"" + defaultState + "\"");
    for (size_t i = 0; i < transitions.size(); ++i) {
      const AnimatorTransition& t = transitions[i];
      const std::string where = transitionWhere(i);
      if (!t.fromAnyState && stateIndex(t.from) < 0)
        fail(where + ".from", "no state named \"" + t.from + "\"");
      if (stateIndex(t.to) < 0) fail(where + ".to", "no state named \"" + t.to + "\"");
      // With neither, the transition would be ready at every check and its source state would be
      // left at once.
      if (t.conditions.empty() && !t.hasExitTime) fail(where, "needs a condition or an exit time");
      // Values above 1 are allowed: 2.5 leaves a looping state halfway through its third pass.
      if (t.hasExitTime && (!(t.exitTime >= 0.0f) || !std::isfinite(t.exitTime)))
        fail(where + ".exitTime", "must be zero or more");
      for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& cond = t.conditions[k];
        const std::string cw = where + ".conditions[" + std::to_string(k) + "]";
        const int p = parameterIndex(cond.parameter);
        if (p < 0) fail(cw + ".parameter", "no parameter named \"" + cond.parameter + "\"");
        const AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
        const bool numeric =
            type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
        bool ok = false;
        switch (cond.mode) {
          case AnimatorConditionMode::Equals:
          case AnimatorConditionMode::NotEquals:
            ok = type == AnimatorParameterType::Int;  // float equality is never reliable
            // Animator casts the threshold to int, so 2.5 would compare as 2. The bound is the
            // largest float below 2^31; a larger one would overflow the cast.
            if (ok && (cond.threshold != std::floor(cond.threshold) ||
                       std::fabs(cond.threshold) > 2147483520.0f))
              fail(cw + ".value", "must be a whole number for an int parameter");
            break;
          case AnimatorConditionMode::Greater:
          case AnimatorConditionMode::Less:
            ok = numeric;
            break;
          case AnimatorConditionMode::If:
            ok = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            break;
          // Unlike If, this excludes triggers: a transition cannot wait for one to be unset.
          case AnimatorConditionMode::IfNot:
            ok = type == AnimatorParameterType::Bool;
            break;
        }
        if (!ok)
          fail(cw + ".mode", std::string("does not apply to the ") + typeName(type) +
                                 " parameter \"" + cond.parameter + "\"");
      }
    }
  } catch (const LoadError& e) {
    return e.what();
  }
  return {};
}

// Parse and validation problems meet in one string, which stays empty on success. error is written
// only on failure and may be null.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& root,
                                                                 std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  std::string problem;
  try {
    if (!root.is_object()) fail("controller", "expected a JSON object");
    c->name = optString(root, "name", "controller", "");
    parseParameters(root, *c);
    parseStates(root, *c);
    parseTransitions(root, *c);
    c->defaultState = optString(root, "defaultState", "controller", "");
    problem = c->validate();
  } catch (const LoadError& e) {
    problem = e.what();
  } catch (const nlohmann::json::exception& e) {
    problem = std::string("malformed JSON value: ") + e.what();
  }
  if (problem.empty()) return c;
  const std::string line = "AnimatorController \"" + c->name + "\": " + problem;
  Log::Error(line);
  if (error) *error = line;
  return nullptr;
}

// Broken text comes back from the parser as a discarded value and is reported here; well-formed
// text of the wrong shape, such as an array, is left to fromJson().
std::shared_ptr<AnimatorController> AnimatorController::fromJsonText(std::string_view text,
                                                                     std::string* error) {
  std::string why;
  nlohmann::json root = parseJsonDocument(text, &why);
  if (root.is_discarded()) {
    const std::string line = "AnimatorController: the text is not valid JSON (" + why + ")";
    Log::Error(line);
    if (error) *error = line;
    return nullptr;
  }
  return fromJson(root, error);
}

// Linear search in which the first match wins. Animator resolves its transitions through this once
// per controller, not per frame.
int AnimatorController::stateIndex(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Points into states, so adding or removing states may leave it dangling.
const AnimatorState* AnimatorController::findState(std::string_view stateName) const {
  const int i = stateIndex(stateName);
  return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// Falls back to 0 for an empty or unknown name. That is also the result with no states, so a
// caller must check the list first, as Animator::resetToDefaults() does.
int AnimatorController::defaultStateIndex() const {
  const int i = defaultState.empty() ? 0 : stateIndex(defaultState);
  return i < 0 ? 0 : i;
}

}  // namespace engine
