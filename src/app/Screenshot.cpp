#include "app/Screenshot.h"

#include <cstdio>
#include <string>

#include "app/MapScene.h"
#include "app/Showcase.h"
#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/PlatformServices.h"
#include "engine/backend/egl/OffscreenView.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"

namespace app {

bool parseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

int runScreenshot(const ScreenshotOptions& options) {
  if (!options.window.empty()) {
    // The game's windows are not part of this build yet: say so rather than take a picture
    // without the window asked for.
    std::fprintf(stderr, "kettlerun: --window %s: this build has no game windows to open yet\n",
                 options.window.c_str());
    return 2;
  }
  registerGameComponents();
  std::string why;
  auto view = engine::egl::OffscreenView::create(options.width, options.height, &why);
  if (!view) {
    std::fprintf(stderr, "kettlerun: no offscreen GL for the screenshot: %s\n", why.c_str());
    return 1;
  }
  engine::Engine world;
  engine::Random::global().reseed(options.seed);
  view->attach(engine::RenderSystem::get());
  if (options.mapGiven || !options.showcase.empty()) {
    if (!loadMapScene(options.mapId)) return 1;
    if (!options.showcase.empty() && !placeShowcase(options.showcase, options.mapId)) return 1;
  } else {
    PlatformServices::install(true);
    GameMain::createStartScene();
  }
  world.runFrames(options.frames < 1 ? 1 : options.frames);
  const auto image = view->read();
  if (!image.writePng(options.file)) return 1;
  const auto& stats = view->renderer().stats();
  std::printf(
      "kettlerun: %dx%d screenshot after %lld frames written to %s (%s, %d draw calls, "
      "%d triangles)\n",
      options.width, options.height, static_cast<long long>(options.frames), options.file.c_str(),
      view->context().renderer().c_str(), stats.drawCalls, stats.triangles);
  return 0;
}

}  // namespace app
