#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

class GameObject;
class Transform;

// An object template (prefab): one object-tree JSON node, read from "<path>.prefab.json".
class GameObjectTemplate : public Asset {
 public:
  explicit GameObjectTemplate(nlohmann::json root) : root_(std::move(root)) {}
  const nlohmann::json& json() const { return root_; }

  // Parses template text; nullptr and a log line if it is not JSON or not an object.
  static std::shared_ptr<GameObjectTemplate> Parse(const std::string& text,
                                                   const std::string& label);
  static void RegisterAssetKind();

 private:
  nlohmann::json root_;
};

// Builds the template's objects and returns the root. The tree is complete (fields set,
// references resolved) before any Awake runs. With a parent, the template's transform is
// local to it, or, with worldPositionStays, its world placement. nullptr for no template.
GameObject* Instantiate(const GameObjectTemplate& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const std::shared_ptr<GameObjectTemplate>& original,
                        Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
