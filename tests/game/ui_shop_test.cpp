#include <gtest/gtest.h>

#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/ui/ScrollRect.h"
#include "reward_window_fixture.h"
#include "ui/DailyReset.h"
#include "ui/UIShop.h"
#include "ui/XPButton.h"

namespace {

using Strings = std::vector<std::string>;

class ShopTest : public RewardWindowTest {
 protected:
  UIShop* openShop() {
    UIShop* shop = window<UIShop>();
    shop->show(0, [this](int r) { closed.push_back(r); });
    frames(8);
    return shop;
  }
  // The gem panel sits below the packs: scroll down to it as a finger would.
  void scrollToGems() { drag({360, 300}, {360, 1100}); }
  std::vector<int> closed;
};

// A pack paid by video: refused first (nothing paid, still buyable), then watched (paid once,
// obtained for good, the tip shown for two seconds).
TEST_F(ShopTest, APackBoughtByVideoPaysOnceAndARefusalPaysNothing) {
  UIShop* shop = openShop();
  EXPECT_FALSE(GameConfig::IsInHall());
  const std::string pack = UIShop::giftEntryPath(0);  // 3 + 3 skill cards and 1000 gold
  const int gold = user()->gold();

  nextVideo(false);
  tap(shop, pack);
  watch();
  EXPECT_EQ(user()->gold(), gold);
  EXPECT_EQ(user()->getCommodityStateById(1), 0);
  EXPECT_FALSE(active(shop, UIShop::TipsPath));

  nextVideo(true);
  tap(shop, pack);
  watch();
  EXPECT_EQ(user()->gold(), gold + 1000);
  EXPECT_EQ(user()->getSkillCardById(2005), 3);  // skill card 4001: the shield
  EXPECT_EQ(user()->getCommodityStateById(1), 1);
  EXPECT_TRUE(active(shop, pack + "/IsGet"));
  EXPECT_TRUE(shop->transform()->Find(pack)->GetComponent<XPButton>()->isDisabled());
  EXPECT_TRUE(active(shop, UIShop::TipsPath));
  frames(90);
  EXPECT_FALSE(active(shop, UIShop::TipsPath));

  // An obtained pack does not sell again.
  tap(shop, pack);
  watch();
  EXPECT_EQ(ads->shows.size(), 2u);
  EXPECT_EQ(ads->shows[0].placement, 7);
  EXPECT_EQ(user()->gold(), gold + 1000);

  tap(shop, UIShop::GiftClosePath);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_EQ(closed, std::vector<int>{0});

  // The back key closes it the same way.
  shop = openShop();
  EXPECT_TRUE(WindowManage::Manage()->closeCurrentWindow());
  frames(8);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_EQ(closed, (std::vector<int>{0, 0}));
}

// The daily video gems: taken once, disabled until the next day's reset.
TEST_F(ShopTest, TheVideoGemsComeBackTheNextDay) {
  UIShop* shop = openShop();
  scrollToGems();
  const std::string gems = UIShop::gemEntryPath(0);
  EXPECT_EQ(textAt(shop, gems + "/Num"), "x20");
  const int before = user()->gem();
  tap(shop, gems);
  watch();
  EXPECT_EQ(user()->gem(), before + 20);
  EXPECT_EQ(user()->diamondAdState(), 1);
  EXPECT_TRUE(active(shop, gems + "/IsGet"));
  tap(shop, gems);
  watch();
  EXPECT_EQ(user()->gem(), before + 20);

  drag({360, 1100}, {360, 300});
  tap(shop, UIShop::GiftClosePath);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  moveClock(kDay);
  shop = openShop();
  EXPECT_EQ(user()->diamondAdState(), 0);
  EXPECT_FALSE(active(shop, gems + "/IsGet"));
}

// The exchange offers the shortfall at the furthest map's rate; the steps change the price;
// without gems it opens the shop and the caller hears nothing.
TEST_F(ShopTest, TheExchangeSellsGoldAtTheFurthestMapsRate) {
  user()->maxLevel(4003);  // 25 gold a gem
  user()->gem(10);
  const int gold = user()->gold();
  int bought = 0;
  UIExchange* exchange = window<UIExchange>();
  exchange->show(250, [&] { ++bought; });
  frames(8);
  EXPECT_EQ(exchange->buyPrice, 11);  // 250 / 25 = 10, plus one
  EXPECT_EQ(exchange->buyNum, 275);
  EXPECT_EQ(textAt(exchange, UIExchange::GemTextPath), "11");
  tap(exchange, UIExchange::ReducePath);
  tap(exchange, UIExchange::ReducePath);
  EXPECT_EQ(textAt(exchange, UIExchange::GemTextPath), "9");
  EXPECT_EQ(textAt(exchange, UIExchange::GoldTextPath), "225");
  tap(exchange, UIExchange::BuyPath);
  EXPECT_EQ(user()->gem(), 1);
  EXPECT_EQ(user()->gold(), gold + 225);
  EXPECT_EQ(bought, 1);
  EXPECT_FALSE(exchange->gameObject()->activeSelf());

  // Too few gems: the shop opens instead, nothing changes hands.
  exchange->show(250, [&] { ++bought; });
  frames(8);
  tap(exchange, UIExchange::MoreAddPath);
  EXPECT_EQ(exchange->buyPrice, 21);
  tap(exchange, UIExchange::BuyPath);
  frames(8);
  EXPECT_EQ(user()->gem(), 1);
  EXPECT_EQ(user()->gold(), gold + 225);
  EXPECT_EQ(bought, 1);
  EXPECT_FALSE(exchange->gameObject()->activeSelf());
  UIShop* shop = window<UIShop>();
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_EQ(WindowManage::Manage()->stack().size(), 1u);

  // Lowered to nothing, the exchange pays nothing and still tells the caller.
  tap(shop, UIShop::GiftClosePath);
  exchange->show(10, [&] { ++bought; });
  frames(8);
  for (int i = 0; i < 3; ++i) tap(exchange, UIExchange::ReducePath);
  EXPECT_EQ(exchange->buyPrice, 0);
  tap(exchange, UIExchange::BuyPath);
  EXPECT_EQ(bought, 2);
  EXPECT_EQ(user()->gold(), gold + 225);
  EXPECT_EQ(events(),
            (Strings{"NumberOfExchange", "Exchange_Click", "NumberOfExchange", "Exchange_Click",
                     "ADV_RDA_SHOW_009", "NumberOfExchange", "Exchange_Click"}));
}

// The shop's exchange entry opens the exchange asking for 1 gold; closing it shows the shop.
TEST_F(ShopTest, TheExchangeEntryLeadsToTheExchange) {
  user()->gem(0);
  UIShop* shop = openShop();
  scrollToGems();
  events();
  tap(shop, UIShop::gemEntryPath(1));
  UIExchange* exchange = window<UIExchange>();
  EXPECT_TRUE(exchange->gameObject()->activeSelf());
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_EQ(exchange->buyPrice, 2);
  EXPECT_EQ(events(), (Strings{"MAIN_PAGE_101", "NumberOfExchange"}));
  exchange->closeWindow();
  EXPECT_TRUE(shop->gameObject()->activeSelf());
}

// A video answer that comes after the shop closed pays once into the profile; a repeated
// answer pays nothing more.
TEST_F(ShopTest, ALateVideoAnswerPaysOnce) {
  UIShop* shop = openShop();
  const int gold = user()->gold();
  ads->videoAnswers.push_back({0.5f, true, 0.3f});  // the reward notice 0.3 s after the close
  tap(shop, UIShop::giftEntryPath(0));
  tap(shop, UIShop::GiftClosePath);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  watch();
  EXPECT_EQ(user()->gold(), gold + 1000);
  ADManager::Manage()->SDKVideoAD_callBack("True");
  EXPECT_EQ(user()->gold(), gold + 1000);
  // The entry's own state holds as well: an answer handed to it again pays nothing.
  shop->giftGoods()->items()[0]->callBack_BuyResult(true);
  EXPECT_EQ(user()->gold(), gold + 1000);
  shop = openShop();
  EXPECT_FALSE(active(shop, UIShop::TipsPath));
  EXPECT_TRUE(active(shop, UIShop::giftEntryPath(0) + "/IsGet"));
}

// Rows that cannot be paid are hidden (and logged); the other entries keep their places.
TEST_F(ShopTest, RowsThatCannotPayAreHidden) {
  DataManage* data = DataManage::Manage();
  data->getData<DShop>(2)->content = "9999,5";  // an unknown item
  data->getData<DShop>(3)->content = "3002,-30";
  data->getData<DShop>(4)->price = -1;
  UIShop* shop = openShop();
  EXPECT_TRUE(active(shop, UIShop::giftEntryPath(0)));
  for (int i : {1, 2, 3}) EXPECT_FALSE(active(shop, UIShop::giftEntryPath(i))) << i;
  const auto& items = shop->giftGoods()->items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[1]->usable());
}

}  // namespace
