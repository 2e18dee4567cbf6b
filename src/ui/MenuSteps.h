#pragma once
#include <functional>
#include <string>

#include "engine/core/ProcessState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// What the menu windows ask of the layers above them, set at start-up: loading a map (the
// level list's switch, an endless map's start). Without a loader nothing is loaded (logged).
struct MenuSteps {
  static inline std::function<void(int mapId)> loadMap;
  static bool load(int mapId);

  static void resetForTests() { loadMap = nullptr; }
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);
};

// A copy of the object at `path` in the window template "UIWindow/<windowName>", made under
// `parent`: list windows repeat their first entry this way. nullptr (logged) when the template
// or the path is missing. References inside the copy must be relative ("./Check").
engine::GameObject* copyTemplateChild(const std::string& windowName, const std::string& path,
                                      engine::Transform* parent);
