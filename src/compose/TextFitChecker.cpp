/*
 * Starts the game in memory, opens the windows one after another in each language, and reports
 * texts that overflow or lack glyphs through the callback. The game keeps its managers, table
 * loader, preferences and asset root in process-wide state, so run sets these up before the world
 * exists and resets them after it is gone. The order matters: loader, root and store have to be in
 * place before the start scene is created.
 */
#include "compose/TextFitChecker.h"

#include <filesystem>
#include <set>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/Loading.h"
#include "compose/PlatformServices.h"
#include "data/DataManage.h"
#include "data/Localization.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "ui/UIWindow.h"
#include "ui/WindowOpeners.h"

namespace {

// Gives the path below top, without top's own name; it is empty when t is top itself.
std::string pathUnder(engine::Transform* t, engine::Transform* top) {
  std::string path;
  for (; t && t != top; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// Adds 0.5 before the cut to int, so 119.6 shows as 120 and 100.4 as 100.
std::string sizeText(const engine::Rect& r) {
  return std::to_string(int(r.width + 0.5f)) + "x" + std::to_string(int(r.height + 0.5f));
}

}  // namespace

int TextFitChecker::run(const Report& report) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Returns before any global state is touched, so a world that is already running keeps its root,
  // loader and preferences.
  if (engine::Engine::hasCurrent() || !fs::is_directory(fs::path(root_) / "UIWindow", ec) ||
      !fs::is_directory(fs::path(root_) / "Scenes", ec))
    return 0;
  const std::string previousRoot = engine::Resources::root();
  engine::Resources::setRoot(root_);
  // A profile in memory and no analytics: the check never writes to the player's data.
  // The checks before this one ended their managers; the game starts from none.
  engine::ProcessState::reset();
  // The game reads its tables (the language table among them) from the folder checked.
  DataManage::setLoader(
      [root = root_](const std::string& path) { return DataManage::readTextUnder(root, path); });
  engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  UserData::resetForTests();
  ADManager::resetForTests();
  int checks = 0;
  {
    engine::Log::Capture quiet;
    registerGameComponents();
    engine::Engine world;
    engine::Screen::setSize(720, 1280);
    PlatformServices::install(true, false);
    GameMain::createStartScene();
    // Waits for both flags, because the map load and the template preload end separately; the
    // screen is tested first, as it is null until Loading wakes.
    const bool loaded = world.runUntil(2000, [] {
      const Loading* screen = Loading::load.get();
      return screen && screen->loaedMap && screen->loaedRoleAndEnemy;
    });
    Localization* loc = Localization::Manage();
    if (!loaded || !loc) {
      report("Scenes", "-", "the start-up did not show the first map: no window text checked");
    } else {
      // One line per text and language, however many times the text is shown.
      std::set<std::string> seen;
      for (const std::string& language : LanguageType::all()) {
        loc->setLanguage(language);
        for (const std::string& name : WindowOpeners::names()) {
          UIWindow* window = WindowOpeners::open(name);
          if (!window) continue;
          // Gives the window a few frames to run, then builds the UI frame before the layouts are
          // read.
          world.runFrames(3);
          engine::UISystem::get().buildFrame();
          engine::Transform* top = window->transform();
          for (engine::Text* text : window->gameObject()->GetComponentsInChildren<engine::Text>()) {
            if (!text->gameObject()->activeInHierarchy() || !text->enabled()) continue;
            if (text->getText().empty()) continue;
            ++checks;
            const engine::TextLayoutResult& l = text->layout();
            const std::string at = pathUnder(text->transform(), top);
            const engine::Rect box = engine::RectTransform::Of(text->gameObject())->rect();
            const std::string what = language + " " + name + "/" + at;
            // The key ends in the kind of fault, so a text with both faults gets one line for
            // each; repeats of the same path in the same language are dropped.
            if (l.overflow && seen.insert(what + " overflow").second)
              report("UIWindow/" + name, what,
                     "'" + text->getText() + "' does not fit its " + sizeText(box) + " box" +
                         (text->resizeTextForBestFit
                              ? " at size " + std::to_string(text->resizeTextMinSize)
                              : ""));
            if (l.missingGlyphs > 0 && seen.insert(what + " glyph").second)
              report("UIWindow/" + name, what,
                     "'" + text->getText() + "' has " + std::to_string(l.missingGlyphs) +
                         " characters no font has");
          }
          // A window may have hidden itself during the frames above; close is for one that is
          // still active.
          if (window->gameObject()->activeSelf()) window->close();
          world.runFrames(2);
        }
      }
    }
  }
  // The world was destroyed at the end of the block above, so these resets run after its objects
  // have had their own teardown.
  UserData::resetForTests();
  ADManager::resetForTests();
  engine::ProcessState::reset();
  DataManage::setLoader(nullptr);
  engine::PlayerPrefs::Close();
  engine::Resources::setRoot(previousRoot);
  return checks;
}
