#pragma once
#include "app/GameApp.h"

namespace app {

// The game in a desktop window until it is closed. Returns the exit code, or -1 when no
// window can be opened here (the caller falls back to headless).
int runWindow(const Options& options);

}  // namespace app
