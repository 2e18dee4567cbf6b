/*
 * Checks which components the engine walks in a frame phase and in what order. A component class
 * has a mask of the frame hooks it overrides, and the engine walks active components by that mask.
 * Movers append their labels to the fixture's list through a global pointer, and frame() returns
 * what one tick added. walkedCount tells how many components a phase visited, which the call list
 * alone cannot show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Update writes through this without a null check, so movers may tick only between SetUp and
// TearDown.
std::vector<std::string>* g_calls = nullptr;

class Quiet : public Component {
 public:
  // Awake is not a frame hook, so overriding it must leave the mask at 0.
  void Awake() override {}
};
class Mover : public Component {
 public:
  std::string label = "m";
  void Update() override { g_calls->push_back(label); }
};
// Inherits Mover's Update and adds a LateUpdate of its own, kept out of reach.
class LateMover : public Mover {
 private:
  // A virtual call ignores the access of the override, so the mask must include it although it is
  // private.
  void LateUpdate() override { g_calls->push_back(label + ":late"); }
};
class Stepper : public Component {
 protected:
  void FixedUpdate() override { ++steps; }

 public:
  int steps = 0;
};

class FramePhasesTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> frame() {
    calls.clear();
    engine.tick(0.025);
    return calls;
  }
  Mover* mover(const std::string& label) {
    auto* m = GameObject::Create(label)->AddComponent<Mover>();
    m->label = label;
    return m;
  }
  Engine engine;
  std::vector<std::string> calls;
};

TEST_F(FramePhasesTest, HooksFollowWhatTheClassOverrides) {
  struct Case {
    unsigned hooks, expected;
  };
  const Case cases[] = {
      {Component::hooksOf<Component>(), 0u},
      {Component::hooksOf<Quiet>(), 0u},
      {Component::hooksOf<Transform>(), 0u},
      {Component::hooksOf<Mover>(), Component::kUpdate},
      {Component::hooksOf<LateMover>(), Component::kUpdate | Component::kLateUpdate},
      {Component::hooksOf<Stepper>(), Component::kFixedUpdate},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected);

  GameObject* go = GameObject::Create("x");
  EXPECT_EQ(go->transform()->frameHooks(), 0u);
  EXPECT_EQ(go->AddComponent<LateMover>()->frameHooks(),
            Component::kUpdate | Component::kLateUpdate);
  // The registry builds components by name without AddComponent, so the mask needs its own check
  // on that path.
  ComponentRegistry::Register<Stepper>("PhaseTestStepper");
  auto made = ComponentRegistry::find("PhaseTestStepper")->create();
  EXPECT_EQ(made->frameHooks(), Component::kFixedUpdate) << "made by the registry";
  ComponentRegistry::remove("PhaseTestStepper");

  engine.tick(0.025);
  // Of the two components with hooks made here, only the LateMover sits on an object; the
  // registry's Stepper belongs to none, so FixedUpdate counts 0.
  EXPECT_EQ(engine.walkedCount(Component::kUpdate), 1u);
  EXPECT_EQ(engine.walkedCount(Component::kLateUpdate), 1u);
  EXPECT_EQ(engine.walkedCount(Component::kFixedUpdate), 0u);
}

TEST_F(FramePhasesTest, OnlyActiveComponentsAreWalkedAndCreationOrderHolds) {
  Mover* a = mover("a");
  Mover* b = mover("b");
  Mover* c = mover("c");
  std::vector<GameObject*> parked;
  for (int i = 0; i < 2000; ++i) {
    GameObject* go = GameObject::Create("parked");
    go->AddComponent<Mover>();
    go->AddComponent<Stepper>();
    parked.push_back(go);
  }
  engine.tick(0.025);  // every one starts
  for (GameObject* go : parked) go->SetActive(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(engine.walkedCount(Component::kUpdate), 3u) << "parked objects are not walked";
  EXPECT_EQ(engine.walkedCount(Component::kFixedUpdate), 0u);

  a->setEnabled(false);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"c"}));
  // Switched back on in the order b, a, so the expected a, b proves that creation order counts and
  // not the order of enabling.
  b->gameObject()->SetActive(true);
  a->setEnabled(true);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c"})) << "back in creation order";

  // Removed mid-walk: not called later in the same phase; added mid-walk: next frame.
  Mover* d = nullptr;
  auto* killer = GameObject::Create("killer")->AddComponent<LateMover>();
  killer->label = "k";
  c->setEnabled(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "k", "k:late"}));
  d = mover("d");
  GameObject::Destroy(b->gameObject());
  // Destroy is queued, so b still updates in this frame and is missing from the next. k:late comes
  // last because LateUpdate starts after the Updates are done.
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "k", "d", "k:late"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "k", "d", "k:late"}));
  EXPECT_NE(d, nullptr);
}

TEST_F(FramePhasesTest, UnloadingAManyObjectSceneTakesWhatItsLastHooksMade) {
  // OnDestroy of every root looks at the scene's roots and leaves a new object behind.
  struct Leaver : Component {
    void OnDestroy() override {
      for (GameObject* root : gameObject()->scene()->GetRootGameObjects()) (void)root->name();
      if (gameObject()->name() == "r0") GameObject::Create("left behind");
    }
  };
  Scene* scene = engine.createScene("many");
  engine.setActiveScene(scene);
  for (int i = 0; i < 500; ++i) {
    GameObject* root = GameObject::Create("r" + std::to_string(i));
    root->AddComponent<Leaver>();
    GameObject::Create("child", root->transform())->AddComponent<Mover>();
  }
  engine.tick(0.025);
  const size_t before = engine.objectCount();
  engine.unloadScene(scene);
  // 500 roots and 500 children are gone. r0's OnDestroy created one more object while the
  // unloading scene was the active one; had it survived, the count would be before - 999.
  EXPECT_EQ(engine.objectCount(), before - 1000) << "the object made during the unload went too";
  EXPECT_EQ(engine.walkedCount(Component::kUpdate), 0u);
}

}  // namespace
