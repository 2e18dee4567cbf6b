/*
 * Checks the process-wide parts of the frame layer: managers, configuration flags, game events and
 * the one reset that returns them to their start values. Managers are created on first request as
 * components of a shared persistent object, so one can be destroyed alone or all of them with the
 * object. Flag setters change the engine's time scale and raise events, and a subscription lasts
 * as long as its handle or its owner. Because this state outlives scenes and objects, tests zero
 * their own static counters first and put environment variables back by hand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "battle/CameraFollow.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "frame/BaseManage.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame_fixture.h"
#include "profile/UserData.h"

namespace {

// Counts creations in a static, which outlives the component; a test must zero it before use.
class FirstManage : public BaseManage<FirstManage> {
 public:
  void Awake() override { ++awakes; }
  static inline int awakes = 0;
};

class SecondManage : public BaseManage<SecondManage> {
 public:
  // The override has to hand on to the base version, or the base's own end step is skipped.
  void OnDestroy() override {
    ++ownDestroySteps;
    BaseManage<SecondManage>::OnDestroy();
  }
  static inline int ownDestroySteps = 0;
};

using ManageTest = FrameTest;

TEST_F(ManageTest, TwoManagersShareOnePersistentAllManage) {
  FirstManage::awakes = 0;
  FirstManage* first = FirstManage::Manage();
  SecondManage* second = SecondManage::Manage();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each class has its own instance, but both sit as components on the same object.
  EXPECT_EQ(first->gameObject(), second->gameObject());
  EXPECT_EQ(first->gameObject()->name(), "AllManage");
  EXPECT_EQ(first->gameObject()->scene(), engine().persistentScene());
  EXPECT_EQ(FirstManage::Manage(), first);
  EXPECT_EQ(FirstManage::awakes, 1);  // created once, its creation step ran at creation

  // A scene unload leaves the persistent managers alone.
  engine::Scene* map = engine().createScene("map_1");
  // Made active first, so the unload below takes away the active scene and not just a spare one.
  engine().setActiveScene(map);
  engine().unloadScene(map);
  EXPECT_EQ(FirstManage::Manage(), first);
}

TEST_F(ManageTest, AnExistingAllManageIsReused) {
  // Created by hand before any manager is asked for; the first request finds it by name and adds
  // its component there.
  engine::GameObject* existing = engine::GameObject::Create("AllManage");
  EXPECT_EQ(FirstManage::Manage()->gameObject(), existing);
}

TEST_F(ManageTest, DestroyedManagerIsNeverRecreated) {
  SecondManage::ownDestroySteps = 0;
  SecondManage* second = SecondManage::Manage();
  FirstManage* first = FirstManage::Manage();
  engine::GameObject::Destroy(second);
  // Destroy is carried out with the frame, so one is run before looking at the result.
  engine().runFrames(1);
  EXPECT_EQ(SecondManage::ownDestroySteps, 1);
  EXPECT_TRUE(SecondManage::IsDestroyed());
  // Asked twice on purpose: a null answer must not clear the destroyed mark and let the next
  // request create a manager.
  EXPECT_EQ(SecondManage::Manage(), nullptr);
  EXPECT_EQ(SecondManage::Manage(), nullptr);
  // The requests above did not quietly add a new component either, although AllManage itself is
  // still there.
  EXPECT_EQ(first->gameObject()->GetComponent<SecondManage>(), nullptr);
  EXPECT_EQ(FirstManage::Manage(), first);  // the other manager lives on
}

TEST_F(ManageTest, DestroyingAllManageEndsEveryManager) {
  FirstManage* first = FirstManage::Manage();
  SecondManage::Manage();
  engine::GameObject::Destroy(first->gameObject());
  engine().runFrames(1);
  EXPECT_EQ(FirstManage::Manage(), nullptr);
  EXPECT_EQ(SecondManage::Manage(), nullptr);
  // Checked after both requests, so it also shows that asking for a destroyed manager does not
  // build a new AllManage.
  EXPECT_EQ(engine::GameObject::Find("AllManage"), nullptr);
}

// Notes the machine-dependent values, changes every kind of state once, resets, then compares. New
// process-wide state that the reset should cover needs a line in both halves.
TEST_F(ManageTest, OneResetPutsAllProcessWideStateBack) {
  const std::string folder = engine::DataFolder::path();
  const std::string model = engine::SystemInfo::deviceModel();
  const engine::SystemLanguage language = engine::SystemInfo::systemLanguage();
  engine::Settings::set("test.only", "set");
  engine::SystemInfo::setDeviceModel(model + " (test)");
  // Chooses a language other than the current one, so the change is real on any machine: Thai
  // becomes Korean, anything else becomes Thai.
  engine::SystemInfo::setSystemLanguage(language == engine::SystemLanguage::Thai
                                            ? engine::SystemLanguage::Korean
                                            : engine::SystemLanguage::Thai);
  engine::DataFolder::set("/nowhere/kettlerun-test/");
  engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  engine::PlayerPrefs::SetString("left", "over");
  SecondManage* second = SecondManage::Manage();
  // Leaves a destroyed mark behind, which would otherwise keep SecondManage null for good.
  engine::GameObject::Destroy(second);
  engine().runFrames(1);
  ASSERT_TRUE(SecondManage::IsDestroyed());
  GameConfig::IsBattle(true);
  GameConfig::AdCoolingTime = 1.0f;
  int heard = 0;
  auto sub = GameEvents::OnFuHuo.subscribe([&] { ++heard; });
  Res::ResList_GO.resize(3);
  // Erasing the profile also stops saving, and that stop is the state the reset has to lift.
  UserData::eraseAllStoredData();
  ASSERT_TRUE(UserData::savingStopped());
  CameraFollow::setCenterRoleSource(
      [] { return std::optional<engine::Vector3>(engine::Vector3(1)); });

  engine::ProcessState::reset();

  EXPECT_FALSE(SecondManage::IsDestroyed());
  EXPECT_NE(SecondManage::Manage(), nullptr) << "managers start over";
  EXPECT_FALSE(GameConfig::IsBattle());
  EXPECT_FLOAT_EQ(GameConfig::AdCoolingTime, 300.0f);
  GameEvents::OnFuHuo.Invoke();
  EXPECT_EQ(heard, 0);
  // The handle is still held here, yet it reports inactive: the reset ended the subscription from
  // the event's side.
  EXPECT_FALSE(sub.active());
  EXPECT_TRUE(Res::ResList_GO.empty());
  EXPECT_FALSE(UserData::savingStopped()) << "the profile starts over";
  engine::Log::Capture capture;
  // With no source set, asking for the camera position logs a message. That message is the visible
  // sign that the reset dropped the source.
  engine::GameObject::Create("Main Camera")->AddComponent<CameraFollow>()->callBackCameraPos();
  EXPECT_TRUE(capture.contains("no centre role")) << "the camera's source is cleared";
  EXPECT_EQ(engine::Settings::get("test.only", "unset"), "unset");
  EXPECT_EQ(engine::SystemInfo::deviceModel(), model);
  EXPECT_EQ(engine::SystemInfo::systemLanguage(), language);
  EXPECT_EQ(engine::DataFolder::path(), folder);
  // The store was closed: the next one, opened in a folder of its own, holds nothing.
  const std::filesystem::path fresh =
      std::filesystem::temp_directory_path() / ("kr-reset-" + std::to_string(::getpid()));
  // The process id keeps runs side by side apart, but ids are reused, so an earlier run may have
  // left this folder behind.
  std::filesystem::remove_all(fresh);
  // Must come before HasKey, which would otherwise look in the store of the normal data folder.
  engine::DataFolder::set(fresh.string());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("left"));
  // Closes the store and restores the data folder before the files are deleted.
  engine::ProcessState::reset();
  std::filesystem::remove_all(fresh);
}

// Each scope puts back what it found: leaving the inner one restores outer, and leaving the outer
// one restores the absence of the key, so get falls back to its default.
TEST_F(ManageTest, ScopedSettingPutsBackWhatWasThere) {
  {
    engine::ScopedSetting outer("test.scoped", "outer");
    {
      engine::ScopedSetting inner("test.scoped", "inner");
      EXPECT_EQ(engine::Settings::get("test.scoped", "unset"), "inner");
    }
    EXPECT_EQ(engine::Settings::get("test.scoped", "unset"), "outer");
  }
  EXPECT_EQ(engine::Settings::get("test.scoped", "unset"), "unset");
}

// --- GameConfig ------------------------------------------------------------------------

using ConfigTest = FrameTest;

TEST_F(ConfigTest, PauseSetsTheTimeScaleAndKeepsBattleSlowMotion) {
  GameConfig::IsPauseGame(true);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  GameConfig::IsPauseGame(false);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  GameConfig::IsBattle(true);
  GameConfig::IsPauseGame(true);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  GameConfig::IsPauseGame(false);
  // Ending a pause does not simply return to 1: the scale is chosen from the battle flag, 0.2 in
  // battle and 1 outside.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  EXPECT_FALSE(GameConfig::IsPauseGame());
}

TEST_F(ConfigTest, FlagEventsAreRaisedOnEverySet) {
  std::vector<std::string> seen;
  // Builds one handler per event. The name is captured by value because the handler outlives this
  // call; the list is shared by reference. A raise with true on the run event adds run:1.
  auto flag = [&](const char* name) {
    return [&seen, name](bool v) { seen.push_back(std::string(name) + (v ? ":1" : ":0")); };
  };
  auto run = GameEvents::OnRunState.subscribe(flag("run"));
  auto battle = GameEvents::OnBattleState.subscribe(flag("battle"));
  auto boss = GameEvents::OnBattleBossState.subscribe(flag("boss"));

  // The flag is already true, so the two sets below change nothing and still must raise the event
  // twice.
  ASSERT_TRUE(GameConfig::IsRunGame());
  GameConfig::IsRunGame(true);  // same value: raised again
  GameConfig::IsRunGame(true);
  GameConfig::IsBattle(false);
  GameConfig::IsBattleBoss(true);
  GameConfig::IsInHall(false);  // no event
  GameConfig::IsFuHuo(true);    // no event
  EXPECT_EQ(seen, (std::vector<std::string>{"run:1", "run:1", "battle:0", "boss:1"}));
  EXPECT_FALSE(GameConfig::IsInHall());
  EXPECT_TRUE(GameConfig::IsFuHuo());
  EXPECT_TRUE(GameConfig::IsBattleBoss());
}

TEST_F(ConfigTest, StartValues) {
  EXPECT_FALSE(GameConfig::IsBattle());
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_FALSE(GameConfig::IsBattleBoss());
  EXPECT_TRUE(GameConfig::IsRunGame());
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_FALSE(GameConfig::IsFuHuo());
  EXPECT_EQ(GameConfig::IntervalNumberOfScreens, 1);
  // Also the value the reset test expects back after changing it.
  EXPECT_FLOAT_EQ(GameConfig::AdCoolingTime, 300.0f);
  EXPECT_EQ(GameConfig::AdClearSwitch, 1);
  EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 3);
  EXPECT_EQ(GameConfig::GrenadeParabola, engine::Vector3(0.0f, 0.3f, 0.0f));
  // Wrapped in std::string so that the text is compared and not two pointers.
  EXPECT_EQ(std::string(GameConfig::BildTag), "Build");
  EXPECT_EQ(std::string(GameConfig::RoleCombatPowerKey), "RoleCP_{0:d}");
}

// Three sources in order of precedence: a host set in code, then the environment variable, then a
// local default. The path part is the same for all of them.
TEST_F(ConfigTest, CloudConfigAddressUsesTheHostSetting) {
  const char* saved = std::getenv(GameConfig::CloudConfigHostEnv);
  // Copied at once, because the pointer from getenv may no longer be valid after setenv or
  // unsetenv.
  const std::string savedValue = saved ? saved : "";
  unsetenv(GameConfig::CloudConfigHostEnv);
  EXPECT_EQ(GameConfig::CloudConfigFilPath(), "http://127.0.0.1:8080/Kettlerun/KRConfig.json");
  setenv(GameConfig::CloudConfigHostEnv, "https://cfg.example.test", 1);
  EXPECT_EQ(GameConfig::CloudConfigFilPath(), "https://cfg.example.test/Kettlerun/KRConfig.json");
  // The host set in code wins over the environment, and its trailing slash does not end up doubled
  // in the address.
  GameConfig::setCloudConfigHost("http://10.0.0.2:9000/");
  EXPECT_EQ(GameConfig::CloudConfigFilPath(), "http://10.0.0.2:9000/Kettlerun/KRConfig.json");
  // Takes the host set in code away again, so the environment variable counts once more.
  GameConfig::setCloudConfigHost("");
  EXPECT_EQ(GameConfig::CloudConfigFilPath(), "https://cfg.example.test/Kettlerun/KRConfig.json");
  // The old pointer serves only as a null test here, which keeps a variable that was unset apart
  // from one that was set but empty.
  if (saved)
    setenv(GameConfig::CloudConfigHostEnv, savedValue.c_str(), 1);
  else
    unsetenv(GameConfig::CloudConfigHostEnv);
}

// --- GameEvents ------------------------------------------------------------------------

using EventsTest = FrameTest;

TEST_F(EventsTest, UnsubscribedEventsAreNotRaisedAndOrderIsSubscriptionOrder) {
  // Used as a condition, an event tells whether it has subscribers.
  EXPECT_FALSE(GameEvents::OnGameOver);
  GameEvents::OnGameOver.Invoke(true);  // nobody listens: nothing happens

  std::vector<int> order;
  // Each subscriber records id * 10 plus its own number, so a value shows both the payload and who
  // got it. Raising 4 gives 41, 42, 43; with the first and third gone, raising 5 gives only 52.
  auto a = GameEvents::OnRoleLevelChange.subscribe([&](int id) { order.push_back(id * 10 + 1); });
  auto b = GameEvents::OnRoleLevelChange.subscribe([&](int id) { order.push_back(id * 10 + 2); });
  {
    auto c = GameEvents::OnRoleLevelChange.subscribe([&](int id) { order.push_back(id * 10 + 3); });
    EXPECT_TRUE(GameEvents::OnRoleLevelChange);
    GameEvents::OnRoleLevelChange.Invoke(4);
  }  // c dropped: unsubscribed
  a.reset();
  EXPECT_FALSE(a.active());
  GameEvents::OnRoleLevelChange.Invoke(5);
  EXPECT_EQ(order, (std::vector<int>{41, 42, 43, 52}));

  engine::Subscription moved = std::move(b);  // the subscription moves with its handle
  EXPECT_TRUE(moved.active());
  EXPECT_FALSE(b.active());
  GameEvents::OnRoleLevelChange.Invoke(6);
  EXPECT_EQ(order.back(), 62);
  moved = engine::Subscription();  // assigning over a handle ends its old subscription
  EXPECT_TRUE(GameEvents::OnRoleLevelChange.empty());
}

TEST_F(EventsTest, ChangesDuringARaiseAreSafe) {
  std::vector<std::string> calls;
  // Declared ahead of the callbacks, which reset these handles by reference while the event is
  // being raised.
  engine::Subscription second, third;
  // Keeps the handles of subscribers added during a raise; without it each would be unsubscribed
  // at once.
  std::vector<engine::Subscription> late;
  auto first = GameEvents::OnRoleAwake.subscribe([&](int) {
    calls.push_back("first");
    second.reset();  // later subscriber removed mid-raise: not called
    late.push_back(GameEvents::OnRoleAwake.subscribe([&](int) { calls.push_back("late"); }));
  });
  second = GameEvents::OnRoleAwake.subscribe([&](int) { calls.push_back("second"); });
  third = GameEvents::OnRoleAwake.subscribe([&](int) {
    calls.push_back("third");
    third.reset();  // removes itself while running
  });
  GameEvents::OnRoleAwake.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  GameEvents::OnRoleAwake.Invoke(2);
  // "first" keeps adding a "late"; the one added during this raise waits for the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
  // The first subscriber and the two late ones added by the two raises; second and third have
  // removed themselves or been removed.
  EXPECT_EQ(GameEvents::OnRoleAwake.subscriberCount(), 3u);
  // Dropping every handle in a raise (the list cleared from inside) stops the rest of it.
  auto clearer = GameEvents::OnRoleAwake.subscribe([&](int) { late.clear(); });
  calls.clear();
  GameEvents::OnRoleAwake.Invoke(3);
  // The first subscriber adds a third late one, which must wait; the two older ones run, and then
  // the clearer drops all three.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late", "late"}));
  EXPECT_EQ(GameEvents::OnRoleAwake.subscriberCount(), 2u);  // first, clearer
}

TEST_F(EventsTest, SubscribersBoundToAnOwnerEndWithIt) {
  int calls = 0;
  engine::GameObject* go = engine::GameObject::Create("listener");
  auto* owner = go->AddComponent<engine::Component>();
  auto sub = GameEvents::OnHostageRescued.subscribe(owner, [&] { ++calls; });
  GameEvents::OnHostageRescued.Invoke();
  // Takes effect at once, so no frame is needed before the checks.
  engine::GameObject::DestroyImmediate(go);
  // The handle is still in scope: it was the owner's end, not the handle's, that closed the
  // subscription.
  EXPECT_FALSE(sub.active());
  EXPECT_TRUE(GameEvents::OnHostageRescued.empty()) << "a dead owner's subscriber is not counted";
  GameEvents::OnHostageRescued.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST_F(EventsTest, PayloadsArriveAsRaised) {
  std::vector<engine::Vector3> got;
  bool completed = false;
  auto dis =
      GameEvents::OnSurvivorDis.subscribe([&](const std::vector<engine::Vector3>& v) { got = v; });
  // The payload includes a function, and the subscriber decides when to call it; completed turns
  // true only through that call.
  auto move = GameEvents::OnCameraMoveAnimation.subscribe(
      [&](engine::Vector3 target, std::function<void()> done) {
        got.push_back(target);
        done();
      });
  GameEvents::OnSurvivorDis.Invoke({{1, 0, 2}, {3, 0, 4}});
  GameEvents::OnCameraMoveAnimation.Invoke({5, 0, 6}, [&] { completed = true; });
  // The first handler assigns two points and the second appends one, so this total also depends on
  // the order of the two raises. It guards the index below.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], engine::Vector3(5, 0, 6));
  EXPECT_TRUE(completed);
}

}  // namespace
