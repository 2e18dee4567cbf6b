#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

class UIAnimation;
class XPButton;
struct DCharacter;
namespace engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

// One reward cell of the settlement: an icon and its count.
class UIGORewardItem : public engine::Component {
 public:
  const char* typeName() const override { return "UIGORewardItem"; }
  void Awake() override;

  engine::Image* icon = nullptr;
  engine::Text* numText = nullptr;
  int id = 0;
  int num = 0;

  std::shared_ptr<engine::Sprite> sprite() const;
  void sprite(std::shared_ptr<engine::Sprite> value);
  int Num() const { return num; }
  void Num(int value);
};

// One hero of the battle in the settlement: portrait, level and a badge.
class WinningRoleItem : public engine::Component {
 public:
  const char* typeName() const override { return "WinningRoleItem"; }
  static constexpr const char* IconPath = "Bg/Icon";
  static constexpr const char* LvPath = "Bg/Lv";
  static constexpr const char* ScorePath = "Bg/Score";

  // order −1: the level was just raised (shown green), the badge stays as it was.
  void show(int roleID, int order);

  engine::Image* roleIcon = nullptr;
  engine::Text* roleLv = nullptr;
  engine::Transform* scoreTrs = nullptr;
  DCharacter* curRoleData = nullptr;

 private:
  void bind();
  engine::Subscription levelSub_;
};

// The settlement after a battle: records the outcome, pays gold (doubled by the double-gold
// buff, tripled more for a rewarded video) and the drops, offers a one-click level-up of the
// heroes with the gold just earned, then goes back to the hub or on to the next map.
class UIGameOver : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIGameOver";
  const char* typeName() const override { return WindowName; }
  static constexpr int AD_REWARD_MUL = 3;

  static constexpr const char* WindowPath = "window";
  static constexpr const char* FailPath = "window/Fail";
  static constexpr const char* SuccessPath = "window/Success";
  static constexpr const char* ContentPath = "window/Middle/ViewPort/Content";
  static constexpr const char* UpEffPath = "window/upEffects";
  static constexpr const char* OkPath = "window/Btn_OK";
  static constexpr const char* OkNumPath = "window/Btn_OK/Num";
  static constexpr const char* OkItemPath = "window/Btn_OK/Reward/List/Item";
  static constexpr const char* AdPath = "window/Btn_AD";
  static constexpr const char* AdNumPath = "window/Btn_AD/Num";
  static constexpr const char* AdItemPath = "window/Btn_AD/Reward/List/Item";
  static constexpr const char* OneClickPath = "window/OCUpLv";
  static constexpr const char* OneClickGuidePath = "window/OCUpLv/Guide";
  static constexpr const char* OkBuffPath = "window/Btn_OK/DoubleBuff";
  static constexpr const char* AdBuffPath = "window/Btn_AD/DoubleBuff";
  static constexpr const char* ContinuePath = "window/ContinueBtn";

  void init() override;
  using UIWindow::show;
  void show(bool success);
  void windowClose();
  void btn_OK();
  void btn_AD();
  void callBack_rewardAdResult(const std::string& result);
  void getReward(bool isAD);
  void btn_OneClickUpgrade();
  // Returns how many level-ups the passes made.
  int upScoreLv(int upRoleIndex);
  void btn_Continue() { windowClose(); }
  // After closing: the hub over the same map, or the player's map loaded.
  void showMainOrChangeMap();

  int doubleGoldBuffNum = 1;
  bool isWatchRV = false;
  bool isGetReward = false;
  bool success = false;
  std::vector<int> scoreRoleList;
  std::vector<UIGORewardItem*> ok_RewardList;
  std::vector<UIGORewardItem*> ad_RewardList;
  std::vector<WinningRoleItem*> roleItems;

  // The gold the open settlement pays by the plain button (the video pays three times it).
  int battleGold() const;

 private:
  void showDrops();
  void showRoles();
  UIGORewardItem* rewardCell(std::vector<UIGORewardItem*>& list, size_t i);
  void flyDrops(const std::vector<UIGORewardItem*>& list);

  UIAnimation* gameOverWindow = nullptr;
  engine::GameObject* failPanel = nullptr;
  engine::GameObject* successPanel = nullptr;
  engine::Transform* scoringRoleTrs = nullptr;
  engine::GameObject* upEff = nullptr;
  XPButton* okBtn = nullptr;
  engine::Text* ok_goldNum = nullptr;
  XPButton* adBtn = nullptr;
  engine::Text* ad_goldNum = nullptr;
  XPButton* oneClickLVBtn = nullptr;
  engine::GameObject* oneClickLVguide = nullptr;
  engine::GameObject* doubleBuffTips[2] = {nullptr, nullptr};
  XPButton* continueBtn = nullptr;
  bool open_ = false;
  engine::Subscription closeSub_;
};

// Shows a reward (gold pays three times the amount) and flies its icons to the gold counter.
class UIGetAward : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIGetAward";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* IconPath = "window/MainView/AwardTip/Icon";
  static constexpr const char* NumPath = "window/MainView/AwardTip/AwardNum";
  static constexpr const char* OkPath = "window/MainView/OKbtn";

  void init() override;
  using UIWindow::show;
  // `data`: the item id and the amount as texts, or empty to show what was shown before.
  void show(const std::vector<std::string>& data, std::function<bool()> callBack);
  void windowClose();

  int num = 0;

 private:
  UIAnimation* animation = nullptr;
  engine::Image* icon = nullptr;
  engine::Text* numText = nullptr;
  XPButton* okBtn = nullptr;
  std::function<bool()> callBack;
  bool closing_ = false;
};

// Adds the settlement's and the award window's child paths to UIWindow::childPaths.
void declareSettlePaths();
// Registers the settlement, the award dialog and the guide window (with their openers by name).
void registerSettleWindows();
