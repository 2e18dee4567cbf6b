// The hero windows over the hub of a loaded map, driven by pointer events at their buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ScenarioWorld.h"
#include "actors/Role.h"
#include "battle/BattleFlow.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameMain.h"
#include "data/DataManage.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "game/recording_analytics.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/RewardPayout.h"
#include "ui/RoleDisplayManage.h"
#include "ui/UIAwakeRole.h"
#include "ui/UIBattle.h"
#include "ui/UICharacter.h"
#include "ui/UIRole.h"
#include "ui/UIShop.h"
#include "ui/UITryRole.h"
#include "ui/UIUnlockRole.h"
#include "ui/WindowManage.h"

namespace {

class AgreedConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

DCharacter* stage(int id) {
  return DataManage::Manage()->getData<DCharacter>(id);
}
int upCost(int roleType, int level) {
  return DataManage::Manage()->getData<DCLevel>(std::to_string(roleType), level)->upCost;
}

// The shipped map 4001 loaded, the hub's battle prepared behind it, the window layer on the screen.
class RosterScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    world.open(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The shipped maps: their trial roles and unlocks are what these windows show.
    DataManage::setLoader(
        [](const std::string& path) { return DataManage::readTextUnder(KR_ASSETS_DIR, path); });
    ASSERT_TRUE(BattleWorld::startGame(world.engine(), mapId(), 720, 1280));
    BattleWorld::openScreen();
    Localization::Manage()->setLanguage("EN");  // whatever a test before chose
    BattleFlow::Manage()->showHub();
    journal = AnalyticsJournal::install();
    user = UserData::Manage();
  }
  void TearDown() override { world.close(); }
  virtual int mapId() const { return 4001; }

  void frames(int n) { world.engine().runFrames(n, 1.0 / 40.0); }
  static engine::Vector2 centreOf(engine::Transform* t) {
    engine::UISystem::get().buildFrame();
    return engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
  }
  // A press and a release at the child's centre through the event system.
  void tap(engine::Component* owner, const std::string& path) {
    engine::Transform* t = path.empty() ? owner->transform() : owner->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    const engine::Vector2 p = centreOf(t);
    engine::UISystem::get().pointerDown(p);
    frames(1);
    engine::UISystem::get().pointerUp(p);
    frames(1);
  }
  template <typename T>
  T* window() {
    return WindowManage::Manage()->getWindow<T>();
  }
  static std::string text(engine::Component* owner, const std::string& path) {
    engine::Transform* t = owner->transform()->Find(path);
    auto* e = t ? t->gameObject()->GetComponent<engine::TextElement>() : nullptr;
    return e ? e->getText() : "<none>";
  }
  static bool shown(engine::Component* owner, const std::string& path) {
    engine::Transform* t = owner->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  // A roster entry as the hub's list holds one, under the window parent.
  UICharacter* entry() {
    engine::Transform* parent = GameMain::MainCanvas->transform()->GetChild(0);
    engine::GameObject* go = engine::Instantiate(Res::getUIWindow(UICharacter::WindowName), parent);
    return go ? go->GetComponent<UICharacter>() : nullptr;
  }
  ScriptedAdMediation* scriptedAds() {
    auto m = std::make_unique<ScriptedAdMediation>();
    ScriptedAdMediation* ads = m.get();
    ADManager::Manage()->useServices(std::move(m), std::make_unique<AgreedConsent>());
    return ads;
  }
  bool counted(const std::string& id, const std::string& value) const {
    return std::any_of(journal->counted.begin(), journal->counted.end(),
                       [&](const auto& c) { return c[0] == id && c[2] == value; });
  }

  ScenarioWorld world;
  std::shared_ptr<AnalyticsJournal> journal;
  UserData* user = nullptr;
};

TEST_F(RosterScenario, ALevelUpToTheAwakeningLevelAwakensAndTheSquadFightsAwakened) {
  user->saveRoleLevelByType(1001, 38, false);
  user->gold(upCost(1001, 38) + upCost(1001, 39) + 7);
  UICharacter* card = entry();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->show(stage(1001), false), UICharacter::StatusAffordable);
  tap(card, UICharacter::UpButtonPath);  // 38 → 39 from the list
  EXPECT_EQ(user->getRoleLevelByType(1001), 39);
  EXPECT_EQ(card->show(nullptr, false), UICharacter::StatusAwake);
  EXPECT_TRUE(shown(card, UICharacter::AwakeTipPath));
  EXPECT_EQ(text(card, UICharacter::LevelPath), "Lv39");

  tap(card, "");  // the card opens the detail window
  UIRole* role = window<UIRole>();
  ASSERT_TRUE(role->gameObject()->activeSelf());
  EXPECT_EQ(role->data()->id, 1001);
  EXPECT_EQ(role->model()->name(), "1001");
  EXPECT_EQ(text(role, UIRole::HintPath),
            Localization::Manage()->getValue("UI_RoleInfo_Evolution"));

  tap(role, UIRole::UpButtonPath);  // 39 → 40: the awakening opens over the detail window
  EXPECT_EQ(user->getRoleLevelByType(1001), 40);
  EXPECT_EQ(user->gold(), 7);
  UIAwakeRole* awake = window<UIAwakeRole>();
  ASSERT_EQ(WindowManage::Manage()->currentWindow(), awake);
  EXPECT_FALSE(role->gameObject()->activeSelf());
  EXPECT_TRUE(counted("EachPeopleGradeNumber", "40"));
  EXPECT_TRUE(counted("EachPeopleAwakenGradeNumber", "1101"));

  // Taps during the reveal change nothing.
  tap(awake, UIAwakeRole::AnimationPath);
  frames(40);
  tap(awake, UIAwakeRole::AnimationPath);
  EXPECT_TRUE(awake->gameObject()->activeSelf());
  EXPECT_EQ(user->getRoleIdByType(1001), 1001);
  EXPECT_EQ(RoleDisplayManage::Manage()->currentModel()->name(), "1101");
  frames(42);
  ASSERT_TRUE(awake->canClose());
  tap(awake, UIAwakeRole::AnimationPath);
  EXPECT_FALSE(awake->gameObject()->activeSelf());
  EXPECT_EQ(user->getRoleIdByType(1001), 1101);
  EXPECT_EQ(user->getRoleCombatByType(1001), 40 + 3 * 2);

  // Back on the detail window, which now shows the awakened stage.
  ASSERT_TRUE(role->gameObject()->activeSelf());
  EXPECT_EQ(role->data()->id, 1101);
  EXPECT_EQ(role->model()->name(), "1101");
  EXPECT_TRUE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());
  tap(role, UIRole::ClosePath);
  EXPECT_FALSE(role->gameObject()->activeSelf());
  EXPECT_FALSE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());

  // Go: the squad that fights is the awakened one, at the new level.
  BattleFlow::Manage()->startBattle();
  frames(40);
  const auto& squad = RoleManage::Manage()->roles();
  ASSERT_FALSE(squad.empty());
  Role* hero = squad.front().get();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getRoleData()->id, 1101);
  const DCLevel* lv40 = DataManage::Manage()->getData<DCLevel>("1001", 40);
  EXPECT_EQ(hero->getRoleData()->life, lv40->life);
}

TEST_F(RosterScenario, RapidDoubleClicksOnLevelUpNeverSpendTwiceForOneLevel) {
  user->saveRoleLevelByType(1001, 5, false);
  const int price = upCost(1001, 5);
  user->gold(price + upCost(1001, 6) - 1);  // one level, not two
  UICharacter* card = entry();
  card->show(stage(1001), false);
  UIRole* role = window<UIRole>();
  role->show(stage(1001), {});
  for (engine::Component* owner : {static_cast<engine::Component*>(role)}) {
    const engine::Vector2 p = centreOf(owner->transform()->Find(UIRole::UpButtonPath));
    for (int i = 0; i < 2; ++i) {  // two clicks in the same frame
      engine::UISystem::get().pointerDown(p);
      engine::UISystem::get().pointerUp(p);
    }
  }
  frames(2);
  EXPECT_EQ(user->getRoleLevelByType(1001), 6);
  EXPECT_EQ(user->gold(), upCost(1001, 6) - 1);
  EXPECT_EQ(role->_upCost, upCost(1001, 6));
  // The second click lacked gold: the exchange opens for the shortfall.
  UIExchange* exchange = window<UIExchange>();
  ASSERT_EQ(WindowManage::Manage()->currentWindow(), exchange);
  EXPECT_GE(exchange->buyNum, 1);
  exchange->closeWindow();
  frames(4);
  role->windowClose();

  // The same on the card in the hub's list, clicked twice within a frame.
  const engine::Vector2 p = centreOf(card->transform()->Find(UICharacter::UpButtonPath));
  user->gold(upCost(1001, 6));
  for (int i = 0; i < 2; ++i) {
    engine::UISystem::get().pointerDown(p);
    engine::UISystem::get().pointerUp(p);
  }
  frames(2);
  EXPECT_EQ(user->getRoleLevelByType(1001), 7);
  EXPECT_EQ(user->gold(), 0);

  // At the top level nothing is taken, whatever the level table says.
  user->saveRoleLevelByType(1001, 120, false);
  user->gold(500);
  card->show(nullptr, false);
  EXPECT_TRUE(shown(card, UICharacter::MaxLvPath));
  card->_upCost = 50;  // a level table that still names a price at the top
  card->upRoleLv(false);
  EXPECT_EQ(user->getRoleLevelByType(1001), 120);
  EXPECT_EQ(user->gold(), 500);

  // A price below 0 (a bad row) raises the level and never pays gold out.
  user->saveRoleLevelByType(1001, 10, false);
  card->show(nullptr, false);
  card->_upCost = -40;
  card->upRoleLv(false);
  EXPECT_EQ(user->getRoleLevelByType(1001), 11);
  EXPECT_EQ(user->gold(), 500);
}

// Map 4003 lends 1003, 1004 or 1005 at level 8.
class TrialScenario : public RosterScenario {
 protected:
  int mapId() const override { return 4003; }
};

TEST_F(TrialScenario, TheTrialRoleJoinsForAWatchedVideoAndNotForARefusedOne) {
  ScriptedAdMediation* ads = scriptedAds();
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = false});
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = true});
  int closed = 0;
  UITryRole* trial = window<UITryRole>();
  const size_t before = RoleManage::Manage()->roles().size();

  trial->show([&] { ++closed; });
  ASSERT_TRUE(trial->gameObject()->activeSelf());
  EXPECT_TRUE(trial->roleId == 1003 || trial->roleId == 1004 || trial->roleId == 1005);
  EXPECT_EQ(trial->roleLvl, 8);
  EXPECT_EQ(text(trial, UITryRole::LevelPath), "Lv8");
  EXPECT_TRUE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());
  tap(trial, UITryRole::TryPath);
  frames(40);  // the refused video
  EXPECT_FALSE(trial->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(RoleManage::Manage()->roles().size(), before);
  EXPECT_FALSE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());

  trial->show([&] { ++closed; });
  const int lent = trial->roleId;
  tap(trial, UITryRole::TryPath);
  frames(40);
  EXPECT_EQ(closed, 2);
  ASSERT_EQ(RoleManage::Manage()->roles().size(), before + 1);
  Role* joined = RoleManage::Manage()->roles().back().get();
  EXPECT_EQ(joined->getRoleData()->id, lent);
  ASSERT_EQ(ads->shows.size(), 2u);
  EXPECT_EQ(ads->shows[0].placement, 6);

  // The declined offer: closed by its button, nothing lent.
  trial->show([&] { ++closed; });
  tap(trial, UITryRole::ClosePath);
  frames(4);  // the closing animation
  EXPECT_FALSE(trial->gameObject()->activeSelf());
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(RoleManage::Manage()->roles().size(), before + 1);
}

TEST_F(RosterScenario, AMapWithoutTrialRolesClosesTheTrialAtOnceAndStillSaysSo) {
  int closed = 0;
  UITryRole* trial = window<UITryRole>();
  trial->show([&] { ++closed; });
  EXPECT_FALSE(trial->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(trial->roleId, 0);
  EXPECT_TRUE(WindowManage::Manage()->stack().empty());
}

TEST_F(RosterScenario, AWonLevelUnlocksItsRoleOnceAndTheListFollows) {
  UICharacter* card = entry();
  card->show(stage(1002), false);
  EXPECT_TRUE(shown(card, UICharacter::LockPath));
  EXPECT_EQ(text(card, UICharacter::LockReasonPath), "Clear level 2 to unlock");

  UIUnlockRole* unlock = window<UIUnlockRole>();
  int closed = 0;
  unlock->show(stage(1002), [&] { ++closed; });
  EXPECT_EQ(user->getRoleIdByType(1002), 1002);
  EXPECT_EQ(user->getRoleLevelByType(1002), 1);
  EXPECT_EQ(text(unlock, UIUnlockRole::TipPath), "Potato joins your squad!");
  EXPECT_FALSE(shown(card, UICharacter::LockPath));  // the unlock's level change reached it
  EXPECT_EQ(text(card, UICharacter::LevelPath), "Lv1");
  unlock->show(stage(1002), [&] { closed += 10; });  // ignored while shown
  tap(unlock, UIUnlockRole::ClosePath);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());

  // Once more for a role already owned: no tip, nothing changes.
  user->saveRoleLevelByType(1002, 4, false);
  unlock->show(stage(1002), {});
  EXPECT_FALSE(shown(unlock, "window/TipView"));
  EXPECT_EQ(user->getRoleLevelByType(1002), 4);
  tap(unlock, UIUnlockRole::ClosePath);

  // The battle's outcome step: a won map naming a hero opens the window for it.
  ASSERT_TRUE(UIBattle::steps.unlockRole);
  UIBattle::steps.unlockRole(1003);
  EXPECT_TRUE(unlock->gameObject()->activeSelf());
  EXPECT_EQ(user->getRoleIdByType(1003), 1003);
  tap(unlock, UIUnlockRole::ClosePath);

  // A shop pack that brings a hero: announced, and the shop hears back once it is closed.
  bool reported = false;
  RewardPayout::unlockRole(1006, [&] { reported = true; });
  EXPECT_TRUE(unlock->gameObject()->activeSelf());
  EXPECT_EQ(user->getRoleIdByType(1006), 1006);
  EXPECT_FALSE(reported);
  tap(unlock, UIUnlockRole::ClosePath);
  EXPECT_TRUE(reported);
}

}  // namespace

namespace {

TEST_F(RosterScenario, ALanguageSwitchReRendersTheOpenRoleWindow) {
  UIRole* role = window<UIRole>();
  role->show(stage(1101), {});  // a stage not reached yet: its tip shows the awakening level
  ASSERT_TRUE(shown(role, UIRole::NoOpenTipPath));
  EXPECT_EQ(text(role, UIRole::NamePath), "Carrot");
  EXPECT_EQ(text(role, std::string(UIRole::NoOpenTipPath) + "/Text"), "Awakens at level 40");
  const std::string upgrade = text(role, "window/BtnView/UpButton/Text");

  Localization::Manage()->setLanguage("JP");
  const Localization* loc = Localization::Manage();
  EXPECT_EQ(text(role, UIRole::NamePath), loc->getValue("Role_Name_1001"));
  EXPECT_EQ(text(role, UIRole::StageNamePath), loc->getValue("Role_Name_1101"));
  EXPECT_EQ(text(role, UIRole::DesPath), loc->getValue("Role_Des_1001"));
  std::string tip = loc->getValue("UI_RoleInfo_AwakeLevel");
  tip.replace(tip.find("{0:d}"), 5, "40");
  EXPECT_EQ(text(role, std::string(UIRole::NoOpenTipPath) + "/Text"), tip);
  EXPECT_NE(text(role, "window/BtnView/UpButton/Text"), upgrade);
  EXPECT_EQ(text(role, "window/BtnView/UpButton/Text"), loc->getValue("UI_RoleInfo_Upgrade"));

  // The unlock tip names the role in the new language too.
  UIUnlockRole* unlock = window<UIUnlockRole>();
  unlock->show(stage(1002), {});
  Localization::Manage()->setLanguage("TH");
  std::string joins = loc->getValue("UI_GameOver_UnlockRole");
  joins.replace(joins.find("{0}"), 3, loc->getValue("Role_Name_1002"));
  EXPECT_EQ(text(unlock, UIUnlockRole::TipPath), joins);
}

TEST_F(RosterScenario, DraggingThePictureTurnsTheModelInStepsOfFiveDegrees) {
  UIRole* role = window<UIRole>();
  role->show(stage(1001), {});
  engine::GameObject* model = role->model();
  ASSERT_NE(model, nullptr);
  auto yaw = [&] {
    const engine::Vector3 forward = model->transform()->localRotation() * engine::Vector3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
  };
  const engine::Vector2 start = centreOf(role->transform()->Find(UIRole::PicturePath));
  auto& ui = engine::UISystem::get();
  ui.pointerDown(start);
  ui.pointerMove(start + engine::Vector2(12, 0));  // the drag begins: far from the last x
  EXPECT_NEAR(yaw(), -5.0f, 0.01f);
  ui.pointerMove(start + engine::Vector2(15, 0));  // 3 px: nothing yet
  EXPECT_NEAR(yaw(), -5.0f, 0.01f);
  ui.pointerMove(start + engine::Vector2(18, 0));  // 6 px since the last turn
  EXPECT_NEAR(yaw(), -10.0f, 0.01f);
  ui.pointerMove(start + engine::Vector2(11, 0));  // back to the left
  EXPECT_NEAR(yaw(), -5.0f, 0.01f);
  ui.pointerUp(start + engine::Vector2(11, 0));
  frames(1);

  // Showing the stage again stands the model straight.
  role->showNextAwRole();
  role->showLastAwRole();
  EXPECT_EQ(role->data()->id, 1001);
  EXPECT_NEAR(yaw(), 0.0f, 0.01f);
}

// A template that lost a child, names a sprite and a text the game does not have.
TEST_F(RosterScenario, ABrokenRoleTemplateIsLoggedAndTheWindowStillOpensAndCloses) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("kr-roster-assets-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "UIWindow");
  for (const auto& e : fs::directory_iterator(KR_ASSETS_DIR))
    if (e.path().filename() != "UIWindow")
      fs::create_directory_symlink(e.path(), root / e.path().filename());
  std::ifstream in(std::string(KR_ASSETS_DIR) + "/UIWindow/UIRole.prefab.json");
  nlohmann::json t = nlohmann::json::parse(in);
  auto childNamed = [](nlohmann::json& n, const std::string& name) -> nlohmann::json& {
    for (auto& c : n["children"])
      if (c["name"] == name) return c;
    throw std::runtime_error(name);
  };
  nlohmann::json& panel = childNamed(t, "window");
  nlohmann::json& info = childNamed(panel, "Info");
  auto& kids = info["children"];
  kids.erase(
      std::remove_if(kids.begin(), kids.end(), [](const auto& c) { return c["name"] == "Des"; }),
      kids.end());
  childNamed(panel, "Close")["components"][1]["sprite"] = "Image/No_Such_Sprite";
  childNamed(childNamed(info, "Combat"), "Label")["components"][2]["Key"] = "UI_No_Such_Key";
  std::ofstream(root / "UIWindow/UIRole.prefab.json") << t.dump(1);
  const std::string previous = engine::Resources::root();
  engine::Resources::setRoot(root.string());

  engine::Log::Capture log;
  UIRole* role = window<UIRole>();
  ASSERT_NE(role, nullptr);
  role->show(stage(1001), {});
  frames(2);
  EXPECT_TRUE(role->gameObject()->activeSelf());
  EXPECT_TRUE(log.contains("window/Info/Des")) << "missing child";
  EXPECT_TRUE(log.contains("No_Such_Sprite")) << "unknown sprite";
  EXPECT_TRUE(log.contains("UI_No_Such_Key")) << "unknown key";
  EXPECT_EQ(text(role, UIRole::NamePath), "Carrot");  // the rest works
  tap(role, UIRole::UpButtonPath);
  EXPECT_EQ(user->getRoleLevelByType(1001), 1);  // no gold: nothing spent, nothing raised
  tap(role, UIRole::ClosePath);
  EXPECT_FALSE(role->gameObject()->activeSelf());

  engine::Resources::setRoot(previous);
  fs::remove_all(root);
}

// Headless, the stage draws nothing but keeps its state: one camera into one picture, its own
// light, the models made inert and kept.
TEST_F(RosterScenario, TheDisplayStageStaysOutOfTheWorldAndKeepsItsModels) {
  RoleDisplayManage* display = RoleDisplayManage::Manage();
  UIRole* role = window<UIRole>();
  role->show(stage(1001), {});
  role->showNextAwRole();
  role->showNextAwRole();
  role->showLastAwRole();
  EXPECT_EQ(display->loadedCount(), 3);
  EXPECT_EQ(display->currentModel()->name(), "1101");
  EXPECT_EQ(display->openCount(), 1);  // one window, however often it refreshed
  engine::GameObject* stageObject = display->roleInfoCamera();
  auto* camera = stageObject->GetComponentInChildren<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->targetTexture, display->picture());
  EXPECT_NE(camera, engine::Camera::main());
  auto* picture =
      role->transform()->Find(UIRole::PicturePath)->gameObject()->GetComponent<engine::RawImage>();
  EXPECT_EQ(picture->texture(), display->picture());
  for (auto* collider : stageObject->GetComponentsInChildren<engine::Collider>(true))
    EXPECT_FALSE(collider->enabled());
  // The battle's own lists never see the models.
  for (const auto& r : RoleManage::Manage()->roles())
    EXPECT_FALSE(r->transform()->IsChildOf(stageObject->transform()));

  // Two windows on the stage: it stays on until the last one lets go.
  UITryRole* trial = window<UITryRole>();
  display->showRoleModel(stage(1003), trial);
  EXPECT_EQ(display->openCount(), 2);
  tap(role, UIRole::ClosePath);
  EXPECT_TRUE(stageObject->activeSelf());
  display->closeCamera(trial);
  EXPECT_FALSE(stageObject->activeSelf());
  frames(5);
}

}  // namespace
