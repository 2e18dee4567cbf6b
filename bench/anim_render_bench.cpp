/*
 * Measures two per-frame costs with Google Benchmark: ticking an engine full of animated units,
 * and projecting a world point to the screen. In the first, an event at the end of each attack
 * sets the trigger again, so the units keep changing states instead of settling in standby.
 */
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// The event sits at normalized time 1.0, the end of the half-second attack.
const char* kController = R"({
  "parameters": [ {"name": "aid", "type": "int"}, {"name": "attack", "type": "trigger"} ],
  "states": [ {"name": "standby", "length": 1.0, "loop": true},
              {"name": "attack", "length": 0.5,
               "events": [ {"normalizedTime": 1.0, "function": "finishAction", "int": 11} ]} ],
  "transitions": [
    {"from": "AnyState", "to": "attack",
     "conditions": [ {"parameter": "attack", "mode": "trigger"} ]},
    {"from": "attack", "to": "standby", "hasExitTime": true} ] })";

// Re-arms the attack as soon as it ends, as a unit in a long fight does.
class Rearm : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent&) override {
    GetComponent<Animator>()->SetTrigger(kAttack);
  }
  static inline const Name kAttack{"attack"};
};

// A battle's worth of animated units: one frame of the animation system.
void BM_AnimatorsPerFrame(benchmark::State& state) {
  Engine engine;
  auto controller = AnimatorController::fromJsonText(kController);
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject* go = GameObject::Create("unit");
    auto* a = go->AddComponent<Animator>();
    a->setController(controller);
    go->AddComponent<Rearm>();
    a->SetTrigger("attack");
  }
  // Each tick is 25 ms, so an attack of 0.5 s lasts about 20 iterations.
  for (auto _ : state) engine.tick(1.0 / 40.0);
  // Counts one item per unit and tick, which makes runs with 100 and 500 units comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(100)->Arg(500);

// Life bars and pointers project every unit every frame.
void BM_WorldToScreenPoint(benchmark::State& state) {
  Engine engine;
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->transform()->setPosition({0.0f, 15.0f, -12.0f});
  cam->transform()->setEulerAngles({50.0f, 0.0f, 0.0f});
  Vector3 p(1.0f, 0.0f, 2.0f);
  for (auto _ : state) {
    // Moving the point gives each call a new input.
    p.x += 0.001f;
    benchmark::DoNotOptimize(cam->WorldToScreenPoint(p));
  }
}
BENCHMARK(BM_WorldToScreenPoint);

}  // namespace
