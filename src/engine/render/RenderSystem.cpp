#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

RenderSystem& RenderSystem::get() {
  return Engine::current().system<RenderSystem>();
}

RenderSystem* RenderSystem::find() {
  if (!Engine::hasCurrent()) return nullptr;
  return Engine::current().findSystem<RenderSystem>();
}

void RenderSystem::setScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("RenderSystem: ignoring screen size ", width, "x", height);
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void RenderSystem::update(float scaledDelta, float /*unscaledDelta*/) {
  // Stopping or destroying an effect from inside another's step is fine: walk guarded copies
  // (kept between frames, so the step allocates nothing once they have grown).
  particleWalk_.assign(particles_.begin(), particles_.end());
  for (auto& ref : particleWalk_)
    if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled()) p->advance(scaledDelta);
  particleWalk_.clear();
  trailWalk_.assign(trails_.begin(), trails_.end());
  for (auto& ref : trailWalk_)
    if (TrailRenderer* t = ref.get(); t && t->isActiveAndEnabled()) t->advance(scaledDelta);
  trailWalk_.clear();
}

void RenderSystem::noteEdited(Renderer* renderer) {
  // Without a backend nobody reads the list; one installed later reads everything first.
  if (!backend_ || renderer->editedIn_ == editRound_) return;
  renderer->editedIn_ = editRound_;
  edited_.push_back(renderer);
}

void RenderSystem::takeEdited(std::vector<Renderer*>& out) {
  out.clear();
  out.swap(edited_);
  ++editRound_;
}

void RenderSystem::render() {
  if (backend_) backend_->renderFrame(*this);
  ++framesRendered_;
}

}  // namespace engine
