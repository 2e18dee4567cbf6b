/*
 * Declares the role detail window and the state its redraws share. Callers enter through show with
 * a stage record and a close callback; the arrows and event handlers then replace the record
 * through showInfo. The widget pointers are filled once by init and may be null when the layout
 * lacks a child. The paths are relative to the window's root and must match its layout.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

struct DCharacter;
namespace engine {
class GameObject;
struct PointerEventData;
}  // namespace engine

// A role's detail window: its model on the display stage (dragged to turn), name, stage and
// description, stars, level and power, the next level's gain and the gold level-up; the
// arrows walk along the role's stages.
class UIRole : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIRole";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* NamePath = "window/Title/Name";
  static constexpr const char* DesPath = "window/Info/Des";
  static constexpr const char* LevelPath = "window/Title/Level";
  static constexpr const char* LevelBoxPath = "window/Title/LevelBox";
  static constexpr const char* CombatPath = "window/Info/Combat/num";
  static constexpr const char* GainPath = "window/NextInfo/UpL/Num";
  static constexpr const char* HintPath = "window/NextInfo/UpL/Text";
  static constexpr const char* PricePath = "window/BtnView/UpButton/Num";
  static constexpr const char* StageNamePath = "window/Info/AwRoleName/Text";
  static constexpr const char* NoOpenTipPath = "window/Info/NoOpenTip";
  static constexpr const char* ClosePath = "window/Close";
  static constexpr const char* UpButtonPath = "window/BtnView/UpButton";
  static constexpr const char* LeftPath = "window/BtnView/CtrView/Left";
  static constexpr const char* RightPath = "window/BtnView/CtrView/Right";
  static constexpr const char* CoinEffectPath = "window/BtnView/UpButton/jinbi";
  static constexpr const char* RoleEffectPath = "window/upEffects";
  static constexpr const char* MaxLevelPath = "window/BtnView/MaxLevel";
  static constexpr const char* StarsPath = "window/Info/StarClass/FullStar";
  static constexpr const char* LockPath = "window/Info/RawImage/Lock";
  static constexpr const char* PicturePath = "window/Info/RawImage";
  // The paths as one list, so that they can be handled together without building a window.
  static std::vector<const char*> paths();

  void init() override;
  using UIWindow::show;
  // Opens the window on the given stage; closeCallBack runs when windowClose closes it and may be
  // empty.
  void show(DCharacter* data, std::function<void()> closeCallBack);
  // Redraws for another stage without touching the close callback. A null record is logged and
  // ignored.
  void showInfo(DCharacter* data);
  void showLastAwRole();
  void showNextAwRole();
  void btn_upButton();
  void upRoleLv();
  void dragRoleModel(const engine::PointerEventData& e);
  void btn_WindowClose();
  void windowClose();

  DCharacter* data() const { return _data; }
  engine::GameObject* model() const { return _model.get(); }
  // Gold price of the next level, written by showInfo only when the role has a level record; the
  // button and upRoleLv read it.
  int _upCost = 0;
  // The profile's level for the shown role type, whichever stage is on show; 0 or less counts as
  // not attained.
  int uiv = 0;
  // Pointer x at the last turn, not at the last drag event, which lets small moves add up.
  float lastMouseX = 0.0f;

 private:
  engine::Transform* nameText = nullptr;
  engine::Transform* desText = nullptr;
  engine::Transform* stageNameText = nullptr;
  engine::Transform* levelText = nullptr;
  engine::Transform* levelBox = nullptr;
  engine::Transform* combatText = nullptr;
  engine::Transform* gainText = nullptr;
  engine::Transform* priceText = nullptr;
  engine::Transform* hintText = nullptr;
  engine::Transform* noOpenTip = nullptr;
  engine::Transform* coinEffect = nullptr;
  engine::Transform* roleEffect = nullptr;
  engine::Transform* maxLevelMark = nullptr;
  engine::Transform* starRow = nullptr;
  engine::Transform* lockMark = nullptr;
  engine::Transform* upButton = nullptr;
  engine::Transform* leftArrow = nullptr;
  engine::Transform* rightArrow = nullptr;
  // The stage on show, not necessarily the one owned. The window borrows the record and does not
  // delete it.
  DCharacter* _data = nullptr;
  // The model from the latest showInfo. It is read through get() and checked for null before each
  // turn.
  engine::Ref<engine::GameObject> _model;
  std::function<void()> closeCallBack;
  // Holds the event subscriptions of init. Declared last, it is destroyed first, before the
  // members its handlers read.
  std::vector<engine::Subscription> subscriptions;
};
