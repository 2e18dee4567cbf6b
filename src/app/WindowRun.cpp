#include "app/WindowRun.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/DevPanel.h"
#include "app/MapScene.h"
#include "app/UiReport.h"
#include "battle/StickSteering.h"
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

#include <SDL.h>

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

// The keyboard (WASD and the arrows) and a gamepad's left stick steer the battle's stick as a
// drag would; gamepads may come and go while the game runs.
class DesktopSteering {
 public:
  DesktopSteering() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      engine::Log::Warning("no gamepads: ", SDL_GetError());
    else
      padsReady_ = true;
  }
  ~DesktopSteering() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  DesktopSteering(const DesktopSteering&) = delete;
  DesktopSteering& operator=(const DesktopSteering&) = delete;

  void event(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
        held_.insert(e.key.keysym.scancode);
        break;
      case SDL_KEYUP:
        held_.erase(e.key.keysym.scancode);
        break;
      case SDL_WINDOWEVENT:
        // Keys released while another window had the focus never report it.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_.clear();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads_.push_back(pad);
          engine::Log::Info("gamepad connected: ", SDL_GameControllerName(pad));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads_.size(); ++i)
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
            SDL_GameControllerClose(pads_[i]);
            pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        break;
      default:
        break;
    }
  }
  void update() { steering_.steer(direction()); }

 private:
  bool down(SDL_Scancode a, SDL_Scancode b) const { return held_.count(a) || held_.count(b); }
  engine::Vector2 direction() const {
    engine::Vector2 keys{0.0f};
    keys.x = float(down(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) -
             float(down(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    keys.y = float(down(SDL_SCANCODE_W, SDL_SCANCODE_UP)) -
             float(down(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    if (keys != engine::Vector2(0.0f)) return glm::normalize(keys);
    for (SDL_GameController* pad : pads_) {
      // Screen y is up; the pad's y axis points down.
      const engine::Vector2 tilt{
          float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f,
          -float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f};
      if (glm::length(tilt) > 0.25f) return tilt;  // the resting stick's drift is no move
    }
    return engine::Vector2(0.0f);
  }

  std::set<SDL_Scancode> held_;
  std::vector<SDL_GameController*> pads_;
  bool padsReady_ = false;
  StickSteering steering_;
};

// The mouse is the touch screen: its one pointer goes to the UI's event system, unless the
// developer overlay (F1) takes it.
class PointerInput : public engine::sdl::InputSink {
 public:
  explicit PointerInput(engine::overlay::DevOverlay& overlay) : overlay_(overlay) {}
  bool rawEvent(const SDL_Event& e) override {
    if (steering) steering->event(e);
    return overlay_.handleEvent(e);
  }
  DesktopSteering* steering = nullptr;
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
    DesktopSteering steering;
    input.steering = &steering;
    std::optional<UiReport> report;
    if (!options.uiReport.empty()) report.emplace(options.uiReport);
    world.runRealtime([&] {
      window->pumpEvents(input);
      steering.update();
      if (report) report->frame();
      return false;
    });
    std::printf("kettlerun: window closed after %lld frames, %.1f s\n",
                static_cast<long long>(world.frameCount()), world.realtimeSinceStartup());
  }
  return 0;
}

}  // namespace app
