#pragma once
#include <string>

namespace app {

// Renders the newbie guide's clips "Video/v<step>" (the six tasks' first steps: v11 … v61)
// from the game's own map scenes and units with the offscreen renderer, and encodes them as
// MP4 into `folder` (default: the packaged assets/Video). Returns the exit code.
int makeGuideClips(const std::string& folder);

}  // namespace app
