/*
 * Starts a map through the battle flow's loader, and copies a single object out of a window
 * template. The copy is made from the template's JSON: the path is followed name by name through
 * the "children" arrays, and the node it reaches is instantiated as a template of its own.
 */
#include "ui/MenuSteps.h"

#include <nlohmann/json.hpp>

#include "battle/BattleFlow.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "frame/Res.h"

bool MenuSteps::load(int mapId) {
  BattleFlow* flow = BattleFlow::Manage();
  if (!flow || !flow->mapLoadStep) {
    engine::Log::Warning("no map loader for map ", mapId);
    return false;
  }
  flow->mapLoadStep(mapId);
  return true;
}

namespace {

const nlohmann::json* childNode(const nlohmann::json& node, const std::string& name) {
  auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return nullptr;
  // The first child with the name wins.
  for (const auto& c : *it)
    if (c.is_object() && c.value("name", std::string()) == name) return &c;
  return nullptr;
}

}  // namespace

engine::GameObject* copyTemplateChild(const std::string& windowName, const std::string& path,
                                      engine::Transform* parent) {
  auto tmpl =
      engine::Resources::Load<engine::GameObjectTemplate>(Res::path(Res::UIWindowPath, windowName));
  const nlohmann::json* at = tmpl ? &tmpl->json() : nullptr;
  size_t from = 0;
  while (at) {
    const size_t slash = path.find('/', from);
    // The walk starts below the root, so the path must not name it: "window/List" looks for
    // "window" among the root's children, then for "List" inside that. A name not found sets at to
    // null, which ends the loop.
    at = childNode(*at, path.substr(from, slash == std::string::npos ? slash : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  if (!at) {
    engine::Log::Warning("window template '", windowName, "' has nothing at '", path, "' to copy");
    return nullptr;
  }
  return engine::Instantiate(engine::GameObjectTemplate(*at), parent);
}
