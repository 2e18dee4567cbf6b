#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// The packaged resources under one root folder (the repository's assets/ by default), found by
// the game's resource paths without extension: "UIWindow/UIMain", "Data/character".
//
// Each kind of asset is registered with the file extensions it claims and a loader. A file
// belongs to the kind with the longest matching extension, so "X.prefab.json" is a template and
// never a text asset. Loaded assets are cached per kind and path; UnloadUnusedAssets drops the
// entries nobody else holds. A missing or unreadable resource yields nullptr and a log line.
// Main thread only.
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const AssetSource&)>;

  static void setRoot(const std::string& path);  // also forgets the cache
  static const std::string& root();

  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(load(kindOf<T>(), path));
  }
  // Every asset of the kind directly in the folder (not in subfolders), sorted by name.
  template <typename T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : loadAll(kindOf<T>(), folder)) out.push_back(std::static_pointer_cast<T>(a));
    return out;
  }
  // Whether a resource of the kind exists at the path (nothing is loaded).
  template <typename T>
  static bool Exists(const std::string& path) {
    return !findFile(kindOf<T>(), path).empty();
  }

  // Drops cached assets that nobody else holds; returns how many were dropped.
  static size_t UnloadUnusedAssets();
  static size_t cachedCount();

  // Registers (or replaces) the loader of a kind. Extensions include the dot: ".prefab.json".
  template <typename T>
  static void RegisterKind(const std::string& kindName, std::vector<std::string> extensions,
                           std::function<std::shared_ptr<T>(const AssetSource&)> loader) {
    registerKind(std::type_index(typeid(T)), kindName, std::move(extensions),
                 [loader = std::move(loader)](const AssetSource& s) -> std::shared_ptr<Asset> {
                   return loader(s);
                 });
  }

  // The checks ReadFile makes before reading, its size in `size`; false (and the same log line)
  // where ReadFile would refuse the file.
  static bool CheckFile(const std::string& filePath, uintmax_t& size);
  // Reads a whole file; false (and a log line) if it cannot be read.
  static bool ReadFile(const std::string& filePath, std::string& out);

 private:
  // Built-in kinds register themselves on first use through a static RegisterAssetKind().
  template <typename T>
  static std::type_index kindOf() {
    const std::type_index key(typeid(T));
    if constexpr (requires { T::RegisterAssetKind(); }) {
      if (!hasKind(key)) T::RegisterAssetKind();
    }
    return key;
  }

  static bool hasKind(std::type_index kind);
  static void registerKind(std::type_index kind, const std::string& kindName,
                           std::vector<std::string> extensions, Loader loader);
  static std::shared_ptr<Asset> load(std::type_index kind, const std::string& path);
  static std::vector<std::shared_ptr<Asset>> loadAll(std::type_index kind,
                                                     const std::string& folder);
  static std::string findFile(std::type_index kind, const std::string& path);
};

}  // namespace engine
