#pragma once

namespace app {

// Replaces this process with kettlerun-game (beside this program) on the same command line:
// the device-free build hands over every command that needs a window, sound, video or the
// platform's folders. Returns only when that fails (1, with a message).
int continueInGame(char** argv);

}  // namespace app
