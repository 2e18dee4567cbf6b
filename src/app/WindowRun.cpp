#include "app/WindowRun.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/DevPanel.h"
#include "app/MapScene.h"
#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/PlatformServices.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/audio/MixerAudio.h"
#include "engine/backend/gl/Gl.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/overlay/DevOverlay.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/video/FfmpegVideo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/video/VideoSystem.h"

namespace app {
namespace {

// Draws each frame into the window at its current size and shows it.
class WindowBackend : public engine::RenderBackend {
 public:
  WindowBackend(engine::sdl::SdlWindow& window, engine::gl::GlRenderer& renderer)
      : window_(window), renderer_(renderer) {}
  void renderFrame(engine::RenderSystem& scene) override {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (w < 1 || h < 1) return;  // minimised
    if (w != scene.screenWidth() || h != scene.screenHeight()) scene.setScreenSize(w, h);
    renderer_.setOutput(0, w, h);
    renderer_.renderFrame(scene);
    window_.swap();
  }

 private:
  engine::sdl::SdlWindow& window_;
  engine::gl::GlRenderer& renderer_;
};

// The mouse is the touch screen: its one pointer goes to the UI's event system, unless the
// developer overlay (F1) takes it.
class PointerInput : public engine::sdl::InputSink {
 public:
  explicit PointerInput(engine::overlay::DevOverlay& overlay) : overlay_(overlay) {}
  bool rawEvent(const SDL_Event& e) override { return overlay_.handleEvent(e); }
  void pointerDown(engine::Vector2 p) override { engine::UISystem::get().pointerDown(p); }
  void pointerMove(engine::Vector2 p) override { engine::UISystem::get().pointerMove(p); }
  void pointerUp(engine::Vector2 p) override { engine::UISystem::get().pointerUp(p); }

 private:
  engine::overlay::DevOverlay& overlay_;
};

}  // namespace

int runWindow(const Options& options) {
  std::string why;
  auto window = engine::sdl::SdlWindow::create({}, &why);
  if (!window) {
    std::fprintf(stderr, "kettlerun: cannot open a window (%s)\n", why.c_str());
    return -1;
  }
  registerGameComponents();
  // A software rasteriser (no GPU) cannot afford multisampling at the game's frame rate.
  engine::gl::RendererOptions quality;
  const auto* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (glName && (std::strstr(glName, "llvmpipe") || std::strstr(glName, "softpipe"))) {
    quality.msaaSamples = 0;
    engine::Log::Info("software OpenGL (", glName, "): drawing without multisampling");
  }
  engine::gl::GlRenderer renderer(quality);
  if (!renderer.init()) {
    std::fprintf(stderr, "kettlerun: the OpenGL renderer cannot start\n");
    return -1;
  }
  {
    engine::Engine world;
    engine::Random::global().reseed(options.seed);
    std::string audioWhy;
    if (auto mixer = engine::audio::MixerAudio::open(&audioWhy))
      engine::AudioSystem::get().setBackend(std::move(mixer));
    else
      engine::Log::Warning("no sound device (", audioWhy, "); playing silent");
    engine::VideoSystem::get().setDecoderFactory(engine::video::openFfmpegDecoder);
    auto& render = engine::RenderSystem::get();
    render.setBackend(std::make_unique<WindowBackend>(*window, renderer));
    PlatformServices::install(false);
    // The game itself: its entry fixes the frame rate, answers the back key and the lifecycle,
    // and loads the player's map. --map shows a bare map scene instead.
    if (options.mapGiven) {
      if (!loadMapScene(options.mapId)) return 1;
    } else {
      GameMain::createStartScene();
    }
    engine::overlay::DevOverlay overlay(window->handle(), window->glContext(), makeDevPanel());
    renderer.addOverlay([&overlay](int, int) { overlay.draw(); });
    PointerInput input(overlay);
    world.runRealtime([&] {
      window->pumpEvents(input);
      return false;
    });
    std::printf("kettlerun: window closed after %lld frames, %.1f s\n",
                static_cast<long long>(world.frameCount()), world.realtimeSinceStartup());
  }
  return 0;
}

}  // namespace app
