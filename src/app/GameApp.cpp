#include "app/GameApp.h"

#include "app/WindowRun.h"

#include <cstdio>

#include "compose/GameComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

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
  world.runFrames(options.frames);
  std::printf("kettlerun: ran %lld frames headless, %.2f s of game time, %zu objects\n",
              static_cast<long long>(world.frameCount()), world.time(), world.objectCount());
  return 0;
}

}  // namespace app
