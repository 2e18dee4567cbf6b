/*
 * Drives animation by engine frames or direct time steps and checks which state is current and
 * which clip events arrive. The fixture parses the unit controller and puts it on an Animator; a
 * test then sets parameters, time passes, transitions change the state, and events passed on the
 * way reach the Relay on the same object, which logs them. Further tests cover interned names, the
 * loader's error messages and the simpler Animation clip player. Default frames last 1/40 s, so
 * the frame counts here turn into seconds by dividing by 40. Tests that create objects need a live
 * Engine first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A unit's controller as templates write it: "aid" picks standby/run/die, the "attack"
// trigger plays the attack clip, which reports its end the way the action relay expects.
const char* kUnitController = R"({
  "name": "Unit",
  "parameters": [ {"name": "aid", "type": "int", "default": 0},
                  {"name": "attack", "type": "trigger"} ],
  "defaultState": "standby",
  "states": [
    {"name": "standby", "length": 1.0, "loop": true},
    {"name": "run", "length": 0.5, "loop": true},
    {"name": "attack", "length": 0.5,
     "events": [ {"time": 0.125, "function": "hit", "int": 7},
                 {"normalizedTime": 1.0, "function": "finishAction", "int": 11} ]},
    {"name": "die", "length": 0.75,
     "events": [ {"normalizedTime": 1.0, "function": "finishAction", "int": 2} ]}
  ],
  "transitions": [
    {"from": "AnyState", "to": "die",
     "conditions": [ {"parameter": "aid", "mode": "equals", "value": 2} ]},
    {"from": "AnyState", "to": "attack",
     "conditions": [ {"parameter": "attack", "mode": "trigger"},
                     {"parameter": "aid", "mode": "notEquals", "value": 2} ]},
    {"from": "standby", "to": "run",
     "conditions": [ {"parameter": "aid", "mode": "equals", "value": 1} ]},
    {"from": "run", "to": "standby",
     "conditions": [ {"parameter": "aid", "mode": "equals", "value": 0} ]},
    {"from": "attack", "to": "standby", "hasExitTime": true, "exitTime": 1.0}
  ]
})";

struct Call {
  std::string function;
  // The event's "int" value: 7 for the hit, 11 for the end of an attack, 2 for the end of dying.
  int arg;
  std::string state;  // the animator's state when the call arrived
  int64_t frame;
};

// Stands in for the unit's action relay: records calls, and like a unit leaving for its pool
// it can deactivate its object when told it died.
class Relay : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& event) override {
    // State and frame are read while the event is being delivered, so a transition taken later in
    // the same step does not alter the record.
    calls.push_back({event.function.str(), event.intParameter,
                     GetComponent<Animator>()->currentStateName(), Engine::current().frameCount()});
    // The object is switched off from inside the animator's own callback, so the animator has to
    // cope with being deactivated in the middle of a step.
    if (deactivateOnDie && event.function == kFinishAction && event.intParameter == 2)
      gameObject()->SetActive(false);
  }
  // Interned once, so deliveries compare against a ready Name without looking the text up again.
  static inline const Name kFinishAction{"finishAction"};
  std::vector<Call> calls;
  bool deactivateOnDie = false;

  // Both parts must match: an attack and a death report through the same function, and the
  // argument alone tells them apart.
  size_t count(const std::string& function, int arg) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.function == function && c.arg == arg;
    return n;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The error text goes into the assertion, so a mistake in the JSON above shows its reason
    // here. A null controller ends SetUp and the test body is skipped.
    controller = AnimatorController::fromJsonText(kUnitController, &error);
    ASSERT_TRUE(controller) << error;
    unit = GameObject::Create("unit");
    animator = unit->AddComponent<Animator>();
    animator->setController(controller);
    // Added after the controller is set, and one test adds another receiver later still: the
    // animator must find receivers that arrive after it was set up.
    relay = unit->AddComponent<Relay>();
  }
  void frames(int n) { engine.runFrames(n); }

  // First member, so it is built before SetUp creates objects and destroyed after the members
  // below. The raw pointers own nothing; they refer to objects living in this engine.
  Engine engine;
  std::shared_ptr<AnimatorController> controller;
  GameObject* unit = nullptr;
  Animator* animator = nullptr;
  Relay* relay = nullptr;
};

TEST_F(AnimatorTest, AttackReportsItsEndOnceThenReturnsToStandby) {
  auto* second = unit->AddComponent<Relay>();  // every receiver of the object hears it
  frames(2);
  ASSERT_TRUE(animator->IsInState("standby"));
  animator->SetTrigger("attack");
  const int64_t start = engine.frameCount();
  // The limit of 100 frames is 2.5 s, five times the attack clip, so a missing report fails the
  // test instead of hanging it.
  ASSERT_TRUE(engine.runUntil(100, [&] { return relay->count("finishAction", 11) > 0; }));

  // 0.5 s at 40 frames a second; the report arrives while the attack state is still current.
  const Call& end = relay->calls.back();
  // The reference points into relay->calls, so use it before more frames run: a new event may
  // reallocate the vector.
  EXPECT_EQ(end.state, "attack");
  EXPECT_NEAR(static_cast<double>(end.frame - start), 20.0, 1.0);
  // The report and the exit-time transition fall in the same frame: the event saw "attack", yet
  // standby is current once that frame is over.
  EXPECT_TRUE(animator->IsInState("standby"));
  EXPECT_FALSE(animator->GetTrigger("attack"));

  // Another 5 s pass in standby, which has no events. The total must stay at two calls, the hit
  // and the end, which shows the used trigger does not start a second attack.
  frames(200);
  ASSERT_EQ(relay->calls.size(), 2u);
  EXPECT_EQ(relay->calls[0].function, "hit");
  EXPECT_EQ(relay->calls[0].arg, 7);
  EXPECT_EQ(relay->count("finishAction", 11), 1u);
  EXPECT_EQ(second->count("finishAction", 11), 1u);
  EXPECT_TRUE(animator->IsInState("standby"));
}

TEST(NameTest, InterningGivesOneIdPerText) {
  // b is joined at run time, so its equality with a comes from the text and not from a shared
  // literal. c differs in one capital letter: names are case-sensitive.
  const Name a("finishAction"), b(std::string("finish") + "Action"), c("finishaction");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.id(), b.id());
  EXPECT_NE(a, c);
  EXPECT_EQ(a.str(), "finishAction");
  EXPECT_TRUE(Name().empty());
  EXPECT_EQ(Name(""), Name());
  EXPECT_FALSE(a.empty());
}

TEST_F(AnimatorTest, ParametersAndEventsGoByInternedName) {
  static const Name kAid("aid"), kAttack("attack"), kHit("hit"), kMissing("speedX");
  std::vector<Name> heard;
  struct Listener : Component, AnimationEventReceiver {
    std::vector<Name>* out = nullptr;
    void OnAnimationEvent(const AnimationEvent& e) override { out->push_back(e.function); }
  };
  // Set before frames run, because the callback uses the pointer without a check. The vector is
  // local to this test, so no event may be delivered after the test body ends.
  unit->AddComponent<Listener>()->out = &heard;

  animator->SetInteger(kAid, 1);
  EXPECT_EQ(animator->GetInteger("aid"), 1) << "a Name and its text reach the same parameter";
  frames(1);
  EXPECT_TRUE(animator->IsInState("run"));
  animator->SetInteger(kAid, 0);
  // From run, both the attack transition and the one back to standby now hold. The 40 frames are 1
  // s, enough for the 0.5 s clip, and standby adds no events to the two expected.
  animator->SetTrigger(kAttack);
  EXPECT_TRUE(animator->GetTrigger(kAttack));
  frames(40);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], kHit);
  EXPECT_EQ(heard[1], Name("finishAction"));
  EXPECT_FALSE(animator->GetTrigger(kAttack)) << "consumed by the transition";

  Log::Capture capture;
  // Two calls with the same unknown name must give one warning, or code that sets a parameter each
  // frame would flood the log.
  animator->SetFloat(kMissing, 1.0f);
  animator->SetFloat(kMissing, 2.0f);
  animator->SetBool(kAid, true);  // wrong type
  EXPECT_EQ(capture.count("no parameter \"speedX\""), 1u);
  EXPECT_EQ(capture.count("\"aid\" has another type"), 1u);
  // aid was last set to 0 above. Had the mistyped true been stored as a number, it would read 1
  // here.
  EXPECT_EQ(animator->GetInteger(kAid), 0);
}

TEST_F(AnimatorTest, DeathReportsOnceAndStaysDeadUntilThePoolBringsItBack) {
  animator->SetInteger("aid", 2);
  frames(200);  // 5 s: long past the 0.75 s clip
  // aid stays 2, so the AnyState condition for die goes on holding. If it re-entered the state it
  // is already in, the clip would restart and report again about every 0.75 s.
  EXPECT_EQ(relay->count("finishAction", 2), 1u);
  EXPECT_EQ(relay->calls.size(), 1u);
  EXPECT_TRUE(animator->IsInState("die"));
  // The clip's own time stops at its end: 5 s over a 0.75 s clip still reads 1 and not about 6.7.
  EXPECT_FLOAT_EQ(animator->clipNormalizedTime(), 1.0f);
  // The attack transition also requires aid to differ from 2, so the trigger alone cannot bring
  // the unit out of die.
  animator->SetTrigger("attack");  // a dead unit does not attack
  frames(40);
  EXPECT_TRUE(animator->IsInState("die"));
  EXPECT_EQ(relay->calls.size(), 1u);

  // As in battle: the report sends the unit back to its pool; reuse starts it fresh.
  relay->calls.clear();
  relay->deactivateOnDie = true;
  // While aid is 2 no transition leads out of die, so Play has to force the state. The next frames
  // then take the unit into die a second time, and 60 frames are 1.5 s, twice the clip.
  animator->Play("standby");
  animator->SetInteger("aid", 2);
  frames(60);
  EXPECT_FALSE(unit->activeSelf());
  EXPECT_EQ(relay->count("finishAction", 2), 1u);
  unit->SetActive(true);
  // Reactivation must restore both the default state and the parameter defaults. With aid left at
  // 2 the unit would die again and the count below would reach 2.
  EXPECT_TRUE(animator->IsInState("standby"));
  EXPECT_EQ(animator->GetInteger("aid"), 0);
  frames(60);
  EXPECT_EQ(relay->count("finishAction", 2), 1u);
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeTransitionsAndEvents) {
  animator->SetTrigger("attack");
  frames(10);  // a quarter into the clip; "hit" at 0.125 s has fired
  ASSERT_TRUE(animator->IsInState("attack"));
  const float frozenAt = animator->normalizedTime();
  const size_t callsBefore = relay->calls.size();

  animator->setSpeed(0.0f);
  // At normal speed this would send the unit to die. Staying in attack for 200 frames shows that
  // transitions are held as well as the clock.
  animator->SetInteger("aid", 2);
  frames(200);
  EXPECT_TRUE(animator->IsInState("attack"));
  EXPECT_FLOAT_EQ(animator->normalizedTime(), frozenAt);
  EXPECT_EQ(relay->calls.size(), callsBefore);

  // Undone before the speed comes back; otherwise the first running frame would take the death
  // transition and the attack would never report its end.
  animator->SetInteger("aid", 0);
  animator->setSpeed(1.0f);
  // The clip goes on from where it froze, with about 0.25 s or 10 frames left, well within the
  // limit of 40.
  ASSERT_TRUE(engine.runUntil(40, [&] { return relay->count("finishAction", 11) == 1; }));
  EXPECT_TRUE(animator->IsInState("standby"));
}

TEST_F(AnimatorTest, UpdateModeChoosesTheClock) {
  struct Case {
    AnimatorUpdateMode mode;
    bool runsWhilePaused;
  };
  for (const Case& c :
       {Case{AnimatorUpdateMode::Normal, false}, Case{AnimatorUpdateMode::UnscaledTime, true}}) {
    // Each case starts the clip from 0, so a time above 0 below can come only from the ten paused
    // frames. Those are 0.25 s of unscaled time, less than the 0.5 s clip.
    animator->Play("attack");
    animator->setUpdateMode(c.mode);
    engine.setTimeScale(0.0f);
    frames(10);
    EXPECT_EQ(animator->normalizedTime() > 0.0f, c.runsWhilePaused);
    // Restored so that the next case begins under the same conditions.
    engine.setTimeScale(1.0f);
  }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
  animator->SetTrigger("attack");
  animator->SetTrigger("attack");  // setting twice is still one attack
  frames(200);
  EXPECT_EQ(relay->count("finishAction", 11), 1u);
  EXPECT_FALSE(animator->GetTrigger("attack"));

  // A trigger waits until a transition can take it, and reset before that it never fires.
  animator->SetInteger("aid", 2);
  // Two frames let the unit enter die before the trigger is set. With aid at 2 the attack
  // transition cannot take it, so it must still be pending ten frames later.
  frames(2);
  animator->SetTrigger("attack");
  frames(10);
  EXPECT_TRUE(animator->GetTrigger("attack"));
  // Has to come before aid returns to 0, since from then on a pending trigger would start an
  // attack. The count of 1 checked below is the attack from the start of the test.
  animator->ResetTrigger("attack");
  animator->Play("standby");
  animator->SetInteger("aid", 0);
  frames(100);
  EXPECT_EQ(relay->count("finishAction", 11), 1u);
  EXPECT_TRUE(animator->IsInState("standby"));
}

TEST_F(AnimatorTest, ALargeStepFiresEveryPassedEventInOrderAndCarriesOnInTheNextState) {
  animator->SetTrigger("attack");
  // Steps the animator directly, without an engine frame. The trigger is taken before time is
  // spent, the attack uses 0.5 s, and the remaining 9.5 s go to standby. stateTime therefore
  // counts on through loops and does not wrap at standby's 1 s length.
  animator->advance(10.0f);
  ASSERT_EQ(relay->calls.size(), 2u);
  EXPECT_EQ(relay->calls[0].function, "hit");
  EXPECT_EQ(relay->calls[1].function, "finishAction");
  EXPECT_EQ(relay->calls[1].state, "attack");
  EXPECT_TRUE(animator->IsInState("standby"));
  EXPECT_NEAR(animator->stateTime(), 9.5, 1e-4);

  // Looping: every pass fires again; events at the start of a pass fire on entry.
  auto loopCtl = AnimatorController::fromJson(nlohmann::json::parse(R"({
    "states": [ {"name": "spin", "length": 1.0, "loop": true,
                 "events": [ {"time": 0.9, "function": "c"}, {"time": 0.0, "function": "a"},
                             {"normalizedTime": 0.5, "function": "b"} ]} ] })"));
  ASSERT_TRUE(loopCtl);
  animator->setController(loopCtl);
  relay->calls.clear();
  // Events fire in time order, not in the order listed: a at 0, b at 0.5, c at 0.9. Two full
  // passes give abcabc, and the half pass adds a at 2.0 and b at exactly 2.5, so the end of a step
  // is included.
  animator->advance(2.5f);
  std::string order;
  for (const Call& c : relay->calls) order += c.function;
  EXPECT_EQ(order, "abcabcab");
  relay->calls.clear();
  animator->advance(0.4f);  // 2.5 → 2.9: only "c"
  // b at 2.5 already fired as the end of the previous step, so the start of a step is excluded;
  // otherwise it would fire twice.
  ASSERT_EQ(relay->calls.size(), 1u);
  EXPECT_EQ(relay->calls[0].function, "c");
}

TEST_F(AnimatorTest, UnknownParametersAndStatesWarnOnceAndChangeNothing) {
  // No frame runs in this test, so the warnings and refusals come from the calls themselves, and
  // standby is current as soon as the controller is set.
  Log::Capture log;
  animator->SetInteger("speed", 3);
  animator->SetInteger("speed", 4);
  animator->SetBool("aid", true);  // wrong type
  animator->Play("fly");
  EXPECT_EQ(log.count("no parameter \"speed\""), 1u);
  EXPECT_EQ(log.count("has another type"), 1u);
  EXPECT_EQ(log.count("no state \"fly\""), 1u);
  EXPECT_EQ(animator->GetInteger("aid"), 0);
  EXPECT_TRUE(animator->IsInState("standby"));
}

TEST(AnimatorControllerJson, BadControllersAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Keep each text to a single mistake, since one message is looked for. The expected text is a
  // fragment of it, with the path of the field where there is one; indices count from 0.
  const Case cases[] = {
      {"{not json", "not valid JSON"},
      {"[]", "expected a JSON object"},
      {R"({"name": "X"})", "missing \"states\""},
      {R"({"states": []})", "at least one state"},
      {R"({"states": [{"name": "a", "length": "long"}]})", "states[0].length: expected a number"},
      {R"({"states": [{"name": "a", "length": -1}]})", "states[0].length: must be a positive"},
      {R"({"states": [{"name": "a"}, {"name": "a"}]})", "duplicate state \"a\""},
      {R"({"states": [{"name": "a"}], "defaultState": "b"})", "no state named \"b\""},
      {R"({"parameters": [{"name": "p", "type": "string"}], "states": [{"name": "a"}]})",
       "parameters[0].type: unknown parameter type \"string\""},
      {R"({"states": [{"name": "a", "length": 1,
           "events": [{"time": 2, "function": "f"}]}]})",
       "states[0].events[0]: time 2.0"},
      {R"({"states": [{"name": "a", "events": [{"time": 0.5, "normalizedTime": 0.5,
           "function": "f"}]}]})",
       "exactly one of \"time\" or \"normalizedTime\""},
      {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b",
           "hasExitTime": true}]})",
       "transitions[0].to: no state named \"b\""},
      {R"({"states": [{"name": "a"}, {"name": "b"}],
           "transitions": [{"from": "a", "to": "b"}]})",
       "transitions[0]: needs a condition or an exit time"},
      {R"({"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b",
           "conditions": [{"parameter": "go", "mode": "trigger"}]}]})",
       "conditions[0].parameter: no parameter named \"go\""},
      {R"({"parameters": [{"name": "aid", "type": "int"}],
           "states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b",
           "conditions": [{"parameter": "aid", "mode": "trigger"}]}]})",
       "does not apply to the int parameter \"aid\""},
      {R"({"parameters": [{"name": "aid", "type": "int"}],
           "states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b",
           "conditions": [{"parameter": "aid", "mode": "bigger"}]}]})",
       "unknown condition mode \"bigger\""},
      {R"({"parameters": [{"name": "aid", "type": "int"}],
           "states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b",
           "conditions": [{"parameter": "aid", "mode": "equals", "value": 1.5}]}]})",
       "conditions[0].value: must be a whole number"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a message logged for an earlier one cannot satisfy this
    // check. The reason must reach both the caller's string and the log.
    Log::Capture log;
    std::string error;
    EXPECT_EQ(AnimatorController::fromJsonText(c.json, &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    EXPECT_TRUE(log.contains(c.expected)) << c.json;
  }
}

TEST(AnimatorControllerJson, TheUnitShapeLoadsWithEverything) {
  auto c = AnimatorController::fromJsonText(kUnitController);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "Unit");
  EXPECT_EQ(c->parameters.size(), 2u);
  EXPECT_EQ(c->parameters[1].type, AnimatorParameterType::Trigger);
  const AnimatorState* attack = c->findState("attack");
  ASSERT_TRUE(attack);
  // The JSON gives no "loop" for attack, so this checks the default.
  EXPECT_FALSE(attack->loop);
  ASSERT_EQ(attack->events.size(), 2u);
  // The two ways to place an event come out in seconds: "time" 0.125 is used as it stands, while
  // "normalizedTime" 1.0 is multiplied by the 0.5 s length.
  EXPECT_FLOAT_EQ(attack->eventSeconds(attack->events[0]), 0.125f);
  EXPECT_FLOAT_EQ(attack->eventSeconds(attack->events[1]), 0.5f);
  // Indices follow the order in the JSON: 0 is AnyState to die, 4 is attack to standby.
  EXPECT_TRUE(c->transitions[0].fromAnyState);
  EXPECT_TRUE(c->transitions[4].hasExitTime);
  EXPECT_EQ(c->defaultStateIndex(), c->stateIndex("standby"));
}

TEST(AnimationClips, PlayStopAndTheEndOfAClip) {
  Engine engine;
  GameObject* box = GameObject::Create("box");
  auto* anim = box->AddComponent<Animation>();
  ASSERT_TRUE(anim->loadJson(nlohmann::json::parse(R"({
    "clips": [ {"name": "Close", "length": 0.25}, {"name": "Open", "length": 0.5},
               {"name": "idle", "length": 1.0, "loop": true} ],
    "clip": "Close", "playAutomatically": false })")));
  // isPlaying() asks whether something plays, IsPlaying(name) whether that clip does; they differ
  // by one capital. Naming a clip in the JSON must not start it when playAutomatically is false.
  EXPECT_FALSE(anim->isPlaying());

  EXPECT_TRUE(anim->Play("Open"));
  EXPECT_TRUE(anim->IsPlaying("Open"));
  EXPECT_FALSE(anim->IsPlaying("Close"));
  // Ten frames are 0.25 s, half of Open. The next twelve bring it to 0.55 s, just past the 0.5 s
  // end.
  engine.runFrames(10);
  EXPECT_TRUE(anim->isPlaying());
  engine.runFrames(12);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->currentClipName(), "Open");  // holds its last pose
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);

  EXPECT_TRUE(anim->Play("idle"));
  // 2.5 s on a 1 s looping clip: it keeps playing until Stop is called.
  engine.runFrames(100);
  EXPECT_TRUE(anim->IsPlaying("idle"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());

  Log::Capture log;
  EXPECT_FALSE(anim->Play("Fly"));
  EXPECT_TRUE(log.contains("no clip \"Fly\""));
  std::string error;
  EXPECT_FALSE(
      anim->loadJson(nlohmann::json::parse(R"({"clips": [{"name": "x", "length": 0}]})"), &error));
  EXPECT_NE(error.find("clips[0].length"), std::string::npos);
  // So a load has to check the new clips before it replaces the old ones.
  EXPECT_TRUE(anim->GetClip("Open"));  // a refused load keeps what was there
}

}  // namespace
