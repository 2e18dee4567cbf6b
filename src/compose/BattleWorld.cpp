/*
 * Brings a playable map up from nothing and, separately, builds the canvas for the windows.
 * startGame loads tables and language, settles the map id in the profile, loads that map while
 * stepping the engine, and adds the joystick last. The root objects are marked DontDestroyOnLoad
 * so that they outlive scene changes.
 */
#include "compose/BattleWorld.h"

#include "battle/JoyStick.h"
#include "compose/GameMain.h"
#include "compose/Loading.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "ui/WindowManage.h"

namespace BattleWorld {

bool startGame(engine::Engine& world, int mapId, float screenWidth, float screenHeight) {
  GameTables::loadAll();
  engine::GameObject* entry = engine::GameObject::Create("GameMain");
  engine::GameObject::DontDestroyOnLoad(entry);
  entry->AddComponent<Localization>()->init(
      GameTables::getDataTablePath(GameTables::kLanguageTable));
  UserData* user = UserData::Manage();
  if (!user) return false;
  // A positive id is written to the profile first, because the load below reads the id back from
  // there; 0 keeps the stored one.
  if (mapId > 0) user->mapId(mapId);
  Loading* loading =
      engine::GameObject::Create("Loading", entry->transform())->AddComponent<Loading>();
  bool loaded = false;
  // Subscribed before loadMap, so that an event raised during that call is not missed.
  auto sub = GameEvents::OnLoaded.subscribe([&loaded] { loaded = true; });
  loading->loadMap(user->mapId());
  world.runUntil(2000, [&loaded] { return loaded; });
  if (!loaded) {
    engine::Log::Error("map ", user->mapId(), " did not load");
    return false;
  }
  engine::GameObject* stickObject = engine::GameObject::Create("JoyStick");
  engine::GameObject::DontDestroyOnLoad(stickObject);
  stickObject->AddComponent<JoyStick>()->setScreenSize(screenWidth, screenHeight);
  return true;
}

void openScreen() {
  engine::GameObject* canvas = engine::GameObject::Create("MainCanvas");
  engine::GameObject::DontDestroyOnLoad(canvas);
  GameMain::MainCanvas = canvas->AddComponent<engine::Canvas>();
  engine::GameObject* windows = engine::GameObject::Create("Windows", canvas->transform());
  engine::RectTransform* rt = engine::RectTransform::Of(windows);
  // Anchors at opposite corners with a zero size delta make the window parent fill the canvas at
  // whatever size it has.
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({1, 1});
  rt->setSizeDelta({0, 0});
  if (WindowManage* manage = WindowManage::Manage())
    manage->setWindowLoader(&GameMain::windowLoader);
  GameMain::fillWindowSteps();
}

}  // namespace BattleWorld
