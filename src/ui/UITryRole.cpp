/*
 * Offers a randomly picked trial role of the map and adds it to the squad when the video's result
 * allows it. show stores the callback and lets setRoleIdAndLevel pick and draw the role; btn_try
 * starts the video, whose result goes to callBack_tryRole. roleId and roleLvl carry the pick from
 * the drawing to that result. The closing paths in this class meet in windowClose, which gives up
 * the role display and then runs the callback.
 */
#include "ui/UITryRole.h"

#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "ui/RoleDisplayManage.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAnimation.h"

std::vector<const char*> UITryRole::paths() {
  return {AnimationPath, ClosePath, TryPath,   LevelPath,
          CombatPath,    NamePath,  StarsPath, PicturePath};
}

void UITryRole::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  if (animation) closeSubscription = animation->OnClose.subscribe(this, [this] { windowClose(); });
  levelText = child(LevelPath);
  combatText = child(CombatPath);
  nameText = child(NamePath);
  starRow = child(StarsPath);
  picture = child(PicturePath);
  button(ClosePath, "btn_WindowClose", [this] { btn_WindowClose(); });
  button(TryPath, "btn_try", [this] { btn_try(); });
  if (picture)
    if (RoleDisplayManage* display = RoleDisplayManage::Manage())
      display->showOn(picture->gameObject()->GetComponent<engine::RawImage>());
}

void UITryRole::show(std::function<void()> callBack) {
  // A call while the window is open is dropped along with its callback, so the first caller's
  // callback stays in place.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  // Must come before setRoleIdAndLevel, which closes the window at once when the map has no trial
  // role and would otherwise miss this callback.
  closeCallBack = std::move(callBack);
  setRoleIdAndLevel();
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "005"));
}

void UITryRole::setRoleIdAndLevel() {
  roleId = 0;
  roleLvl = 0;
  const DMap* map = MapManage::Manage() ? MapManage::Manage()->curMapDat() : nullptr;
  // With no current map in MapManage, the record of the user's own map id is used.
  if (!map)
    if (DataManage* data = DataManage::Manage())
      if (UserData* user = UserData::Manage()) map = data->getData<DMap>(user->mapId());
  const std::vector<std::string> entries =
      map ? ListField::split(map->trialRole, ';') : std::vector<std::string>{};
  if (entries.empty()) {
    windowClose();
    return;
  }
  const std::string& entry = entries[engine::Random::Range(0, static_cast<int>(entries.size()))];
  const std::vector<std::string> parts = ListField::split(entry, ',');
  // An entry is "role,level": from "12,5;14,8" the second pick gives roleId 14 and roleLvl 8. A
  // missing level leaves roleLvl at 0.
  if (!parts.empty()) ListField::parseInt(ListField::trim(parts[0]), roleId);
  if (parts.size() > 1) ListField::parseInt(ListField::trim(parts[1]), roleLvl);
  DCharacter* stage = RoleWidgets::stage(roleId);
  if (!stage) {
    // A trial that names no role lends nothing; the window still offers nothing harmful.
    engine::Log::Warning("UITryRole: map ", map->id, " trial entry '", entry, "' names no role");
    // callBack_tryRole checks for 0, so even a watched video adds no role here.
    roleId = 0;
    return;
  }
  RoleWidgets::setActive(picture, true);
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->showRoleModel(stage, this);
  const DCLevel* lv = RoleWidgets::level(stage->roleType, roleLvl);
  RoleWidgets::setText(combatText, Utils::GetMoneyToString(lv ? lv->comPower : 0));
  RoleWidgets::setText(levelText, "Lv" + std::to_string(roleLvl));
  RoleWidgets::setKey(nameText, stage->name);
  RoleWidgets::setStars(starRow, stage->awakeLv);
}

void UITryRole::btn_try() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "005"));
  ADManager* ads = ADManager::Manage();
  if (!ads) return;
  // The result can arrive after the window is destroyed; the reference then tests false and the
  // result is dropped.
  engine::Ref<UITryRole> self(this);
  ads->showVideoAdvertising(6, [self](const std::string& result) {
    if (self) self->callBack_tryRole(result);
  });
}

void UITryRole::callBack_tryRole(const std::string& result) {
  // Just the exact text "True" earns the role; the window closes with any result.
  if (result == "True" && roleId != 0)
    if (RoleManage* squad = RoleManage::Manage()) squad->addReinforcements(roleId, roleLvl);
  windowClose();
}

void UITryRole::btn_WindowClose() {
  // The panel's closing animation ends in windowClose.
  if (animation && animation->gameObject()->activeSelf())
    animation->close();
  else
    windowClose();
}

void UITryRole::windowClose() {
  // Several paths lead here, so a repeated call on a closed window must not run the callback
  // again.
  if (!gameObject()->activeSelf()) return;
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->closeCamera(this);
  close();
  // Moved to a local first, so the callback may show this window again and store a new one.
  if (auto callBack = std::move(closeCallBack)) callBack();
}
