/*
 * Connects scene loading to the game by installing the physics layer lookup and registering four
 * component types under string names. It has to run before a scene that relies on those names is
 * loaded.
 */
#include "frame/GameComponents.h"

#include "battle/CameraFollow.h"
#include "battle/MapPointEditor.h"
#include "battle/TransparentControl.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LayerNames.h"
#include "engine/physics/LayerMask.h"
#include "frame/Loading.h"

void registerGameComponents() {
  using engine::ComponentRegistry;
  // Scene files name the game's physics layers ("Transparent", "Role", "Floor"...).
  engine::LayerNames::setResolver(&engine::LayerMask::NameToLayer);
  ComponentRegistry::Register<Loading>("Loading");
  ComponentRegistry::Register<CameraFollow>("CameraFollow");
  ComponentRegistry::Register<TransparentControl>("TransparentControl");
  ComponentRegistry::Register<MapPointEditor>("MapPointEditor");
}
