// Objects destroyed at once from inside a frame hook must not make the frame skip, repeat or
// touch other components.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace engine;

struct Counter : Component {
  int updates = 0;
  int starts = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

struct Hook : Component {
  std::function<void()> onUpdate;
  std::function<void()> onStart;
  void Start() override {
    if (onStart) onStart();
  }
  void Update() override {
    if (onUpdate) {
      auto fn = std::move(onUpdate);
      onUpdate = nullptr;
      fn();
    }
  }
};

TEST(DestroyInHooks, DestroyImmediateFromUpdateKeepsTheRestOfTheFrame) {
  Engine engine;
  GameObject* before = GameObject::Create("Before");
  before->AddComponent<Counter>();
  GameObject* killer = GameObject::Create("Killer");
  Hook* hook = killer->AddComponent<Hook>();
  GameObject* victimA = GameObject::Create("A");
  victimA->AddComponent<Counter>();
  GameObject* victimB = GameObject::Create("B");
  victimB->AddComponent<Counter>();
  GameObject* after = GameObject::Create("After");
  Counter* later = after->AddComponent<Counter>();
  engine.runFrames(1);
  ASSERT_EQ(later->updates, 1);

  // One victim before the destroyer in the frame's walk, two after it.
  hook->onUpdate = [&] {
    GameObject::DestroyImmediate(before);
    GameObject::DestroyImmediate(victimA);
    GameObject::DestroyImmediate(victimB);
  };
  engine.runFrames(1);
  EXPECT_EQ(later->updates, 2);  // the component after the destroyer still ran, once
  engine.runFrames(1);
  EXPECT_EQ(later->updates, 3);
}

TEST(DestroyInHooks, DestroyImmediateFromStartSkipsTheDeadStarts) {
  Engine engine;
  GameObject* first = GameObject::Create("First");
  Hook* hook = first->AddComponent<Hook>();
  GameObject* victim = GameObject::Create("Victim");
  victim->AddComponent<Counter>();
  GameObject* other = GameObject::Create("Other");
  Counter* survivor = other->AddComponent<Counter>();
  hook->onStart = [&] { GameObject::DestroyImmediate(victim); };
  engine.runFrames(2);
  EXPECT_EQ(survivor->starts, 1);
  EXPECT_EQ(survivor->updates, 2);
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);
}

}  // namespace
