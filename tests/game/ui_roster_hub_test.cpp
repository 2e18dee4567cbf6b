// The hub's role list holds the roster's cards: through a real start-up, taps on a card level
// the hero up and open its detail window.
#include "data/Records.h"
#include "hub_fixture.h"
#include "ui/RoleDisplayManage.h"
#include "ui/UICharacter.h"
#include "ui/UIRole.h"

namespace {

TEST_F(HubTest, TheHubsRoleCardsLevelUpAndOpenTheHerosDetailWindow) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  // Set after start-up, so the balance is exactly 1000 when the upgrade is bought.
  user->gold(1000);
  ASSERT_FALSE(hub->roleCards().empty());
  engine::Transform* card = nullptr;
  // Looks the card up by role type rather than position, so the order of the roster doesn't
  // matter; with no match the pointer stays null and the assertion below stops the test.
  for (const HubRoleCard& c : hub->roleCards())
    if (c.base->roleType == 1001) card = c.card;
  ASSERT_NE(card, nullptr);
  auto* entry = card->gameObject()->GetComponent<UICharacter>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(textAt(card->gameObject()->GetComponent<UICharacter>(), UICharacter::LevelPath), "Lv1");

  tap(entry, UICharacter::UpButtonPath);
  world->runFrames(1);
  EXPECT_EQ(user->getRoleLevelByType(1001), 2);
  EXPECT_EQ(textAt(entry, UICharacter::LevelPath), "Lv2");
  // One upgrade from level 1 to 2 costs 40, leaving 960; a tap handled twice would show up here
  // and in the level.
  EXPECT_EQ(user->gold(), 1000 - 40);

  tap(entry, "");
  world->runFrames(1);
  UIRole* role = WindowManage::Manage()->getWindow<UIRole>();
  ASSERT_TRUE(role->gameObject()->activeSelf());
  EXPECT_EQ(role->data()->id, 1001);
  EXPECT_TRUE(RoleDisplayManage::Manage()->roleInfoCamera()->activeSelf());
  tap(role, UIRole::ClosePath);
  world->runFrames(1);
  // Closing the detail window must leave the hub beneath it active.
  EXPECT_FALSE(role->gameObject()->activeSelf());
  EXPECT_TRUE(hub->gameObject()->activeSelf());
}

}  // namespace
