#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Counts callbacks so the delivery path is exercised, as game code would be.
struct Counter : Component {
  void OnTriggerEnter(Collider*) override { ++events; }
  void OnTriggerStay(Collider*) override { ++events; }
  void OnTriggerExit(Collider*) override { ++events; }
  static inline int64_t events = 0;
};

// A battle-sized scene: a floor, 500 walkers (capsules, upright) and 300 trigger volumes.
struct Scene500 {
  Engine engine;
  std::vector<Rigidbody*> walkers;

  Scene500() {
    auto* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < 500; ++i) {
      auto* w = GameObject::Create("Walker");
      w->transform()->setPosition({static_cast<float>(i % 25) * 2.0f - 25.0f, 1.0f,
                                   static_cast<float>(i / 25) * 2.0f - 20.0f});
      auto* cap = w->AddComponent<CapsuleCollider>();
      cap->setRadius(0.4f);
      cap->setHeight(2.0f);
      auto* rb = w->AddComponent<Rigidbody>();
      rb->setConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
      walkers.push_back(rb);
    }
    for (int i = 0; i < 300; ++i) {
      auto* t = GameObject::Create("Zone");
      t->transform()->setPosition({static_cast<float>(i % 20) * 3.0f - 30.0f, 0.5f,
                                   static_cast<float>(i / 20) * 3.0f - 22.0f});
      auto* box = t->AddComponent<BoxCollider>();
      box->setSize({1.5f, 1, 1.5f});
      box->setIsTrigger(true);
      t->AddComponent<Counter>();
    }
    for (int i = 0; i < 50; ++i) engine.tick(0.02);  // settle on the floor
  }
};

void BM_PhysicsStep_500Walkers300Triggers(benchmark::State& state) {
  Scene500 scene;
  PhysicsWorld& world = scene.engine.system<PhysicsWorld>();
  int frame = 0;
  for (auto _ : state) {
    // Walkers are steered every step, as their agents do; they stay awake.
    const float a = static_cast<float>(frame++) * 0.05f;
    for (size_t i = 0; i < scene.walkers.size(); ++i) {
      const float phase = a + static_cast<float>(i);
      scene.walkers[i]->setVelocity({2.0f * std::cos(phase), 0.0f, 2.0f * std::sin(phase)});
    }
    world.fixedStep(0.02f);
  }
  state.counters["pairs"] = static_cast<double>(world.pairCount());
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_PhysicsStep_500Walkers300Triggers)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_500Resting300Triggers(benchmark::State& state) {
  Scene500 scene;
  PhysicsWorld& world = scene.engine.system<PhysicsWorld>();
  for (int i = 0; i < 200; ++i) world.fixedStep(0.02f);  // let them fall asleep
  for (auto _ : state) world.fixedStep(0.02f);
  int asleep = 0;
  for (Rigidbody* rb : scene.walkers) asleep += rb->IsSleeping() ? 1 : 0;
  state.counters["asleep"] = asleep;
  state.counters["pairs"] = static_cast<double>(world.pairCount());
}
BENCHMARK(BM_PhysicsStep_500Resting300Triggers)->Unit(benchmark::kMillisecond);

}  // namespace
