#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

struct DCharacter;
class XPButton;
namespace engine {
class Image;
class Transform;
}  // namespace engine

// One role type in the hub's role list: portrait, level, power, stars, its level-up (with
// gold, or with a video for the entry the hub picks) and, while locked, why.
class UICharacter : public engine::Component {
 public:
  static constexpr const char* WindowName = "UICharacter";  // its template, for the checks
  const char* typeName() const override { return WindowName; }

  static constexpr const char* RoleIconPath = "RoleIcon";
  static constexpr const char* UnlockPath = "Unlock";
  static constexpr const char* LevelPath = "Unlock/Bg/Level";
  static constexpr const char* NamePath = "Unlock/Bg/Name";
  static constexpr const char* PricePath = "Unlock/UpLBtn/CanUp/Text";
  static constexpr const char* StarsPath = "Unlock/Bg/AwLevel/FullStar";
  static constexpr const char* PowerPath = "Unlock/Bg/CurPow";
  static constexpr const char* MaxLvPath = "Unlock/UpLBtn/MaxLv";
  static constexpr const char* LockPath = "Lock";
  static constexpr const char* LockNamePath = "Lock/Bg/Name";
  static constexpr const char* LockReasonPath = "Lock/Down/Level";
  static constexpr const char* MaskPath = "Mask";
  static constexpr const char* PromotePath = "promote";
  static constexpr const char* AwakeTipPath = "awaketip";
  static constexpr const char* UpLvTipPath = "Unlock/uplvtip";
  static constexpr const char* UpButtonPath = "Unlock/UpLBtn";
  static constexpr const char* AdUpButtonPath = "AdUpView/AdUpBtn";
  static std::vector<const char*> paths();

  // Upgrade status, the hub's sort key.
  static constexpr int StatusNone = 0;
  static constexpr int StatusAwake = 1;
  static constexpr int StatusAffordable = 2;
  static constexpr int StatusUpgradable = 3;

  void Awake() override;
  void init();
  // Refreshes the entry for the stage (absent: the one shown); returns its upgrade status.
  int show(DCharacter* data, bool isAdUpLv);
  void btn_upButton();
  void btn_adUpButton();
  void upRoleLv(bool isAd);
  void showRoleInfo();
  void showUnlockDes();

  DCharacter* data_character = nullptr;
  int _upCost = 0;
  int uiv = 0;

 private:
  engine::Transform* find(const char* path);
  void onGoldChange(int gold);

  bool isInit = false;
  bool adUpLv = false;
  engine::Image* roleIcon = nullptr;
  engine::Transform* uplvtip = nullptr;
  engine::Transform* promote = nullptr;
  engine::Transform* awaketip = nullptr;
  engine::Transform* unlock = nullptr;
  engine::Transform* levelText = nullptr;
  engine::Transform* nameText = nullptr;
  engine::Transform* starRow = nullptr;
  engine::Transform* priceText = nullptr;
  engine::Transform* combatText = nullptr;
  engine::Transform* maxLvMark = nullptr;
  engine::Transform* lock = nullptr;
  engine::Transform* lockMask = nullptr;
  engine::Transform* lockReason = nullptr;
  engine::Transform* lockName = nullptr;
  XPButton* upButton = nullptr;
  XPButton* adUpButton = nullptr;
  std::vector<engine::Subscription> subscriptions;
};
