#pragma once
#include <string>

#include "engine/core/ProcessState.h"

namespace engine {

// The folder where the game keeps its writable data (the preferences database). Chosen, first
// match wins:
//   1. an explicit override, `set(path)` — the app calls it for `--data-dir`;
//   2. the environment variable KETTLERUN_DATA_DIR;
//   3. the platform default: the platform backend may supply it with `setPlatformDefault`
//      (SDL_GetPrefPath("Kettlerun", "kettlerun") there); without one, the folder SDL would
//      pick on Linux: $XDG_DATA_HOME, else ~/.local/share, then "Kettlerun/kettlerun/".
// kr_engine itself links no SDL, which is why the default is computed here.
// Paths returned end with '/'.
class DataFolder {
 public:
  static void set(const std::string& path);
  // As set, for a folder the process made for itself and removes at its end (a fresh autoplay
  // profile): what is stored there need not survive a power cut, so it is not synced to disk.
  static void setScratch(const std::string& path);
  static bool scratch();
  static void setPlatformDefault(const std::string& path);
  // Forgets both overrides (tests).
  static void reset();
  static inline const bool kProcessReset = ProcessState::add(&reset);

  // The chosen folder, without touching the file system.
  static std::string path();
  // The chosen folder, created when missing. Empty (with a logged error, and the reason in
  // `error`) when it cannot be created or is not a folder.
  static std::string ensure(std::string* error = nullptr);

  // What SDL_GetPrefPath would return on Linux for this game, from the given environment
  // values (nullptr when unset).
  static std::string linuxDefault(const char* xdgDataHome, const char* home);
};

}  // namespace engine
