/*
 * Shows a newly won role with its model and a tip, and unlocks it in the user data during show,
 * not on closing. A role the player already owns, or a null one, opens the window with picture and
 * tip hidden. windowClose clears the shown role, gives up the display and runs the caller's
 * callback.
 */
#include "ui/UIUnlockRole.h"

#include "data/LanguageKeys.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "profile/UserData.h"
#include "ui/RoleDisplayManage.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAnimation.h"

std::vector<const char*> UIUnlockRole::paths() {
  return {AnimationPath, ClosePath, TipPath, PicturePath};
}

void UIUnlockRole::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  tip = child(TipPath);
  picture = child(PicturePath);
  button(ClosePath, "windowClose", [this] { windowClose(); });
  if (picture)
    if (RoleDisplayManage* display = RoleDisplayManage::Manage())
      display->showOn(picture->gameObject()->GetComponent<engine::RawImage>());
  // The tip names the role in the language shown.
  subscriptions.push_back(Localization::OnChangeLanguage().subscribe(this, [this] {
    // Without a role on display there is no name to translate, and showTip would read a null
    // pointer.
    if (unlocked) showTip();
  }));
}

void UIUnlockRole::show(DCharacter* data, std::function<void()> cb) {
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  unlocked = nullptr;
  UserData* user = UserData::Manage();
  // An id of 0 or less for the role's type means the player has no such role yet. This must be
  // read before unlockRoleByType changes the answer.
  const bool locked = data && user && user->getRoleIdByType(data->roleType) <= 0;
  if (!data) engine::Log::Warning("UIUnlockRole: no role to unlock");
  RoleWidgets::setActive(picture, locked);
  if (tip) RoleWidgets::setActive(tip->parent(), locked);
  if (locked) {
    unlocked = data;
    if (RoleDisplayManage* display = RoleDisplayManage::Manage())
      display->showRoleModel(data, this);
    showTip();
    user->unlockRoleByType(data->roleType, data->id);
  }
  callBack = std::move(cb);
}

// Needs unlocked to be set. Without a Localization, the name's key itself goes into the tip.
void UIUnlockRole::showTip() {
  const Localization* text = Localization::Manage();
  RoleWidgets::setKey(tip, std::string(LanguageKeys::GameOverUnlockRole),
                      {text ? text->getValue(unlocked->name) : unlocked->name});
}

void UIUnlockRole::windowClose() {
  if (!gameObject()->activeSelf()) return;
  close();
  unlocked = nullptr;
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->closeCamera(this);
  if (auto cb = std::move(callBack)) cb();
}
