/*
 * Plays the awakening of a role in two steps and stores the result when the player closes the
 * window. show() draws the old stage, looks up the stage it awakens into and starts reveal(),
 * which redraws the same widgets for the new stage and holds its last star back for a second.
 * _canClose links the two ends: it stays false until the reveal is over, so a tap before then does
 * nothing. The new stage is saved in closeWindow(), not when it is shown.
 */
#include "ui/UIAwakeRole.h"

#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/SoundClip.h"
#include "services/SoundManager.h"
#include "ui/RoleDisplayManage.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAnimation.h"

using RoleWidgets::setActive;

std::vector<const char*> UIAwakeRole::paths() {
  return {AnimationPath, AwakeEffectPath, NamePath,    StarEffectPath,
          StarsPath,     CurStarPath,     PicturePath, TapPath};
}

void UIAwakeRole::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  awakeEffect = child(AwakeEffectPath);
  starEffect = child(StarEffectPath);
  nameText = child(NamePath);
  starRow = child(StarsPath);
  // The authored position is kept because showInfo() moves the row for every star count; offsets
  // are measured from here and so do not add up.
  if (starRow) starRowBase = starRow->localPosition();
  curStar = child(CurStarPath);
  tapHint = child(TapPath);
  button(AnimationPath, "closeWindow", [this] { closeWindow(); });
  if (engine::Transform* picture = child(PicturePath))
    if (RoleDisplayManage* display = RoleDisplayManage::Manage())
      display->showOn(picture->gameObject()->GetComponent<engine::RawImage>());
}

void UIAwakeRole::show(DCharacter* data) {
  // A second call while the window is open is ignored, so it cannot replace the stage waiting to
  // be saved.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  _canClose = false;
  setActive(awakeEffect, false);
  setActive(starEffect, false);
  setActive(tapHint, false);
  showInfo(data);
  _awakened = data ? RoleWidgets::stage(data->awakeRole) : nullptr;
  if (!_awakened) {
    // Nothing to awaken into: the window can be closed at once and changes nothing.
    engine::Log::Warning("UIAwakeRole: stage ", data ? data->id : 0, " awakens into nothing");
    _canClose = true;
    return;
  }
  Analytics::count(
      EBPType::EachPeopleAwakenGradeNumber,
      std::string(EBPType::EachPeopleAwakenGradeNumber) + std::to_string(_awakened->roleType),
      std::to_string(_awakened->id));
  if (starEffect && starRow) {
    // The effect is placed ahead of time, where the new star will stand once the row is centred
    // for the new count; the row itself is still centred for the old one.
    const int at = _awakened->awakeLv - 1;
    if (at >= 0 && at < starRow->childCount())
      starEffect->setLocalPosition(starRowAt(_awakened->awakeLv) +
                                   starRow->GetChild(at)->localPosition());
  }
  StopAllCoroutines();
  StartCoroutine(reveal());
}

void UIAwakeRole::showInfo(DCharacter* data) {
  if (!data) return;
  _data = data;
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->showRoleModel(data, this);
  RoleWidgets::setKey(nameText, data->name);
  RoleWidgets::setText(curStar, std::to_string(data->awakeLv));
  RoleWidgets::setStars(starRow, data->awakeLv);
  if (starRow) starRow->setLocalPosition(starRowAt(data->awakeLv));
}

// Shifts the row by the distance between the middle of all its stars and the middle of the first
// count. With five stars at x 0 to 40, 10 apart, and count 3, the middles are 20 and 10, so the
// row moves 10 to the right. A row of fewer than two stars has no gap to measure and stays at its
// base.
engine::Vector3 UIAwakeRole::starRowAt(int count) const {
  if (!starRow || starRow->childCount() < 2 || count < 1) return starRowBase;
  const float gap =
      starRow->GetChild(1)->localPosition().x - starRow->GetChild(0)->localPosition().x;
  const float middle = (starRow->GetChild(0)->localPosition().x +
                        starRow->GetChild(starRow->childCount() - 1)->localPosition().x) /
                       2.0f;
  const float shown = starRow->GetChild(0)->localPosition().x + gap * (count - 1) / 2.0f;
  return starRowBase + engine::Vector3(middle - shown, 0.0f, 0.0f);
}

engine::Routine UIAwakeRole::reveal() {
  co_await engine::WaitForSecondsRealtime(1.0f);
  RoleWidgets::playEffect(awakeEffect);
  showInfo(_awakened);
  engine::Transform* newStar = nullptr;
  if (starRow && _awakened->awakeLv - 1 >= 0 && _awakened->awakeLv - 1 < starRow->childCount())
    newStar = starRow->GetChild(_awakened->awakeLv - 1);
  // showInfo() has just lit every star of the new stage; the last one goes dark again so that it
  // can appear with its effect a second later.
  setActive(newStar, false);
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(SoundClip::RoleAwake);
  co_await engine::WaitForSecondsRealtime(1.0f);
  setActive(newStar, true);
  RoleWidgets::playEffect(starEffect);
  setActive(tapHint, true);
  _canClose = true;
}

void UIAwakeRole::closeWindow() {
  if (!_canClose || !gameObject()->activeSelf()) return;
  close();
  // Null when the stage awakens into nothing: the window then closes without saving or raising the
  // event.
  if (_awakened) {
    if (UserData* user = UserData::Manage())
      // Deliberate: the combat value follows the new stage's stars at once, as it does on
      // every other change of stage, instead of staying on the old stage's.
      user->saveRoleIdByType(_awakened->roleType, _awakened->id, true);
    RoleLevelUp::refreshSquad(_awakened->roleType);
    GameEvents::OnRoleAwake.Invoke(_awakened->roleType);
  }
  if (RoleDisplayManage* display = RoleDisplayManage::Manage()) display->closeCamera(this);
}
