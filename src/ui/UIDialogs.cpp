/*
 * Drives three dialogs: pause, quit and a timed offer to revive after a video. Each init connects
 * the buttons, and each show and windowClose work as a pair, with the pause and revival dialogs
 * setting a shared GameConfig flag on opening and clearing it on closing. The revival dialog also
 * runs a countdown coroutine that ends in the failure callback unless the video button stops it
 * first.
 */
#include "ui/UIDialogs.h"

#include "battle/EnemyManage.h"
#include "battle/MapManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/TextElement.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "ui/UIAnimation.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

void declareDialogPaths() {
  auto& paths = UIWindow::childPaths();
  paths[UIPause::WindowName] = {UIPause::ContinuePath, UIPause::MenuPath};
  paths[UIQuitgame::WindowName] = {UIQuitgame::AnimationPath, UIQuitgame::OkPath,
                                   UIQuitgame::NoPath};
  paths[UIResurrection::WindowName] = {UIResurrection::AnimationPath, UIResurrection::ResBtnPath,
                                       UIResurrection::TextPath};
}

// --- pause ----------------------------------------------------------------------------------

void UIPause::init() {
  UIWindow::init();
  button(ContinuePath, "windowClose", [this] { windowClose(); });
  button(MenuPath, "returnMenu", [this] { returnMenu(); });
}

void UIPause::show() {
  UIWindow::show();
  // The flag stays set until windowClose clears it, so the dialog has to be left through that
  // method for the game to resume.
  GameConfig::IsPauseGame(true);
}

void UIPause::windowClose() {
  close();
  GameConfig::IsPauseGame(false);
}

void UIPause::returnMenu() {
  // Closing first lifts the pause, so the game-over listeners do not run with the pause flag still
  // set.
  windowClose();
  if (WindowManage* manage = WindowManage::Manage()) manage->hideWindow();
  const MapManage* maps = MapManage::Manage();
  // With no map manager or no current map the game is reported as lost.
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  // A reward map counts as won however it is left.
  GameEvents::OnGameOver.Invoke(map && map->type == MapType::Reward);
}

// --- quit -----------------------------------------------------------------------------------

void UIQuitgame::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  if (animation) closeSubscription = animation->OnClose.subscribe(this, [this] { windowClose(); });
  button(OkPath, "quitGame", [this] { quitGame(); });
  button(NoPath, "windowClose", [this] { windowClose(); });
}

void UIQuitgame::show() {
  UIWindow::show();
  if (animation) animation->show();
}

void UIQuitgame::quitGame() {
  if (UserData* user = UserData::Manage()) {
    // Stamped before the save so that the stored profile contains it. A failed save is only
    // logged, and the game still quits.
    user->offlineTime(Utils::GetCurrentTimeUnix(true));
    if (!user->save()) engine::Log::Warning("the profile could not be saved");
  }
  engine::Application::Quit();
}

void UIQuitgame::windowClose() {
  // The panel's close animation ends here too; a window closed already stays as it is.
  if (gameObject()->activeSelf()) close();
}

// --- resurrection ---------------------------------------------------------------------------

void UIResurrection::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  if (engine::Transform* t = child(TextPath))
    timeText = t->gameObject()->GetComponent<engine::TextElement>();
  button(ResBtnPath, "Btn_FuHuoCallBack", [this] { Btn_FuHuoCallBack(); });
}

void UIResurrection::show(std::function<void()> success, std::function<void()> failure) {
  UIWindow::show();
  if (animation) animation->show();
  GameConfig::IsFuHuo(true);
  GameEvents::OnSlowRun.Invoke(false);
  if (time <= 0) time = 3;
  if (EnemyManage* enemies = EnemyManage::Manage()) enemies->pauseTimeLine(true);
  // A null callback keeps the one from an earlier show instead of clearing it.
  if (success) successCallBack = std::move(success);
  if (failure) failCallBack = std::move(failure);
  // An older countdown must stop first, or two would lower the same counter.
  StopAllCoroutines();
  StartCoroutine(countDown());
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "008"));
}

engine::Routine UIResurrection::countDown() {
  while (time > 0) {
    if (timeText) timeText->setText(std::to_string(time));
    // Lowered before the wait, so the texts 3, 2, 1 last a second each and time is already 0 while
    // "1" is displayed.
    --time;
    co_await engine::WaitForSeconds(1.0f);
  }
  // The window and its flag are reset before the failure callback runs.
  windowClose();
  if (failCallBack) failCallBack();
}

void UIResurrection::Btn_FuHuoCallBack() {
  // Holds the countdown so that the failure callback cannot fire while the video plays.
  StopAllCoroutines();
  Analytics::post(EBPType::page(EBPType::RES_PAGE, "001"));
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "008"));
  engine::Ref<UIResurrection> self(this);
  ADManager::Manage()->showVideoAdvertising(9, [self](const std::string& result) {
    if (!self) return;
    if (result == "True") {
      ++self->resurrectionNum;
      --GameConfig::EachShutFuHuoTimes;
      const int mapId = UserData::Manage() ? UserData::Manage()->mapId() : 0;
      Analytics::count(
          EBPType::EachResurrectionNumber,
          std::string(EBPType::EachResurrectionNumber) + std::to_string(self->resurrectionNum),
          std::to_string(mapId));
      if (self->successCallBack) self->successCallBack();
      if (EnemyManage* enemies = EnemyManage::Manage()) enemies->pauseTimeLine(false);
      self->windowClose();
    } else {
      // An unfinished video resumes the count: stopped at "3" it goes on from 2, but stopped at
      // "1" time is 0 and starts again at 3.
      if (self->time <= 0) self->time = 3;
      self->StartCoroutine(self->countDown());
    }
  });
}

void UIResurrection::windowClose() {
  close();
  if (animation) animation->close();
  // The next opening starts with the full count.
  time = 3;
  GameConfig::IsFuHuo(false);
}
