/*
 * Builds the start scene and then steers the game from start-up to shutdown. Awake connects the
 * engine's events and the window steps, and Start loads the tables and asks the loading screen for
 * the player's map. When that map is ready, OnLoaded leads back into overLoad, which brings up the
 * hub. Windows are reached through a shared table of replaceable functions, so this code also runs
 * where no window layer exists. Each save stamps the time from which the next start works out how
 * long the player was away.
 */
#include "compose/GameMain.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "battle/BattleFlow.h"
#include "battle/FlyImageManage.h"
#include "compose/Loading.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/DownloadJson.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EventBuryingPoint.h"
#include "services/NotificationManage.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UIMain.h"
#include "ui/UINewbieGuide.h"
#include "ui/UIWindow.h"
#include "ui/WindowManage.h"

// The table is created on the first call, so it can be used at any point of start-up. Callers get
// the table itself, not a copy, and whatever they set holds for everyone.
GameMain::WindowSteps& GameMain::windows() {
  static WindowSteps steps;
  return steps;
}

void GameMain::resetForTests() {
  windows() = {};
  MainCanvas.reset();
}

// The order of creation matters: "Windows" has to be the canvas's first child, because
// windowLoader and topWindowName fetch it with GetChild(0). The names matter too, since Awake
// finds the canvas and the loading screen by path.
GameMain* GameMain::createStartScene() {
  engine::GameObject* root = engine::GameObject::Create("GameMain");
  engine::GameObject* canvas = engine::GameObject::Create("MainCanvas", root->transform());
  canvas->AddComponent<engine::Canvas>();
  // The window parent covers the whole canvas, so stretched window templates do too.
  engine::GameObject* windows = engine::GameObject::Create("Windows", canvas->transform());
  engine::RectTransform* area = engine::RectTransform::Of(windows);
  area->setAnchorMin({0, 0});
  area->setAnchorMax({1, 1});
  area->setSizeDelta({0, 0});
  engine::GameObject* loading = engine::GameObject::Create("Loading", canvas->transform());
  loading->AddComponent<Loading>();
  loading->SetActive(false);
  // The flying reward icons, above every window.
  engine::GameObject* icons = engine::GameObject::Create("FlayItem", canvas->transform());
  engine::RectTransform* iconArea = engine::RectTransform::Of(icons);
  iconArea->setAnchorMin({0, 0});
  iconArea->setAnchorMax({1, 1});
  iconArea->setSizeDelta({0, 0});
  root->AddComponent<Localization>();
  // Added last, so the canvas and the loading screen already exist when Awake looks for them.
  return root->AddComponent<GameMain>();
}

// --- start-up ------------------------------------------------------------------------------

void GameMain::Awake() {
  // Release builds say nothing; the setting "log" = "on" keeps the log for a look inside.
  logWasEnabled_ = engine::Log::enabled();
#ifdef NDEBUG
  engine::Log::setEnabled(engine::Settings::get("log", "off") == "on");
#endif
  engine::Application::setTargetFrameRate(40);
  // Multi-touch: the pointer input counts one touch, the first; nothing to switch here.
  engine::GameObject::DontDestroyOnLoad(gameObject());

  if (engine::Transform* canvas = transform()->Find("MainCanvas"))
    MainCanvas = canvas->gameObject()->GetComponent<engine::Canvas>();
  // The manager gets the function that turns a window type into an instance; the steps filled in
  // next fetch their windows through that manager.
  if (WindowManage* manage = WindowManage::Manage()) manage->setWindowLoader(&windowLoader);
  fillWindowSteps();

  // Must be subscribed before Start asks for a map, or the end of that load could go unheard and
  // no hub would appear.
  subscriptions_.push_back(GameEvents::OnLoaded.subscribe(this, [this] { overLoad(); }));
  // Losing focus counts as a pause, hence the negation. One trip to the background may raise both
  // this event and the pause event; the second save then just writes a later time.
  subscriptions_.push_back(engine::Application::focusChanged().subscribe(
      this, [this](bool hasFocus) { onPauseGame(!hasFocus); }));
  subscriptions_.push_back(engine::Application::pauseChanged().subscribe(
      this, [this](bool paused) { onPauseGame(paused); }));
  subscriptions_.push_back(
      engine::Application::backPressed().subscribe(this, [this] { quitGame(); }));
  subscriptions_.push_back(
      engine::Application::quitting().subscribe(this, [this] { saveProfile(); }));

  // Loading::load is set by the screen's own Awake. If it is still empty, activating the screen
  // lets that Awake run; Start and startGame reach the screen only through this pointer.
  if (!Loading::load)
    if (engine::Transform* screen = transform()->Find("MainCanvas/Loading"))
      screen->gameObject()->SetActive(true);
}

void GameMain::Start() {
  // Map id 0 loads nothing: loadMap shows the screen and returns, so it covers the work below.
  if (Loading* screen = Loading::load.get()) screen->loadMap(0);
  ADManager::Manage()->init();
  if (NotificationManage* notes = NotificationManage::Manage()) notes->init();
  if (EventBuryingPoint* reporter = EventBuryingPoint::Manage()) reporter->Initializa();
  configDownload_ = StartCoroutine(downLoadJosn<CConfigData>(
      GameConfig::CloudConfigFilPath(), [](const CConfigData& c) { applyCloudConfig(c); }));
  // Has to come before startGame: the map load looks up the map's DMap record and gives up if
  // there is none.
  initData();
  Localization* texts = Localization::Manage();
  if (!texts) texts = gameObject()->AddComponent<Localization>();
  texts->init(GameTables::getDataTablePath(GameTables::kLanguageTable));
  FlyImageManage::FlyImageScale = 0.4f;
  startGame();
  countLogin();
  computeOfflineTime();
}

void GameMain::initData() {
  GameTables::loadAll();
}

void GameMain::startGame() {
  ADManager::Manage()->RequestInterstitialAd();
  if (Loading* screen = Loading::load.get()) screen->loadMap(UserData::Manage()->mapId());
}

void GameMain::countLogin() {
  UserData* user = UserData::Manage();
  // Raised before the event is sent, so newOrOld sees the count including this start: a stored 0
  // is passed on as 1.
  user->userLoginTime(user->userLoginTime() + 1);
  const std::string now = Utils::nowDateTimeText();
  Analytics::count(EBPType::newOrOld(EBPType::OPEN_APP, user->userLoginTime()), now);
  // Written and reported once; from then on the stored text is not empty and later starts skip
  // both.
  if (user->OnAppFirstStartTime().empty()) {
    user->OnAppFirstStartTime(now);
    Analytics::count(EBPType::OnAppFirstStartTime, now);
  }
}

void GameMain::computeOfflineTime() {
  UserData* user = UserData::Manage();
  const int64_t now = Utils::nowUnixSeconds();
  const int64_t last = user->offlineTime();
  // A clock set back still gives a positive gap.
  const int64_t gap = std::llabs(now - last);
  // Whole minutes, rounded down: a gap of 150 seconds gives 2. A last time of 0 means no save has
  // stamped one yet, and the length is then 0.
  user->offLineLength(last != 0 ? static_cast<int>(std::min<int64_t>(gap / 60, INT_MAX)) : 0);
  if (user->offlineGainLength() >= 1 && last >= 1) {
    // In seconds, and it may go below zero: a gain length of 7200 with a gap of 1800 leaves 5400,
    // with a gap of 9000 it leaves -1800. The gap is never negative, so the surplus cannot exceed
    // the gain length, and the clamp guards the low end.
    const int64_t surplus = int64_t{user->offlineGainLength()} - gap;
    user->offlineGainSurplus(static_cast<int>(std::max<int64_t>(surplus, INT_MIN)));
  }
}

bool GameMain::applyCloudConfig(const CConfigData& config) {
  // All or nothing: with a cooling time of 0 the threshold and the switch are dropped too, and the
  // values in force stay.
  if (config.advertisingcoolingtime <= 0) return false;
  GameConfig::IntervalNumberOfScreens = config.advertisingthreshold;
  GameConfig::AdCoolingTime = static_cast<float>(config.advertisingcoolingtime);
  GameConfig::AdClearSwitch = config.clearingswitch;
  return true;
}

// --- running -------------------------------------------------------------------------------

void GameMain::FixedUpdate() {
  // Paused time does not count as online time.
  if (GameConfig::IsPauseGame()) return;
  UserData* user = UserData::Manage();
  user->onlineTime(user->onlineTime() + engine::Time::fixedDeltaTime());
}

// Loading raises OnLoaded before it hides itself, so the hub is brought up while the loading
// screen is still there.
void GameMain::overLoad() {
  // Without the hub window the battle is still prepared behind where the hub would be.
  if (windows().showHub)
    windows().showHub();
  else if (BattleFlow* flow = BattleFlow::Manage())
    flow->showHub();
}

namespace {
// Null without a window manager or when it has no such window, so the steps below test the result
// before using it.
template <typename T>
T* windowOf() {
  WindowManage* manage = WindowManage::Manage();
  return manage ? manage->getWindow<T>() : nullptr;
}
}  // namespace

// Calling this again is harmless, since only empty steps are filled. The functions keep no
// pointers: each looks up its window or object when called, so none is left pointing at a
// destroyed one.
void GameMain::fillWindowSteps() {
  WindowSteps& w = windows();
  if (!w.showHub)
    w.showHub = [] {
      if (UIMain* hub = windowOf<UIMain>()) hub->show();
    };
  if (!w.closeCurrentWindow)
    w.closeCurrentWindow = [] {
      WindowManage* manage = WindowManage::Manage();
      return manage && manage->closeCurrentWindow();
    };
  if (!w.showPause)
    w.showPause = [] {
      if (UIPause* pause = windowOf<UIPause>()) pause->show();
    };
  if (!w.closePause)
    w.closePause = [] {
      if (UIPause* pause = windowOf<UIPause>()) pause->close();
    };
  if (!w.guideHoldsGame) w.guideHoldsGame = [] { return UINewbieGuide::BreakPauseGame; };
  // The battle screen leads to the settlement and starts the guide's tasks.
  UIBattle::OutcomeSteps& battle = UIBattle::steps;
  if (!battle.settlement)
    battle.settlement = [](bool isSuccess) {
      if (UIGameOver* over = windowOf<UIGameOver>()) over->show(isSuccess);
    };
  if (!battle.startGuide)
    battle.startGuide = [](int mapId) {
      if (NewbieGuide* guide = NewbieGuide::Manage()) guide->startBattleTasks(mapId);
    };
  // These two steps belong to the BattleFlow object, not to a static table as above. They can be
  // set only if that object exists by now, and a new one needs another call.
  if (BattleFlow* flow = BattleFlow::Manage()) {
    if (!flow->mapLoadStep)
      flow->mapLoadStep = [](int mapId) {
        if (Loading* screen = Loading::load.get()) screen->loadMap(mapId);
      };
    if (!flow->hubStep)
      flow->hubStep = [] {
        if (windows().showHub)
          windows().showHub();
        else if (BattleFlow* f = BattleFlow::Manage())
          f->showHub();
      };
  }
  if (!w.showQuitDialog)
    w.showQuitDialog = [] {
      if (UIQuitgame* quit = windowOf<UIQuitgame>()) quit->show();
    };
}

std::string GameMain::topWindowName() {
  if (!MainCanvas || MainCanvas->transform()->childCount() == 0) return "none";
  engine::Transform* parent = MainCanvas->transform()->GetChild(0);
  // Later children are drawn on top, so the search runs backwards. With UIMain and UIPause active
  // and an inactive UIGameOver last, it skips the last and returns "UIPause".
  for (int i = parent->childCount() - 1; i >= 0; --i) {
    engine::GameObject* w = parent->GetChild(i)->gameObject();
    if (!w->activeSelf()) continue;
    if (auto* window = w->GetComponent<UIWindow>()) return window->typeName();
  }
  return "none";
}

UIWindow* GameMain::windowLoader(const WindowType& type) {
  if (!MainCanvas || MainCanvas->transform()->childCount() == 0) {
    engine::Log::Warning("no window parent for '", type.name, "'");
    return nullptr;
  }
  auto tmpl = Res::getUIWindow(type.name);
  if (!tmpl) return nullptr;
  engine::GameObject* made = engine::Instantiate(tmpl, MainCanvas->transform()->GetChild(0), false);
  if (!made) return nullptr;
  for (const auto& c : made->components()) {
    auto* window = dynamic_cast<UIWindow*>(c.get());
    // The exact class is required: a window derived from the requested one does not match, though
    // the cast alone would accept it.
    if (window && std::type_index(typeid(*window)) == type.type) {
      // Made, not shown: the window waits inactive for its first show.
      made->SetActive(false);
      return window;
    }
  }
  engine::Log::Warning("window template '", type.name, "' has no ", type.name, " component");
  // Without this the useless instance would stay under the window parent.
  engine::GameObject::Destroy(made);
  return nullptr;
}

void GameMain::saveProfile() {
  UserData* user = UserData::Manage();
  // Stamped before saving, so the saved profile carries the time computeOfflineTime reads at the
  // next start.
  user->offlineTime(Utils::GetCurrentTimeUnix(true));
  if (!user->save()) engine::Log::Warning("the profile could not be saved");
}

void GameMain::onPauseGame(bool isPause) {
  if (!isPause) return;
  // Saved before the checks below, so progress is kept even when the pause window may not open.
  // Coming back to the foreground does nothing here; an open pause window stays open.
  saveProfile();
  const bool guideHolds = windows().guideHoldsGame && windows().guideHoldsGame();
  if (GameConfig::IsBattle() && !guideHolds && !GameConfig::IsFuHuo() && windows().showPause)
    windows().showPause();
}

void GameMain::quitGame() {
  WindowSteps& w = windows();
  if (GameConfig::IsBattle()) {
    // Tested before IsFuHuo, so the back key ends a pause even in that state; without a pause,
    // that state swallows the key.
    if (GameConfig::IsPauseGame()) {
      if (w.closePause) w.closePause();
      // Cleared here as well, so the game resumes even if the closePause step is empty.
      GameConfig::IsPauseGame(false);
      return;
    }
    if (GameConfig::IsFuHuo()) return;
    if (w.showPause) w.showPause();
    return;
  }
  // One press does one thing: the quit question comes up only when there was no window to close.
  if (w.closeCurrentWindow && w.closeCurrentWindow()) return;
  if (w.showQuitDialog) w.showQuitDialog();
}

void GameMain::OnDestroy() {
  saveProfile();
  // The log switch is shared by the whole process, so the value found in Awake is put back. The
  // save comes first, and its warning still follows this run's setting.
  engine::Log::setEnabled(logWasEnabled_);
}
