#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Loading a map from a menu (the level list's switch, an endless map's start) through the
// battle flow's map loader, set at start-up. Without a loader nothing is loaded (logged).
struct MenuSteps {
  static bool load(int mapId);
};

// A copy of the object at `path` in the window template "UIWindow/<windowName>", made under
// `parent`: list windows repeat their first entry this way. nullptr (logged) when the template
// or the path is missing. References inside the copy must be relative ("./Check").
engine::GameObject* copyTemplateChild(const std::string& windowName, const std::string& path,
                                      engine::Transform* parent);
