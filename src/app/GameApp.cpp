#include "app/GameApp.h"

#include <cstdio>

#include "compose/GameComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace app {

int run(const Options& options) {
  registerGameComponents();
  engine::Engine world;
  engine::Random::global().reseed(options.seed);
  if (!options.headless) {
    engine::Log::Warning("no window backend yet; running headless");
  }
  world.runFrames(options.frames);
  std::printf("kettlerun: ran %lld frames headless, %.2f s of game time, %zu objects\n",
              static_cast<long long>(world.frameCount()), world.time(), world.objectCount());
  return 0;
}

}  // namespace app
