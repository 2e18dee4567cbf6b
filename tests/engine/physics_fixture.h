/*
 * Gives physics tests their own engine, short helpers for building objects and a log of callbacks.
 * record() puts a Recorder on an object and hands back its Tally; steps() then ticks the engine,
 * and callbacks raised during those ticks fill the Tally. Recorders read the fixture's step
 * counter through a pointer, which dates the events.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kr_test {

// What a Recorder saw; kept outside the object so it survives the object's destruction.
struct Tally {
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  // -1 means not seen yet. firstEnterStep keeps its first value, while later events overwrite the
  // other two.
  int firstEnterStep = -1, lastStayStep = -1, exitStep = -1;
  std::vector<std::string> others;  // names of the other colliders, in callback order
  engine::Collision lastCollision;
};

// Counts the physics callbacks its object receives.
class Recorder : public engine::Component {
 public:
  // Takes the counter's address rather than its value, so a callback reads the step in progress.
  Recorder(Tally* tally, const int* stepCounter) : tally_(tally), step_(stepCounter) {}
  void OnTriggerEnter(engine::Collider* other) override {
    if (tally_->firstEnterStep < 0) tally_->firstEnterStep = *step_;
    ++tally_->enters;
    tally_->others.push_back("enter:" + other->name());
  }
  void OnTriggerStay(engine::Collider*) override {
    ++tally_->stays;
    tally_->lastStayStep = *step_;
  }
  void OnTriggerExit(engine::Collider* other) override {
    ++tally_->exits;
    tally_->exitStep = *step_;
    tally_->others.push_back("exit:" + other->name());
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++tally_->collisions;
    // Copied so that a test can read it after the callback; the next collision replaces it.
    tally_->lastCollision = c;
  }

 private:
  Tally* tally_;
  const int* step_;
};

// A fresh engine per test; one tick of exactly the fixed delta is one physics step.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the tick, so callbacks in the first tick record step 1, not 0.
      ++step_;
      engine_.tick(kDt);
    }
  }

  engine::GameObject* object(const std::string& name, const engine::Vector3& pos,
                             engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    // Set after parenting and in world space, so pos is not an offset from the parent.
    go->transform()->setPosition(pos);
    return go;
  }
  engine::BoxCollider* box(engine::GameObject* go, const engine::Vector3& size,
                           bool trigger = false) {
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return c;
  }
  engine::SphereCollider* sphere(engine::GameObject* go, float radius, bool trigger = false) {
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    return c;
  }
  engine::Rigidbody* body(engine::GameObject* go, bool kinematic, bool gravity = true) {
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->setIsKinematic(kinematic);
    rb->setUseGravity(gravity);
    return rb;
  }
  Tally* record(engine::GameObject* go) {
    // Each Tally has its own allocation, so pointers to it stay valid when the vector grows.
    tallies_.push_back(std::make_unique<Tally>());
    go->AddComponent<Recorder>(tallies_.back().get(), &step_);
    return tallies_.back().get();
  }
  engine::PhysicsWorld& world() { return engine_.system<engine::PhysicsWorld>(); }

  engine::Engine engine_;
  int step_ = 0;
  std::vector<std::unique_ptr<Tally>> tallies_;
};

}  // namespace kr_test
