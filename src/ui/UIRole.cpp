/*
 * Fills and drives a role's detail window. Opening it, stepping with an arrow, a level change and
 * an awakening all end in showInfo, which compares the stage on show with the stage and level held
 * in the user's profile and redraws from that. The level-up button takes no gold here: it hands
 * the price left by the last showInfo to the shared level-up code. Init has to run before show,
 * because it finds the widgets that the redraw writes to.
 */
#include "ui/UIRole.h"

#include <cmath>

#include "data/LanguageKeys.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RawImage.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "ui/RoleDisplayManage.h"
#include "ui/RoleWidgets.h"
#include "ui/XPButton.h"

using RoleWidgets::setActive;

// Lists the child paths except LevelBoxPath, which init looks up with Find instead of child.
std::vector<const char*> UIRole::paths() {
  return {NamePath,     DesPath,   LevelPath,     CombatPath,     GainPath,
          HintPath,     PricePath, StageNamePath, NoOpenTipPath,  ClosePath,
          UpButtonPath, LeftPath,  RightPath,     CoinEffectPath, RoleEffectPath,
          MaxLevelPath, StarsPath, LockPath,      PicturePath};
}

void UIRole::init() {
  UIWindow::init();
  nameText = child(NamePath);
  desText = child(DesPath);
  levelText = child(LevelPath);
  levelBox = transform()->Find(LevelBoxPath);
  combatText = child(CombatPath);
  gainText = child(GainPath);
  hintText = child(HintPath);
  priceText = child(PricePath);
  stageNameText = child(StageNamePath);
  noOpenTip = child(NoOpenTipPath);
  coinEffect = child(CoinEffectPath);
  roleEffect = child(RoleEffectPath);
  maxLevelMark = child(MaxLevelPath);
  starRow = child(StarsPath);
  lockMark = child(LockPath);
  upButton = child(UpButtonPath);
  leftArrow = child(LeftPath);
  rightArrow = child(RightPath);
  button(ClosePath, "btn_WindowClose", [this] { btn_WindowClose(); });
  button(UpButtonPath, "btn_upButton", [this] { btn_upButton(); });
  button(LeftPath, "showLastAwRole", [this] { showLastAwRole(); });
  button(RightPath, "showNextAwRole", [this] { showNextAwRole(); });
  // The picture carries both the display stage's output and the drag handler, so without it the
  // model cannot be turned.
  if (engine::Transform* picture = child(PicturePath)) {
    if (RoleDisplayManage* display = RoleDisplayManage::Manage())
      display->showOn(picture->gameObject()->GetComponent<engine::RawImage>());
    auto* drag = picture->gameObject()->AddComponent<RoleModelDrag>();
    drag->onDrag = [this](engine::PointerEventData& e) { dragRoleModel(e); };
  }
  // Matched by record id: a level change of a role or stage not on show leaves the window alone.
  subscriptions.push_back(GameEvents::OnRoleLevelChange.subscribe(this, [this](int id) {
    if (_data && _data->id == id) showInfo(_data);
  }));
  // Matched by role type, since awakening changes the stage: the window moves on to the awakeRole
  // stage of the one it shows.
  subscriptions.push_back(GameEvents::OnRoleAwake.subscribe(this, [this](int roleType) {
    if (_data && _data->roleType == roleType) showInfo(RoleWidgets::stage(_data->awakeRole));
  }));
  if (UserData* user = UserData::Manage()) user->refresh();
}

void UIRole::show(DCharacter* data, std::function<void()> callBack) {
  UIWindow::show();
  closeCallBack = std::move(callBack);
  showInfo(data);
}

void UIRole::showInfo(DCharacter* data) {
  UserData* user = UserData::Manage();
  // Leaves before _data changes, so the arrows still start from the stage shown last.
  if (!data || !user) {
    engine::Log::Warning("UIRole: no role to show");
    return;
  }
  _data = data;
  const int owned = user->getRoleIdByType(data->roleType);
  uiv = user->getRoleLevelByType(data->roleType);
  // The title takes the name of the first stage, whose id equals the role type; the shown stage's
  // own name goes to the stage label.
  if (DCharacter* first = RoleWidgets::stage(data->roleType))
    RoleWidgets::setKey(nameText, first->name);
  RoleWidgets::setKey(stageNameText, data->name);
  RoleWidgets::setKey(desText, data->des);
  RoleWidgets::setStars(starRow, data->awakeLv);

  // Ids grow along a role's stages. With stage 102 owned, 101 shows neither level nor lock, 102
  // shows level and power, and 103 shows the lock and its tip.
  const bool current = uiv > 0 && owned == data->id;
  setActive(levelText, current);
  setActive(levelBox, current);
  // The parent is the whole Combat row. The gain goes up two levels, from Num through UpL to
  // NextInfo, so the hint beside it disappears too.
  if (combatText) setActive(combatText->parent(), current);
  if (gainText) setActive(gainText->parent()->parent(), current);
  if (stageNameText) setActive(stageNameText->parent(), data->id != data->roleType);
  setActive(leftArrow, data->id != data->roleType);
  setActive(rightArrow, data->awakeRole > 0);
  const bool notAttained = uiv <= 0 || owned < data->id;
  setActive(noOpenTip, notAttained);
  setActive(lockMark, notAttained);

  // An upCost of 0 or less marks the last level: the maximum mark appears and the button goes.
  DCLevel* lv = uiv > 0 ? RoleWidgets::level(data->roleType, uiv) : nullptr;
  setActive(maxLevelMark, lv && lv->upCost <= 0);
  setActive(upButton, lv && current && lv->upCost > 0);
  if (uiv > 0 && lv) {
    RoleWidgets::setText(levelText, std::to_string(uiv));
    RoleWidgets::setText(combatText, Utils::GetMoneyToString(lv->comPower));
    // The gain is the difference in power between two levels: 120 now and 150 next gives "+30".
    if (uiv < GameConfig::MaxLevelLimit)
      if (DCLevel* next = RoleWidgets::level(data->roleType, uiv + 1))
        RoleWidgets::setText(gainText, "+" + std::to_string(next->comPower - lv->comPower));
    _upCost = lv->upCost;
    RoleWidgets::setText(priceText, std::to_string(_upCost));
    // The evolution hint comes one level ahead: with awakeCoe 10 it shows at level 9.
    RoleWidgets::setKey(hintText,
                        std::string(uiv + 1 == data->awakeCoe ? LanguageKeys::RoleInfoEvolution
                                                              : LanguageKeys::RoleInfoUpLevel));
  }
  if (noOpenTip && noOpenTip->childCount() > 0) {
    engine::Transform* tip = noOpenTip->GetChild(0);
    if (data->unlockType == RoleUnlockType::Level)
      RoleWidgets::setKey(tip, std::string(LanguageKeys::RoleInfoLockLevel), {data->unlockValue});
    else if (data->unlockType == RoleUnlockType::Buy)
      RoleWidgets::setKey(tip, std::string(LanguageKeys::RoleInfoLockPay));
    else
      RoleWidgets::setKey(tip, std::string(LanguageKeys::RoleInfoAwakeLevel), {data->awakeDis});
  }
  if (RoleDisplayManage* display = RoleDisplayManage::Manage())
    _model = display->showRoleModel(data, this);
}

// Steps back by the fixed id distance between stages. The role type is compared because that id
// could belong to another role.
void UIRole::showLastAwRole() {
  if (!_data) return;
  if (DCharacter* last = RoleWidgets::stage(_data->id - GameConfig::IDInterpolation);
      last && last->roleType == _data->roleType)
    showInfo(last);
}

void UIRole::showNextAwRole() {
  if (!_data || _data->awakeRole <= 0) return;
  if (DCharacter* next = RoleWidgets::stage(_data->awakeRole)) showInfo(next);
}

void UIRole::btn_upButton() {
  UserData* user = UserData::Manage();
  // Reports only the missing part: a price of 500 with 320 gold asks for 180.
  if (user && user->gold() < _upCost)
    RoleLevelUp::lackOfGold(_upCost - user->gold());
  else
    upRoleLv();
  Analytics::post(EBPType::page(EBPType::MAIN_PAGE, "008"));
}

void UIRole::upRoleLv() {
  // The callback plays effects and redraws nothing; redraws come from the subscriptions made in
  // init.
  RoleLevelUp::raise(_data, _upCost, false, [this](const RoleLevelUp::Result& r) {
    RoleWidgets::playEffect(coinEffect, !r.awakening);
    RoleWidgets::playEffect(roleEffect, !r.awakening);
  });
}

void UIRole::dragRoleModel(const engine::PointerEventData& e) {
  const float x = e.position.x;
  if (std::fabs(x - lastMouseX) <= 5.0f) return;  // slow drags add up until they pass 5 px
  // Each accepted move turns the model by a fixed 5 degrees, however far the pointer went. From
  // 100, a move to 104 is ignored and keeps 100 as the base; 107 then turns it once and becomes
  // the base.
  const float turn = x >= lastMouseX ? -5.0f : 5.0f;
  if (engine::GameObject* m = _model.get()) m->transform()->Rotate({0.0f, turn, 0.0f});
  lastMouseX = x;
}

void UIRole::btn_WindowClose() {
  windowClose();
}

void UIRole::windowClose() {
  // A second close stops here, so the callback runs once per opening.
  if (!gameObject()->activeSelf()) return;
  close();
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->closeCamera(this);
  // The callback is moved to a local first, so it may show this window again with a new callback
  // without replacing the one still running.
  if (auto callBack = std::move(closeCallBack)) callBack();
}
