#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneEdits.h"

namespace engine {

class Renderer;
class Camera;
class Light;
class ParticleSystem;
class TrailRenderer;
class RenderSystem;

// What draws a frame from the render model. Headless runs have none; the GL backend reads
// cameras, renderers, lights, particles and trails from the RenderSystem it is handed.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void renderFrame(RenderSystem& scene) = 0;
};

// The render model of one engine: every camera, renderer, light, particle system and trail
// (in creation order), the screen size, the ambient light. Particles and trails advance in
// the frame's update phase, after the game's Update, routines and tweens; the backend draws in
// the render phase.
class RenderSystem : public EngineSystem {
 public:
  static constexpr int kDefaultScreenWidth = 720;
  static constexpr int kDefaultScreenHeight = 1280;

  static RenderSystem& get();   // of the current engine, created on first use
  static RenderSystem* find();  // nullptr if nothing has asked for it yet

  int order() const override { return 1000; }
  void update(float scaledDelta, float unscaledDelta) override;
  void render() override;

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Set by the platform when the window or surface changes; sizes under 1 are refused.
  void setScreenSize(int width, int height);

  Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};

  void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
  RenderBackend* backend() const { return backend_.get(); }
  int64_t framesRendered() const { return framesRendered_; }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }

  template <typename T>
  void add(T* item) {
    auto& list = listFor(item);
    // Renderers only ever join at the end: the backend adds records for them without reading
    // the others again.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <typename T>
  void remove(T* item) {
    std::erase(listFor(item), item);
    // One leaving moves those after it: a scene edit.
    if constexpr (std::is_same_v<T, Renderer>) {
      SceneEdits::note();
      std::erase(edited_, item);
    }
  }

  // Renderers whose own drawing changed (enabled or not, mesh, materials) since the backend
  // last took them, each once; what the backend keeps of the others holds.
  void noteEdited(Renderer* renderer);
  void takeEdited(std::vector<Renderer*>& out);

 private:
  std::vector<Camera*>& listFor(Camera*) { return cameras_; }
  std::vector<Renderer*>& listFor(Renderer*) { return renderers_; }
  std::vector<Light*>& listFor(Light*) { return lights_; }
  std::vector<ParticleSystem*>& listFor(ParticleSystem*) { return particles_; }
  std::vector<TrailRenderer*>& listFor(TrailRenderer*) { return trails_; }

  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;
  std::unique_ptr<RenderBackend> backend_;
  int64_t framesRendered_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<TrailRenderer*> trails_;
  std::vector<Ref<ParticleSystem>> particleWalk_;
  std::vector<Ref<TrailRenderer>> trailWalk_;
  std::vector<Renderer*> edited_;
  uint32_t editRound_ = 1;  // one per takeEdited
};

// The screen in pixels, as the platform reports it (720 × 1280 portrait until it does).
class Screen {
 public:
  static int width() { return RenderSystem::get().screenWidth(); }
  static int height() { return RenderSystem::get().screenHeight(); }
  static void setSize(int w, int h) { RenderSystem::get().setScreenSize(w, h); }
};

}  // namespace engine
