#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"

struct CConfigData;

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

// The game's entry: fixes the engine settings, starts the services, fetches the remote
// configuration (applied whenever it arrives, never waited for), loads the tables and the
// language, counts the start, computes the offline time and loads the player's map. After
// that it answers the lifecycle: focus loss and pause save the profile, the back key closes
// or pauses, the end of the run saves.
class UIWindow;
struct WindowType;

class GameMain : public engine::Component {
 public:
  const char* typeName() const override { return "GameMain"; }

  // The canvas at "MainCanvas"; its first child holds the windows made at run time.
  static inline engine::Ref<engine::Canvas> MainCanvas;

  // The steps that need windows; fillWindowSteps gives the window layer's where nobody set
  // one. An empty step is skipped (closeCurrentWindow reads as "nothing closed",
  // guideHoldsGame as no; without showHub the battle's own hub step runs).
  struct WindowSteps {
    std::function<void()> showHub;             // the hub, after every map load
    std::function<void()> showPause;           // the pause window
    std::function<void()> closePause;          // closes the pause window
    std::function<bool()> closeCurrentWindow;  // closes the top stacked window, if any
    std::function<void()> showQuitDialog;      // the quit confirmation
    std::function<bool()> guideHoldsGame;      // the newbie guide keeps the game from pausing
  };
  static WindowSteps& windows();
  // Forgets the window steps and the canvas (tests).
  static void resetForTests();
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

  // Builds the start scene: the persistent root "GameMain" (this component and the language
  // table), "MainCanvas" with its canvas, the window parent as its child 0, and the inactive
  // loading screen "MainCanvas/Loading".
  static GameMain* createStartScene();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void initData();
  void startGame();
  void onPauseGame(bool isPause);
  void quitGame();
  void overLoad();
  // The class of the shown window drawn last (on top), or "none".
  static std::string topWindowName();
  // Makes a window from its template "UIWindow/<class>" under the canvas's first child.
  static UIWindow* windowLoader(const WindowType& type);
  // The window steps the window layer answers (pause, quit question, back closing), where
  // nobody set them already.
  static void fillWindowSteps();

  // Applies a remote configuration to the advertisement pacing unless its cooling time is 0 or
  // less; returns whether it did.
  static bool applyCloudConfig(const CConfigData& config);

  // The remote configuration download is still under way.
  bool configDownloadRunning() const { return configDownload_.running(); }

 private:
  void countLogin();
  void computeOfflineTime();
  // Offline time and save: the background and end-of-run save point.
  void saveProfile();

  std::vector<engine::Subscription> subscriptions_;
  engine::Coroutine configDownload_;
  bool logWasEnabled_ = true;
};
