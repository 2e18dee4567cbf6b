/*
 * Registers the loader for plain text resources, which moves the whole file into a new TextAsset
 * or returns nullptr when the read fails.
 */
#include "engine/assets/TextAsset.h"

#include "engine/assets/Resources.h"

namespace engine {

void TextAsset::RegisterAssetKind() {
  // The order matters: findFile takes the first of these extensions that has a file.
  Resources::RegisterKind<TextAsset>("TextAsset", {".json", ".txt", ".bytes"},
                                     [](const AssetSource& source) -> std::shared_ptr<TextAsset> {
                                       std::string text;
                                       if (!Resources::ReadFile(source.filePath, text))
                                         return nullptr;
                                       return std::make_shared<TextAsset>(std::move(text));
                                     });
}

}  // namespace engine
