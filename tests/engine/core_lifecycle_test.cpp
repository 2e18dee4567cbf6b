/*
 * Drives an engine by hand, frame by frame, and checks what objects, components, transforms,
 * scenes and clocks do along the way. Recorder components append their hook calls through a global
 * pointer to the fixture's event list, and a test drains that list after an action to compare
 * names and order. The tests rely on a fixed step of 0.02 seconds and choose their tick lengths
 * around it. Destruction through Destroy is queued until a frame ends, so tests tick before they
 * look for its result. The later tests cover cached world placements and the list of moved
 * transforms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

TEST(EngineCurrentTest, WithoutAnEngineThereIsNoHiddenOne) {
  // Must hold at the start: an engine left over from elsewhere in the process would keep the death
  // check below from dying.
  ASSERT_FALSE(Engine::hasCurrent());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Engine::current(), "no engine exists");
  {
    Engine outer;
    {
      Engine inner;
      EXPECT_EQ(&Engine::current(), &inner);
    }
    EXPECT_EQ(&Engine::current(), &outer);
  }
  EXPECT_FALSE(Engine::hasCurrent());
  // Ended out of order: the later engine does not hand back to the dead one.
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  first.reset();
  EXPECT_EQ(&Engine::current(), second.get());
  second.reset();
  EXPECT_FALSE(Engine::hasCurrent());
}

// Components have no link to the fixture, so they report through this pointer. TearDown clears it
// before the fixture's members are destroyed, so hooks that run while the engine goes down log
// nothing rather than write to a dead vector.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { log("Awake"); }
  void OnEnable() override { log("OnEnable"); }
  void Start() override { log("Start"); }
  void FixedUpdate() override { log("FixedUpdate"); }
  void Update() override { log("Update"); }
  void LateUpdate() override { log("LateUpdate"); }
  void OnDisable() override { log("OnDisable"); }
  void OnDestroy() override { log("OnDestroy"); }

 private:
  void log(const char* what) {
    if (g_events) g_events->push_back(label + ":" + what);
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  // Hands over the events and leaves the list empty, so an expectation sees just what happened
  // since the last call.
  std::vector<std::string> take() { return std::exchange(events, {}); }
  Engine engine;
  std::vector<std::string> events;
};

TEST_F(CoreTest, LifecycleOrderWithinAFrame) {
  GameObject* go = GameObject::Create("unit");
  go->AddComponent<Recorder>();
  EXPECT_EQ(take(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  engine.tick(0.02);  // exactly one fixed step
  EXPECT_EQ(take(),
            (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
  GameObject::Destroy(go);
  EXPECT_TRUE(take().empty()) << "destruction waits for the end of the frame";
  // A tick of zero length advances no game time, so there is no FixedUpdate, yet the queued object
  // still gets Update and LateUpdate before it is taken down.
  engine.tick(0.0);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(CoreTest, AddedWhileInactiveWakesOnFirstActivation) {
  GameObject* go = GameObject::Create("sleeper");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  // Longer than one fixed step, so FixedUpdate too would show up if the sleeping object were
  // walked.
  engine.tick(0.025);
  EXPECT_TRUE(take().empty());
  go->SetActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  // SetActive wakes and enables at once, but Start waits for the next tick.
  engine.tick(0.0);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(CoreTest, DeactivatingAParentDeactivatesTheSubtree) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  auto* rc = child->AddComponent<Recorder>();
  // Set after AddComponent, so Awake and OnEnable were logged under the default "r"; the take()
  // below throws those away along with the first frame's events.
  rc->label = "child";
  engine.tick(0.0);
  take();
  parent->SetActive(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"child:OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  engine.tick(0.0);
  EXPECT_TRUE(take().empty()) << "no frame hooks under an inactive parent";
  EXPECT_EQ(GameObject::Find("child"), nullptr) << "Find sees active objects only";
  parent->SetActive(true);
  // Coming back brings OnEnable alone; Awake and Start are not repeated.
  EXPECT_EQ(take(), (std::vector<std::string>{"child:OnEnable"}));
  EXPECT_EQ(GameObject::Find("child"), child);
}

TEST_F(CoreTest, DisabledComponentSkipsHooksButKeepsAwake) {
  GameObject* go = GameObject::Create("g");
  auto* r = go->AddComponent<Recorder>();
  r->setEnabled(false);
  take();
  engine.tick(0.0);
  EXPECT_TRUE(take().empty()) << "Start waits until the component is enabled";
  r->setEnabled(true);
  engine.tick(0.0);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(CoreTest, RefReadsEmptyAfterDestruction) {
  GameObject* go = GameObject::Create("target");
  auto* r = go->AddComponent<Recorder>();
  Ref<GameObject> refGo(go);
  Ref<Recorder> refR(r);
  GameObject::Destroy(go);
  EXPECT_TRUE(refGo) << "still there until the frame ends";
  engine.tick(0.0);
  EXPECT_FALSE(refGo);
  EXPECT_FALSE(refR);
  EXPECT_EQ(refR.get(), nullptr);
}

TEST_F(CoreTest, DestroyingAComponentAloneKeepsTheObject) {
  GameObject* go = GameObject::Create("g");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  take();
  GameObject::Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a queued component is no longer found";
  engine.tick(0.0);
  EXPECT_FALSE(ref);
  EXPECT_NE(GameObject::Find("g"), nullptr);
}

TEST_F(CoreTest, DelayedDestroyUsesGameTime) {
  GameObject* go = GameObject::Create("g");
  Ref<GameObject> ref(go);
  GameObject::Destroy(go, 1.0f);
  // 39 frames of 0.025 make 0.975 seconds, short of the delay of 1; two more make 1.025. Stopping
  // on either side of 1.0 keeps rounding from deciding the result.
  engine.runFrames(39, 0.025);
  EXPECT_TRUE(ref);
  engine.runFrames(2, 0.025);
  EXPECT_FALSE(ref);
}

TEST_F(CoreTest, TransformHierarchyAndPaths) {
  GameObject* root = GameObject::Create("GameScenes");
  GameObject* enemies = GameObject::Create("Enemys", root->transform());
  GameObject* roles = GameObject::Create("Roles", root->transform());
  GameObject* boss = GameObject::Create("Boss", enemies->transform());
  EXPECT_EQ(root->transform()->Find("Enemys/Boss"), boss->transform());
  EXPECT_EQ(root->transform()->Find("Enemys/Nobody"), nullptr);
  EXPECT_EQ(enemies->transform()->GetSiblingIndex(), 0);
  roles->transform()->SetAsFirstSibling();
  EXPECT_EQ(roles->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(root->transform()->GetChild(1), enemies->transform());

  root->transform()->setPosition({10, 0, 0});
  root->transform()->setEulerAngles({0, 90, 0});
  boss->transform()->setLocalPosition({0, 0, 2});
  Vector3 p = boss->transform()->position();
  EXPECT_NEAR(p.x, 12.0f, 1e-4f);  // local forward turned to +x by the parent's yaw
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);

  // Re-parenting keeps the world position by default, the local one on request.
  boss->transform()->SetParent(nullptr);
  EXPECT_NEAR(boss->transform()->position().x, 12.0f, 1e-4f);
  boss->transform()->SetParent(roles->transform(), false);
  EXPECT_NEAR(boss->transform()->localPosition().x, 12.0f, 1e-4f);
  const Vector3 world = boss->transform()->position();  // (12, 0, 0) under a 90° yaw at x = 10
  // A yaw of 90 turns local +x into world -z: (12, 0, 0) becomes (0, 0, -12), and the root adds 10
  // in x.
  EXPECT_NEAR(world.x, 10.0f, 1e-3f);
  EXPECT_NEAR(world.z, -12.0f, 1e-3f);
}

TEST_F(CoreTest, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {10, 200, 350}};
  for (const Vector3& e : cases) {
    Vector3 back = eulerFromQuat(quatFromEuler(e));
    Quaternion a = quatFromEuler(e), b = quatFromEuler(back);
    // Compares rotations rather than angles, since different Euler triples can describe the same
    // turn. The absolute value is needed because q and -q are the same rotation, with a dot
    // product of -1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  // Angles come back in the positive range, so -90 reads as 270.
  EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST_F(CoreTest, PersistentRootsSurviveSceneUnload) {
  GameObject* keep = GameObject::Create("AllManage");
  GameObject::DontDestroyOnLoad(keep);
  GameObject* level = GameObject::Create("Level");
  Ref<GameObject> levelRef(level);
  Scene* old = engine.activeScene();
  Scene* next = engine.createScene("map_1");
  engine.setActiveScene(next);
  engine.unloadScene(old);
  EXPECT_FALSE(levelRef);
  EXPECT_EQ(GameObject::Find("AllManage"), keep);
  EXPECT_EQ(keep->scene(), engine.persistentScene());
  GameObject* fresh = GameObject::Create("Fresh");
  EXPECT_EQ(fresh->scene(), next);
  // Only Fresh counts: the kept object lives in the persistent scene.
  EXPECT_EQ(next->GetRootGameObjects().size(), 1u);
}

TEST_F(CoreTest, ClocksFollowTimeScale) {
  engine.setTimeScale(0.0f);
  engine.runFrames(10, 0.025);
  EXPECT_FLOAT_EQ(engine.time(), 0.0f);
  EXPECT_NEAR(engine.unscaledTime(), 0.25f, 1e-5f);
  engine.setTimeScale(0.2f);
  engine.runFrames(10, 0.025);
  EXPECT_NEAR(engine.time(), 0.05f, 1e-5f);
  // 10 frames of 0.025 at scale 0.2 give 0.05 of game time, which holds two steps of 0.02; the
  // remaining 0.01 waits.
  EXPECT_NEAR(engine.fixedTime(), 0.04f, 1e-5f) << "fixed steps only as far as game time went";
}

class FixedCounter : public Component {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

TEST_F(CoreTest, FixedStepsPerFrame) {
  auto* c = GameObject::Create("c")->AddComponent<FixedCounter>();
  // Frames of 0.025 against steps of 0.02 leave 0.005 over each time, so every fourth frame runs
  // two steps: 40 + 10 = 50.
  engine.runFrames(40, 1.0 / 40.0);  // one second
  EXPECT_EQ(c->fixed, 50);
}

TEST_F(CoreTest, TagsAndLookups) {
  GameObject* a = GameObject::Create("a");
  a->setTag("Enemy");
  GameObject* b = GameObject::Create("b");
  b->setTag("Enemy");
  GameObject::Create("c")->setTag("Role");
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
  b->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
  EXPECT_TRUE(a->CompareTag("Enemy"));
}

}  // namespace

namespace {

// World placements are cached per transform: every change anywhere up the chain must show.
TEST_F(CoreTest, WorldPlacementFollowsEveryChangeUpTheChain) {
  auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; };
  GameObject* top = GameObject::Create("top");
  GameObject* mid = GameObject::Create("mid", top->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  Transform* t = leaf->transform();
  t->setLocalPosition({1, 0, 0});
  // Reading the position between changes matters: it fills the cache, so a change that failed to
  // invalidate it would return the old value in the next check.
  EXPECT_TRUE(near(t->position(), {1, 0, 0}));

  top->transform()->setPosition({0, 5, 0});
  EXPECT_TRUE(near(t->position(), {1, 5, 0})) << "the grandparent moved";
  top->transform()->setLocalEulerAngles({0, 90, 0});
  // The local (1, 0, 0) turns to (0, 0, -1), and top still adds 5 in y.
  EXPECT_TRUE(near(t->position(), {0, 5, -1})) << "the grandparent turned";
  mid->transform()->setLocalScale(Vector3(2.0f));
  EXPECT_TRUE(near(t->position(), {0, 5, -2})) << "the parent grew";
  // The point is (2, 0, 0) in mid's space, doubled to 4 by its scale, then turned towards -z.
  EXPECT_TRUE(near(t->TransformPoint({1, 0, 0}), {0, 5, -4}));

  GameObject* other = GameObject::Create("other");
  other->transform()->setPosition({10, 0, 0});
  t->SetParent(other->transform(), false);
  EXPECT_TRUE(near(t->position(), {11, 0, 0})) << "a new parent";
  t->SetParent(mid->transform(), true);
  EXPECT_TRUE(near(t->position(), {11, 0, 0})) << "reparented keeping the world place";
  top->transform()->setPosition({0, 0, 0});
  EXPECT_TRUE(near(t->position(), {11, -5, 0}));
  // A world position has to be converted back through mid's scale and top's turn into a local one.
  t->setPosition({3, 3, 3});
  EXPECT_TRUE(near(t->position(), {3, 3, 3}));
  EXPECT_TRUE(near(Vector3(t->localToWorldMatrix() * Vector4(0, 0, 0, 1)), {3, 3, 3}));
}

// The list of watched transforms that changed is the renderer's only way to learn of moves:
// it must hold each changed one once, and own up when it cannot be trusted.
TEST_F(CoreTest, WatchedMovesAreListedOnceAndDistrustedWhenIncomplete) {
  // Their addresses serve as the readers' identities; the values are never used.
  int readerA = 0, readerB = 0;
  std::vector<Transform*> moves;
  Transform* watched = GameObject::Create("Watched")->transform();
  Transform* quiet = GameObject::Create("Quiet")->transform();
  watched->watch();
  Transform::takeMoves(&readerA, moves);  // the first reading by A knows nothing before it

  watched->setPosition({1, 0, 0});
  watched->setLocalScale({2, 2, 2});
  quiet->setPosition({1, 0, 0});
  ASSERT_TRUE(Transform::takeMoves(&readerA, moves));
  EXPECT_EQ(moves, std::vector<Transform*>{watched}) << "once, and only what is watched";
  ASSERT_TRUE(Transform::takeMoves(&readerA, moves));
  EXPECT_TRUE(moves.empty());

  watched->setPosition({2, 0, 0});
  // The list is emptied by whoever reads it, so a reader can rely on it only if it also made the
  // previous reading. The second call fails for the same reason but makes A the latest reader
  // again, which the later assertions need.
  EXPECT_FALSE(Transform::takeMoves(&readerB, moves)) << "A's moves were taken by B";
  EXPECT_FALSE(Transform::takeMoves(&readerA, moves)) << "and B's by A";

  GameObject* gone = GameObject::Create("Gone");
  gone->transform()->watch();
  ASSERT_TRUE(Transform::takeMoves(&readerA, moves));
  gone->transform()->setPosition({3, 0, 0});
  GameObject::DestroyImmediate(gone);
  EXPECT_FALSE(Transform::takeMoves(&readerA, moves)) << "the list held a destroyed transform";
  ASSERT_TRUE(Transform::takeMoves(&readerA, moves));
  EXPECT_TRUE(moves.empty());
}

}  // namespace
