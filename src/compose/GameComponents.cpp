#include "compose/GameComponents.h"

#include "battle/CameraFollow.h"
#include "battle/MapPointEditor.h"
#include "battle/TransparentControl.h"
#include "compose/Loading.h"
#include "engine/assets/ComponentRegistry.h"

void registerGameComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Loading>("Loading");
  ComponentRegistry::Register<CameraFollow>("CameraFollow");
  ComponentRegistry::Register<TransparentControl>("TransparentControl");
  ComponentRegistry::Register<MapPointEditor>("MapPointEditor");
}
