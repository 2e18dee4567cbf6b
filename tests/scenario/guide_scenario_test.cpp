// The newbie guide on the game's own first map with a fresh profile: its first step freezes
// the battle until it is confirmed, and it never shows again.
#include <gtest/gtest.h>

#include "SettleWorld.h"
#include "actors/Role.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/JoyStick.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/video/VideoPlayer.h"
#include "profile/UserData.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UINewbieGuide.h"

namespace {

class Guide : public SettleWorld {
 protected:
  void SetUp() override {
    SettleWorld::SetUp();
    // The game's own tables: the guide's tasks belong to its maps.
    DataManage::setLoader(
        [](const std::string& path) { return DataManage::readTextUnder(KR_ASSETS_DIR, path); });
  }
  // The hub's Go: the battle screen opens and starts the guide's tasks.
  void openBattle() { window<UIBattle>()->show(); }
};

TEST_F(Guide, TheFirstStepFreezesTheBattleUntilConfirmedAndNeverShowsAgain) {
  ASSERT_TRUE(BattleWorld::startGame(engine(), 4001, 720, 1280));
  NewbieGuide::Manage()->init();  // the hub is made
  BattleFlow::Manage()->showHub();
  frames(40);
  openBattle();
  UINewbieGuide* guide = window<UINewbieGuide>();
  ASSERT_TRUE(guide->gameObject()->activeSelf());
  EXPECT_EQ(guide->taskId, 11);
  EXPECT_EQ(guide->tipsText->Key, "Guide_Text_11");
  ASSERT_TRUE(guide->vPlayer->clip);
  EXPECT_TRUE(guide->vPlayer->isPlaying());
  EXPECT_EQ(UserData::Manage()->getNewbieGuideTaskState(0), 1) << "done as soon as shown";
  EXPECT_TRUE(UINewbieGuide::BreakPauseGame);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(JoyStick::isActive());

  // Frozen: the battle clock stands, and for three seconds there is nothing to press.
  const int clock = BattleData::Manage()->battleTime();
  frames(60);
  EXPECT_FALSE(shown(guide, "window/Button"));
  tap(guide, "window/Button");
  EXPECT_TRUE(guide->gameObject()->activeSelf());
  frames(62);
  ASSERT_TRUE(shown(guide, "window/Button"));
  EXPECT_EQ(BattleData::Manage()->battleTime(), clock);

  tap(guide, "window/Button");
  EXPECT_FALSE(guide->gameObject()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(JoyStick::isActive());
  EXPECT_FALSE(UINewbieGuide::BreakPauseGame);
  frames(100);
  EXPECT_GT(BattleData::Manage()->battleTime(), clock) << "the battle runs again";

  // The next battle on the same map, and a later run reading the profile: nothing shown.
  GameMain::windows().showPause();
  tap(window<UIPause>(), UIPause::MenuPath);
  BattleFlow::Manage()->showHub();
  frames(40);
  openBattle();
  EXPECT_FALSE(guide->gameObject()->activeSelf());
  NewbieGuide::Manage()->remainNum.fill(1);
  NewbieGuide::Manage()->init();
  EXPECT_TRUE(NewbieGuide::Manage()->isOverTask(1));
  EXPECT_FALSE(NewbieGuide::Manage()->tryDoTask(1, 0, false));
  EXPECT_FALSE(guide->gameObject()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Guide, AVolumeStartsItsTaskForAHeroThatCanBeSelectedOnly) {
  ASSERT_TRUE(BattleWorld::startGame(engine(), 4001, 720, 1280));
  UserData::Manage()->saveNewbieGuideTaskState(0, 1);  // the first step was seen
  NewbieGuide::Manage()->init();
  BattleFlow::Manage()->showHub();
  frames(40);
  openBattle();
  UINewbieGuide* guide = window<UINewbieGuide>();
  ASSERT_FALSE(guide->gameObject()->activeSelf());
  engine::GameObject* volume = engine::GameObject::Find("NGTrigger_2");
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(volume->GetComponent<NGTrigger>()->enterId, 2);
  Role* hero = RoleManage::Manage()->roles().front().get();
  ASSERT_NE(hero, nullptr);
  const engine::Vector3 home = hero->transform()->position();

  // Hidden (say, in the vehicle): it walks through and nothing shows.
  hero->isCanSelected = false;
  hero->transform()->setPosition(volume->transform()->position());
  frames(4);
  EXPECT_FALSE(guide->gameObject()->activeSelf());
  EXPECT_FALSE(NewbieGuide::Manage()->isOverTask(2));

  hero->transform()->setPosition(home);
  frames(4);
  hero->isCanSelected = true;
  hero->transform()->setPosition(volume->transform()->position());
  frames(4);
  EXPECT_TRUE(guide->gameObject()->activeSelf());
  EXPECT_EQ(guide->taskId, 21);
  EXPECT_EQ(guide->tipsText->Key, "Guide_Text_21");
}

}  // namespace
