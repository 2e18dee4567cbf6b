/*
 * Turns template text into a shared JSON asset and builds live objects from it. Parsing checks
 * only that the text is one JSON object; bad members surface later, when the tree builder walks
 * them. Each instantiation uses a fresh builder and leaves the template's JSON unchanged, so one
 * template can serve many copies.
 */
#include "engine/assets/GameObjectTemplate.h"
#include "engine/json/JsonText.h"

#include "engine/assets/ObjectTreeBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<GameObjectTemplate> GameObjectTemplate::Parse(const std::string& text,
                                                              const std::string& label) {
  std::string error;
  nlohmann::json j = parseJsonDocument(text, &error);
  if (j.is_discarded()) {
    Log::Error(label, ": not valid JSON (", error, ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(label, ": a template must be one JSON object");
    return nullptr;
  }
  return std::make_shared<GameObjectTemplate>(std::move(j));
}

void GameObjectTemplate::RegisterAssetKind() {
  Resources::RegisterKind<GameObjectTemplate>(
      "GameObjectTemplate", {".prefab.json"},
      [](const AssetSource& source) -> std::shared_ptr<GameObjectTemplate> {
        std::string text;
        if (!Resources::ReadFile(source.filePath, text)) return nullptr;
        return Parse(text, "template '" + source.resourcePath + "'");
      });
}

GameObject* Instantiate(const GameObjectTemplate& original, Transform* parent,
                        bool worldPositionStays) {
  const std::string label =
      "template '" + (original.path().empty() ? std::string("(unnamed)") : original.path()) + "'";
  ObjectTreeBuilder builder(original.json(), ObjectTreeBuilder::Mode::Template, label);
  builder.build();
  builder.resolve();
  auto roots = builder.roots();
  // There is no root if the top node could not be created, for example when it names a nested
  // template that fails to load.
  if (roots.empty()) return nullptr;
  GameObject* root = roots.front();
  // Parenting comes after resolve(), so references are looked up inside the template alone, and
  // before activate(), so Awake already sees the final parent.
  if (parent) root->transform()->SetParent(parent, worldPositionStays);
  builder.activate();
  return root;
}

GameObject* Instantiate(const std::shared_ptr<GameObjectTemplate>& original, Transform* parent,
                        bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: no template");
    return nullptr;
  }
  return Instantiate(*original, parent, worldPositionStays);
}

}  // namespace engine
