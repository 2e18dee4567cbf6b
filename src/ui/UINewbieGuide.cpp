/*
 * Teaches the player in numbered tasks, each step being a looping clip with a text that freezes
 * the game until it is confirmed. NewbieGuide keeps the steps left per task, and its init must
 * have read them from the profile before a task is started. Tasks begin with a battle's map or
 * when a unit enters an NGTrigger; both go through tryDoTask, which picks the step and opens
 * UINewbieGuide. The window's button reports back to the guide and lets the game run again.
 */
#include "ui/UINewbieGuide.h"

#include <algorithm>

#include "actors/Actor.h"
#include "battle/JoyStick.h"
#include "data/LocalizationConfig.h"
#include "engine/assets/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "frame/TextFormat.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

// --- the guide's tasks -----------------------------------------------------------------------

void NewbieGuide::init() {
  UserData* user = UserData::Manage();
  // Task ids start at 1, while the arrays and the stored states start at 0. A task of two steps
  // with a stored state of 2 has none left.
  for (size_t t = 0; t < taskNodeNum.size(); ++t)
    remainNum[t] = taskNodeNum[t] - user->getNewbieGuideTaskState(static_cast<int>(t));
}

// An invalid id counts as finished, so callers leave it alone. This isn't a pure query: each call
// for a finished task also counts an analytics event.
bool NewbieGuide::isOverTask(int taskId) {
  if (!valid(taskId)) return true;
  if (remainNum[static_cast<size_t>(taskId - 1)] > 0) return false;
  Analytics::count(EBPType::NoviceGuideStep, std::to_string(taskId - 1));
  return true;
}

bool NewbieGuide::tryDoTask(int taskId, int layerId, bool isForced) {
  if (!valid(taskId)) return false;
  // `isForced` lets a finished task be shown again.
  if (isOverTask(taskId) && !isForced) return false;
  const size_t t = static_cast<size_t>(taskId - 1);
  curnDoTask = taskId;
  // Read before the remainder drops. For task 4 with two steps, 2 left gives step 1 and id 41, 1
  // left gives step 2 and id 42; a forced replay with 0 left would give 3 and is held at 2.
  const int step = std::clamp(taskNodeNum[t] - remainNum[t] + 1, 1, taskNodeNum[t]);
  curnNodeId = step + taskId * 10;
  remainNum[t] = std::max(remainNum[t] - 1, 0);
  // Counted as done when it is shown: a step is never shown twice.
  if (remainNum[t] < 1) UserData::Manage()->saveNewbieGuideTaskState(taskId - 1, taskNodeNum[t]);
  if (WindowManage* manage = WindowManage::Manage())
    if (UINewbieGuide* window = manage->getWindow<UINewbieGuide>())
      window->show(curnNodeId, layerId);
  return true;
}

void NewbieGuide::tryOverTask(int taskId) {
  if (!isOverTask(taskId)) tryDoTask(taskId, 0, false);
}

void NewbieGuide::clear() {
  // 0 means that no task has been started since the guide was created, so there is no window to
  // look for.
  if (curnDoTask == 0) return;
  if (WindowManage* manage = WindowManage::Manage())
    if (UINewbieGuide* window = manage->getWindow<UINewbieGuide>();
        window && window->gameObject()->activeSelf())
      window->close();
}

// Returns 0 for a map without a guide task, which startBattleTasks tests for.
int NewbieGuide::battleTask(int mapId) {
  switch (mapId) {
    case 4001:
      return 1;
    case 4002:
      return 4;
    case 4007:
      return 5;
    case 4013:
      return 6;
    default:
      return 0;
  }
}

void NewbieGuide::startBattleTasks(int mapId) {
  // Closes a step left open from before, even when the new map has no task.
  clear();
  const int task = battleTask(mapId);
  if (task > 0 && !isOverTask(task)) tryDoTask(task, 0, false);
}

// --- the window ------------------------------------------------------------------------------

void UINewbieGuide::bindFields(engine::FieldBinder& b) {
  UIWindow::bindFields(b);
  b.field("vPlayer", &UINewbieGuide::vPlayer);
  b.field("button", &UINewbieGuide::button);
  b.field("tipsText", &UINewbieGuide::tipsText);
  b.field("videoImage", &UINewbieGuide::videoImage);
}

void UINewbieGuide::Start() {
  // Reached from show and from the engine's own start; the flag keeps the click from being added
  // twice, which would confirm a step twice.
  if (connected_ || !button) return;
  connected_ = true;
  button->addClick(typeName(), "btn_Yes_Task", [this] { btn_Yes_Task(); });
}

void UINewbieGuide::show(int stepId, int layerId) {
  UIWindow::show();
  Start();  // the button works from the first show, before the first frame
  // Holds the full step id, such as 42, not the task number; btn_Yes_Task divides it by 10.
  taskId = stepId;
  Analytics::post(UserData::Manage()->userLoginTime() < 2 ? "NEW_USER_GUIDE" : "OLD_USER_GUIDE");
  BreakPauseGame = true;
  if (button) button->gameObject()->SetActive(false);
  if (vPlayer) {
    vPlayer->clip = Res::getVideo<engine::VideoClip>(std::to_string(stepId));
    vPlayer->isLooping = true;
    vPlayer->Play();
  }
  if (tipsText) tipsText->setKey(formatText("Guide_Text_{0:d}", stepId));
  if (layerId > 0) transform()->SetSiblingIndex(layerId);
  // A timer left from an earlier step would reveal the button too soon.
  StopAllCoroutines();
  StartCoroutine(showButtonLater());
  // Deliberate: the stick lets go before the freeze, since its release slows the game to a
  // fifth and would otherwise undo the freeze at once.
  JoyStick::isActive(false);
  engine::Time::setTimeScale(0.0f);
}

engine::Routine UINewbieGuide::showButtonLater() {
  // Waits in real time, because show sets the time scale to 0 and a scaled wait wouldn't end.
  co_await engine::WaitForSecondsRealtime(3.0f);
  if (button) button->gameObject()->SetActive(true);
}

void UINewbieGuide::Update() {
  // The clip's picture, once the player has decoded one (none headless).
  if (!vPlayer || !videoImage) return;
  const auto& texture = vPlayer->texture();
  // A new sprite is built only when the player hands over a different texture, not on every frame.
  if (!texture || texture.get() == shownTexture_) return;
  shownTexture_ = texture.get();
  videoImage->setSprite(std::make_shared<engine::Sprite>(
      texture, engine::Rect{0.0f, 0.0f, static_cast<float>(texture->width()),
                            static_cast<float>(texture->height())}));
  // Opaque white shows the clip in its own colours.
  videoImage->setColor(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void UINewbieGuide::btn_Yes_Task() {
  if (NewbieGuide* guide = NewbieGuide::Manage()) guide->tryOverTask(taskId / 10);
  // From here on the freeze from show is undone: time, stick and pause flag.
  engine::Time::setTimeScale(1.0f);
  JoyStick::isActive(true);
  BreakPauseGame = false;
  if (vPlayer) vPlayer->Stop();
  close();
}

// --- the trigger volume ----------------------------------------------------------------------

void NGTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->gameObject()->tag() != GameConfig::RoleTag) return;
  NewbieGuide* guide = NewbieGuide::Manage();
  if (!guide || guide->isOverTask(enterId)) return;
  // The collider may sit on a child of the unit, so the search goes up through the parents.
  const Actor* unit = other->gameObject()->GetComponentInParent<Actor>();
  if (!unit || !unit->isCanSelected) return;
  // Not forced, so the volume goes quiet once the task's steps are used up.
  guide->tryDoTask(enterId, 0, false);
}
