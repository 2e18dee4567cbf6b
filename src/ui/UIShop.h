#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "ui/UIWindow.h"

struct DShop;
class UIAnimation;
class XPButton;
namespace engine {
class ScrollRect;
class Sprite;
}  // namespace engine

// One offer of the shop on a child of a panel's "Content": paid by a rewarded video, or leading
// to the gold exchange. The entry itself is its buy button.
class ShopItem : public engine::Component {
 public:
  const char* typeName() const override { return "ShopItem"; }
  static constexpr int ShopTypeGift = 1;
  static constexpr int ShopTypeGem = 2;
  static constexpr int CostExchange = 1;
  static constexpr int CostVideo = 3;
  static constexpr int ExtraRemoveAD = 1;
  static constexpr int ExtraUnlockRole = 2;
  static constexpr int VideoPlacement = 7;
  static constexpr int GemFlightIcon = 3002;

  // `resultCallBack` hears 1 after a purchase; `refreshCallBack` refreshes the whole panel.
  void init(const DShop* record, std::function<void(int)> resultCallBack,
            std::function<void()> refreshCallBack);
  void show();
  void callBack_BtnBuy();
  void callBack_BuyResult(bool success);

  // A record whose rewards or price cannot be paid stays hidden and never sells.
  bool usable() const { return usable_; }
  bool IsCanBuy = false;
  const DShop* data = nullptr;
  std::vector<std::string> awarddata;
  std::vector<std::shared_ptr<engine::Sprite>> rewardSprites;
  int gemNum = 0;

 private:
  void pay();
  engine::GameObject* isGet();

  engine::GameObject* isGet_ = nullptr;
  XPButton* buyBtn = nullptr;
  std::function<void(int)> resultCallBack;
  std::function<void()> refreshCallBack;
  bool usable_ = false;
};

// A panel of the shop: one entry per record on the children of its "Content", in order.
class ShopPanel : public engine::Component {
 public:
  void init(const std::vector<const DShop*>& records, std::function<void(int)> resultCallBack);
  void show();
  const std::vector<ShopItem*>& items() const { return items_; }

 private:
  std::vector<ShopItem*> items_;
};

class GiftGoods : public ShopPanel {
 public:
  const char* typeName() const override { return "GiftGoods"; }
  void init(const std::vector<const DShop*>& records, std::function<void(int)> resultCallBack,
            std::function<void()> close);
};

class GemCommodities : public ShopPanel {
 public:
  const char* typeName() const override { return "GemCommodities"; }
};

// The hub's shop: gift packs and gems from the shop table.
class UIShop : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIShop";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ContentPath = "window/Scroll View/ViewPort/Content";
  static constexpr const char* ScrollPath = "window/Scroll View";
  static constexpr const char* TipsPath = "window/BuyTips";
  static constexpr const char* TipsTextPath = "window/BuyTips/Text";
  static constexpr const char* GiftPath = "window/Scroll View/ViewPort/Content/ShopType1";
  static constexpr const char* GemPath = "window/Scroll View/ViewPort/Content/ShopType2";
  static constexpr const char* GiftClosePath =
      "window/Scroll View/ViewPort/Content/ShopType1/CloseBtn";
  // The entry of record `index` of a panel (0-based).
  static std::string giftEntryPath(int index);
  static std::string gemEntryPath(int index);

  void init() override;
  using UIWindow::show;
  // The position number is ignored; the callback hears 0 when the shop closes.
  void show(int position, std::function<void(int)> closeCallBack);
  void buyResult_CallBack(int result);
  void windowClose();
  // However the shop closes (its button, its animation, the back key), the hub gets its flag
  // and the callback back.
  void close() override;

  GiftGoods* giftGoods() const { return gift_; }
  GemCommodities* gemCommodities() const { return gem_; }

 private:
  engine::Routine tipRoutine();

  UIAnimation* animation = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::GameObject* tips = nullptr;
  GiftGoods* gift_ = nullptr;
  GemCommodities* gem_ = nullptr;
  std::function<void(int)> closeCallBack;
  engine::Subscription closeSubscription;
  bool open_ = false;
};

// Gold for gems at the rate of the furthest map. Opens from the shop's exchange entry and
// whenever a level-up lacks gold (asking for the shortfall).
class UIExchange : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIExchange";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* GoldTextPath = "window/MainView/ExchangeView/ExchangeNum";
  static constexpr const char* GemTextPath = "window/MainView/ConsumeView/ConsumeNum";
  static constexpr const char* ReducePath = "window/MainView/ConsumeView/ReduceBtn";
  static constexpr const char* IncreasePath = "window/MainView/ConsumeView/IncreaseBtn";
  static constexpr const char* MoreAddPath = "window/MainView/ConsumeView/MoreAddBtn";
  static constexpr const char* BuyPath = "window/MainView/BuyButton";
  static constexpr int GoldFlightIcon = 3001;

  void init() override;
  using UIWindow::show;
  void show(int buyGoldNum, std::function<void()> callBack = nullptr);
  void changeGem(bool up, int step);
  void buy();
  void closeWindow();

  int buyNum = 0;
  int buyPrice = 0;
  int rate() const { return rate_; }

 private:
  void writeTexts();

  UIAnimation* animation = nullptr;
  std::function<void()> callBack;
  int rate_ = 0;
};

// Adds the shop windows' child paths to UIWindow::childPaths.
void declareShopPaths();
