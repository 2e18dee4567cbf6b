#pragma once

namespace app {

// Loads the scene of a map into the current engine: "map_<id>" when there is such a scene,
// otherwise the scene the map record names. False (logged) when neither exists.
bool loadMapScene(int mapId);

}  // namespace app
