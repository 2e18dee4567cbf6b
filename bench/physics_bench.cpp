/*
 * Measures the cost of a physics step on a crowd of walkers among trigger volumes: steered, at
 * rest, and beside the same bodies in plain Bullet. Both scenes take their layout and steering
 * from the same helper functions, so a change there reaches both and keeps the comparison fair.
 * Each scene settles for 50 steps in its constructor, before any timing starts.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocCount.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr int kWalkers = 500;
constexpr int kZones = 300;
constexpr float kStep = 0.02f;

// Rows of 25, 2 apart: walker 0 starts at (-25, 1, -20) and walker 499 at (23, 1, 18).
Vector3 walkerStart(int i) {
  return {static_cast<float>(i % 25) * 2.0f - 25.0f, 1.0f,
          static_cast<float>(i / 25) * 2.0f - 20.0f};
}
Vector3 zoneCenter(int i) {
  return {static_cast<float>(i % 20) * 3.0f - 30.0f, 0.5f,
          static_cast<float>(i / 20) * 3.0f - 22.0f};
}
// Walkers are steered every step, as their agents do; they stay awake.
Vector3 walkVelocity(int frame, int i) {
  // The heading turns 0.05 rad a step, a full circle in about 126 steps, so walkers circle near
  // their start instead of leaving the zones. Adding `i` spreads their headings.
  const float phase = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
  return {2.0f * std::cos(phase), 0.0f, 2.0f * std::sin(phase)};
}

// Counts callbacks so the delivery path is exercised, as game code would be.
struct Counter : Component {
  void OnTriggerEnter(Collider*) override { ++events; }
  void OnTriggerStay(Collider*) override { ++events; }
  void OnTriggerExit(Collider*) override { ++events; }
  // Shared by all zones and not reset between runs.
  static inline int64_t events = 0;
};

// A battle-sized scene: a floor, 500 walkers (capsules, upright) and 300 trigger volumes.
struct Scene500 {
  Engine engine;
  std::vector<Rigidbody*> walkers;

  Scene500() {
    auto* floor = GameObject::Create("Floor");
    // Centre -0.5 and height 1 put the top at y = 0, where capsules 2 high and centred at 1 just
    // stand.
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < kWalkers; ++i) {
      auto* w = GameObject::Create("Walker");
      w->transform()->setPosition(walkerStart(i));
      auto* cap = w->AddComponent<CapsuleCollider>();
      cap->setRadius(0.4f);
      cap->setHeight(2.0f);
      auto* rb = w->AddComponent<Rigidbody>();
      rb->setConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
      walkers.push_back(rb);
    }
    for (int i = 0; i < kZones; ++i) {
      auto* t = GameObject::Create("Zone");
      t->transform()->setPosition(zoneCenter(i));
      auto* box = t->AddComponent<BoxCollider>();
      box->setSize({1.5f, 1, 1.5f});
      box->setIsTrigger(true);
      t->AddComponent<Counter>();
    }
    for (int i = 0; i < 50; ++i) engine.tick(0.02);  // settle on the floor
  }
  PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }
  // Steers, then calls the physics world directly instead of ticking the engine. The velocity's y
  // is 0, so each step also overwrites any falling speed.
  void step(int frame) {
    for (size_t i = 0; i < walkers.size(); ++i)
      walkers[i]->setVelocity(walkVelocity(frame, static_cast<int>(i)));
    world().fixedStep(kStep);
  }
};

// The same bodies in Bullet alone, set up as the engine sets them up, stepped the same way:
// the floor of the comparison.
struct BareScene {
  // Bullet keeps plain pointers to these parts, so they are declared before the world that uses
  // them and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(100, 0.5f, 100)};
  // Bullet's capsule height leaves out the round ends: 1.2 + 2 × 0.4 gives the engine walker's
  // 2.0. Its box shapes likewise take half sizes.
  btCapsuleShape walkerShape{0.4f, 1.2f};
  btBoxShape zoneShape{btVector3(0.75f, 0.5f, 0.75f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> walkers;

  // The mask leaves out other statics, so zones standing on the floor form no pairs with it. Being
  // marked asleep, a static needs no narrow-phase work against a sleeping walker, as Bullet skips
  // pairs with neither side active.
  void addStatic(btCollisionShape* shape, const Vector3& at, int flags) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setCollisionFlags(flags);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }

  BareScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    addStatic(&floorShape, {0, -0.5f, 0}, btCollisionObject::CF_STATIC_OBJECT);
    for (int i = 0; i < kWalkers; ++i) {
      btVector3 inertia;
      walkerShape.calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &walkerShape, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      const Vector3 at = walkerStart(i);
      body->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      // Turning about y only, the counterpart of freezing rotation about x and z.
      body->setAngularFactor(btVector3(0, 1, 0));
      // Bullet scales the speed by (1 - damping)^dt, so this value gives exp(-0.05 × dt), a decay
      // rate of 0.05 per second.
      body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
      body->setSleepingThresholds(0.1f, 0.1f);
      world.addRigidBody(body.get());
      walkers.push_back(std::move(body));
    }
    for (int i = 0; i < kZones; ++i)
      addStatic(&zoneShape, zoneCenter(i),
                btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // With 0 substeps allowed, Bullet takes exactly one step of the given length.
    for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 0, 0.02f);
  }
  ~BareScene() {
    // Bodies must leave the world first: the vectors owning them are destroyed before it, and its
    // destructor still visits whatever it holds.
    for (auto& b : walkers) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void step(int frame) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      const Vector3 v = walkVelocity(frame, static_cast<int>(i));
      walkers[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
      // Setting a velocity does not wake a sleeping body in Bullet.
      walkers[i]->activate(true);
    }
    world.stepSimulation(kStep, 0, kStep);
  }
};

double secondsOf(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_PhysicsStep_500Walkers300Triggers(benchmark::State& state) {
  Scene500 scene;
  int frame = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    kr_bench::AllocationScope count;
    scene.step(frame++);
    allocations += count.count();
  }
  state.counters["pairs"] = static_cast<double>(scene.world().pairCount());
  state.counters["colliders"] = static_cast<double>(scene.world().colliderCount());
  state.counters["allocsPerStep"] = static_cast<double>(allocations) / frame;
}
BENCHMARK(BM_PhysicsStep_500Walkers300Triggers)->Unit(benchmark::kMillisecond);

// The engine scene and the bare one, stepped alternately in one run; the reported time is the
// engine's, `ratio` is engine time over Bullet time.
void BM_PhysicsStepVsBareBullet(benchmark::State& state) {
  Scene500 scene;
  BareScene bare;
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{}, bareTime{};
  uint64_t engineAllocs = 0, bareAllocs = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    kr_bench::AllocationScope inEngine;
    scene.step(frame);
    // Read before the bare step, because this scope stays open until the iteration ends.
    engineAllocs += inEngine.count();
    const auto t1 = Clock::now();
    kr_bench::AllocationScope inBare;
    bare.step(frame);
    bareAllocs += inBare.count();
    const auto t2 = Clock::now();
    ++frame;
    engineTime += t1 - t0;
    bareTime += t2 - t1;
    // Only the engine's share is reported; the bare step runs in the same iteration but stays out
    // of the time.
    state.SetIterationTime(secondsOf(t1 - t0));
  }
  state.counters["bareMs"] = 1e3 * secondsOf(bareTime) / frame;
  state.counters["ratio"] = secondsOf(engineTime) / secondsOf(bareTime);
  state.counters["allocsPerStep"] = static_cast<double>(engineAllocs) / frame;
  state.counters["bareAllocsPerStep"] = static_cast<double>(bareAllocs) / frame;
}
BENCHMARK(BM_PhysicsStepVsBareBullet)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_500Resting300Triggers(benchmark::State& state) {
  Scene500 scene;
  PhysicsWorld& world = scene.world();
  // Four simulated seconds without steering, as scene.step would set the walkers moving again. The
  // `asleep` counter shows how many really came to rest.
  for (int i = 0; i < 200; ++i) world.fixedStep(0.02f);  // let them fall asleep
  for (auto _ : state) world.fixedStep(0.02f);
  int asleep = 0;
  for (Rigidbody* rb : scene.walkers) asleep += rb->IsSleeping() ? 1 : 0;
  state.counters["asleep"] = asleep;
  state.counters["pairs"] = static_cast<double>(world.pairCount());
}
BENCHMARK(BM_PhysicsStep_500Resting300Triggers)->Unit(benchmark::kMillisecond);

}  // namespace
