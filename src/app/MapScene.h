#pragma once

namespace app {

// The scene number ("map_<n>") the map record names; 0 when the map table has no such map.
int sceneOfMap(int mapId);

// Loads the scene of a map (4001, ...) into the current engine. False (logged) when the map
// table has no such map or its scene is missing.
bool loadMapScene(int mapId);

// Loads scene "map_<sceneNumber>" itself (tools that walk the scenes, not the maps).
bool loadScene(int sceneNumber);

}  // namespace app
