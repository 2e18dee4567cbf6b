#pragma once

namespace engine {
class Engine;
}

// The start-up path the headless runner and the scenario tests share: the tables, the
// language, the profile, the map's scene (with its navigation mesh), the joystick. The windows'
// start-up calls the same steps once they exist.
namespace BattleWorld {

// Loads everything and the map (0: the profile's current map); false when the map does not
// load within the frames a load may take.
bool startGame(engine::Engine& world, int mapId, float screenWidth, float screenHeight);

// The screen the windows are made on, without the start scene: the canvas "MainCanvas" with
// its window parent, and the window manager's loader. The headless runner plays through it.
void openScreen();

}  // namespace BattleWorld
