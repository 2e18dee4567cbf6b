#pragma once
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "frame/BaseManage.h"
#include "ui/UIWindow.h"

class XPButton;
class LocalizationConfig;
namespace engine {
class Collider;
class FieldBinder;
class Image;
class UITexture;
class VideoPlayer;
}  // namespace engine

// Which guide tasks are done (kept in the profile) and the start of a task's next step.
class NewbieGuide : public BaseManage<NewbieGuide> {
 public:
  std::array<int, 6> taskNodeNum{1, 1, 1, 1, 1, 1};
  std::array<int, 6> remainNum{1, 1, 1, 1, 1, 1};
  int curnDoTask = 0;
  int curnNodeId = 0;

  void Awake() override { init(); }
  // Reads the done steps from the profile (when the hub is made).
  void init();
  bool isOverTask(int taskId);
  bool tryDoTask(int taskId, int layerId, bool isForced);
  void tryOverTask(int taskId);
  // Closes the guide window if a task was started (a battle begins).
  void clear();
  // The task the battle on this map starts, or 0.
  int battleTask(int mapId);
  // What the battle screen does when a battle opens: clear, then the map's task if not done.
  void startBattleTasks(int mapId);

 private:
  bool valid(int taskId) const { return taskId >= 1 && taskId <= 6; }
};

// A guide step on screen: a looping clip, its tip and a confirmation button, the game frozen.
class UINewbieGuide : public UIWindow {
 public:
  static constexpr const char* WindowName = "UINewbieGuide";
  const char* typeName() const override { return WindowName; }
  static void bindFields(engine::FieldBinder& b);

  // A step is on screen: the lost-focus pause does not open the pause window then.
  static inline bool BreakPauseGame = false;
  static void resetFlag() { BreakPauseGame = false; }
  static inline const bool kFlagReset = engine::ProcessState::add(&resetFlag);

  engine::VideoPlayer* vPlayer = nullptr;
  XPButton* button = nullptr;
  LocalizationConfig* tipsText = nullptr;
  engine::Image* videoImage = nullptr;
  int taskId = 0;

  void Start() override;
  void Update() override;
  using UIWindow::show;
  void show(int taskId, int layerId);
  void btn_Yes_Task();

 private:
  engine::Routine showButtonLater();
  const engine::UITexture* shownTexture_ = nullptr;
  bool connected_ = false;
};

// A volume in a map that starts a guide task when a hero walks into it.
class NGTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "NGTrigger"; }
  int enterId = 0;
  void OnTriggerEnter(engine::Collider* other) override;
};
