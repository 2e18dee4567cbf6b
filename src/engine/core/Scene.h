#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and its root objects in order. The persistent scene holds the roots
// that survive scene loads.
class Scene {
 public:
  explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  // Live roots in order; objects queued for destruction are left out.
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  void addRoot(GameObject* go);
  void removeRoot(GameObject* go);

  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
