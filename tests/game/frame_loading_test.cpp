/*
 * Checks the resource getters and the loading screen against a small fixture tree of templates,
 * images and scenes. The getter tests look only at what a key returns. The loading tests feed two
 * in-memory tables to DataManage, place a Loading component under a persistent root and step the
 * engine until OnLoaded is raised. Analytics ids and OnLoaded go into one journal, so the order of
 * a whole load can be compared as a single list. The number of scene objects built per frame
 * decides whether the map or the preload finishes first. Resource root, table loader and that
 * number are process-wide, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/CameraFollow.h"
#include "battle/MapManage.h"
#include "battle/MapPointEditor.h"
#include "battle/TransparentControl.h"
#include "compose/GameComponents.h"
#include "compose/Loading.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame_fixture.h"
#include "profile/UserData.h"
#include "recording_analytics.h"

namespace {

// An image kind of the fixture tree, so the image getters have something to load.
struct FixtureImage : engine::Asset {
  // Whole content of the source file, so a test can tell which file was picked and not merely that
  // one was found.
  std::string bytes;
};
// A video kind of the fixture tree.
struct FixtureClip : engine::Asset {};

// Ties each asset type to a file extension and to the function that builds it. The clip function
// reads nothing, because the tests only look at a clip's path.
void registerFixtureKinds() {
  engine::Resources::RegisterKind<FixtureImage>(
      "FixtureImage", {".png"}, [](const engine::AssetSource& s) {
        auto image = std::make_shared<FixtureImage>();
        engine::Resources::ReadFile(s.filePath, image->bytes);
        return image;
      });
  engine::Resources::RegisterKind<FixtureClip>(
      "FixtureClip", {".clip"},
      [](const engine::AssetSource&) { return std::make_shared<FixtureClip>(); });
}

// Points the resource root at the fixture maps for the length of one test and back at the real
// assets afterwards.
class ResTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The macro is a string literal, so the suffix is joined to it at compile time. The root is
    // set after the base SetUp and undone before the base TearDown.
    engine::Resources::setRoot(KR_FIXTURES_DIR "/maps");
    registerFixtureKinds();
  }
  void TearDown() override {
    engine::Resources::setRoot(KR_ASSETS_DIR);
    FrameTest::TearDown();
  }
};

TEST_F(ResTest, TemplateGettersFollowThePathRules) {
  struct Case {
    Res::Template loaded;
    const char* name;
  };
  // Role, carrier, enemy and effect ids gain a prefix, so 1001 becomes Role_1001 and r_1 becomes
  // Role_r_1. Window, pick-up, bullet and trap keys are already the full name, and getFlyImage
  // takes no key.
  const std::vector<Case> cases = {
      {Res::getUIWindow("UIMain"), "UIMain"}, {Res::getRole("1001"), "Role_1001"},
      {Res::getRole("r_1"), "Role_r_1"},      {Res::getCarrier("10001"), "Carrier_10001"},
      {Res::getEnemy("5101"), "Enemy_5101"},  {Res::getEffects("3"), "Effects_3"},
      {Res::getPickUp("GoldBox"), "GoldBox"}, {Res::getBullet("B_Arrow"), "B_Arrow"},
      {Res::getTrap("Trap_1"), "Trap_1"},     {Res::getFlyImage(), "FlyImage"},
  };
  for (const Case& c : cases) {
    // Has to be an ASSERT: the next line dereferences the template, and the name in the message
    // tells which row failed.
    ASSERT_NE(c.loaded, nullptr) << c.name;
    EXPECT_EQ(c.loaded->json().value("name", ""), c.name);
  }
  // The path is relative to the resource root and carries no extension.
  EXPECT_EQ(Res::getRole("1001")->path(), "Role/Role_1001");

  // Missing resources are empty references, never a crash.
  EXPECT_EQ(Res::getRole("9999"), nullptr);
  EXPECT_EQ(Res::getEnemy(""), nullptr);
  EXPECT_EQ(Res::getUIWindow("UINope"), nullptr);
}

TEST_F(ResTest, ImageAndVideoGettersLoadTheirOwnKind) {
  // Guards the dereferences below. The content check then shows that the registered reader really
  // ran.
  ASSERT_NE(Res::getRoleIcon<FixtureImage>(7), nullptr);
  EXPECT_EQ(Res::getRoleIcon<FixtureImage>(7)->bytes, "icon");
  EXPECT_EQ(Res::getItemIcon<FixtureImage>(3)->bytes, "item");
  EXPECT_EQ(Res::getInterestModel<FixtureImage>(4501)->path(), "Image/InterestModel_4501");
  EXPECT_EQ(Res::getBattleTaskIcon<FixtureImage>(1)->path(), "Image/CT_1");
  // One level number leads to three different images, told apart only by prefix: 2 gives
  // LevelBg_2, LevelC_2 and LevelD_2.
  EXPECT_EQ(Res::getLevelBg<FixtureImage>(2)->path(), "Image/LevelBg_2");
  EXPECT_EQ(Res::getLevelChallengeBg<FixtureImage>(2)->path(), "Image/LevelC_2");
  EXPECT_EQ(Res::getLevelDifficultyIcon<FixtureImage>(2)->path(), "Image/LevelD_2");
  // Videos put a bare v before the id, without the underscore the images use.
  EXPECT_EQ(Res::getVideo<FixtureClip>("1001")->path(), "Video/v1001");
  EXPECT_EQ(Res::getItemIcon<FixtureImage>(4), nullptr);
  // An image is not a template, and a template getter never returns an image.
  EXPECT_EQ(Res::getItemIcon<engine::GameObjectTemplate>(3), nullptr);

  // These getters return text rather than an asset. Numbers are not padded: 1 gives map_1 and 12
  // gives map_12.
  EXPECT_EQ(Res::getMapScenePath(1), "map_1");
  EXPECT_EQ(Res::getMapScenePath(12), "map_12");
  EXPECT_EQ(Res::getDataTablePath("character"), "Data/character");
}

// --- the loading screen --------------------------------------------------------------------

constexpr const char* kMapTable = R"({"dataArray": [
  {"id": 4001, "type": 1, "typePara": "5101,18", "map": 1, "initialRole": "1001",
   "monsterList": "4001001,4001012", "mapSet": "2:-20:1;4:-13:0"},
  {"id": 4002, "type": 3, "typePara": "60", "map": 1, "initialRole": "1001",
   "monsterList": "4002001,4002012", "mapSet": "6:-20:1;9:-13:0"},
  {"id": 4003, "type": 2, "typePara": "3", "map": 2, "initialRole": "1001",
   "monsterList": "4003001,4003012", "mapSet": "0:0:1;5:5:0"},
  {"id": 4004, "type": 1, "typePara": "", "map": 9, "initialRole": "1001",
   "monsterList": "", "mapSet": "0:0:1"}
]})";

// Rebuilds what loadMap needs (tables, preferences, analytics and a persistent screen) and records
// what a load reports. Tests then compare the records instead of looking into Loading's steps.
class LoadingTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerGameComponents();
    engine::Resources::setRoot(KR_FIXTURES_DIR "/maps");
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    // Maps 4001 and 4002 share scene map_1, which lets a test change map without changing scene.
    // 4003 uses map_2, and 4004 names map_9 for the failure case.
    files["Data/map_level"] = kMapTable;
    files["Data/character"] = R"({"dataArray": [{"id": 1001, "roleType": 1001}]})";
    // An unknown path gives an empty string. The function captures the fixture, so TearDown must
    // take it out before the fixture is gone.
    DataManage::setLoader([this](const std::string& path) {
      auto it = files.find(path);
      return it == files.end() ? std::string() : it->second;
    });
    // Goes through the loader set just above, so these two calls cannot move before it. loadMap
    // later finds its record by id in the map table.
    DataManage::Manage()->laodDataTable<DMap>("Data/map_level", false);
    DataManage::Manage()->laodDataTable<DCharacter>("Data/character", false);

    analytics = AnalyticsJournal::install();
    // NEW_LOAD_ERROR arrives in a normal first load too, at the point where the preload ends.
    // Reading loaedMap at that moment therefore tells which side finished first: true means the
    // map was already complete.
    analytics->onEvent = [this](const std::string& id) {
      journal.push_back(id);
      if (id.ends_with("_ERROR")) mapEndedFirst.push_back(screen->loaedMap);
    };
    // The handles are stored because dropping one ends its subscription.
    subscriptions.push_back(
        GameEvents::OnLoaded.subscribe([this] { journal.push_back("OnLoaded"); }));
    subscriptions.push_back(
        GameEvents::OnRunState.subscribe([this](bool running) { runStates.push_back(running); }));
    // Counts scene activations from any source, so a scene that is kept leaves the number
    // unchanged.
    subscriptions.push_back(engine::SceneManager::sceneLoaded().subscribe(
        [this](engine::Scene*, engine::LoadSceneMode) { ++scenesLoaded; }));

    // As in the start scene: a persistent root with the canvas and its loading screen.
    engine::GameObject* main = engine::GameObject::Create("GameMain");
    // Persistence covers the children too, so the canvas and the loading screen outlive scene
    // changes.
    engine::GameObject::DontDestroyOnLoad(main);
    engine::GameObject* canvas = engine::GameObject::Create("MainCanvas", main->transform());
    engine::GameObject* loadingObject = engine::GameObject::Create("Loading", canvas->transform());
    // Added while the object is active, and hidden only afterwards. Loading::load already points
    // at the screen before the first loadMap, which MapZeroOnlyShowsTheScreen relies on.
    screen = loadingObject->AddComponent<Loading>();
    loadingObject->SetActive(false);
  }
  // Puts 200 objects per frame back for the next test, since some tests lower it to 1, and removes
  // the table loader that refers to this fixture.
  void TearDown() override {
    engine::SceneManager::setObjectsPerFrame(200);
    DataManage::setLoader(nullptr);
    FrameTest::TearDown();
    engine::PlayerPrefs::Close();
    engine::Resources::setRoot(KR_ASSETS_DIR);
  }

  // Counts within the journal, so clearing the journal also starts this count again from zero.
  size_t loadedCount() const { return std::count(journal.begin(), journal.end(), "OnLoaded"); }
  // Waits for a total since the last journal.clear(), not for that many further loads. The limit
  // of 400 frames turns a load that never ends into a failed assertion instead of a hang.
  bool loadUntilLoaded(size_t count) {
    return engine().runUntil(400, [&] { return loadedCount() >= count; });
  }

  // Table text by path, read by the loader at the time a table is loaded.
  std::map<std::string, std::string> files;
  std::vector<std::string> journal;
  std::shared_ptr<AnalyticsJournal> analytics;
  // One entry for each id ending in _ERROR: the value loaedMap had when it was sent.
  std::vector<bool> mapEndedFirst;
  std::vector<bool> runStates;
  int scenesLoaded = 0;
  std::vector<engine::Subscription> subscriptions;
  // Not owned here: the component belongs to its game object, which stays alive under the
  // persistent root for the whole test.
  Loading* screen = nullptr;
};

// Map 0 asks for the screen alone. The 40 frames give a load that was wrongly started the time to
// show up in the journal or the scene count.
TEST_F(LoadingTest, MapZeroOnlyShowsTheScreen) {
  EXPECT_EQ(Loading::load.get(), screen);
  Loading::load->loadMap(0);
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  engine().runFrames(40);
  EXPECT_TRUE(GameConfig::IsRunGame());
  // The IsRunGame setter raises OnRunState even when the value stays the same, so an empty list
  // proves it was not called at all.
  EXPECT_TRUE(runStates.empty()) << "IsRunGame not even set again";
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Res::ResList_GO.empty());
  EXPECT_FALSE(screen->loaedMap);
  EXPECT_FALSE(screen->loaedRoleAndEnemy);
  EXPECT_EQ(MapManage::Manage()->curMapDat(), nullptr);
  EXPECT_EQ(scenesLoaded, 0);
  EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the screen stays up";
}

// Objects built per frame: 200 builds the map in a frame, so it ends before the preload; one
// a frame makes the preload end first.
class FirstLoadTest : public LoadingTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FirstLoadTest, EndsOnceWhicheverLoadFinishesFirst) {
  const size_t objectsPerFrame = GetParam();
  engine::SceneManager::setObjectsPerFrame(objectsPerFrame);

  screen->loadMap(4001);
  // No frame has run yet: showing the screen and stopping the game happen inside loadMap itself,
  // before any loading work is waited for.
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_FALSE(GameConfig::IsRunGame());
  EXPECT_EQ(runStates, std::vector<bool>{false});
  ASSERT_TRUE(loadUntilLoaded(1));
  // NEW_LOAD_END follows OnLoaded and may need more frames. The extra ones would also expose a
  // second ending.
  engine().runFrames(40);

  EXPECT_EQ(journal, (std::vector<std::string>{"NEW_LOAD_START", "NEW_LOAD_ERROR", "OnLoaded",
                                               "NEW_LOAD_END"}));
  // With 200 objects per frame the map is complete when the preload reports, giving one true; with
  // 1 it is still being built, giving one false.
  EXPECT_EQ(mapEndedFirst, std::vector<bool>{objectsPerFrame == 200});
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(screen->loaedMap);
  EXPECT_TRUE(screen->loaedRoleAndEnemy);
  EXPECT_EQ(scenesLoaded, 1);

  engine::Scene* scene = engine::SceneManager::GetSceneByName("map_1");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene(), scene);
  EXPECT_EQ(screen->mapRoots().size(), 6u);
  ASSERT_NE(MapManage::Manage()->curMapDat(), nullptr);
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 4001);
  // Each mapSet entry reads x:z:flag, and only entries flagged 1 become birth points. From
  // 2:-20:1;4:-13:0 the first gives (2, 0, -20) and the second is left out.
  EXPECT_EQ(MapManage::Manage()->birthPoint, (std::vector<engine::Vector3>{{2, 0, -20}}));

  // Six template folders kept for the run, in order, and the (empty) sound folder.
  ASSERT_EQ(Res::ResList_GO.size(), 6u);
  // The sizes are asserted before indexing, since reading past the end of a vector is undefined.
  ASSERT_EQ(Res::ResList_GO[0].size(), 3u);
  EXPECT_EQ(Res::ResList_GO[0][0]->name(), "Role_1001");
  EXPECT_EQ(Res::ResList_GO[1].size(), 1u);  // Enemy
  EXPECT_EQ(Res::ResList_GO[5][0]->name(), "GoldBox");
  EXPECT_EQ(Res::ResList_AC.size(), 1u);
}

// Names the runs perFrame200 and perFrame1. The values are spelled as size_t to match the
// parameter type.
INSTANTIATE_TEST_SUITE_P(ObjectsPerFrame, FirstLoadTest, ::testing::Values(size_t{200}, size_t{1}),
                         [](const auto& info) { return "perFrame" + std::to_string(info.param); });

// Loads a map and then reads the components back from the scene's objects, so the values checked
// are those present once OnLoaded is raised.
TEST_F(LoadingTest, MapSceneComponentsComeUpConfigured) {
  screen->loadMap(4001);
  ASSERT_TRUE(loadUntilLoaded(1));
  engine::GameObject* camera = engine::GameObject::Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  auto* follow = camera->GetComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_FLOAT_EQ(follow->dist, -25.0f);
  EXPECT_FLOAT_EQ(follow->height, 20.0f);
  auto* fader = camera->GetComponent<TransparentControl>();
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(TransparentControl::Control.get(), fader);
  EXPECT_FLOAT_EQ(fader->height, 2.5f);
  EXPECT_FLOAT_EQ(fader->destTransparent, 0.3f);
  EXPECT_FLOAT_EQ(fader->fadeInTime, 0.5f);
  // A mask with one bit per layer: 1 << 8 is 256 and selects layer 8 alone, the layer Wall_1 is
  // on.
  EXPECT_EQ(fader->transparentLayer, 1 << 8);
  EXPECT_EQ(engine::GameObject::Find("Wall_1")->layer(), 8);
  auto* editor = engine::GameObject::Find("Points")->GetComponent<MapPointEditor>();
  ASSERT_NE(editor, nullptr);
  // The same text as the mapSet of record 4001.
  EXPECT_EQ(editor->needParsingString, "2:-20:1;4:-13:0");
}

TEST_F(LoadingTest, SameSceneIsKeptAndOnlyTheMapIsInitialisedAgain) {
  UserData::Manage()->userLoginTime(3);
  screen->loadMap(4001);
  ASSERT_TRUE(loadUntilLoaded(1));
  engine::Scene* scene = engine::SceneManager::GetSceneByName("map_1");
  ASSERT_NE(scene, nullptr);
  // A Ref turns empty when its object is destroyed, so this one later tells whether the first
  // scene survived.
  engine::Ref<engine::GameObject> gameScenes = engine::GameObject::Find("GameScenes");
  ASSERT_TRUE(gameScenes);
  gameScenes->transform()->setPosition({1, 2, 3});  // a change the reload would undo
  // Also resets loadedCount, without which the next wait for one OnLoaded would succeed at once.
  journal.clear();

  screen->loadMap(4002);  // same scene, map_1
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  ASSERT_TRUE(loadUntilLoaded(1));
  EXPECT_EQ(journal, (std::vector<std::string>{"OnLoaded", "OLD_LOAD_END"}))
      << "no second preload, no error: the templates stay loaded";
  EXPECT_EQ(scenesLoaded, 1);
  // Same scene pointer, unchanged activation count and the moved position together show that the
  // scene was left in place.
  EXPECT_EQ(engine::SceneManager::GetSceneByName("map_1"), scene);
  ASSERT_TRUE(gameScenes);
  EXPECT_EQ(gameScenes->transform()->position(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 4002);
  // Record 4002 has type 3 with parameter 60, which becomes the time limit. Further down, type 2
  // with parameter 3 becomes the rescue number.
  EXPECT_EQ(MapManage::Manage()->limiTime, 60);
  EXPECT_EQ(MapManage::Manage()->birthPoint, (std::vector<engine::Vector3>{{6, 0, -20}}));
  EXPECT_EQ(Res::ResList_GO.size(), 6u);

  // Another scene replaces the first one; still no preload.
  journal.clear();
  screen->loadMap(4003);
  ASSERT_TRUE(loadUntilLoaded(1));
  EXPECT_EQ(journal, (std::vector<std::string>{"OnLoaded", "OLD_LOAD_END"}));
  EXPECT_EQ(scenesLoaded, 2);
  EXPECT_FALSE(gameScenes) << "the old scene's objects are gone";
  EXPECT_EQ(engine::SceneManager::GetSceneByName("map_1"), nullptr);
  EXPECT_NE(engine::SceneManager::GetSceneByName("map_2"), nullptr);
  EXPECT_EQ(MapManage::Manage()->rescueNumber, 3);
  EXPECT_EQ(Res::ResList_GO.size(), 6u);
  EXPECT_TRUE(Loading::load) << "the persistent loading screen survives scene changes";
}

// The map's record still names map_1, but that scene is gone (another one replaced it): the
// same scene is loaded again, not taken for one that is there.
TEST_F(LoadingTest, AMapWhoseSceneIsGoneLoadsItAgain) {
  screen->loadMap(4001);
  ASSERT_TRUE(loadUntilLoaded(1));
  // Loaded past the loading screen, so MapManage still holds record 4001 while its scene has been
  // replaced.
  ASSERT_NE(engine::SceneManager::LoadScene("map_2"), nullptr);
  ASSERT_EQ(engine::SceneManager::GetSceneByName("map_1"), nullptr);
  journal.clear();
  screen->loadMap(4002);  // map_1 as well
  ASSERT_TRUE(loadUntilLoaded(1));
  EXPECT_NE(engine::SceneManager::GetSceneByName("map_1"), nullptr);
  EXPECT_EQ(MapManage::Manage()->birthPoint, (std::vector<engine::Vector3>{{6, 0, -20}}));
}

TEST_F(LoadingTest, UnknownMapOrMissingSceneKeepsTheScreenUp) {
  engine::Log::Capture capture;
  screen->loadMap(4999);  // no such record
  // A fixed number of frames, because there is no OnLoaded to wait for.
  engine().runFrames(60);
  EXPECT_TRUE(capture.contains("4999"));
  EXPECT_EQ(journal, (std::vector<std::string>{"NEW_LOAD_START", "NEW_LOAD_ERROR"}))
      << "the preload ends, the map never does";
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_FALSE(screen->loaedMap);

  screen->loadMap(4004);  // its scene "map_9" does not exist
  engine().runFrames(60);
  EXPECT_TRUE(capture.contains("map_9"));
  // The journal was not cleared after the first failure, so zero covers both failed requests.
  EXPECT_EQ(loadedCount(), 0u);
  EXPECT_TRUE(screen->gameObject()->activeSelf());

  // A good map afterwards still loads.
  screen->loadMap(4001);
  ASSERT_TRUE(loadUntilLoaded(1));
  // The failed requests do not use up the first load: the first one to complete still ends with
  // NEW_LOAD_END and not OLD_LOAD_END.
  EXPECT_EQ(journal.back(), "NEW_LOAD_END");
  EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(LoadingTest, ANewRequestReplacesAMapLoadUnderWay) {
  // One object per frame keeps map_1 unfinished for longer than the two frames run before the
  // second request.
  engine::SceneManager::setObjectsPerFrame(1);
  screen->loadMap(4001);
  engine().runFrames(2);  // map_1 is still being built
  screen->loadMap(4003);
  ASSERT_TRUE(loadUntilLoaded(1));
  engine().runFrames(40);
  EXPECT_EQ(loadedCount(), 1u);
  // The second request does not start another preload; the one begun for 4001 serves 4003 as well.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "NEW_LOAD_START"), 1);
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 4003);
  EXPECT_NE(engine::SceneManager::GetSceneByName("map_2"), nullptr);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("map_1"), nullptr);
}

// Map 4001 (scene map_1) is loaded; 4003 (map_2) is asked for and, some frames later, before or
// after its scene is ready, 4002 (map_1 again). The game must end on map_1 with 4002's points:
// the replaced load's scene never activates once the newer request is made.
struct SupersededCase {
  size_t objectsPerFrame;
  // Frames run between asking for 4003 and asking for 4002. With 0 the second request comes before
  // the first has had a frame.
  int framesBeforeReplacing;
};
class SupersededLoadTest : public LoadingTest,
                           public ::testing::WithParamInterface<SupersededCase> {};

TEST_P(SupersededLoadTest, NeverActivatesAfterTheNewerRequest) {
  const SupersededCase c = GetParam();
  screen->loadMap(4001);
  ASSERT_TRUE(loadUntilLoaded(1));
  engine::Ref<engine::GameObject> gameScenes = engine::GameObject::Find("GameScenes");
  ASSERT_TRUE(gameScenes);
  std::vector<std::string> activated;
  // Declared after the list it writes to, so the handle is destroyed first and the callback cannot
  // run on a dead list.
  auto sub = engine::SceneManager::sceneLoaded().subscribe(
      [&](engine::Scene* s, engine::LoadSceneMode) { activated.push_back(s->name()); });

  // Set only now, so the first map loads at the usual pace and the parameter affects just the two
  // competing loads.
  engine::SceneManager::setObjectsPerFrame(c.objectsPerFrame);
  screen->loadMap(4003);
  engine().runFrames(c.framesBeforeReplacing);
  const bool map2WasUp = engine::SceneManager::GetSceneByName("map_2") != nullptr;
  // Depending on the timing, map_2 may already have activated or even ended its load. Both counts
  // are taken as starting points, and only what comes after them is judged.
  const size_t activatedBefore = activated.size();
  const size_t loadedBefore = loadedCount();  // 2 when map_2's load had already ended
  screen->loadMap(4002);
  ASSERT_TRUE(loadUntilLoaded(loadedBefore + 1));
  // Time for a leftover of the replaced load to activate its scene or raise a second OnLoaded.
  engine().runFrames(60);

  EXPECT_EQ(loadedCount(), loadedBefore + 1);
  for (size_t i = activatedBefore; i < activated.size(); ++i)
    EXPECT_EQ(activated[i], "map_1") << "a scene activated after the newer request";
  EXPECT_EQ(engine::SceneManager::GetSceneByName("map_2"), nullptr);
  engine::Scene* map1 = engine::SceneManager::GetSceneByName("map_1");
  ASSERT_NE(map1, nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene(), map1);
  ASSERT_NE(MapManage::Manage()->curMapDat(), nullptr);
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 4002);
  EXPECT_EQ(MapManage::Manage()->birthPoint, (std::vector<engine::Vector3>{{6, 0, -20}}));
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  // Without this the loop below would pass on an empty list without checking anything.
  ASSERT_FALSE(screen->mapRoots().empty());
  for (const auto& root : screen->mapRoots()) EXPECT_TRUE(root) << "roots of a scene that went";
  // Caught before map_2 came up, the first scene's objects are never touched.
  if (!map2WasUp) {
    EXPECT_TRUE(gameScenes);
  }
}

// Covers replacement at once, after a few frames at full pace, and early, midway and late at one
// object per frame. A run is named like perFrame200_after0.
INSTANTIATE_TEST_SUITE_P(Timings, SupersededLoadTest,
                         ::testing::Values(SupersededCase{200, 0}, SupersededCase{200, 1},
                                           SupersededCase{200, 2}, SupersededCase{200, 3},
                                           SupersededCase{200, 6}, SupersededCase{1, 2},
                                           SupersededCase{1, 5}, SupersededCase{1, 40}),
                         [](const auto& info) {
                           return "perFrame" + std::to_string(info.param.objectsPerFrame) +
                                  "_after" + std::to_string(info.param.framesBeforeReplacing);
                         });

}  // namespace
