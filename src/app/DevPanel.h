#pragma once
#include "engine/backend/overlay/DevOverlay.h"

namespace app {

// The developer panel's actions on the running game: erase all stored data (which also stops
// the profile from saving for the rest of the run), add 1000 gold, add a level-90
// reinforcement hero to the battle, the time scale, jump to a map.
engine::overlay::DevPanel makeDevPanel();

}  // namespace app
