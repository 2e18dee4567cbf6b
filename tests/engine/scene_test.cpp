/*
 * Loads scenes from fixture files, at once or over several frames, and checks what is alive, awake
 * and active at each stage. An asynchronous load parses, builds sleeping objects a few per frame,
 * holds at 0.9 until activation is allowed, then swaps scenes on a later frame. Loads run one
 * after another, so a held load keeps the next one waiting. Evidence comes from the journal, in
 * which helper components record their lifecycle calls, from weak references to old objects, and
 * from the sceneLoaded event.
 */
#include <gtest/gtest.h>

#include "asset_test_components.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace engine;
using namespace assets_test;

// Members are constructed in order and destroyed in reverse, so the fixture root exists before the
// engine starts and until after it has shut down.
class SceneTest : public ::testing::Test {
 protected:
  FixtureRoot root_;
  Engine engine_;

  int countInJournal(const std::string& entry) {
    // Counts exact matches, so an expected 1 also catches a call that was made twice.
    return static_cast<int>(std::count(journal().begin(), journal().end(), entry));
  }
};

TEST_F(SceneTest, AsyncLoadHeldAtNinetyPercentUntilAllowed) {
  GameObject* old = GameObject::Create("OldFloor");
  old->AddComponent<Helper>();
  // The reference turns false once its object is destroyed, so it can be tested after the raw
  // pointer has become unusable.
  Ref<GameObject> oldRef(old);
  GameObject* keeper = GameObject::Create("AllManage");
  keeper->AddComponent<Helper>();
  GameObject::DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(keeper);
  Scene* oldScene = SceneManager::GetActiveScene();

  std::vector<std::pair<std::string, LoadSceneMode>> loaded;
  auto sub = SceneManager::sceneLoaded().subscribe(
      [&](Scene* s, LoadSceneMode mode) { loaded.emplace_back(s->name(), mode); });
  // Two objects per frame stretch the build over several frames; otherwise progress could jump
  // straight to 0.9 with no readings in between.
  SceneManager::setObjectsPerFrame(2);
  // Drops what the setup above recorded, so that an empty journal later means no new object woke
  // and no old one was destroyed.
  journal().clear();

  auto op = SceneManager::LoadSceneAsync("map_1");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  std::vector<float> progress{op->progress()};
  // The predicate also samples progress on each check, giving a series that must never fall.
  engine_.runUntil(40, [&] {
    progress.push_back(op->progress());
    return op->progress() >= 0.9f;
  });
  ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Built over several frames: at least two readings strictly between parse and done.
  EXPECT_GE(
      std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.1f && p < 0.9f; }),
      2);

  // Waiting longer changes nothing: without permission the load stays held and the old scene stays
  // active.
  engine_.runFrames(20);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene(), oldScene);
  EXPECT_EQ(SceneManager::GetSceneByName("map_1"), nullptr);  // not loaded yet
  EXPECT_TRUE(oldRef && old->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("GameScenes"), nullptr);  // built but asleep
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(loaded.empty());

  op->allowSceneActivation = true;
  engine_.runFrames(1);
  EXPECT_FALSE(op->isDone());  // activation comes on a following frame
  ASSERT_TRUE(engine_.runUntil(3, [&] { return op->isDone(); }));
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(op->failed());

  Scene* map = SceneManager::GetActiveScene();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name(), "map_1");
  EXPECT_EQ(op->scene(), map);
  EXPECT_EQ(SceneManager::GetSceneByName("map_1"), map);
  EXPECT_FALSE(oldRef);  // the old scene's objects are gone
  EXPECT_EQ(countInJournal("OnDestroy:OldFloor"), 1);
  ASSERT_TRUE(keeperRef);  // the persistent one survived, untouched
  EXPECT_EQ(countInJournal("OnDestroy:AllManage"), 0);
  // DontDestroyOnLoad moved the keeper into the engine's persistent scene, which a single load
  // does not clear.
  EXPECT_EQ(keeper->scene(), engine_.persistentScene());
  EXPECT_EQ(loaded,
            (std::vector<std::pair<std::string, LoadSceneMode>>{{"map_1", LoadSceneMode::Single}}));

  // The new scene, in file order, awake, with references across its roots.
  auto roots = map->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 7u);
  EXPECT_EQ(roots[0]->name(), "GameScenes");
  EXPECT_EQ(roots[5]->name(), "Hidden");
  EXPECT_EQ(roots[3]->transform()->GetSiblingIndex(), 3);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Build").size(), 2u);
  Transform* enemys = roots[0]->transform()->Find("Enemys");
  ASSERT_NE(enemys, nullptr);
  EXPECT_EQ(roots[0]->transform()->GetChild(3)->gameObject()->name(), "PickUp");
  auto* camera = roots[1]->GetComponent<Gunner>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->body.get(), enemys->gameObject());
  // The camera's Awake already saw the value 2 on an object from another root, so fields and
  // references are filled in for the whole scene before anything wakes.
  EXPECT_EQ(camera->sawHelperPower, 2);  // the Roles helper, set before any Awake
  EXPECT_FALSE(roots[5]->activeSelf());
  // The Hidden root is inactive in the file, so its helper is built but does not get Awake.
  EXPECT_EQ(countInJournal("Awake:Hidden/Helper"), 0);
  EXPECT_EQ(countInJournal("Awake:Roles/Helper"), 1);
  // A template placed as a root: its own references, the scene's placement.
  auto* tower = roots[6]->GetComponent<Gunner>();
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(roots[6]->name(), "Tower");
  EXPECT_TRUE(tower->sawMuzzle);
  // The tower's muzzle must point into this copy's own hierarchy, not at the template it was made
  // from.
  EXPECT_EQ(tower->muzzle.get(), roots[6]->transform()->Find("Body/Gun"));
  EXPECT_FLOAT_EQ(roots[6]->transform()->position().z, 9.0f);
  // Old objects went before new ones woke.
  auto destroyedAt = std::find(journal().begin(), journal().end(), "OnDestroy:OldFloor");
  auto wokeAt = std::find(journal().begin(), journal().end(), "Awake:Roles/Helper");
  // Both entries must exist for this to mean anything; the count checks above have already
  // established that.
  EXPECT_LT(destroyedAt, wokeAt);
}

// The map loader's own pattern: a routine that polls progress, allows activation, then waits
// for the roots of the scene by name.
struct MapLoader : Component {
  // Kept as a member, so the operation lives as long as the loader and not just as long as one
  // step of the routine.
  std::shared_ptr<AsyncOperation> op;
  std::vector<GameObject*> roots;
  int framesWaitingForRoots = 0;
  Routine load() {
    op = SceneManager::LoadSceneAsync("map_2");
    op->allowSceneActivation = false;
    while (op->progress() < 0.9f) co_await NextFrame();
    op->allowSceneActivation = true;
    // Called on purpose while the load is still under way; the scene file must survive it.
    Resources::UnloadUnusedAssets();
    for (;;) {
      Scene* s = SceneManager::GetSceneByName("map_2");
      // The scene cannot be found by name until it is activated, so this loop spends at least one
      // frame waiting after permission is given.
      if (s && s->rootCount() > 0) break;
      ++framesWaitingForRoots;
      co_await NextFrame();
    }
    roots = SceneManager::GetSceneByName("map_2")->GetRootGameObjects();
  }
};

TEST_F(SceneTest, RoutineDrivenLoadFromAPersistentObject) {
  GameObject* main = GameObject::Create("GameMain");
  // A single load destroys the old scene's objects along with their routines. Without this line
  // the routine would end at the swap and roots would stay empty.
  GameObject::DontDestroyOnLoad(main);
  auto* loader = main->AddComponent<MapLoader>();
  loader->StartCoroutine(loader->load());
  ASSERT_TRUE(engine_.runUntil(20, [&] { return !loader->roots.empty(); }));
  EXPECT_EQ(loader->roots.front()->name(), "Ground");
  EXPECT_TRUE(loader->roots.front()->GetComponent<Helper>()->awoken);
  EXPECT_GE(loader->framesWaitingForRoots, 1);
  // The scene file was still being built when the routine released unused assets; once the
  // scene is active the manager holds it no longer.
  EXPECT_EQ(Resources::cachedCount(), 1u);
  // The first release, made during the load, left one asset cached because the load was using it.
  // Now nothing holds it and the cache empties.
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::cachedCount(), 0u);
}

TEST_F(SceneTest, SyncLoadReplacesAndAMissingSceneKeepsTheOldOne) {
  Ref<GameObject> old(GameObject::Create("Old"));
  Scene* map = SceneManager::LoadScene("map_2");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene(), map);
  EXPECT_FALSE(old);
  ASSERT_NE(GameObject::Find("Ground"), nullptr);
  EXPECT_TRUE(GameObject::Find("Ground")->GetComponent<Helper>()->awoken);

  Log::Capture capture;
  EXPECT_EQ(SceneManager::LoadScene("no_such_map"), nullptr);
  // This one fails like the missing scene but is logged under its path; in both cases the current
  // scene stays as it was.
  EXPECT_EQ(SceneManager::LoadScene("bad"), nullptr);
  EXPECT_TRUE(capture.contains("no_such_map"));
  EXPECT_TRUE(capture.contains("Scenes/bad"));
  EXPECT_EQ(SceneManager::GetActiveScene(), map);
  EXPECT_NE(GameObject::Find("Ground"), nullptr);
  EXPECT_EQ(engine_.loadedScenes().size(), 1u);  // no half-made scene left behind

  auto missing = SceneManager::LoadSceneAsync("no_such_map");
  // An unknown name fails at once, without a frame. The bad scene below is given frames to run
  // before its failure is checked.
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed());
  EXPECT_FLOAT_EQ(missing->progress(), 0.0f);
  auto bad = SceneManager::LoadSceneAsync("bad");
  ASSERT_TRUE(engine_.runUntil(5, [&] { return bad->isDone(); }));
  EXPECT_TRUE(bad->failed());
  EXPECT_EQ(SceneManager::GetActiveScene(), map);
  EXPECT_EQ(engine_.loadedScenes().size(), 1u);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndLoadsQueueInOrder) {
  Scene* first = SceneManager::LoadScene("map_2");
  auto a = SceneManager::LoadSceneAsync("map_1", LoadSceneMode::Additive);
  auto b = SceneManager::LoadSceneAsync("map_2", LoadSceneMode::Additive);
  std::vector<std::string> order;
  // The callbacks record completion order. Waiting for b alone is enough, since the queue reaches
  // it after a.
  a->completed = [&](AsyncOperation& op) { order.push_back(op.sceneName()); };
  b->completed = [&](AsyncOperation& op) { order.push_back(op.sceneName()); };
  ASSERT_TRUE(engine_.runUntil(20, [&] { return b->isDone(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"map_1", "map_2"}));
  EXPECT_EQ(SceneManager::GetActiveScene(), first);
  // The scene loaded first plus the two additive ones; additive loads neither replace it nor take
  // over as active.
  EXPECT_EQ(engine_.loadedScenes().size(), 3u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Floor").size(), 3u);
}

TEST_F(SceneTest, CancelledLoadNeverActivatesAndTheQueueMovesOn) {
  Scene* first = SceneManager::LoadScene("map_2");
  // At one object per frame the load is still building after 2 frames, while 40 are enough to
  // bring it to the hold at 0.9.
  SceneManager::setObjectsPerFrame(1);
  std::vector<std::string> loaded;
  auto sub = SceneManager::sceneLoaded().subscribe(
      [&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
  // Cancelled while building, while held at 0.9, and while waiting behind another load.
  for (int frames : {2, 40}) {
    auto held = SceneManager::LoadSceneAsync("map_1");
    held->allowSceneActivation = false;
    auto queued = SceneManager::LoadSceneAsync("map_1");
    bool completed = false;
    held->completed = [&](AsyncOperation&) { completed = true; };
    engine_.runFrames(frames);
    ASSERT_FALSE(held->isDone());
    // The queued load is cancelled first, while the held one still blocks it; the other way round
    // it could already have moved up.
    EXPECT_TRUE(SceneManager::CancelLoad(queued));
    EXPECT_TRUE(SceneManager::CancelLoad(held));
    EXPECT_FALSE(SceneManager::CancelLoad(held)) << "already cancelled";
    // The completed callback fires for a cancelled load too, so code waiting on it is not left
    // hanging.
    EXPECT_TRUE(completed);
    for (const auto& op : {held, queued}) {
      EXPECT_TRUE(op->isDone() && op->failed() && op->cancelled());
      EXPECT_EQ(op->scene(), nullptr);
    }
    // Permission given after cancelling must have no effect: 40 more frames bring no event, no new
    // active scene and no leftover scene.
    held->allowSceneActivation = true;
    engine_.runFrames(40);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(engine_.loadedScenes().size(), 1u) << "the half-built scene went";
  }
  auto next = SceneManager::LoadSceneAsync("map_1");
  // A fresh load still gets through, which shows that the cancelled ones no longer block the
  // queue.
  ASSERT_TRUE(engine_.runUntil(200, [&] { return next->isDone(); }));
  EXPECT_FALSE(next->failed());
  EXPECT_FALSE(SceneManager::CancelLoad(next)) << "too late once activated";
  EXPECT_EQ(loaded, std::vector<std::string>{"map_1"});
}

// A scene swapped from inside a frame hook must leave the rest of the frame intact.
struct SwapInUpdate : Component {
  bool done = false;
  void Update() override {
    // The component sits on a persistent object and survives the swap, so without the flag it
    // would load the scene again on each update.
    if (!done) {
      done = true;
      SceneManager::LoadScene("map_1");
    }
  }
};
struct UpdateCounter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(SceneTest, SyncLoadFromUpdate) {
  // These objects also have an Update, so the swap removes components from the very pass that is
  // running.
  for (int i = 0; i < 3; ++i) GameObject::Create("Old")->AddComponent<UpdateCounter>();
  GameObject* keep = GameObject::Create("Keep");
  GameObject::DontDestroyOnLoad(keep);
  keep->AddComponent<SwapInUpdate>();
  auto* counter = keep->AddComponent<UpdateCounter>();
  engine_.runFrames(3);
  // Three frames must give exactly three updates: the swap in the first frame may neither skip
  // this counter nor run it twice.
  EXPECT_EQ(counter->updates, 3);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "map_1");
  EXPECT_EQ(GameObject::Find("Old"), nullptr);
}

}  // namespace
