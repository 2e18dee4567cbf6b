// Battles played through the battle screen: every input is a pointer event at a screen
// rectangle, routed by the UI's event system (the stick, the skill buttons, pause, the revival
// offer). The hub's start button opens the screen the same way these tests do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "app/AutoplayBot.h"
#include "battle/BattleData.h"
#include "battle/EnemyManage.h"
#include "battle/JoyStick.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UINewbieGuide.h"
#include "ui/UISkillBtn.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"
#include "ui/XPWidgets.h"

namespace {

// Runs battles through the HudScenario fixture. Its open() loads a map, marks the guide as seen,
// installs scripted ads with AgreedConsent and goes to the hub; the test then calls hud->show() to
// start fighting. Input goes in through the UISystem, frames() advances the engine, and the checks
// read the screen's nodes together with shared managers such as BattleData, BattleFlow, GameConfig
// and UserData. Nothing moves on between frames() calls except what an event handler does at once,
// so the frame counts are part of what is tested. The last test needs no world and checks a static
// calculation alone.
class AgreedConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

class HudScenario : public ::testing::Test {
 protected:
  // Call this first in a test, because hud stays null until it has run. It must return void, since
  // a failing ASSERT leaves through a plain return.
  void open(const std::string& name, int mapId) {
    scenario.open(name);
    // The shipped maps, as a player gets them.
    DataManage::setLoader(
        [](const std::string& path) { return DataManage::readTextUnder(KR_ASSETS_DIR, path); });
    ASSERT_TRUE(BattleWorld::startGame(scenario.engine(), mapId, 720, 1280));
    BattleWorld::openScreen();
    // A player who has seen the guide's steps (the guide has tests of its own).
    for (int task = 0; task < 6; ++task) UserData::Manage()->saveNewbieGuideTaskState(task, 1);
    // Comes after the saves because init() takes the finished tasks from the profile. With the
    // tasks still open, the first step could freeze the battle under test.
    NewbieGuide::Manage()->init();
    auto ads = std::make_unique<ScriptedAdMediation>();
    // The raw pointer has to be taken before the move below empties ads. ADManager owns the object
    // from then on and this fixture only looks at it.
    mediation = ads.get();
    ADManager::Manage()->useServices(std::move(ads), std::make_unique<AgreedConsent>());
    BattleFlow::Manage()->showHub();
    frames(40);
    hud = WindowManage::Manage()->getWindow<UIBattle>();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override { scenario.close(); }

  // The step is fixed at 1/40 s, so 40 frames make one second and frames(80) makes two. This is
  // engine time before scaling: at a time scale of 0.2, 40 frames advance the game by only 0.2 s.
  void frames(int n) { scenario.engine().runFrames(n, 1.0 / 40.0); }
  // A path that does not exist counts as not shown, and so does a node whose parent is hidden. A
  // mistyped path would therefore satisfy an EXPECT_FALSE.
  bool shown(const std::string& path) {
    engine::Transform* t = hud->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  static engine::Vector2 centre(engine::Transform* t) {
    // Layout is brought up to date first, so the point matches where the node stands now even if
    // no frame has run since it was opened or moved.
    engine::UISystem::get().layoutAll();
    return engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
  }
  // Press and release at the same point with no frame between them, so the effects of a click can
  // be checked straight after. Only visibility is required here: a disabled button may be tapped,
  // and the skill test relies on that to show that nothing is spent.
  static void tap(engine::Transform* t) {
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << t->gameObject()->name();
    const engine::Vector2 p = centre(t);
    engine::UISystem::get().pointerDown(p);
    engine::UISystem::get().pointerUp(p);
  }
  void tap(UIWindow* w, const std::string& path) { tap(w->transform()->Find(path)); }
  // The path must exist, because the found node is used without a check. A node without a text
  // element gives an empty string.
  std::string text(const std::string& path) {
    auto* t = hud->transform()->Find(path)->gameObject()->GetComponent<engine::TextElement>();
    return t ? t->getText() : "";
  }
  std::string key(const std::string& path) {
    auto* l = hud->transform()->Find(path)->gameObject()->GetComponent<LocalizationConfig>();
    return l ? l->Key : "";
  }
  // The settlement after the outcome: its plain reward, then Continue, and the hub is back.
  void settleToHub() {
    UIGameOver* over = WindowManage::Manage()->getWindow<UIGameOver>();
    ASSERT_TRUE(over->gameObject()->activeSelf());
    // The reward button is not offered after every outcome, and tap() fails on an inactive node,
    // so it is pressed only when it is there.
    if (over->transform()->Find(UIGameOver::OkPath)->gameObject()->activeSelf())
      tap(over, UIGameOver::OkPath);
    tap(over, UIGameOver::ContinuePath);
    frames(80);
  }
  // The pointers are copied out first because a death may change the manager's list, which must
  // not happen while it is being iterated. The damage is far above any remaining life: a hero with
  // 100 life takes 1,001,000.
  void wipeSquad() {
    std::vector<Role*> squad;
    for (const auto& r : RoleManage::Manage()->roles())
      if (r) squad.push_back(r.get());
    for (Role* r : squad) r->takeDamage(r->life() * 10 + 1000000);
  }
  // The thumb: low on the left, where no button is.
  const engine::Vector2 thumb{200.0f, 330.0f};

  ScenarioWorld scenario;
  UIBattle* hud = nullptr;
  ScriptedAdMediation* mediation = nullptr;
};

TEST_F(HudScenario, Map4001IsFoughtThroughTheScreenToItsEndThenSettledAndTheNextMapLoads) {
  open("hud-4001", 4001);
  hud->show();
  EXPECT_TRUE(GameConfig::IsBattle());
  EXPECT_FALSE(GameConfig::IsInHall());
  EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 3);
  EXPECT_FALSE(shown(UIBattle::SkillsPath));  // the first map teaches without skills
  EXPECT_TRUE(shown(UIBattle::GameProgresPath));
  EXPECT_FALSE(shown(UIBattle::TimePath));
  EXPECT_TRUE(shown(UIBattle::TaskTipsPath));
  EXPECT_EQ(key("TaskTips/Des"), "Map_Task_4001");

  // The headless runner's bot fights it: pointer events on the stick's rectangle only.
  AutoplayBot bot;
  // The limit of 40 * 300 = 12000 keeps a battle that never ends from hanging the test; the result
  // tells whether the outcome came in time. The outcome is tested before the bot acts, so the bot
  // sends no input into a finished battle.
  const bool ended = scenario.engine().runUntil(40 * 300, [&] {
    if (BattleFlow::Manage()->gameOver()) return true;
    bot.update();
    return false;
  });
  bot.release();
  EXPECT_GT(bot.decisions(), 100);
  ASSERT_TRUE(ended) << "the battle did not end: " << BattleData::Manage()->killEnemyNUm();
  EXPECT_TRUE(BattleFlow::Manage()->won());
  EXPECT_TRUE(shown("OverTip"));
  EXPECT_EQ(key(UIBattle::OverTipPath), "Map_End_Kill");
  EXPECT_TRUE(shown(UIBattle::SuccessEffPath));
  EXPECT_FALSE(shown(UIBattle::PausePath));
  EXPECT_EQ(text(UIBattle::GoldPath), std::to_string(BattleData::Manage()->gold()));
  EXPECT_FALSE(JoyStick::isActive());
  EXPECT_GE(BattleData::Manage()->killEnemyNUm(), 14);
  // The outcome shows for 1.8 s of game time (the last kill slows the clock a moment), then
  // the hub is back over the map.
  frames(60);
  // 60 frames are 1.5 s, still short of the 1.8 s, so the screen must be up. The next 100 bring
  // the total to 4 s, which leaves room for the slowed clock.
  EXPECT_TRUE(hud->gameObject()->activeSelf());
  frames(100);
  EXPECT_FALSE(hud->gameObject()->activeSelf());
  // Then the settlement; the first map won, its Continue leads on to the next map, where the
  // start-up shows the hub once it has loaded.
  settleToHub();
  EXPECT_EQ(UserData::Manage()->mapId(), 4002);
  // Loading is waited for by polling, since the map does not change at once. The current map may
  // be null on the way, hence the check before its id is read.
  scenario.engine().runUntil(40 * 20, [] {
    const DMap* map = MapManage::Manage()->curMapDat();
    return map && map->id == 4002;
  });
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 4002);
}

TEST_F(HudScenario, APressNoButtonTakesDrivesTheSquadThroughTheDrawnStick) {
  open("hud-stick", 4002);  // no vehicle to walk into
  hud->show();
  frames(10);
  engine::UISystem& ui = engine::UISystem::get();
  // A press that no button takes lands on the stick: its disc is drawn where the finger went
  // down and the squad walks.
  ui.pointerDown(thumb);
  EXPECT_TRUE(shown("JoyStick/Disc"));
  ui.pointerMove(thumb + engine::Vector2(0, 60));
  const engine::Vector3 knob = hud->transform()->Find("JoyStick/Disc/Knob")->localPosition();
  EXPECT_NEAR(knob.y, 60.0f, 1.0f);
  // Taken after the stick was pushed but before any frame has run, so it is still the starting
  // position. Pushing up the screen must move the squad along positive z.
  const engine::Vector3 before = RoleManage::Manage()->getRoleCenterPoint();
  frames(40);
  EXPECT_GT(RoleManage::Manage()->getRoleCenterPoint().z - before.z, 1.0f);
  ui.pointerUp(thumb + engine::Vector2(0, 60));
  EXPECT_FALSE(shown("JoyStick/Disc"));
  EXPECT_TRUE(shown(UIBattle::SlowPath));
  // Letting go of the stick during a battle slows the clock to a fifth instead of stopping it.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);

  // Touched again, the clock runs at full speed.
  ui.pointerDown(thumb);
  ui.pointerMove(thumb + engine::Vector2(60, 0));
  frames(1);
  EXPECT_FALSE(shown(UIBattle::SlowPath));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  ui.pointerUp(thumb + engine::Vector2(60, 0));
}

// The name becomes part of both the scenario's name and the test's name, so it must be unique and
// use only letters, digits and underscores, as GoogleTest demands.
struct RevivalCase {
  const char* name;
  bool accept;
};

class HudRevival : public HudScenario, public ::testing::WithParamInterface<RevivalCase> {};

TEST_P(HudRevival, TheFallenSquadIsOfferedARevival) {
  open(std::string("hud-revival-") + GetParam().name, 4002);
  hud->show();
  frames(80);
  // Remembered before the wipe, so the accepted case can check that the whole squad returns and
  // not just one hero.
  const size_t squad = RoleManage::Manage()->roles().size();
  ASSERT_GT(squad, 0u);
  wipeSquad();
  frames(2);
  UIResurrection* offer = WindowManage::Manage()->getWindow<UIResurrection>();
  ASSERT_TRUE(offer->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsFuHuo());
  EXPECT_FALSE(BattleFlow::Manage()->gameOver());
  if (GetParam().accept) {
    tap(offer, UIResurrection::ResBtnPath);
    frames(60);  // the video plays for a second
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_FALSE(BattleFlow::Manage()->gameOver());
    // An accepted revival uses up one of the three; the refused case below still has all three.
    EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 2);
    ASSERT_EQ(RoleManage::Manage()->roles().size(), squad);
    for (const auto& r : RoleManage::Manage()->roles()) EXPECT_EQ(r->life(), r->maxLife());
    EXPECT_TRUE(shown(UIBattle::PausePath));
  } else {
    // 124 frames are 3.1 s, a three-second countdown with four frames to spare.
    frames(3 * 40 + 4);  // the countdown runs out
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_TRUE(BattleFlow::Manage()->gameOver());
    EXPECT_FALSE(BattleFlow::Manage()->won());
    EXPECT_EQ(key(UIBattle::OverTipPath), UIBattle::AllRoleDeathTips);
    EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(HudScenario, HudRevival,
                         ::testing::Values(RevivalCase{"accepted", true},
                                           RevivalCase{"refused", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudScenario, PauseHoldsTheGameAndLeavingLosesTheBattle) {
  open("hud-pause", 4002);
  hud->show();
  frames(40);
  tap(hud, UIBattle::PausePath);
  UIPause* pause = WindowManage::Manage()->getWindow<UIPause>();
  ASSERT_TRUE(pause->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsPauseGame());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  // At time scale 0 the two seconds of frames below must leave this value untouched.
  const int clock = BattleData::Manage()->battleTime();
  frames(80);
  EXPECT_EQ(BattleData::Manage()->battleTime(), clock);
  tap(pause, UIPause::ContinuePath);
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_FALSE(BattleFlow::Manage()->gameOver());

  tap(hud, UIBattle::PausePath);
  tap(pause, UIPause::MenuPath);
  EXPECT_TRUE(BattleFlow::Manage()->gameOver());
  EXPECT_FALSE(BattleFlow::Manage()->won());
  EXPECT_EQ(key(UIBattle::OverTipPath), UIBattle::GameOverTips);
  frames(80);
  EXPECT_FALSE(hud->gameObject()->activeSelf());
  settleToHub();
  EXPECT_TRUE(GameConfig::IsInHall());
}

TEST_F(HudScenario, SkillButtonsNeedTheSkillGemsAndPricesStartAgainNextBattle) {
  open("hud-skills", 4002);
  UserData* user = UserData::Manage();
  // saveSkillCardById() adds to the stock, so adding the negative of the present count leaves zero
  // whatever the profile held. Cards left over would change the label and be spent in place of
  // gems.
  user->saveSkillCardById(2005, -user->getSkillCardById(2005));
  user->saveSkillCardById(2006, -user->getSkillCardById(2006));
  user->gem(GameConfig::SkillConsume - 1);
  hud->show();
  frames(40);
  ASSERT_TRUE(shown(UIBattle::SkillsPath));
  const std::string btn = std::string(UIBattle::Skill1Path) + "/SkillBtn";
  const std::string num = std::string(UIBattle::Skill1Path) + "/num";
  XPButton* button = hud->skillBtn_1->xpButton;
  EXPECT_TRUE(button->isDisabled());
  EXPECT_EQ(text(num), "X5");
  tap(hud, btn);
  EXPECT_EQ(user->gem(), GameConfig::SkillConsume - 1);  // a disabled button takes nothing

  user->gem(GameConfig::SkillConsume);
  EXPECT_FALSE(button->isDisabled());
  tap(hud, btn);
  EXPECT_EQ(user->gem(), 0);
  EXPECT_EQ(text(num), "X10");
  EXPECT_TRUE(button->isDisabled());

  // Cards are spent before gems, but the button still wants the gems.
  user->saveSkillCardById(2006, 3);
  user->gem(4);
  EXPECT_TRUE(button->isDisabled());
  EXPECT_EQ(text(num), "X3");
  user->saveSkillCardById(2006, -3);

  user->gem(1000);
  // Starts at 1 because the use paid for above is already the first of the ten. These nine cost
  // 150 gems together and leave 850, so the button ends up disabled by the use limit and not for
  // want of gems.
  for (int i = 1; i < 10; ++i) {
    ASSERT_FALSE(button->isDisabled()) << i;
    tap(hud, btn);
    frames(2);
  }
  EXPECT_EQ(user->gem(), 1000 - 150);
  EXPECT_TRUE(button->isDisabled());  // ten gem-paid uses in one battle
  EXPECT_EQ(text(num), "X20");

  tap(hud, UIBattle::PausePath);
  tap(WindowManage::Manage()->getWindow<UIPause>(), UIPause::MenuPath);
  frames(80);
  settleToHub();
  ASSERT_TRUE(GameConfig::IsInHall());
  hud->show();
  // 850 gems were left on leaving the battle, so a disabled button here would mean the use count
  // had been carried over.
  EXPECT_FALSE(button->isDisabled());
  EXPECT_EQ(text(num), "X5");
}

TEST_F(HudScenario, TheBossBarFollowsABoss) {
  open("hud-boss", 4002);
  hud->show();
  frames(20);
  EXPECT_FALSE(shown(UIBattle::BossLifePath));
  const DEmeny* bossRow = DataManage::Manage()->getData<DEmeny>(5113);  // a boss
  ASSERT_TRUE(bossRow && bossRow->type == 3);
  const engine::Vector3 at = RoleManage::Manage()->getRoleCenterPoint() + engine::Vector3(0, 0, 12);
  Enemy* boss = EnemyManage::Manage()->createEnemy(bossRow->id, at);
  ASSERT_NE(boss, nullptr);
  // The enemy is created directly by the test, so the test also raises the boss flag itself. The
  // boss's death must clear it again.
  GameConfig::IsBattleBoss(true);
  frames(2);
  ASSERT_TRUE(shown(UIBattle::BossLifePath));
  XPProgres* bar = hud->bossLifeProgres;
  EXPECT_FLOAT_EQ(bar->progres(), 1.0f);
  boss->takeDamage(boss->maxLife() / 4);
  EXPECT_NEAR(bar->progres(), 0.75f, 0.02f);
  // Three quarters of its life are left, so a hit of the full maximum is certain to kill.
  boss->takeDamage(boss->maxLife());
  frames(4);
  EXPECT_FALSE(GameConfig::IsBattleBoss());
  EXPECT_FALSE(shown(UIBattle::BossLifePath));
}

TEST_F(HudScenario, AHeroStandsAtLeast48PixelsTallOnAPhoneScreen) {
  open("hud-size", 4002);
  hud->show();
  frames(10);
  // The 48 pixels mean something only against a known height: on 1280 they are 3.75 percent of the
  // screen.
  ASSERT_EQ(engine::Screen::height(), 1280);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  ASSERT_FALSE(RoleManage::Manage()->roles().empty());
  for (const auto& r : RoleManage::Manage()->roles()) {
    ASSERT_NE(r->meshRenderer, nullptr);
    // The bottom and top of the mesh's bounds are projected at the same x and z, so the difference
    // in screen y is the hero's height in pixels.
    const engine::Bounds b = r->meshRenderer->bounds();
    const engine::Vector3 foot = camera->WorldToScreenPoint({b.center.x, b.min().y, b.center.z});
    const engine::Vector3 head = camera->WorldToScreenPoint({b.center.x, b.max().y, b.center.z});
    EXPECT_GE(head.y - foot.y, 48.0f) << r->gameObject()->name();
  }
}

TEST_F(HudScenario, AHostageMapShowsItsBarInOneSegmentPerHostage) {
  open("hud-hostages", 4003);
  hud->show();
  frames(2);
  EXPECT_TRUE(shown(UIBattle::SurvivorRolePath));
  EXPECT_FALSE(shown(UIBattle::GameProgresPath));
  const int need = MapManage::Manage()->rescueNumber;
  // With a single hostage the bar would have one segment and the spacing check below would prove
  // little.
  ASSERT_GT(need, 1);
  XPProgres* bar = hud->survivorRoleProgres;
  ASSERT_GE(bar->marks().size(), static_cast<size_t>(need));
  for (int i = 0; i < need; ++i) {
    engine::GameObject* mark = bar->marks()[static_cast<size_t>(i)].get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeSelf());
    // Marks stand at the end of their segments. With four hostages and a width of 400 they would
    // be at 100, 200, 300 and 400.
    EXPECT_NEAR(mark->transform()->localPosition().x,
                bar->width() * static_cast<float>(i + 1) / static_cast<float>(need), 0.5f);
  }
  BattleData::Manage()->hostagesRescued(1);
  EXPECT_NEAR(bar->progres(), 1.0f / static_cast<float>(need), 1e-4f);
}

TEST(UIBattleReachReward, ScoreRewardsCountOnlyWhenTheBestIsBeaten) {
  struct Case {
    int best, score, threshold, reward, count;
  };
  // Each threshold pays once per period: only those above the best count.
  const Case cases[] = {
      {500, 700, 600, 30, 1}, {500, 450, 0, 0, 0}, {0, 300, 300, 30, 2}, {99, 100, 100, 10, 1}};
  for (const Case& c : cases) {
    // From a best of 0, a score of 300 passes 100 and 300, so the rewards add up to 10 + 20 = 30,
    // the count is 2 and the highest threshold reached is 300. A score equal to a threshold
    // reaches it, as 100 against a best of 99 shows.
    const UIBattle::ReachReward r = UIBattle::reachReward("100,10;300,20;600,30", c.best, c.score);
    EXPECT_EQ(r.threshold, c.threshold) << c.score;
    EXPECT_EQ(r.reward, c.reward) << c.score;
    EXPECT_EQ(r.count, c.count) << c.score;
  }
}

}  // namespace
