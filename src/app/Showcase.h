#pragma once
#include <string>

namespace app {

// Stands units on the loaded map for pictures, where the squad of the scene's first map
// starts (the camera moves there as it follows the squad): "battle" puts the eight hero families in
// a squad where the camera looks and a crowd of enemies and a boss around them; "heroes" lines up
// every hero stage. False (logged) for an unknown name.
bool placeShowcase(const std::string& name, int sceneNumber);

}  // namespace app
