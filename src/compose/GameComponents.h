#pragma once

// Registers the game's scene components with the template and scene loader under the type
// names scene files use (the engine resolves the physics layer names itself). Called once at
// start-up (and by tests that build scenes); calling it again is harmless.
void registerGameComponents();
