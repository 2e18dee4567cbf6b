#include "app/GameApp.h"

#include "app/WindowRun.h"

#include <cstdio>
#include <string>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/PlatformServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "frame/GameConfig.h"

namespace app {

int run(const Options& options) {
  if (!options.headless) {
    const int code = runWindow(options);
    if (code >= 0) return code;
    std::printf("kettlerun: no display here; running headless\n");
  }
  registerGameComponents();
  engine::Engine world;
  engine::Random::global().reseed(options.seed);
  PlatformServices::install(true);
  GameMain::createStartScene();
  world.runFrames(options.frames);
  // Read before the end of the run, which may close windows.
  const std::string top = GameMain::topWindowName();
  const bool inBattle = GameConfig::IsBattle();
  // The end of the run, as a closed window or an ended process would signal it.
  engine::Application::get().notifyQuit();
  std::printf(
      "kettlerun: ran %lld frames headless, %.2f s of game time, %zu objects, window on top %s, "
      "battle %s\n",
      static_cast<long long>(world.frameCount()), world.time(), world.objectCount(), top.c_str(),
      inBattle ? "running" : "not running");
  return 0;
}

}  // namespace app
