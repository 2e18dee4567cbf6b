#pragma once
#include <string>

namespace engine {

// Where a loader finds the thing it is asked for.
struct AssetSource {
  std::string resourcePath;  // "Role/Role_1001": the game's path, without extension
  std::string filePath;      // the file on disk
  std::string name;          // last path segment: "Role_1001"
};

// Base of every packaged resource (text assets, templates, scenes, sprites, clips, fonts).
// Loaded assets are shared: Resources keeps one per path until nobody else holds it.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  void setSource(const AssetSource& source) {
    name_ = source.name;
    path_ = source.resourcePath;
  }

 private:
  std::string name_;
  std::string path_;
};

}  // namespace engine
