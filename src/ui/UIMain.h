#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "ui/UIWindow.h"

class CpNumItem;
class XPButton;
struct DCharacter;
namespace engine {
class GameObject;
class Image;
class RectTransform;
class TextElement;
}  // namespace engine

// A card of the hub's role list: one role family, refreshed from the profile. Its state orders
// the list: 1 the next level awakens, 2 a level-up is affordable, 3 unlocked but not
// affordable, 0 locked or at the highest level.
struct HubRoleCard {
  engine::Transform* card = nullptr;
  const DCharacter* base = nullptr;  // the family's first stage
  // Refreshes the card; `isAdUpLv` offers the advertisement-paid level-up.
  std::function<int(bool isAdUpLv)> show;
};

// The hub over the loaded map: gold and gems, the role families, the level strip, the timed
// income (a piggy bank filling every 10 s up to four hours' worth), the double-gold countdown,
// the doors to the other windows, and Go. While it is shown the battle of the current map is
// prepared behind it and its first seconds play as a backdrop.
class UIMain : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIMain";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* GoldTextPath = "TopInfo/Gold/Text";
  static constexpr const char* GemTextPath = "TopInfo/Gem/Text";
  static constexpr const char* SettingsPath = "TopInfo/Settings";
  static constexpr const char* GoPath = "Go";
  static constexpr const char* GoGuidePath = "Go/Guide";
  static constexpr const char* ShopPath = "ShopBtn";
  static constexpr const char* SignPath = "SignBtn";
  static constexpr const char* SupplyPath = "SupplyBtn";
  static constexpr const char* LevelPath = "LevelBtn";
  static constexpr const char* ModePath = "ModeBtn";
  static constexpr const char* TimeBoxPath = "TimeBox";
  static constexpr const char* TimeBoxNamePath = "TimeBox/BtnName";
  static constexpr const char* TimeBoxTextPath = "TimeBox/Text";
  static constexpr const char* TimeBoxMarkPath = "TimeBox/timeboxeff/Go/Image2";
  static constexpr const char* ReceivePath = "ReceiveBtn";
  static constexpr const char* MoneyPath = "ReceiveBtn/money";
  static constexpr const char* BarPath = "ReceiveBtn/bar";
  static constexpr const char* YellowPath = "ReceiveBtn/yellow";
  static constexpr const char* GlowPath = "ReceiveBtn/faguang";
  static constexpr const char* CheckpointPath = "Checkpoint";
  static constexpr const char* RoleContentPath = "RoleList/Viewport/Content";

  void init() override;
  void show() override;

  void btn_GameStart();
  void btn_Settings();
  void btn_GameLevel();
  void btn_GameModel();
  void btn_Shop();
  void btn_Supply();
  void btn_SignIn();
  void btn_TimeBox();
  void btn_Receive();

  void onUserGoldChange(int gold);
  void onUserGemdChange(int gem);
  void onDailyIncomeChange(int value);
  void onRoleAwake(int type);
  void onRefreshDays();
  void updateMain();
  void updateRoleList(int actionNum);
  void btn_GameRole(int) {}
  void GetRoleList(int) {}

  // Straight back from a battle when there is no settlement: what the battle picked up is paid
  // as it is and the hub is shown again over the same map.
  void backFromBattle();

  void initPiggyBank();
  void getIncomeByTime();
  void startRunIncomeTiming();

  bool isRuningIncome = false;

  // Read by tests and the headless summary.
  const std::vector<HubRoleCard>& roleCards() const { return curRoleList; }
  const std::vector<CpNumItem*>& levelStrip() const { return cpNumList; }
  // A card's state as the list ordered it last.
  const std::map<int, int>& roleStates() const { return lastStates; }

 private:
  engine::Routine incomeRoutine();
  engine::Routine doubleGoldCountDown();
  void makeRoleCards();
  HubRoleCard makeCard(engine::Transform* card, const DCharacter* base);
  void openByName(const std::string& name);
  void showSignIn();

  engine::TextElement* goldText = nullptr;
  engine::TextElement* gemText = nullptr;
  engine::TextElement* moneyText = nullptr;
  engine::TextElement* timeBoxText = nullptr;
  engine::GameObject* goGuide = nullptr;
  engine::GameObject* timeBox = nullptr;
  engine::GameObject* timeBoxName = nullptr;
  engine::GameObject* timeBoxMark = nullptr;
  engine::GameObject* glow = nullptr;
  engine::Image* cycleBar = nullptr;
  engine::Transform* cyclePointer = nullptr;
  engine::Image* incomeBar = nullptr;
  engine::RectTransform* roleContent = nullptr;
  XPButton* signBtn = nullptr;
  XPButton* supplyBtn = nullptr;
  XPButton* timeBoxBtn = nullptr;

  std::vector<CpNumItem*> cpNumList;
  std::vector<HubRoleCard> curRoleList;
  std::map<int, std::vector<HubRoleCard*>> assistRole;
  std::map<int, int> lastStates;
  std::vector<engine::Subscription> subscriptions;
  engine::Coroutine countDown;
};

// Adds the hub's child paths to UIWindow::childPaths.
void declareHubPaths();
