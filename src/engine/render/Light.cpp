/*
 * Enters a light in the render system on Awake and takes it out in OnDestroy.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Awake() {
  RenderSystem::get().add(this);
}

void Light::OnDestroy() {
  if (RenderSystem* s = RenderSystem::find()) s->remove(this);
}

}  // namespace engine
